// The main window's own commands, and the one dispatch every menu entry, toolbar button and
// navigation button goes through: a command of the window, else an opener of the program's
// registry (a form of a business library). A key nobody registered does nothing but log.

#include "core/main.h"

#include "core/CHONNAM.h"
#include "core/OpenerKeys.h"
#include "core/SYSVAR.h"
#include "core/TSDMD.h"
#include "core/USERMNGR.h"
#include "core/YearlyWear.h"

#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/MsgBox.h"
#include "framework/utility/Zkutility.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QSpinBox>
#include <QUrl>

// Fills m_commands, the table runOpener() searches before the program's registry, so a key added
// here wins over an opener registered under the same key.
void TMainForm::registerCommands()
{
    auto add = [this](const char* key, std::function<void()> run) {
        // The callable is captured by value because it outlives this call; the caption and
        // arguments of the opener are dropped, as these commands need neither.
        m_commands.add(QString::fromLatin1(key), [run](const QString&, const OpenerArgs&) { run(); });
    };
    add(MainCommand::Close, [this] { close(); });
    add(MainCommand::ChooseYear, [this] { chooseYear(); });
    add(MainCommand::SystemParameters, [] {
        TSYSVARFORM form;
        form.exec();
    });
    // With false, cancelling disables the menus instead of ending the program, and the title stays
    // as it was.
    add(MainCommand::Logon, [this] {
        if (DoLogon(false))
            applyLogonTitle();
    });
    add(MainCommand::Logout, [this] { DisableMenus(); });
    add(MainCommand::UserManager, [] { TUSERMNGRFORM::ShowUserManager(nullptr); });
    add(MainCommand::ComputeWear, [] { YearlyWear::Compute(*TSDMDF); });
    add(MainCommand::RemoveWear, [] { YearlyWear::Remove(*TSDMDF); });
    add(MainCommand::UserGuide, [this] { showUserGuide(); });
}

void TMainForm::runOpener(const QString& key, const QString& caption, const OpenerArgs& args)
{
    // An entry without a key ends here, before the registry is asked, so it is not logged as
    // unknown.
    if (key.isEmpty())
        return;
    runGuarded([&] {
        if (m_commands.contains(key))
            m_commands.open(key, caption, args);
        else
            OpenerRegistry::instance().open(key, caption, args);
    });
}

void TMainForm::chooseYear()
{
    TChonNamForm dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The year is stored before the title is built from it: choosing 2025 makes the title end in
    // "NĂM 2025". Cancelling changes neither.
    TSDMDF->M_Nam = qint16(dialog.spnNam()->value());
    setWindowTitle(LogonTitle(TSDMDF->M_TEN2, TSDMDF->M_Nam));
}

void TMainForm::showUserGuide()
{
    const QString guide = AppDir() + QStringLiteral("HDSD/HDSD.PDF");
    if (!QFileInfo::exists(guide)) {
        Attention(QStringLiteral("File: ") + AppDir() + QStringLiteral("HDSD/HDSD.PDF không có!"));
        return;
    }
    // openUrl() returns false when the file could not be handed to a viewer, a separate case from
    // the missing file above.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        MsgBox(MsgDlgBtn::OK, QStringLiteral("Không mở được file: ") + guide, MsgDlgType::Error,
               {MsgDlgBtn::OK}, QStringLiteral("Chú ý"));
}
