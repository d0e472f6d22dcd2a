/*
 * Exports the unit's tables as archive entries and packs them into one file in the chosen folder.
 * OK checks the folder, hands all table queries to ArchiveBackup together, waits for the tables in
 * list order and writes the archive only when none has failed. m_backup and m_failed carry the
 * state of a run from btChapNhanClick to ExportTableToFile and back, so the latter works only
 * during a run. Log lines and error boxes go through onMainThread, so the export step can also run
 * under TWait.
 */
#include "maintenance/backup2.h"

#include "maintenance/ArchiveBackup.h"
#include "maintenance/BackupTables.h"

#include "core/TSDMD.h"
#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/Wait.h"
#include "framework/utility/Zkutility.h"

#include "ui_backup2.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

/// Runs `work` on the main thread and waits for it (the log and the boxes live there).
void onMainThread(const std::function<void()>& work)
{
    // On the main thread the work is called directly: a blocking queued call to one's own thread
    // would deadlock, waiting for an event loop that the caller itself holds up.
    if (QThread::currentThread() == qApp->thread())
        work();
    else
        QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
}

}  // namespace

TBackup2Form::TBackup2Form(QWidget* owner) : TBaseForm(owner), ui(new Ui::TBackup2Panel)
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setObjectName(QStringLiteral("TBackup2Form"));
    // The user's own home folder stands for the drive the other system started in.
    ui->txtPath->setText(QDir::toNativeSeparators(QDir::homePath()));
    TSDMDF->Attach(qTbl);
    connect(ui->btBrowse, &QToolButton::clicked, this, [this] { chooseFolder(); });
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { runGuarded([this] { btChapNhanClick(); }); });
    resize(600, 420);
}

TBackup2Form::~TBackup2Form()
{
    delete ui;
}

QLineEdit* TBackup2Form::txtPath() const { return ui->txtPath; }
QPlainTextEdit* TBackup2Form::mLog() const { return ui->mLog; }

QString TBackup2Form::entryName(const QString& table)
{
    return table.toLower() + QStringLiteral(".data");
}

QString TBackup2Form::archiveName(const QString& unit)
{
    return QStringLiteral("TSKEZ") + unit + QStringLiteral(".Z");
}

void TBackup2Form::addLog(const QString& line)
{
    onMainThread([this, line] { ui->mLog->appendPlainText(line); });
}

void TBackup2Form::chooseFolder()
{
    const QString folder = ChooseFolder(QStringLiteral("Chọn thư mục"), ui->txtPath->text());
    // An empty result keeps the path that was there.
    if (!folder.isEmpty())
        ui->txtPath->setText(QDir::toNativeSeparators(folder));
}

void TBackup2Form::ExportTableToFile(const QString& table, const QString& text)
{
    addLog(QStringLiteral("Đang sao lưu bảng ") + table + QStringLiteral("..."));
    Q_UNUSED(text);   // the run started every table with its query
    try {
        m_backup->waitFor(entryName(table));
    } catch (...) {
        // The failure is only noted, so the remaining tables still get their turn; btChapNhanClick
        // reads the flag after its loop.
        m_failed = true;
        // The text is made before the hop to the main thread, because std::current_exception()
        // yields the exception only on the thread that is handling it.
        const QString error = ErrorText(std::current_exception());
        onMainThread([error] { ShowPlainMessage(error, QString(), MsgDlgType::Error); });
    }
    onMainThread([] { QCoreApplication::processEvents(); });
}

void TBackup2Form::btChapNhanClick()
{
    const QString path = ui->txtPath->text().trimmed();
    if (path.isEmpty() || !MakeDirs(path)) {
        FormSteps::attention(QStringLiteral("Ðường dẫn không hợp lệ"));
        ui->txtPath->setFocus();
        return;
    }
    lPath = AddBackslash(ui->txtPath->text());
    ArchiveBackup backup(lPath);
    m_backup = &backup;
    m_failed = false;
    // Clears m_backup on every way out, exceptions included, since it points at a local object.
    // Declared after `backup`, this guard is destroyed first, so the pointer is gone before the
    // object is.
    struct Forget {
        ArchiveBackup*& backup;
        ~Forget() { backup = nullptr; }
    } forget{m_backup};

    // Every table starts at once; each is then taken in its turn, with its log line and
    // its wait window, while the next ones are read meanwhile.
    QVector<ArchiveBackup::Table> tables;
    // The entry name given here is the key that ExportTableToFile later waits for, so both sides
    // must build it with entryName().
    for (const BackupTable& t : backupTables())
        tables.append({t.query.trimmed().isEmpty() ? defaultBackupQuery(t.table) : t.query, TSDMDF->M_MA_DV2,
                       entryName(t.table)});
    backup.start(std::move(tables), qTbl.connection);
    for (const BackupTable& t : backupTables()) {
        if (t.onWorker)
            TWait(QStringLiteral("Đang thực hiện sao lưu bảng ") + t.table + QStringLiteral("..."), 1)
                .Start1([this, &t] { ExportTableToFile(t.table, t.query); });
        else
            ExportTableToFile(t.table, t.query);
    }
    if (m_failed) {
        FormSteps::attention(QStringLiteral("Có lỗi trong việc sao lưu dữ liệu"));
        return;
    }
    addLog(QStringLiteral("Đang thực hiện nén dữ liệu..."));
    const QString archive = lPath + archiveName(TSDMDF->M_MA_DV2);
    TWait(QStringLiteral("Đang thực hiện nén dữ liệu..."), 1).Start1([&] { backup.writeArchive(archive, backupEntryOrder()); });
    addLog(QStringLiteral("Đã thực hiện xong!"));
    FormSteps::attention(QStringLiteral("Ðã sao lưu dữ liệu xong!"));
}
