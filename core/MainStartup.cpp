// The main window's start-up: what it writes and registers when first shown, the start-up
// logon posted after the show, the logon from the menu, and the application's error handler.

#include "core/main.h"

#include "core/DOIMK.h"
#include "core/LOGON.h"
#include "core/OrvakezApplication.h"
#include "core/ProgramFormats.h"
#include "core/StartupFiles.h"
#include "core/TSDMD.h"

#include "framework/messages/ExceptionHandler.h"

#include "ui_main.h"

#include <QCoreApplication>
#include <QLocale>
#include <QShortcut>

QString TMainForm::LogonTitle(const QString& TEN2, int year)
{
    // Upper-cased by the locale's rules, so Vietnamese letters keep their marks.
    return QStringLiteral("QUẢN LÝ TÀI SẢN CÔNG TRONG LUNT. ") + QLocale().toUpper(TEN2)
         + QStringLiteral(". NĂM ") + QString::number(year);
}

void TMainForm::FormCreate()
{
    setExceptionHandler([this](std::exception_ptr e) { AppException(this, e); });
    FProgramVersion = QCoreApplication::applicationVersion();
    ProgramFormats::Apply();
    // Ctrl+F12 (Ctrl alone) opens the password list of the current unit for an administrator;
    // the window takes it wherever the focus stands.
    auto* passwordList = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12), this);
    connect(passwordList, &QShortcut::activated, this, [this] { TDOIMKForm::ShowPasswordList(this); });
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_created)
        return;
    m_created = true;
    FormCreate();
    FormShow();
}

void TMainForm::FormShow()
{
    if (TSDMDF) {
        TSDMDF->M_TEN1.clear();
        TSDMDF->M_TEN2.clear();
    }
    DisableMenus();
    // A failed write is shown and the remaining file and font steps are skipped; the logon
    // is posted all the same, so that nothing can be used without it.
    try {
        const QString app = TSDMDF ? TSDMDF->appPath : QCoreApplication::applicationDirPath() + QLatin1Char('/');
        StartupFiles::WriteAll(app);
        StartupFiles::EnsureDatabaseTemplates(app);
        if (!StartupFiles::HasDeveloperMarker(app))
            m_fonts.RegisterIfMissing(StartupFiles::ExistingFontFiles(app));
        FFontsAdded = m_fonts.added();
    } catch (...) {
        HandleException(std::current_exception());
    }
    QMetaObject::invokeMethod(this, [this] { WMStartLogon(); }, Qt::QueuedConnection);
}

void TMainForm::WMStartLogon()
{
    // Without a data module there is nothing to log on to; the menu stays disabled.
    if (!TSDMDF)
        return;
    if (!DoLogon(true))
        return;
    applyLogonTitle();
    ui->lbPhanMem->setText(ui->lbPhanMem->text() + QLatin1Char(' ') + FProgramVersion);
}

void TMainForm::applyLogonTitle()
{
    setWindowTitle(LogonTitle(TSDMDF->M_TEN2, TSDMDF->M_Nam));
}

bool TMainForm::DoLogon(bool TerminateOnCancel)
{
    {
        TLogonForm dialog(this);
        if (dialog.exec() != QDialog::Accepted) {
            if (TerminateOnCancel)
                TerminateApplication();
            else
                DisableMenus();
            return false;
        }
    }
    TTSDMDF& dm = *TSDMDF;
    dm.qdUMenu.close();
    dm.qdUMenu.params().param(QStringLiteral("PUSERID")).setAsLargeInt(dm.M_UserID);
    dm.qdUMenu.open();
    ApplyMenuRights(UMenuRow::fromRowSet(dm.qdUMenu.toRowSet()), dm.M_UserID, dm.M_UserAdmin);
    return true;
}

void TMainForm::AppException(QObject* Sender, std::exception_ptr E)
{
    Q_UNUSED(Sender);
    ShowApplicationError(E);
}
