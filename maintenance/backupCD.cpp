/*
 * Copies the unit's data into a Firebird file in the temporary folder, packs it and burns the
 * archive onto a disc. DoSaoLuu copies and packs in line and then starts the burn, whose progress
 * and result come back through the signals wired in connectBurner. Those handlers fill m_jobError
 * and m_verified, from which onJobDone chooses the closing message. m_running spans both halves:
 * it blocks a second run and is released by DoSaoLuu on an early exit, otherwise by onJobDone.
 * Burner devices count from 1, rows of the drive list from 0.
 */
#include "maintenance/backupCD.h"

#include "maintenance/BurnTexts.h"
#include "maintenance/DiscBackup.h"
#include "maintenance/StructureSync.h"
#include "maintenance/TableCopy.h"

#include "core/StartupFiles.h"
#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/MsgBox.h"

#include "platform/disc/Burner.h"

#include "ui_backupCD.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TBackupCDForm::TBackupCDForm(QWidget* owner) : TBaseForm(owner), ui(new Ui::TBackupCDPanel)
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setObjectName(QStringLiteral("TBackupCDForm"));
    setWindowTitle(QStringLiteral("Sao lưu và phục hồi dữ liệu"));
    // The clock is static, so all forms share it, and it starts at the first call, which returns
    // about 0. Only differences between two readings mean anything.
    tickCount = [] {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return clock.elapsed();
    };
    m_burner = orv::disc::createBurner();
    connectBurner();
    // Row 0 stands for device 1. Clearing the list reports index -1, which must not reach
    // burnDevice as device 0.
    connect(ui->cbDrives, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_burner->burnDevice = index + 1;
    });
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { runGuarded([this] { btChapNhanClick(); }); });
    resize(600, 460);
    // Runs last: filling the drive list needs the widgets, the burner and the index handler
    // connected above.
    FormCreate();
}

TBackupCDForm::~TBackupCDForm()
{
    // The burner goes before ui, because its signal handlers write to the widgets that ui points
    // to.
    m_running.reset();
    m_burner.reset();
    delete ui;
}

QComboBox* TBackupCDForm::cbDrives() const { return ui->cbDrives; }
QPlainTextEdit* TBackupCDForm::mLog() const { return ui->mLog; }
QLabel* TBackupCDForm::lblFile() const { return ui->lblFile; }
QLabel* TBackupCDForm::lblSpeed() const { return ui->lblSpeed; }
QLabel* TBackupCDForm::lblTime() const { return ui->lblTime; }
QProgressBar* TBackupCDForm::pbProgress() const { return ui->pbProgress; }

QString TBackupCDForm::archiveName(const QString& unit)
{
    return QStringLiteral("TS10") + unit + QStringLiteral(".Z");
}

QString TBackupCDForm::databaseName(const QString& unit)
{
    return QStringLiteral("TS10") + unit + QStringLiteral(".FDB");
}

void TBackupCDForm::addLog(const QString& line)
{
    ui->mLog->appendPlainText(line);
}

void TBackupCDForm::FormCreate()
{
    ui->mLog->clear();
    m_burner->jolietFileSystem = true;
    m_burner->underrunProtection = true;
    m_burner->ejectAfterBurn = true;
    if (!m_burner->activate()) {
        ShowBurnerError();
        return;
    }
    m_active = true;
    FillDriveList();
    if (m_burner->deviceCount() >= 1) {
        m_burner->burnDevice = 1;
        m_burner->readDevice = 1;
        SelectBurnDrive();
    }
}

void TBackupCDForm::FillDriveList()
{
    ui->cbDrives->clear();
    if (!m_burner->getDevices())
        ShowBurnerError();
    // The first item added to the emptied list becomes current, and the index handler then sets
    // burnDevice to 1. If device 2 was set before, `keep` holds 2 and puts it back before
    // SelectBurnDrive reads it.
    const int keep = m_burner->burnDevice;
    for (int i = 1; i <= m_burner->deviceCount(); ++i)
        ui->cbDrives->addItem(m_burner->devicesEntry(i));
    m_burner->burnDevice = keep;
    SelectBurnDrive();
}

void TBackupCDForm::SelectBurnDrive()
{
    // With fewer than two burning devices the list shows the device already set. Otherwise the
    // last entry is taken: with three entries that is row 2, and burnDevice becomes 3 below.
    if (m_burner->burningDeviceCount() < 2)
        ui->cbDrives->setCurrentIndex(m_burner->burnDevice - 1);
    else
        ui->cbDrives->setCurrentIndex(ui->cbDrives->count() - 1);
    // The burn goes to the device the list shows, also when the selection did not change.
    if (ui->cbDrives->currentIndex() >= 0)
        m_burner->burnDevice = ui->cbDrives->currentIndex() + 1;
}

void TBackupCDForm::ShowBurnerError()
{
    ShowPlainMessage(QString::number(m_burner->lastErrorCode()) + QLatin1Char(' ') + m_burner->lastErrorText(), QString(),
                     MsgDlgType::Error);
}

void TBackupCDForm::BurnLog(const QString& text, const QString& detail)
{
    addLog(BurnTexts::logLine(QDateTime::currentDateTime(), text, detail));
}

void TBackupCDForm::connectBurner()
{
    using orv::disc::Burner;
    Burner* b = m_burner.get();
    connect(b, &Burner::progress, this,
            [this](double percent, int, int, qint64, qint64, int speed) { onProgress(percent, speed); });
    connect(b, &Burner::fileBurning, this, [this](const QString& name) {
        // Shown from the event loop, as the window message of the file being burned was.
        QMetaObject::invokeMethod(this, [this, name] { ui->lblFile->setText(name); }, Qt::QueuedConnection);
    });
    connect(b, &Burner::burnDone, this, [this](const QString& error) {
        if (error.isEmpty()) {
            BurnLog(QStringLiteral("Đã ghi xong!"), QStringLiteral("Không có lỗi..."));
        } else {
            BurnLog(QStringLiteral("Đã ghi xong"), QStringLiteral("Lỗi: ") + error);
            m_jobError = QStringLiteral("Lỗi: ") + error;
        }
    });
    connect(b, &Burner::verifyStarted, this, [this] {
        BurnLog(QStringLiteral("Bắt đầu kiểm tra kết quả ghi ra đĩa CD/DVD..."), QString());
        Verifying = true;
    });
    connect(b, &Burner::fileVerifying, this,
            [this](const QString& name) { BurnLog(QStringLiteral("Đang kiểm tra file:"), name); });
    connect(b, &Burner::verifyError, this, [this](const QString& name, const QString& error) {
        BurnLog(QStringLiteral("Kiểm tra file lỗi "), name + QStringLiteral(": ") + error);
        // Only the first error is kept for the closing message; a burn error or an earlier file's
        // error is not overwritten, and later ones appear in the log alone.
        if (m_jobError.isEmpty())
            m_jobError = QStringLiteral("Kiểm tra file lỗi ") + name + QStringLiteral(": ") + error;
    });
    connect(b, &Burner::verifyDone, this, [this](int errors) {
        BurnLog(QStringLiteral("Đã kiểm tra xong"), QString::number(errors) + QStringLiteral(" lỗi"));
        Verifying = false;
        // This is the one place that can set the flag to true. If no verification finishes, it
        // keeps the false that DoSaoLuu gave it.
        m_verified = errors == 0;
        if (!m_verified && m_jobError.isEmpty())
            m_jobError = QStringLiteral("Kiểm tra file lỗi: ") + QString::number(errors) + QStringLiteral(" lỗi");
    });
    // Queued, so that onJobDone and its message boxes run from the event loop and not inside the
    // burner's signal.
    connect(b, &Burner::jobDone, this,
            [this] { QMetaObject::invokeMethod(this, [this] { onJobDone(); }, Qt::QueuedConnection); });
}

void TBackupCDForm::onProgress(double percent, int speed)
{
    // The conversion cuts off the fraction, so 99.9 still shows as 99 and the bar is full only at
    // 100.
    ui->pbProgress->setValue(int(percent));
    ui->lblSpeed->setText(orv::disc::Burner::speedToText(speed));
    ui->lblTime->setText(BurnTexts::elapsed(tickCount() - BurnStart));
    setWindowTitle(BurnTexts::caption(percent, Verifying, m_burner->device(m_burner->burnDevice).shortName,
                                      m_burner->volumeLabel));
}

void TBackupCDForm::onJobDone()
{
    m_running.reset();
    // An empty error text is not enough for success: when nothing was verified, m_verified is
    // false and the user is told that the disc was not checked.
    if (m_jobError.isEmpty() && m_verified)
        FormSteps::attention(QStringLiteral("Ðã sao lưu dữ liệu xong!"));
    else
        ShowPlainMessage(m_jobError.isEmpty() ? QStringLiteral("Đĩa chưa được kiểm tra sau khi ghi") : m_jobError, QString(),
                         MsgDlgType::Error);
    FormSteps::attention(QStringLiteral("Đã thực hiện xong"));
}

void TBackupCDForm::btChapNhanClick()
{
    if (BRType == 1)
        DoSaoLuu();
}

void TBackupCDForm::DoSaoLuu()
{
    // The lock doubles as the sign of a run in progress, including a burn that goes on after
    // DoSaoLuu has returned.
    if (m_running)
        return;
    m_running = std::make_unique<FormCloseLock>(this);
    // Frees the lock on each early return and on an exception. Once the burn has started, `keep`
    // hands that duty to onJobDone.
    struct Release {
        std::unique_ptr<FormCloseLock>& lock;
        bool keep = false;
        ~Release()
        {
            if (!keep)
                lock.reset();
        }
    } release{m_running};

    const QString unit = TSDMDF->M_MA_DV2;
    const QString archive = QDir(TSDMDF->M_Tmp).filePath(archiveName(unit));
    {
        // The inner block destroys the copy and its query before the archive is looked for and
        // burned.
        DiscBackup backup(TSDMDF->M_Tmp, TSDMDF->appPath + QLatin1String(StartupFiles::BackupTemplateName),
                          databaseName(unit), FirebirdPassword(TSDMDF->SettingsFile()),
                          CopyContext::forForm(this, ui->mLog));
        ClientQuery qdTable(QStringLiteral("qdTable"));
        TSDMDF->Attach(qdTable);
        for (const DiscBackupTable& t : discBackupTables())
            backup.copyTable(qdTable, t, unit);
        // Must come before the SYSVAR copy, which would otherwise be emptied again. SYSVAR is
        // copied on its own, after the tables of the list.
        backup.emptyLocalSysvar();
        backup.copyTable(qdTable, {QStringLiteral("SYSVAR"), true, {}}, unit);
        addLog(QStringLiteral("Đang thực hiện nén dữ liệu..."));
        backup.pack(archive);
    }
    if (!QFileInfo(archive).isFile()) {
        FormSteps::attention(QStringLiteral("Có lỗi trong việc sao lưu dữ liệu"));
        return;
    }
    QCoreApplication::processEvents();
    const int selected = ui->cbDrives->currentIndex() + 1;
    if (!m_burner->deviceReady(selected))
        FormSteps::attention(QStringLiteral("Cho đĩa vào ổ") + ui->cbDrives->currentText());
    BurnLog(QStringLiteral("Đang thực hiện ghi ra đĩa CD/DVD..."), QString());
    m_burner->clearProject();
    if (!m_burner->addFile(archive, QStringLiteral("\\"), archiveName(unit)))
        ShowBurnerError();
    if (!m_burner->prepare()) {
        ShowBurnerError();
        return;
    }
    QCoreApplication::processEvents();
    // The run's state is reset before burn(), because signals may arrive before that call returns.
    // onProgress subtracts BurnStart: a start at 5000 and a reading of 65000 give 60000 ms. An
    // error left from an earlier burn would turn a good one into a failure.
    BurnStart = tickCount();
    m_jobError.clear();
    m_verified = false;
    Verifying = false;
    if (!m_burner->burn()) {
        ShowBurnerError();
        return;
    }
    release.keep = true;  // until the burner reports the job done
}

void OpenDiscBackup(QWidget* owner)
{
    TBackupCDForm form(owner);
    // The constructor has already tried the burner and shown its error, so nothing is left to tell
    // here.
    if (!form.burnerActive())
        return;
    form.BRType = 1;
    form.exec();
}
