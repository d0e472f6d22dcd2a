#pragma once

#include "platform/data/widgets/DataAwareEditor.h"

#include <QCheckBox>

namespace orv::data {

/// Check box bound to a field: checked when the field holds the checked value. A click
/// puts the dataset into edit and writes the checked or unchecked value at once.
class DbCheckBox : public QCheckBox, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget* parent = nullptr);
    explicit DbCheckBox(const QString& text, QWidget* parent = nullptr);

    /// Defaults: true and false (converted to the field's type, so 1 and 0 for numbers).
    void setValueChecked(const QVariant& v) { m_checked = v; refresh(); }
    void setValueUnchecked(const QVariant& v) { m_unchecked = v; refresh(); }
    const QVariant& valueChecked() const { return m_checked; }
    const QVariant& valueUnchecked() const { return m_unchecked; }

    FieldDataLink* dataLink() override { return m_link; }
    void postEditValue() override;
    bool hasPendingEdit() const override { return false; }

private:
    void refresh();
    void onClicked(bool checked);

    FieldDataLink* m_link;
    QVariant m_checked = true;
    QVariant m_unchecked = false;
    bool m_loading = false;
};

}  // namespace orv::data
