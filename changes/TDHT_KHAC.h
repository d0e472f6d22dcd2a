#pragma once

#include "changes/VoucherForm.h"

namespace Ui { class TTDHT_KHACPanel; }
namespace orv::data { class DbEdit; class DbRadioGroup; }
class TVoucherHeader;
class TZkLookup;

/// The change-of-use voucher of an other asset (change kind 4): its new state of use, using
/// unit, force, tracked objects 1 and 2, technical data and wear flag (and, for other
/// transport vehicles, hull, plate, engine and power). Each code box is checked against its
/// catalog as the cursor leaves it (or on F5); tracked objects may be added or edited from
/// their lookup windows. Leaving the date takes over the technical data and the state of use
/// of the asset as of that date where the voucher has none.
class TTDHT_KHACForm : public TVoucherForm {
    Q_OBJECT
public:
    explicit TTDHT_KHACForm(QWidget* owner = nullptr);
    ~TTDHT_KHACForm() override;

    TZkLookup* luDVTS;
    TZkLookup* luLL;
    TZkLookup* luDT1;
    TZkLookup* luDT2;
    orv::data::DbRadioGroup* opHien_Trang;

    void luDT1DoEdit(short Editmode);
    void luDT2DoEdit(short Editmode);

protected:
    void txtNgay_CtExit() override;
    void ownChecks() override;

private:
    struct CodeBox {
        orv::data::DbEdit* box;
        TZkLookup* lookup;
        bool readOnly;
        QString codeField, nameField, caption;
        bool copyCode;
    };
    void codeExit(const CodeBox& cb);
    /// The row holds one of the six states of use.
    bool stateChosen() const;
    void editTrackedObject(int which, short mode);

    TVoucherHeader* m_header;
    Ui::TTDHT_KHACPanel* ui;
};
