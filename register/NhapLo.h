#pragma once

#include "framework/forms/Base.h"

#include <optional>

class QLineEdit;
class QLabel;

/// Asks how many identical assets a batch holds, the one already on the card included
/// ("Nhập tài sản theo lô"). OK accepts a whole number from 1 to MaxQuantity; anything else
/// is said and the cursor stays in the box.
class TNhapLoForm : public TBaseForm {
    Q_OBJECT
public:
    /// The largest batch: each copy is saved on its own, so a mistyped quantity must not
    /// start hours of work.
    static constexpr int MaxQuantity = 1000;

    explicit TNhapLoForm(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* txtSL;

    /// The quantity typed ("1.000" counts as 1000); nullopt when the box holds no number.
    std::optional<qint64> typedQuantity() const;
    /// The accepted quantity (after OK).
    int quantity() const { return m_quantity; }

    void btChapNhanClick();

private:
    int m_quantity = 0;
};
