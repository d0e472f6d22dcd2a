#pragma once

#include "changes/ChangeOfUseForm.h"

namespace Ui { class TTDHT_OTOPanel; }
namespace orv::data { class DbRadioGroup; }
class TVoucherHeader;

/// The change-of-use voucher of a vehicle (change kind 4 of `bd_oto`): the new plate, chassis
/// and engine numbers, seats and cylinder capacity beside the vehicle's state before the
/// voucher date, the using unit, force, tracked objects, technical data, wear flag and state of
/// use. Nothing is copied from the state: an empty new box leaves that datum as it was (the
/// state takes the latest change that set it), and an empty state of use saves.
class TTDHT_OTOForm : public TChangeOfUseForm {
    Q_OBJECT
public:
    explicit TTDHT_OTOForm(QWidget* owner = nullptr);
    ~TTDHT_OTOForm() override;

    orv::data::DbRadioGroup* opHien_TrangOld;
    orv::data::DbRadioGroup* opHien_Trang;

protected:
    void txtNgay_CtExit() override;
    void ownChecks() override;

private:
    TVoucherHeader* m_header;
    Ui::TTDHT_OTOPanel* ui;
};
