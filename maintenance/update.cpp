/*
 * Fetches the server's version text, compares it with the program's and, if the user agrees,
 * downloads, checks and installs the package before handing over to the updater. btChapNhanClick
 * runs these steps in order, and each early return leaves the later ones undone. Files in the
 * program folder link the steps, so old copies are removed before each download lest a leftover
 * pass for a fresh file. verifyPackage has to succeed before PackageInstaller::install changes the
 * program folder. Starting the updater and ending the program go through replaceable functions.
 */
#include "maintenance/update.h"

#include "maintenance/PackageInstaller.h"
#include "maintenance/PackageSignature.h"
#include "maintenance/VersionCompare.h"

#include "core/InstallationSettings.h"
#include "core/TSDMD.h"
#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/MsgBox.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipReader.h"

#include "ProgramVersion.h"
#include "ui_update.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

const QString VersionFile = QStringLiteral("ORVAKEZ.TXT");
const QString SavedPackage = QStringLiteral("ORVAKEZ.ZIP");

/// The main window is closed and the event loops end; the program's start-up code returns.
void closeMainWindowAndQuit()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("TMainForm"))
            w->close();
    // exit() only tells the event loops to return; code after the call still runs, which is why
    // quit() is the last step of the update.
    QCoreApplication::exit(0);
}

}  // namespace

TUpdForm::TUpdForm(QWidget* owner) : TBaseForm(owner), ui(new Ui::TUpdPanel)
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setObjectName(QStringLiteral("TUpdForm"));
    setWindowTitle(QStringLiteral("Kiểm tra phiên bản mới "));
    programVersion = QStringLiteral(ORVAKEZ_PROGRAM_VERSION);
    programFile = TSDMDF->appPath + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The updater is a shell script written at start-up without the execute bit.
    startDetached = [](const QString& program, const QStringList& arguments) {
        // The shell takes the script as its first argument; the arguments after it become the
        // script's $1 and $2. The script's own folder is its working directory.
        return QProcess::startDetached(QStringLiteral("/bin/sh"), QStringList{program} + arguments, QFileInfo(program).path());
    };
    quit = closeMainWindowAndQuit;
    m_settings = UpdateSettings::read(InstallationSettingsFile(TSDMDF->appPath));

    connect(&m_http, &FileDownload::status, this, [this](const QString& text) { addLog(text); });
    // A maximum of 0 stands for an unknown size and makes the bar a busy indicator. The added 1
    // keeps small files out of that case: 500 bytes give 0 + 1 = 1, and 5000 bytes give 4 + 1 = 5.
    connect(&m_http, &FileDownload::workBegin, this, [this](qint64 total) {
        // The bar counts in kilobytes so that any size fits its range.
        ui->progress1->setMaximum(total > 0 ? int(std::min<qint64>(total / 1024 + 1, INT_MAX)) : 0);
        ui->progress1->setValue(0);
    });
    connect(&m_http, &FileDownload::work, this, [this](qint64 done) {
        if (ui->progress1->maximum() > 0)
            ui->progress1->setValue(int(std::min<qint64>(done / 1024, ui->progress1->maximum())));
        // The download call returns only when the transfer has ended, so events are handled here
        // to keep the window painted.
        QCoreApplication::processEvents();
    });
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { runGuarded([this] { btChapNhanClick(); }); });
    resize(560, 340);
}

TUpdForm::~TUpdForm()
{
    delete ui;
}

QPlainTextEdit* TUpdForm::Memo1() const { return ui->Memo1; }
QProgressBar* TUpdForm::progress1() const { return ui->progress1; }

void TUpdForm::addLog(const QString& line)
{
    ui->Memo1->appendPlainText(line);
}

bool TUpdForm::DownloadFile(const QUrl& address, const QString& file)
{
    QString error;
    if (m_http.get(address, file, &error))
        return true;
    addLog(error);
    return false;
}

bool TUpdForm::verifyPackage(const QString& packageName, const QString& package)
{
    const QString signature = package + QStringLiteral(".sig");
    addLog(QStringLiteral("Download file: ") + packageName + QStringLiteral(".sig"));
    // Holds the reason for refusal; empty means that no check has failed so far. The signature
    // comes first, so the package is opened as a ZIP only after its signature has matched.
    QString why;
    if (!DownloadFile(m_settings.fileUrl(packageName + QStringLiteral(".sig")), signature))
        why = QStringLiteral("Không tải được chữ ký của gói cập nhật");
    else
        why = VerifyPackageSignature(package, signature, m_settings.publicKey);
    QFile::remove(signature);
    if (why.isEmpty()) {
        try {
            PackageInstaller::checkEntries(orv::zip::ZipReader(package));
        } catch (const PackageRefused& e) {
            why = e.why();
        } catch (const orv::zip::ZipError& e) {
            why = e.message();
        }
    }
    if (why.isEmpty())
        return true;
    // A refused package is deleted, so that it does not stay in the program folder under the name
    // the installer reads.
    QFile::remove(package);
    addLog(why);
    FormSteps::attention(QStringLiteral("Gói cập nhật không hợp lệ"));
    return false;
}

void TUpdForm::btChapNhanClick()
{
    const QString appPath = TSDMDF->appPath;
    const QString versionPath = appPath + VersionFile;
    QFile::remove(versionPath);
    addLog(QStringLiteral("Download file: ") + VersionFile);
    // The result is not needed: after a failure there is no file, and opening it below fails with
    // the message.
    DownloadFile(m_settings.fileUrl(VersionFile), versionPath);
    QFile versionText(versionPath);
    if (!versionText.open(QIODevice::ReadOnly)) {
        FormSteps::attention(QStringLiteral("Có lỗi trong việc download file ") + VersionFile);
        return;
    }
    // Only the first line counts. If it is empty, CompareVersions throws and the handler is left
    // before any package is fetched.
    const QString serverVersion = QTextStream(&versionText).readLine().trimmed();
    versionText.close();
    addLog(QStringLiteral("Phiên bản trên Server: ") + serverVersion);
    addLog(QStringLiteral("Phiên bản trên máy: ") + programVersion);
    if (CompareVersions(programVersion, serverVersion) >= 0) {
        FormSteps::attention(QStringLiteral("Chưa có phiên bản mới"));
        return;
    }
    if (!FormSteps::confirm(QStringLiteral("Có phiên bản mới. Bạn có muốn cập nhật phiên bản mới không?")))
        return;

    // Both packages are saved under the one name in SavedPackage; this name serves for the
    // address, the signature and the display.
    const QString packageName = TSDMDF->SERVLOCAL ? QStringLiteral("ORVAKEZ.ZIP") : QStringLiteral("ORVAKEZ_CLIENT.ZIP");
    const QString package = appPath + SavedPackage;
    QFile::remove(package);
    ui->progress1->setFormat(packageName);
    addLog(QStringLiteral("Download file: ") + packageName);
    DownloadFile(m_settings.fileUrl(packageName), package);
    // DownloadFile has already logged the error, so the run ends without a box.
    if (!QFile::exists(package))
        return;
    if (!verifyPackage(packageName, package))
        return;

    try {
        FormSteps::attention(QStringLiteral("Phần mềm sẽ thoát và chạy lại. Sau khi phần mềm chạy lại bạn phải chạy chức năng:\n")
               + QStringLiteral("Hệ thống\\Kiểm tra cấu trúc các bảng"));
        PackageInstaller::install(package, appPath, programFile);
        const QString updater = appPath + QStringLiteral("UPORVAKEZ.EXE");
        // The process id lets the updater tell when this program has ended. If it does not start,
        // the throw skips done() and quit(), so the program stays open and the error is shown.
        if (!startDetached(updater, {QString::number(QCoreApplication::applicationPid()), programFile}))
            throw std::runtime_error(QStringLiteral("Không chạy được %1").arg(updater).toStdString());
        done(QDialog::Accepted);
        quit();
    } catch (...) {
        ShowPlainMessage(ErrorText(std::current_exception()), QString(), MsgDlgType::Error);
    }
}
