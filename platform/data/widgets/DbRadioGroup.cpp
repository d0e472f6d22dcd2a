/*
 * Maps the value of one field to a checked radio button and back. Button ids are the indexes into
 * m_items, so indexOf(), button() and onChosen() all speak of the same item. Choices are written
 * at once, so nothing is ever pending and refresh() can run at each request.
 */
#include "platform/data/widgets/DbRadioGroup.h"

#include "platform/data/Dataset.h"
#include "platform/data/FieldDataLink.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace orv::data {

DbRadioGroup::DbRadioGroup(QWidget* parent)
    : QGroupBox(parent), m_link(new FieldDataLink(this)), m_group(new QButtonGroup(this))
{
    setFocusPolicy(Qt::StrongFocus);   // the focus goes on to the chosen (or first) button
    connect(m_link, &FieldDataLink::refreshRequested, this, [this](bool) { refresh(); });
    connect(m_link, &FieldDataLink::editableChanged, this, [this] { refresh(); });
    connect(m_group, &QButtonGroup::idClicked, this, &DbRadioGroup::onChosen);
}

void DbRadioGroup::setItems(const QVector<Item>& items, int columns)
{
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    // A widget keeps its first layout, so the old one must go before the new grid can take its
    // place.
    delete layout();
    auto* grid = new QGridLayout(this);
    m_items = items;
    const int cols = columns > 0 ? columns : 1;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i].caption, this);
        b->setObjectName(objectName() + QLatin1Char('_') + QString::number(i));
        m_group->addButton(b, i);
        // With 3 columns, item 4 goes to row 1, column 1.
        grid->addWidget(b, i / cols, i % cols);
    }
    refresh();
}

QRadioButton* DbRadioGroup::button(int index) const
{
    return static_cast<QRadioButton*>(m_group->button(index));
}

int DbRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

int DbRadioGroup::indexOf(const QVariant& value) const
{
    if (value.isNull() || !value.isValid())
        return -1;
    for (int i = 0; i < m_items.size(); ++i) {
        // A fresh copy for each item, since convert() changes it: a text "2" becomes the number 2
        // for an int item and then matches.
        QVariant v = value;
        const QVariant& item = m_items[i].value;
        if (v.convert(item.metaType()) && v == item)
            return i;
    }
    return -1;
}

void DbRadioGroup::refresh()
{
    m_loading = true;
    const Field* f = m_link->field();
    // An empty dataset still counts as having a row while it is in edit state.
    const bool hasRow = f && m_link->dataset()->isActive() && (!m_link->dataset()->isEmpty() || m_link->dataset()->isEditing());
    const int chosen = hasRow ? indexOf(f->value()) : -1;
    // An exclusive group does not let its checked button be unchecked, so exclusiveness is lifted
    // to show none chosen.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
    if (chosen >= 0)
        button(chosen)->setChecked(true);
    if (QRadioButton* proxy = button(chosen >= 0 ? chosen : 0))
        setFocusProxy(proxy);
    m_loading = false;
}

void DbRadioGroup::onChosen(int index)
{
    if (m_loading || index < 0 || index >= m_items.size())
        return;
    if (!m_link->edit()) {
        // The click has already checked the new button; this goes back to the field's value.
        refresh();
        return;
    }
    m_link->field()->setValue(m_items[index].value);
}

}  // namespace orv::data
