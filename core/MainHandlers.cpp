// The handlers of the main window's menu entries, toolbar and navigation buttons. Each runs
// the form or action its entry stands for. A handler whose form is not part of the program
// yet has an empty body here, its one place to be wired; choosing the entry does nothing.

#include "core/main.h"

#include "core/CHONNAM.h"
#include "core/SYSVAR.h"
#include "core/TSDMD.h"
#include "core/USERMNGR.h"
#include "core/YearlyWear.h"

#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/MsgBox.h"
#include "framework/utility/Zkutility.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QSpinBox>
#include <QUrl>

// --- Actions ----------------------------------------------------------------------------

void TMainForm::KetThuc()
{
    // close() goes through the window's close event, so whatever the window decides there also
    // applies to this entry.
    close();
}

void TMainForm::actChonNamExecute()
{
    TChonNamForm dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read after exec() has returned but while the dialog still exists. The year goes into the
    // data module first, and the title is then built from the stored value; a cancelled dialog
    // leaves both alone.
    TSDMDF->M_Nam = qint16(dialog.spnNam()->value());
    setWindowTitle(LogonTitle(TSDMDF->M_TEN2, TSDMDF->M_Nam));
}

void TMainForm::htThamSoHtClick()
{
    // The form is constructed inside the guarded call, so the guard covers its constructor as well
    // as exec().
    runGuarded([] {
        TSYSVARFORM form;
        form.exec();
    });
}

void TMainForm::actSaoLuDuLieuExecute() {}  // backup TBackup2Form
void TMainForm::actSaoCDExecute() {}        // disc backup TBackupCDForm

void TMainForm::actSoTongHopExecute()
{
    // The title is fixed text here, while the "Báo biểu" handlers further down take theirs from
    // the chosen entry. The 20 is passed as PPID.
    OpenReportMenu(QStringLiteral("BÁO CÁO KÊ KHAI TÀI SẢN CỐ ĐỊNH"), 20);
}

void TMainForm::Action11Execute() {}  // other-asset card, new acquisition
void TMainForm::Action12Execute() {}  // other-asset change browser
void TMainForm::Action22Execute()
{
    // The data module is passed by reference, so TSDMDF must not be null when this runs.
    YearlyWear::Compute(*TSDMDF);
}

void TMainForm::Action23Execute()
{
    runGuarded([] { YearlyWear::Remove(*TSDMDF); });
}

// --- "Hệ thống" ---------------------------------------------------------------------------

void TMainForm::htLogonClick()
{
    // False means that cancelling disables the menus; the start-up logon passes true, which ends
    // the program instead. On success DoLogon() has already applied the new user's menu rights,
    // and only the title is left to bring up to date.
    if (DoLogon(false))
        applyLogonTitle();
}

void TMainForm::htLogoutClick()
{
    // The same step a cancelled logon from the menu takes.
    DisableMenus();
}

void TMainForm::mnhtUSERMANClick()
{
    runGuarded([] { TUSERMNGRFORM::ShowUserManager(nullptr); });
}

void TMainForm::HtPhucHoiDuLieuClick() {}   // restore TRestore2Form
void TMainForm::HtKiemtraCauTrucClick() {}  // structure check TCheckStruForm (local mode only)

// --- "Số liệu": asset cards and change browsers by class --------------------------------

void TMainForm::dxBarButton35Click() { OpenDatCard(assetCaption(1), 2, 1); }
// Card openers take the caption, then LOAI_SL, then PHAN_LOAI. This line passes LOAI_SL 2 and
// PHAN_LOAI 1. Throughout this block the number given to assetCaption() equals PHAN_LOAI, and the
// two have to be changed together.
void TMainForm::dxBarButton36Click() { OpenNhaCard(assetCaption(1), 2, 1); }
// The fourth argument depends on the opener: it is o_to for OpenOtoCard and loai_ts for
// OpenKhacCard, so equal numbers in that place do not mean the same thing.
void TMainForm::dxBarButton37Click() { OpenOtoCard(assetCaption(1), 2, 1, 1); }
void TMainForm::dxBarButton38Click() { OpenKhacCard(assetCaption(1), 2, 1, 1); }
// From here the same four cards are called with LOAI_SL 1 instead of 2.
void TMainForm::dxBarButton39Click() { OpenDatCard(assetCaption(1), 1, 1); }
void TMainForm::dxBarButton40Click() { OpenNhaCard(assetCaption(1), 1, 1); }
void TMainForm::dxBarButton41Click() { OpenOtoCard(assetCaption(1), 1, 1, 1); }
void TMainForm::dxBarButton42Click() { OpenKhacCard(assetCaption(1), 1, 1, 1); }
// The OpenBd calls have no LOAI_SL, so their second argument is already PHAN_LOAI. A line copied
// from a card handler needs that number taken out.
void TMainForm::dxBarButton43Click() { OpenBdDat(assetCaption(1), 1); }
void TMainForm::dxBarButton44Click() { OpenBdNha(assetCaption(1), 1); }
void TMainForm::dxBarButton45Click() { OpenBdOto(assetCaption(1), 1, 1); }
void TMainForm::dxBarButton46Click() { OpenBdKhac(assetCaption(1), 1, 1); }

// This block has PHAN_LOAI 2. In the first six lines LOAI_SL is 2 as well, so the two middle
// arguments look alike but are independent.
void TMainForm::dxBarButton62Click() { OpenDatCard(assetCaption(2), 2, 2); }
void TMainForm::dxBarButton63Click() { OpenNhaCard(assetCaption(2), 2, 2); }
void TMainForm::dxBarButton64Click() { OpenOtoCard(assetCaption(2), 2, 2, 1); }
// Here o_to is 0 where the line above has 1. The block for PHAN_LOAI 1 has no such second handler;
// this one and the next have one for each Oto call.
void TMainForm::dxBarButton65Click() { OpenOtoCard(assetCaption(2), 2, 2, 0); }
// loai_ts 2 comes before loai_ts 1, and the button numbers jump from 65 to 109 and back to 66. Go
// by the arguments, not by the numbering, when looking for a handler.
void TMainForm::dxBarButton109Click() { OpenKhacCard(assetCaption(2), 2, 2, 2); }
void TMainForm::dxBarButton66Click() { OpenKhacCard(assetCaption(2), 2, 2, 1); }
// The six card calls again with LOAI_SL 1; PHAN_LOAI stays 2.
void TMainForm::dxBarButton67Click() { OpenDatCard(assetCaption(2), 1, 2); }
void TMainForm::dxBarButton68Click() { OpenNhaCard(assetCaption(2), 1, 2); }
void TMainForm::dxBarButton69Click() { OpenOtoCard(assetCaption(2), 1, 2, 1); }
void TMainForm::dxBarButton70Click() { OpenOtoCard(assetCaption(2), 1, 2, 0); }
void TMainForm::dxBarButton110Click() { OpenKhacCard(assetCaption(2), 1, 2, 2); }
void TMainForm::dxBarButton71Click() { OpenKhacCard(assetCaption(2), 1, 2, 1); }
// Here the 2 is PHAN_LOAI, not LOAI_SL.
void TMainForm::dxBarButton72Click() { OpenBdDat(assetCaption(2), 2); }
void TMainForm::dxBarButton73Click() { OpenBdNha(assetCaption(2), 2); }
void TMainForm::dxBarButton74Click() { OpenBdOto(assetCaption(2), 2, 1); }
void TMainForm::dxBarButton75Click() { OpenBdOto(assetCaption(2), 2, 0); }
void TMainForm::dxBarButton111Click() { OpenBdKhac(assetCaption(2), 2, 2); }
void TMainForm::dxBarButton76Click() { OpenBdKhac(assetCaption(2), 2, 1); }

// Matches the previous block line by line, with 3 in assetCaption() and PHAN_LOAI. LOAI_SL and
// loai_ts keep their own values, so replacing every 2 by 3 in a copied block would be wrong.
void TMainForm::dxBarButton47Click() { OpenDatCard(assetCaption(3), 2, 3); }
void TMainForm::dxBarButton48Click() { OpenNhaCard(assetCaption(3), 2, 3); }
void TMainForm::dxBarButton49Click() { OpenOtoCard(assetCaption(3), 2, 3, 1); }
void TMainForm::dxBarButton50Click() { OpenOtoCard(assetCaption(3), 2, 3, 0); }
// The first 2 is LOAI_SL and the last is loai_ts; only the 3 between them is PHAN_LOAI.
void TMainForm::dxBarButton112Click() { OpenKhacCard(assetCaption(3), 2, 3, 2); }
void TMainForm::dxBarButton51Click() { OpenKhacCard(assetCaption(3), 2, 3, 1); }
// LOAI_SL 1 from here, PHAN_LOAI still 3.
void TMainForm::dxBarButton52Click() { OpenDatCard(assetCaption(3), 1, 3); }
void TMainForm::dxBarButton53Click() { OpenNhaCard(assetCaption(3), 1, 3); }
void TMainForm::dxBarButton54Click() { OpenOtoCard(assetCaption(3), 1, 3, 1); }
void TMainForm::dxBarButton55Click() { OpenOtoCard(assetCaption(3), 1, 3, 0); }
void TMainForm::dxBarButton113Click() { OpenKhacCard(assetCaption(3), 1, 3, 2); }
void TMainForm::dxBarButton56Click() { OpenKhacCard(assetCaption(3), 1, 3, 1); }
void TMainForm::dxBarButton57Click() { OpenBdDat(assetCaption(3), 3); }
void TMainForm::dxBarButton58Click() { OpenBdNha(assetCaption(3), 3); }
void TMainForm::dxBarButton59Click() { OpenBdOto(assetCaption(3), 3, 1); }
// The last argument is o_to, as in the card calls; 0 here and 1 in the line above are the only
// difference between the two.
void TMainForm::dxBarButton60Click() { OpenBdOto(assetCaption(3), 3, 0); }
void TMainForm::dxBarButton114Click() { OpenBdKhac(assetCaption(3), 3, 2); }
void TMainForm::dxBarButton61Click() { OpenBdKhac(assetCaption(3), 3, 1); }
// --- "Số liệu": tools and instruments, batch vouchers, searches ---------------------------

void TMainForm::dxBarButton77Click() {}  // TDUCCDCForm
void TMainForm::dxBarButton78Click() {}  // TCTPNForm
void TMainForm::dxBarButton79Click() {}  // TCTDCForm
void TMainForm::dxBarButton81Click() {}  // TCTPXForm
void TMainForm::dxBarButton91Click() {}  // TTL_LO_OTOForm, cars
void TMainForm::dxBarButton92Click() {}  // TTL_LO_OTOForm, motorbikes
void TMainForm::dxBarButton90Click() {}  // TTL_LO_KHACForm
void TMainForm::dxBarButton93Click() {}  // TDC_LO_OTOForm, cars
void TMainForm::dxBarButton94Click() {}  // TDC_LO_OTOForm, motorbikes
void TMainForm::dxBarButton95Click() {}  // TDC_LO_KHACForm
void TMainForm::dxBarButton86Click() {}  // TTim_NhaForm
void TMainForm::dxBarButton87Click() {}  // TTim_OtoForm, cars
void TMainForm::dxBarButton89Click() {}  // TTim_OtoForm, motorbikes
void TMainForm::dxBarButton88Click() {}  // TTim_KhacForm

// --- "Mã hiệu" ----------------------------------------------------------------------------

void TMainForm::mhDmClick() {}            // TDMPBFORM
void TMainForm::dxBarButton30Click() {}   // TDMDVSDForm
void TMainForm::dxBarButton34Click() {}   // TDMDVCDform, keeps its own caption
void TMainForm::dxBarButton96Click() {}   // TDMLTSFORM, class 1
void TMainForm::dxBarButton97Click() {}   // TDMLTSFORM, class 2
void TMainForm::dxBarButton98Click() {}   // TDMLTSFORM, class 3
void TMainForm::dxBarButton99Click() {}   // TDMDVFORM
void TMainForm::dxBarButton100Click() {}  // TDMCDANHFORM
void TMainForm::dxBarButton115Click() {}  // TDMNCCDCFORM
void TMainForm::dxBarButton116Click() {}  // TDMCCDC2FORM

// --- "Báo biểu": the report menu on a report group, titled with the entry's caption -----

void TMainForm::dxBarButton83Click() { OpenReportMenu(itemCaption().toUpper(), 50); }
// toUpper() follows Unicode, so Vietnamese letters keep their marks: "Báo cáo" becomes "BÁO CÁO".
// The number is passed as PPID.
void TMainForm::dxBarButton84Click() { OpenReportMenu(itemCaption().toUpper(), 60); }
void TMainForm::dxBarButton85Click() { OpenReportMenu(itemCaption().toUpper(), 70); }
void TMainForm::dxBarButton105Click() { OpenReportMenu(itemCaption().toUpper(), 80); }
// PPID does not follow the button numbers: button 33 passes 150, between 80 for button 105 and 160
// for button 106.
void TMainForm::dxBarButton33Click() { OpenReportMenu(itemCaption().toUpper(), 150); }
void TMainForm::dxBarButton106Click() { OpenReportMenu(itemCaption().toUpper(), 160); }
void TMainForm::dxBarButton107Click() { OpenReportMenu(itemCaption().toUpper(), 170); }
void TMainForm::dxBarButton108Click() { OpenReportMenu(itemCaption().toUpper(), 100); }

// Upper-casing an empty caption gives an empty title, so the navigation bar needs no case of its
// own.
void TMainForm::mnBBSOTHEClick()
{
    // From the menu the title is the entry's caption; from the navigation bar it is empty.
    OpenReportMenu(itemCaption().toUpper(), 10);
}

// --- "Trợ giúp" ---------------------------------------------------------------------------

void TMainForm::dxBarButton29Click()
{
    // The path is joined without a separator, so AppDir() has to end with one.
    const QString guide = AppDir() + QStringLiteral("HDSD/HDSD.PDF");
    // Tested first so that a missing guide gets a message with its full path, rather than the
    // general one for a file that cannot be opened.
    if (!QFileInfo::exists(guide)) {
        MsgBox(MsgDlgBtn::OK, QStringLiteral("File: ") + AppDir() + QStringLiteral("HDSD/HDSD.PDF không có!"),
               MsgDlgType::Warning, {MsgDlgBtn::OK}, QStringLiteral("Chú ý"));
        return;
    }
    // fromLocalFile() makes a proper file URL even when the folder has spaces or Vietnamese
    // letters in its name. A false result means no viewer could be started for it.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        MsgBox(MsgDlgBtn::OK, QStringLiteral("Không mở được file: ") + guide, MsgDlgType::Error,
               {MsgDlgBtn::OK}, QStringLiteral("Chú ý"));
}

void TMainForm::dxBarButton28Click() {}  // online update TUpdForm
