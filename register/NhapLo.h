#pragma once

#include "framework/forms/Base.h"

#include <optional>

class QLineEdit;
class QLabel;

/// Asks how many identical assets a batch holds, the one already on the card included
/// ("Nhập tài sản theo lô"). OK accepts any whole number from 1 up; anything else is said
/// and the cursor stays in the box.
class TNhapLoForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TNhapLoForm(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* txtSL;

    /// The quantity typed ("1.000" counts as 1000); nullopt when the box holds no number.
    std::optional<qint64> typedQuantity() const;
    /// The accepted quantity (after OK).
    qint64 quantity() const { return m_quantity; }

    void btChapNhanClick();

private:
    qint64 m_quantity = 0;
};
