/*
 * Keeps a set of radio buttons and one text field in step, in both directions. Changes in the data
 * reach refresh through the link's signals, and it checks the button whose value equals the
 * field's; a click reaches onChosen, which writes that button's value to the field. A button's id
 * in the group is its index in m_choices, and both directions depend on that match.
 */
#include "register/ReasonRadioGroup.h"

#include "platform/data/Dataset.h"
#include "platform/data/FieldDataLink.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

ReasonRadioGroup::ReasonRadioGroup(QWidget* parent)
    : QGroupBox(parent), m_link(new orv::data::FieldDataLink(this)), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    setFocusPolicy(Qt::StrongFocus);   // the focus goes on to the checked button
    connect(m_link, &orv::data::FieldDataLink::refreshRequested, this, [this](bool) { refresh(); });
    connect(m_link, &orv::data::FieldDataLink::editableChanged, this, [this] { refresh(); });
    connect(m_group, &QButtonGroup::idClicked, this, &ReasonRadioGroup::onChosen);
}

void ReasonRadioGroup::setChoices(const QVector<Choice>& choices, int columns)
{
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    // A widget holds one layout at a time, so the old grid must go before the new one can be
    // installed.
    delete layout();
    auto* grid = new QGridLayout(this);
    // Rows as close as a card's boxes: a card shows its groups beside its money columns.
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(2);
    m_choices = choices;
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new QRadioButton(choices[i].caption, this);
        b->setObjectName(QStringLiteral("RgLY_DO_TANG_") + choices[i].value);
        m_group->addButton(b, i);
        // Fills row by row: with 2 columns, index 3 lands in row 1, column 1. columns must be at
        // least 1.
        grid->addWidget(b, i / columns, i % columns);
    }
    if (!m_group->buttons().isEmpty())
        setFocusProxy(m_group->buttons().first());
    refresh();
}

QRadioButton* ReasonRadioGroup::buttonOf(const QString& value) const
{
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices[i].value == value)
            return static_cast<QRadioButton*>(m_group->button(i));
    return nullptr;
}

void ReasonRadioGroup::refresh()
{
    m_loading = true;
    const orv::data::Field* f = m_link->field();
    // The editing test also covers a row being inserted into a dataset that is still empty.
    // Without a usable row the value is an empty string.
    const QString value = (f && m_link->dataset()->isActive() && !m_link->dataset()->isEmpty()) || (f && m_link->dataset()->isEditing())
                              ? f->asString() : QString();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
    if (QRadioButton* b = buttonOf(value)) {
        b->setChecked(true);
        setFocusProxy(b);
    }
    m_loading = false;
}

void ReasonRadioGroup::onChosen(int index)
{
    if (m_loading || index < 0 || index >= m_choices.size())
        return;
    // The click has already checked the new button; when the row cannot be edited, refresh puts
    // back the one matching the field.
    if (!m_link->edit()) {
        refresh();
        return;
    }
    m_link->field()->setAsString(m_choices[index].value);
}
