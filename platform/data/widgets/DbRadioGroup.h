#pragma once

#include "platform/data/widgets/DataAwareEditor.h"

#include <QGroupBox>
#include <QVariant>
#include <QVector>

class QButtonGroup;
class QRadioButton;

namespace orv::data {

/// A group of radio buttons bound to one field: each button stands for one value (text or
/// number, compared as the field's value converted to the item's type). Choosing a button
/// puts the row into edit and writes its value at once; a value no button stands for (null
/// included) shows none chosen. Use DbComboBox for a long list.
class DbRadioGroup : public QGroupBox, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DbRadioGroup(QWidget* parent = nullptr);

    struct Item {
        QVariant value;
        QString caption;
    };
    /// Replaces the buttons, laid out row by row in `columns` columns; each button is named
    /// after the group and its position (`<group>_<index>`).
    void setItems(const QVector<Item>& items, int columns);
    const QVector<Item>& items() const { return m_items; }
    /// The chosen item's index, -1 when none is chosen.
    int itemIndex() const;
    QRadioButton* button(int index) const;

    FieldDataLink* dataLink() override { return m_link; }
    void postEditValue() override {}
    bool hasPendingEdit() const override { return false; }

private:
    void refresh();
    void onChosen(int index);
    int indexOf(const QVariant& value) const;

    FieldDataLink* m_link;
    QButtonGroup* m_group;
    QVector<Item> m_items;
    bool m_loading = false;
};

}  // namespace orv::data
