#pragma once

#include "changes/ChangeOfUseForm.h"

namespace Ui { class TTDHT_KHACPanel; }
namespace orv::data { class DbRadioGroup; }
class TVoucherHeader;

/// The change-of-use voucher of an other asset (change kind 4): its new state of use, using
/// unit, force, tracked objects 1 and 2, technical data and wear flag (and, for other
/// transport vehicles, hull, plate, engine and power). Leaving the date takes over the
/// technical data and the state of use of the asset as of that date where the voucher has none.
class TTDHT_KHACForm : public TChangeOfUseForm {
    Q_OBJECT
public:
    explicit TTDHT_KHACForm(QWidget* owner = nullptr);
    ~TTDHT_KHACForm() override;

    orv::data::DbRadioGroup* opHien_Trang;

protected:
    void txtNgay_CtExit() override;
    void ownChecks() override;

private:
    /// The row holds one of the six states of use.
    bool stateChosen() const;

    TVoucherHeader* m_header;
    Ui::TTDHT_KHACPanel* ui;
};
