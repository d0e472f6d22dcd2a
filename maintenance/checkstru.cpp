/*
 * Brings the local data file to the reference structure and then has a stored procedure check the
 * sample data. OK first looks for the data file, runs StructureSyncScript and calls the procedure
 * only after it, so the check meets the adjusted structure. Both steps write to the same log and
 * run on the main thread; the form closes itself at the end.
 */
#include "maintenance/checkstru.h"

#include "ui_checkstru.h"

#include "core/StartupFiles.h"
#include "core/TSDMD.h"

#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/MsgBox.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCheckStruForm::TCheckStruForm(QWidget* owner) : TBaseForm(owner), ui(new Ui::TCheckStruPanel)
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setObjectName(QStringLiteral("TCheckStruForm"));
    setWindowTitle(QStringLiteral("Kiểm tra cấu trúc tệp"));
    // A single border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // checkSampleData finds these parameters by name, so a name changed here must change there
    // too.
    pCheckChuan.procedureName = QStringLiteral("PCHECKCHUAN");
    pCheckChuan.params().add(QStringLiteral("PNAM"));
    pCheckChuan.params().add(QStringLiteral("PCNNSTR"));
    // Without the data module the form can still be built, with the call left unattached; the OK
    // handler does need the module.
    if (TSDMDF)
        TSDMDF->Attach(pCheckChuan);
    connect(btChapNhan(), &QPushButton::clicked, this, &TCheckStruForm::btChapNhanClick);
    resize(560, 380);
}

TCheckStruForm::~TCheckStruForm()
{
    delete ui;
}

QPlainTextEdit* TCheckStruForm::mLog() const { return ui->mLog; }

void TCheckStruForm::addLog(const QString& text)
{
    ui->mLog->appendPlainText(text);
}

void TCheckStruForm::btChapNhanClick()
{
    const QString appPath = TSDMDF->appPath;
    if (!QFileInfo::exists(appPath + QStringLiteral("DATA/ORVA.FDB"))) {
        FormSteps::attention(QStringLiteral("Chỉ chạy chức năng này trên máy chủ"));
        return;
    }
    btChapNhan()->setEnabled(false);
    const StructureSyncInputs inputs = StructureCheckInputs(appPath, FirebirdPassword(TSDMDF->SettingsFile()));
    StructureSyncScript sync;
    // The check runs on the main thread without handling messages: the log shows when it ends.
    sync.log = [this](const QString& line) { addLog(line); };
    sync.run(inputs);
    checkSampleData(appPath);
    FormSteps::attention(QStringLiteral("Đã thực hiện xong"));
    btChapNhan()->setEnabled(true);
    btHuyBo()->setEnabled(true);
    // Removed only now, since sync.run() is given this path in its inputs.
    QFile::remove(inputs.differenceScript);
    accept();
}

void TCheckStruForm::checkSampleData(const QString& appPath)
{
    addLog(QStringLiteral("Đang thực hiện kiểm tra dữ liệu mẫu..."));
    try {
        pCheckChuan.params().param(QStringLiteral("PNAM")).setAsInteger(TSDMDF->M_Nam);
        pCheckChuan.params().param(QStringLiteral("PCNNSTR")).setAsString(appPath + QLatin1String(StartupFiles::StructureReferenceName));
        pCheckChuan.execProc();
    } catch (...) {
        // A failure is shown but goes no further: the caller still gives its closing message and
        // accepts the form.
        ShowPlainMessage(ErrorText(std::current_exception()));
    }
}

void OpenCheckStru(QWidget* owner)
{
    // A missing data module is treated like a non-local one, so the members used later are not
    // reached through a null pointer.
    if (!TSDMDF || !TSDMDF->SERVLOCAL) {
        FormSteps::attention(QStringLiteral("Chức năng này không thực hiện trên môi trường internet"));
        return;
    }
    TCheckStruForm form(owner);
    form.exec();
}
