/*
 * Shows the bound field's text and alignment at each refresh request, and goes blank without a
 * field.
 */
#include "platform/data/widgets/DbLabel.h"

namespace orv::data {

DbLabel::DbLabel(QWidget* parent) : QLabel(parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::refreshRequested, this, [this] {
        const Field* f = m_link->field();
        setText(f ? f->displayText() : QString());
        if (f) setAlignment(f->qtAlignment());
    });
}

}  // namespace orv::data
