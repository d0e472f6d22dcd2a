/*
 * Runs the restore of one unit from the folder box to the closing message. btChapNhanClick()
 * unpacks the archive into a temporary folder, asks for confirmation, brings the unpacked database
 * up to structure, attaches to it and lets UnitRestore check, stage and finally replace the rows.
 * A failure while staging or replacing is reported and ends in discard(). The work happens on the
 * GUI thread, with addLog() and the sync's progress callback processing events in between.
 */
#include "maintenance/Restore2.h"

#include "maintenance/RestoreArchive.h"
#include "maintenance/StructureSync.h"
#include "maintenance/TableCopy.h"
#include "maintenance/UnitRestore.h"

#include "core/TSDMD.h"
#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/MsgBox.h"
#include "framework/utility/Zkutility.h"

#include "platform/firebird/Connection.h"

#include "ui_Restore2.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

TRestore2Form::TRestore2Form(QWidget* owner) : TBaseForm(owner), ui(new Ui::TRestore2Panel)
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setObjectName(QStringLiteral("TRestore2Form"));
    // The user's own home folder stands for the drive the other system started in.
    ui->txtPath->setText(QDir::toNativeSeparators(QDir::homePath()));
    connect(ui->btBrowse, &QToolButton::clicked, this, [this] { chooseFolder(); });
    // Exceptions that btChapNhanClick() does not catch itself, such as those of the structure sync
    // or of attaching, leave through runGuarded.
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { runGuarded([this] { btChapNhanClick(); }); });
    resize(600, 420);
}

TRestore2Form::~TRestore2Form()
{
    delete ui;
}

QLineEdit* TRestore2Form::txtPath() const { return ui->txtPath; }
QPlainTextEdit* TRestore2Form::mLog() const { return ui->mLog; }

QString TRestore2Form::archiveName(const QString& unit)
{
    // Unit "05" gives "TS1005.Z"; databaseName() gives "TS1005.FDB" for the entry inside, which is
    // matched by exact, case-sensitive name.
    return QStringLiteral("TS10") + unit + QStringLiteral(".Z");
}

QString TRestore2Form::databaseName(const QString& unit)
{
    return QStringLiteral("TS10") + unit + QStringLiteral(".FDB");
}

void TRestore2Form::addLog(const QString& line)
{
    ui->mLog->appendPlainText(line);
    // Lets the new line be painted while the restore occupies the GUI thread. Other waiting
    // events, input included, are handled inside this call as well.
    QCoreApplication::processEvents();
}

void TRestore2Form::chooseFolder()
{
    const QString folder = ChooseFolder(QStringLiteral("Chọn thư mục"), ui->txtPath->text());
    // An empty answer leaves the path already in the box.
    if (!folder.isEmpty())
        ui->txtPath->setText(QDir::toNativeSeparators(folder));
}

void TRestore2Form::refuse(const QString& text)
{
    FormSteps::attention(text);
    ui->txtPath->setFocus();
}

void TRestore2Form::btChapNhanClick()
{
    // Held for the whole method, so each return below releases it.
    FormCloseLock hold(this);
    const QString path = ui->txtPath->text().trimmed();
    if (path.isEmpty() || !MakeDirs(path)) {
        refuse(QStringLiteral("Ðường dẫn không hợp lệ"));
        return;
    }
    const QString unit = TSDMDF->M_MA_DV2;
    const QString archive = AddBackslash(path) + archiveName(unit);
    if (!QFileInfo(archive).isFile()) {
        refuse(QStringLiteral("File: ") + archive + QStringLiteral(" không có!"));
        return;
    }
    addLog(QStringLiteral("Đang thực hiện giải nén dữ liệu sao lưu..."));
    // Declared before the connection: locals are destroyed in reverse order, so `cnnBK` is gone
    // before this folder and the database in it are removed, on early returns too.
    QTemporaryDir work(QDir(TSDMDF->M_Tmp).filePath(QStringLiteral("TS10-XXXXXX")));
    QString database;
    try {
        // Thrown inside the try so that a missing work folder is logged and refused in the same
        // way as a bad archive.
        if (!work.isValid())
            throw RestoreArchiveError(work.errorString().toStdString());
        database = ExtractBackupEntry(archive, databaseName(unit), work.path());
    } catch (const RestoreArchiveError& e) {
        addLog(QString::fromStdString(e.what()));
        refuse(QStringLiteral("Có lỗi trong việc giải nén file sao lưu!"));
        return;
    }
    // Asked only after unpacking has succeeded, so the user is not asked to confirm a restore from
    // an unreadable archive. Declining just drops the temporary copy.
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn phục hồi dữ liệu không?") + QLatin1Char('\r')
                            + QStringLiteral("Nếu bạn phục hồi dữ liệu, toàn bộ dữ liệu cũ sẽ bị xóa!!!")))
        return;

    const QString password = FirebirdPassword(TSDMDF->SettingsFile());
    StructureSyncScript sync;
    sync.log = [this](const QString& line) { addLog(line); };
    sync.progress = [] { QCoreApplication::processEvents(); };
    // Runs on the unpacked copy before it is attached below, so UnitRestore works with the
    // synchronised structure.
    sync.run(RestoreSyncInputs(TSDMDF->appPath, database, password));

    orv::fb::ConnectionParams params = orv::fb::ConnectionParams::of(database);
    params.password = password;
    orv::fb::Connection cnnBK;
    cnnBK.attach(params);
    UnitRestore restore(cnnBK, unit, CopyContext::forForm(this, ui->mLog));
    // Refused whole, before anything changes, when a row of the file could not be restored.
    const bool ours = restore.isBackupOfUnit();
    // The rows are examined only when the file belongs to this unit; otherwise the list stays
    // empty and the message below is the whole explanation.
    const auto leftOut = ours ? restore.rowsLeftOut() : QVector<QPair<QString, qint64>>();
    for (const auto& [table, rows] : leftOut)
        addLog(QStringLiteral("Bảng %1: %2 dòng không thuộc đơn vị %3").arg(table).arg(rows).arg(unit));
    // Both causes share one message. The lines logged above, with table and row count, tell a file
    // with foreign rows from a file of another unit.
    if (!ours || !leftOut.isEmpty()) {
        FormSteps::attention(QStringLiteral("File sao lưu không phải của đơn vị ") + unit);
        return;
    }
    // Placed after the checks, so a refused file never gets this far.
    restore.raiseSequence();
    // Nothing of the unit changes on the server until every table is staged: a table that
    // fails ends the restore, named in its message, and the unit stays as it was.
    auto failed = [&](const QString& table) {
        // std::current_exception() yields the error only while it is being handled, so `failed`
        // must be called from inside a catch block.
        QString error = ErrorText(std::current_exception());
        if (!table.isEmpty())
            error = QStringLiteral("Bảng ") + table + QStringLiteral(": ") + error;
        addLog(error);
        ShowPlainMessage(error, QString(), MsgDlgType::Error);
        // Drops what was staged so far; the caller still has to return by itself.
        restore.discard();
    };
    // Stages the listed tables one at a time, so that the handler can name the one that failed.
    // Wear and depreciation follow in steps of their own.
    for (const RestoreTable& t : restoreTables()) {
        try {
            restore.stageTable(t);
        } catch (...) {
            failed(t.table);
            return;
        }
    }
    try {
        restore.stageWear();
    } catch (...) {
        failed(restoreWearTable().table);
        return;
    }
    // Depreciation uses the same stageTable() as the list above but comes after the wear step;
    // keep that order.
    try {
        restore.stageTable(restoreDepreciationTable());
    } catch (...) {
        failed(restoreDepreciationTable().table);
        return;
    }
    try {
        // The step that replaces the unit's rows. It is reached only when all staging calls have
        // returned without an exception, because each handler above returns.
        restore.replaceUnitRows();
    } catch (const UnitRestore::RemovalFailed& e) {
        // A failure to remove the old rows gets its own message and must be caught before the
        // general handler, which would otherwise take it.
        FormSteps::attention(QStringLiteral("Xóa dữ liệu cũ lỗi: ") + QString::fromStdString(e.what()));
        restore.discard();
        return;
    } catch (...) {
        failed(QString());  // the server names the table whose rows it could not take
        return;
    }
    // Closes the unpacked database explicitly before success is reported, ahead of the folder's
    // removal on return.
    cnnBK.detach();
    addLog(QStringLiteral("Đã thực hiện xong!"));
    FormSteps::attention(QStringLiteral("Ðã phục hồi dữ liệu xong!"));
}

void OpenRestore(QWidget* owner)
{
    // The form is a local and exec() returns once it is closed, so nothing is left for the caller
    // to free.
    TRestore2Form form(owner);
    form.BRType = 2;
    form.setWindowTitle(QStringLiteral("Phục hồi dữ liệu"));
    form.btChapNhan()->setText(QStringLiteral("&Phục hồi"));
    form.exec();
}
