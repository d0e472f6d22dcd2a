#pragma once

#include "changes/VoucherForm.h"

namespace Ui { class TTG_DATPanel; }
namespace orv::data { class DbRadioGroup; }
class QLabel;
class TVoucherHeader;

/// The value and area change voucher of a plot of land: an increase (kind 2) or, in its
/// decrease look, a decrease (kind 3) of its value, its area or both, the area split by use.
/// The old values are the plot's state before the voucher date (`PSODU_DAT`), read again
/// only for a date other than the row's stored one. Save refuses an area that is not exactly
/// the sum of its uses.
class TTG_DATForm : public TVoucherForm {
    Q_OBJECT
public:
    explicit TTG_DATForm(QWidget* owner = nullptr);
    ~TTG_DATForm() override;

    void applyDecreaseLook() override;

    orv::data::DbRadioGroup* RgLY_DO_TANG;
    orv::data::DbRadioGroup* RgLY_DO_GIAM;
    QLabel* lbgNguyenGia;
    QLabel* lbLy_Do;

protected:
    void txtNgay_CtExit() override;
    void ownChecks() override;

private:
    void bindAmounts();
    void setCursorOrder();

    TVoucherHeader* m_header;
    Ui::TTG_DATPanel* ui;
};
