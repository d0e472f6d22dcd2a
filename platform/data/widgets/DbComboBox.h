#pragma once

#include "platform/data/widgets/DataAwareEditor.h"

#include <QComboBox>

namespace orv::data {

/// Combo box bound to a field over a value list: item i shows texts[i] and stores
/// values[i] (the text itself when no values are given). A choice from the list is written
/// at once; in an editable combo typed text is written on leaving, on Enter and on
/// postEditValue().
class DbComboBox : public QComboBox, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget* parent = nullptr);

    void setItems(const QStringList& texts, const QVariantList& values = {});
    QVariant valueAt(int index) const;

    FieldDataLink* dataLink() override { return m_link; }
    void postEditValue() override;
    bool hasPendingEdit() const override { return m_pending; }

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refresh();
    void onActivated(int index);

    FieldDataLink* m_link;
    QVariantList m_values;
    bool m_loading = false;
    bool m_pending = false;
};

}  // namespace orv::data
