#pragma once

#include "changes/ChangeOfUseForm.h"

namespace Ui { class TTDHT_NHAPanel; }
class TVoucherHeader;

/// The change-of-use voucher of a house (change kind 4 of `bd_nha`): beside the house's floor
/// areas by use before the voucher date (`PSODU_NHA_HT`) it takes the change of each use, in
/// m2, and the changes must add up to exactly zero; the using unit, force, tracked objects,
/// technical data and wear flag as the other change-of-use vouchers.
class TTDHT_NHAForm : public TChangeOfUseForm {
    Q_OBJECT
public:
    explicit TTDHT_NHAForm(QWidget* owner = nullptr);
    ~TTDHT_NHAForm() override;

protected:
    void txtNgay_CtExit() override;
    void ownChecks() override;

private:
    TVoucherHeader* m_header;
    Ui::TTDHT_NHAPanel* ui;
};
