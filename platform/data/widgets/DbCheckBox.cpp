/*
 * Keeps a check box and a field in step: link signals reload the box from the field, and a click
 * writes straight to the field. A refused click reloads the box.
 */
#include "platform/data/widgets/DbCheckBox.h"

#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"

namespace orv::data {

DbCheckBox::DbCheckBox(QWidget* parent) : DbCheckBox(QString(), parent) {}

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), m_link(new FieldDataLink(this))
{
    m_link->writer = [this] { postEditValue(); };
    connect(m_link, &FieldDataLink::refreshRequested, this, [this] { refresh(); });
    connect(m_link, &FieldDataLink::editableChanged, this, [this] { refresh(); });
    connect(this, &QCheckBox::clicked, this, [this](bool c) { onClicked(c); });
}

void DbCheckBox::refresh()
{
    const Field* f = m_link->field();
    m_loading = true;
    bool on = false;
    if (f && !f->isNull()) {
        try {
            // The checked value is converted to the field's type before comparing; if that
            // conversion fails, the box shows unchecked.
            on = value::equal(f->value(), f->convert(m_checked));
        } catch (const DataError&) {
            on = false;
        }
    }
    setChecked(on);
    m_loading = false;
}

void DbCheckBox::onClicked(bool checked)
{
    if (m_loading) return;
    try {
        if (!m_link->edit()) {
            // Qt has already toggled the box when clicked arrives, so it must be set back to the
            // field's value.
            refresh();
            return;
        }
        m_link->field()->setValue(checked ? m_checked : m_unchecked);
    } catch (const DataError& e) {
        refresh();
        reportEditorError(this, e.message());
    }
}

void DbCheckBox::postEditValue()
{
    // A click writes at once; nothing is ever pending.
}

}  // namespace orv::data
