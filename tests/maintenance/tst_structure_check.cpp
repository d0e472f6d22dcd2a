/*
 * Takes copies of an empty Firebird template, alters them with a few SQL statements, and checks
 * that the structure sync brings them back into line with the reference. The same sync is reached
 * in two ways: directly, where its log and difference script are inspected, and through the
 * dialog, where button clicks, log text and shown messages are. Other tests check the template
 * itself, against the server's columns and for the way a changed ID spreads to dependent rows. One
 * logged-on session is created first and shared throughout, so tests that alter its settings put
 * them back. Results are read from the database file over a new connection wherever a finished
 * sync is judged.
 */
#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/StartupFiles.h"
#include "maintenance/MaintenanceOpeners.h"
#include "maintenance/StructureSync.h"
#include "maintenance/checkstru.h"

#include "platform/firebird/Connection.h"
#include "platform/firebird/Metadata.h"
#include "platform/firebird/SchemaCompare.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Table.h"

#include "tests/support/CoreSession.h"
#include "tests/support/Screens.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv::fb;

namespace {

// The unit row comes before the user that refers to it. The unit, user name and password must
// match the logOn call in initTestCase, or no test gets a session.
const char* const Seed =
    "INSERT INTO dmdv (ma_dv2, ten1, ten2) VALUES ('DV01', 'Ủy ban nhân dân', 'Sở Tài chính');"
    "INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES "
    " (101, 'DV01', 'QUANTRI', 'Nguyễn Văn Quản', 'quantri2026', 1);";

// Distinctive and not plain ASCII, so a search for it in the log or script cannot hit by chance,
// and a broken text conversion would show when the inputs are compared.
const QString Password = QStringLiteral("bí-mật-FB-7731");

/// A copy of the template at `path` with `edits` applied (statements run one by one).
void makeVariant(const QString& templatePath, const QString& path, const QStringList& edits)
{
    // Some callers name a file in a DATA folder that may not exist yet, and QFile::copy creates no
    // folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy refuses to overwrite, so an earlier copy has to go first. The form tests depend
    // on this, as they reuse one path.
    QFile::remove(path);
    QVERIFY(QFile::copy(templatePath, path));
    Connection c;
    c.attach(ConnectionParams::of(path));
    ScriptRunner runner(c);
    // Edits build on one another, so the first failure ends the run. The callback keeps that
    // statement and its error text for the QVERIFY2 message.
    runner.stopOnError = true;
    QString failure;
    runner.onStatementError = [&failure](const QString& s, const QString& e) { failure = s + "\n" + e; };
    QVERIFY2(runner.run(edits) == 0, qPrintable(failure));
    c.detach();
}

// Reads over a connection of its own, so it sees just what other connections have committed to the
// file, not their pending work.
Metadata metadataOf(const QString& path)
{
    Connection c;
    c.attach(ConnectionParams::of(path));
    return readMetadata(c);
}

// The callback holds a reference to the local list, so it may be called only while run() is
// active. The lines are complete when run() returns, in the order they were logged.
QStringList syncLog(const StructureSyncInputs& inputs)
{
    QStringList log;
    StructureSyncScript sync;
    sync.log = [&log](const QString& line) { log << line; };
    sync.run(inputs);
    return log;
}

}  // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase before them and
// init before each one.
class TestStructureCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { s.reset(); }
    // Messages recorded by an earlier test are dropped here, so the exact lists compared with
    // s->shown() hold only what the current test caused.
    void init() { s->presenter.clear(); }

    void templatesMadeWhenMissing();
    void templateCoversTheServerColumns();
    void changedAssetIdMovesItsChangesAndWear();
    void renumberedBatchVoucherMovesItsLinesAndRows();
    void inputsFollowServerFile();
    void syncOfTemplateVariants();
    void failingStatementLoggedAndTheRestRuns();
    void unreachableDatabaseLogsAndStops();
    void programFolderWithApostrophe();
    void isqlReadsTheSyncedFile();

    // The form tests share DATA/ORVA.FDB in the session's program folder. Those that depend on the
    // file first remove it or copy it anew, so they do not rely on each other's leftovers.
    void formRefusesOutsideLocalMode();
    void formRefusesWithoutDataFile();
    void formRunsTheCheck();
    void formShowsTheSampleDataError();

private:
    // File names are appended to this path without a separator, so it has to end in a slash.
    QString appPath() const { return s->dm->appPath; }
    QString templatePath() const { return appPath() + StartupFiles::BackupTemplateName; }
    std::unique_ptr<testsupport::CoreSession> s;
    // Shared by the tests and deleted with the object. Each test picks its own file or folder
    // names in it, so one cannot pick up another's database.
    QTemporaryDir m_dir;
};

void TestStructureCheck::initTestCase()
{
    s = std::make_unique<testsupport::CoreSession>(QStringLiteral("maintenance_structure"), QString::fromUtf8(Seed));
    s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
    // Must run before the first test, because templatePath() is the source of every makeVariant
    // copy.
    StartupFiles::EnsureDatabaseTemplates(appPath());
}

void TestStructureCheck::templatesMadeWhenMissing()
{
    const QString reference = appPath() + StartupFiles::StructureReferenceName;
    QVERIFY(QFile::exists(templatePath()));
    QVERIFY(QFile::exists(reference));
    const QDateTime made = QFileInfo(reference).lastModified();
    // A second call with both files present must not rebuild them; an unchanged modification time
    // is the evidence.
    StartupFiles::EnsureDatabaseTemplates(appPath());
    QCOMPARE(QFileInfo(reference).lastModified(), made);  // kept as it is

    const Metadata m = metadataOf(templatePath());
    // The list is a minimum: a further table in the template would not fail the presence check. It
    // is used again below to count rows.
    const QStringList tables{"DMTINH", "DMHUYEN", "DMXA", "DMCDANH", "DMLD", "DMLTS", "DMTK", "DMNUOC",
                             "DMNHANXE", "DMDV", "DMPB", "DMDVTS", "DMCLK", "SYSVAR", "TS_DAT", "TS_NHA",
                             "TS_OTO", "TS_KHAC", "BD_DAT", "BD_NHA", "BD_OTO", "BD_KHAC", "HAOMON",
                             "KHAUHAO", "TL_LO_KHAC", "TL_LO_KHAC_D", "TL_LO_OTO", "TL_LO_OTO_D",
                             "DC_LO_KHAC", "DC_LO_KHAC_D", "DC_LO_OTO", "DC_LO_OTO_D"};
    for (const QString& t : tables)
        QVERIFY2(m.table(t), qPrintable(t));
    QCOMPARE(m.generators, QStringList{"G_ID"});
    QVERIFY(m.view("TS_ALL")->columns.contains("ID_TS"));
    QVERIFY(m.view("TS_ALL")->columns.contains("MA_DV2"));
    QVERIFY(m.view("BD_ALL")->columns.contains("ID0"));
    // For DAT the names become FK_BD_DAT_TS, from ID_TS to TS_DAT. The CASCADE rule is what
    // carries a changed asset ID into the BD_ tables, which the renumbering tests rely on.
    for (const char* kind : {"DAT", "NHA", "OTO", "KHAC"}) {
        const ConstraintInfo* fk = m.constraint(QStringLiteral("FK_BD_%1_TS").arg(kind));
        QVERIFY(fk);
        QCOMPARE(fk->columns, QStringList{"ID_TS"});
        QCOMPARE(fk->refTable, QStringLiteral("TS_%1").arg(kind));
        QCOMPARE(fk->updateRule, QStringLiteral("CASCADE"));
    }
    QCOMPARE(m.table("HAOMON")->columns.size(), 6);  // the server's columns
    QVERIFY(m.table("HAOMON")->column("TL_HM"));
    // The reference is the same structure, and both files are empty.
    QVERIFY(compareStructure(m, metadataOf(reference)).isEmpty());
    Connection c;
    c.attach(ConnectionParams::of(templatePath()));
    for (const QString& t : tables)
        QCOMPARE(c.query("SELECT COUNT(*) FROM " + t).rows.at(0).at(0).toLongLong(), 0);
    // GEN_ID with a step of 0 reads the generator without advancing it, and RDB$DATABASE has
    // exactly one row. A value of 0 fits a file in which no number has been drawn.
    QCOMPARE(c.query("SELECT GEN_ID(G_ID, 0) FROM RDB$DATABASE").rows.at(0).at(0).toLongLong(), 0);
}

// Goes from each template table to the server table of the same name, and requires every server
// column to be present and at least as wide. The check runs one way: a column found only in the
// template is not looked at.
void TestStructureCheck::templateCoversTheServerColumns()
{
    const Metadata m = metadataOf(templatePath());
    int checked = 0;
    for (const TableInfo& t : m.tables) {
        // The server returns one string per table, with entries such as NAME=30 for a 30-character
        // column. Types without a character length give 0, so for them only the presence of the
        // column matters.
        const QString listed = s->db->scalar(
            "SELECT string_agg(upper(column_name) || '=' || coalesce(character_maximum_length, 0), ',') "
            "FROM information_schema.columns WHERE table_schema = 'public' AND table_name = lower('" + t.name + "')").toString();
        // A table unknown to the server yields null, which becomes an empty string here. Without
        // this check the failure would be reported as a missing column with no name.
        QVERIFY2(!listed.isEmpty(), qPrintable(t.name));
        for (const QString& entry : listed.split(',')) {
            const QStringList col = entry.split('=');
            const ColumnInfo* have = t.column(col[0]);
            QVERIFY2(have, qPrintable(t.name + "." + col[0] + " is missing from db/firebird/chuan.sql"));
            QVERIFY2(have->charLength >= col[1].toInt(),
                     qPrintable(QStringLiteral("%1.%2: %3 characters, the server has %4")
                                    .arg(t.name, col[0]).arg(have->charLength).arg(col[1])));
            ++checked;
        }
    }
    // The loop alone would pass if the metadata came back with few tables or none, so a minimum
    // number of compared columns is required.
    QVERIFY(checked > 700);
}

void TestStructureCheck::changedAssetIdMovesItsChangesAndWear()
{
    const QString path = m_dir.filePath("renumber.fdb");
    makeVariant(templatePath(), path,
                {"INSERT INTO TS_DAT (ID, MA_DV2, PHAN_LOAI, MA_TAI_SAN) VALUES (5, 'DV01', 3, '3100000001')",
                 "INSERT INTO TS_NHA (ID, MA_DV2, PHAN_LOAI, MA_TAI_SAN) VALUES (8, 'DV01', 3, '3200000001')",
                 "INSERT INTO BD_DAT (ID0, MA_DV2, ID_TS, LOAI_BIEN_DONG) VALUES (6, 'DV01', 5, 2)",
                 "INSERT INTO HAOMON (ID0, MA_DV2, ID_TS, NAM, SO_HM) VALUES (7, 'DV01', 5, 2026, 10)",
                 "INSERT INTO HAOMON (ID0, MA_DV2, ID_TS, NAM, SO_HM) VALUES (9, 'DV01', 8, 2026, 20)"});
    Connection c;
    c.attach(ConnectionParams::of(path));
    // The key is changed through Table, as an edited record, and not by plain SQL. post()
    // therefore has to find the row by its old ID, 5, while writing 105.
    Table land(c, "tBK");
    land.tableName = "TS_DAT";
    land.keyFields = "ID";
    land.open();
    land.edit();
    land.fieldByName("ID").setValue(qint64(105));
    land.post();
    // Commits the change but keeps the transaction context, so the queries below can go on over
    // the same connection.
    c.commitRetaining();
    QCOMPARE(c.query("SELECT ID_TS FROM BD_DAT WHERE ID0 = 6").rows.at(0).at(0).toLongLong(), 105);
    QCOMPARE(c.query("SELECT ID_TS FROM HAOMON WHERE ID0 = 7").rows.at(0).at(0).toLongLong(), 105);
    // HAOMON holds rows for land and houses alike in one ID_TS column. Row 9 belongs to house 8
    // and must stay when land 5 becomes 105; it moves only with the house, below.
    QCOMPARE(c.query("SELECT ID_TS FROM HAOMON WHERE ID0 = 9").rows.at(0).at(0).toLongLong(), 8);
    c.execute("UPDATE TS_NHA SET ID = 108 WHERE ID = 8");
    QCOMPARE(c.query("SELECT ID_TS FROM HAOMON WHERE ID0 = 9").rows.at(0).at(0).toLongLong(), 108);
    // The IDs are now 105 and 108, so a maximum of 108 shows that the view returns the new
    // numbers.
    QCOMPARE(c.query("SELECT MAX(ID_TS) FROM TS_ALL").rows.at(0).at(0).toLongLong(), 108);
}

void TestStructureCheck::renumberedBatchVoucherMovesItsLinesAndRows()
{
    // An other asset with monthly depreciation, in a batch disposal and a batch transfer;
    // the vehicle's lines and rows are another voucher's and stay.
    const QString path = m_dir.filePath("renumber-batch.fdb");
    makeVariant(templatePath(), path,
                {"INSERT INTO TS_KHAC (ID, MA_DV2, PHAN_LOAI, MA_TAI_SAN) VALUES (5, 'DV01', 3, '3400000001')",
                 "INSERT INTO TS_OTO (ID, MA_DV2, PHAN_LOAI, MA_TAI_SAN) VALUES (6, 'DV01', 3, '3300000001')",
                 "INSERT INTO KHAUHAO (ID0, MA_DV2, ID_TS, NAM, THANG, SO_KH) VALUES (7, 'DV01', 5, 2026, 1, 10)",
                 "INSERT INTO TL_LO_KHAC (ID, MA_DV2, SO_CT) VALUES (10, 'DV01', 'TL1')",
                 "INSERT INTO TL_LO_KHAC_D (ID0, ID, MA_DV2, ID_TS) VALUES (11, 10, 'DV01', 5)",
                 "INSERT INTO DC_LO_KHAC (ID, MA_DV2, SO_CT) VALUES (20, 'DV01', 'DC1')",
                 "INSERT INTO DC_LO_KHAC_D (ID0, ID, MA_DV2, ID_TS) VALUES (21, 20, 'DV01', 5)",
                 "INSERT INTO BD_KHAC (ID0, MA_DV2, ID_TS, LOAI_BIEN_DONG, ID_TL_LO_H, ID_TL_LO_D) VALUES (12, 'DV01', 5, 5, 10, 11)",
                 "INSERT INTO BD_KHAC (ID0, MA_DV2, ID_TS, LOAI_BIEN_DONG, ID_DC_LO_H, ID_DC_LO_D) VALUES (22, 'DV01', 5, 7, 20, 21)",
                 "INSERT INTO TL_LO_OTO (ID, MA_DV2, SO_CT) VALUES (10000, 'DV01', 'TL2')",
                 "INSERT INTO TL_LO_OTO_D (ID0, ID, MA_DV2, ID_TS) VALUES (11000, 10000, 'DV01', 6)",
                 "INSERT INTO BD_OTO (ID0, MA_DV2, ID_TS, LOAI_BIEN_DONG, ID_TL_LO_H, ID_TL_LO_D) VALUES (12000, 'DV01', 6, 5, 10000, 11000)"});
    Connection c;
    c.attach(ConnectionParams::of(path));
    // Expects a query with at least one row and reads its first column. It uses the connection
    // that makes the updates, so no commit is needed between a change and its check.
    auto value = [&c](const QString& sql) { return c.query(sql).rows.at(0).at(0).toLongLong(); };
    c.execute("UPDATE TS_KHAC SET ID = 105 WHERE ID = 5");
    QCOMPARE(value("SELECT ID_TS FROM KHAUHAO WHERE ID0 = 7"), 105);
    QCOMPARE(value("SELECT ID_TS FROM TL_LO_KHAC_D WHERE ID0 = 11"), 105);
    QCOMPARE(value("SELECT ID_TS FROM DC_LO_KHAC_D WHERE ID0 = 21"), 105);
    c.execute("UPDATE TL_LO_KHAC SET ID = 110 WHERE ID = 10");
    c.execute("UPDATE DC_LO_KHAC SET ID = 120 WHERE ID = 20");
    QCOMPARE(value("SELECT ID FROM TL_LO_KHAC_D WHERE ID0 = 11"), 110);
    QCOMPARE(value("SELECT ID FROM DC_LO_KHAC_D WHERE ID0 = 21"), 120);
    // The line's own number changes last, after asset and voucher. BD_KHAC row 12 thus goes from
    // 5, 10, 11 to 105, 110, 111 in three separate steps, and a link missed by any of them shows
    // in the comparison below.
    c.execute("UPDATE TL_LO_KHAC_D SET ID0 = 111 WHERE ID0 = 11");
    c.execute("UPDATE DC_LO_KHAC_D SET ID0 = 121 WHERE ID0 = 21");
    QCOMPARE(c.query("SELECT ID_TS, ID_TL_LO_H, ID_TL_LO_D FROM BD_KHAC WHERE ID0 = 12").rows.at(0),
             QVariantList({qint64(105), qint64(110), qint64(111)}));
    QCOMPARE(c.query("SELECT ID_TS, ID_DC_LO_H, ID_DC_LO_D FROM BD_KHAC WHERE ID0 = 22").rows.at(0),
             QVariantList({qint64(105), qint64(120), qint64(121)}));
    QCOMPARE(c.query("SELECT ID_TL_LO_H, ID_TL_LO_D FROM BD_OTO WHERE ID0 = 12000").rows.at(0),
             QVariantList({qint64(10000), qint64(11000)}));
}

void TestStructureCheck::inputsFollowServerFile()
{
    const QString app = m_dir.filePath("prog") + "/";
    QDir().mkpath(app);
    // With no server.txt in the folder, the paths are plain local ones and the provider is the
    // embedded engine.
    StructureSyncInputs in = StructureCheckInputs(app, Password);
    QCOMPARE(in.serverPrefix, QString());
    QCOMPARE(in.sourceDatabase, app + "DATA/CHUAN2.FDB");
    QCOMPARE(in.destinationDatabase, app + "DATA/ORVA.FDB");
    QCOMPARE(in.user, QStringLiteral("SYSDBA"));
    QCOMPARE(in.password, Password);
    QCOMPARE(in.differenceScript, app + "CompRes.sql");
    QCOMPARE(providerFor(in.destinationDatabase), Provider::Embedded);

    QFile server(app + "server.txt");
    QVERIFY(server.open(QIODevice::WriteOnly));
    // The address and folder written here do not appear in the expected results. The file's
    // presence switches to a server connection on the local machine, while the database paths
    // still start from the program folder.
    server.write("SERVERIP:10.0.0.2\r\nSERVERPATH:D:\\ORVAKEZ\r\n");
    server.close();
    in = StructureCheckInputs(app, Password);
    QCOMPARE(in.serverPrefix, QStringLiteral("127.0.0.1/3050:"));
    QCOMPARE(in.sourceDatabase, "127.0.0.1/3050:" + app + "DATA/CHUAN2.FDB");
    QCOMPARE(in.destinationDatabase, "127.0.0.1/3050:" + app + "DATA/ORVA.FDB");
    QCOMPARE(providerFor(in.sourceDatabase), Provider::Remote);
    QCOMPARE(providerFor(in.destinationDatabase), Provider::Remote);

    // A restore reads its reference from CHUAN.FDB directly in the program folder, not from
    // DATA/CHUAN2.FDB, and takes the destination path as given.
    const StructureSyncInputs restore = RestoreSyncInputs(app, "/tmp/TS10DV01.FDB", Password);
    QCOMPARE(restore.serverPrefix, QString());  // server.txt plays no part in the restore
    QCOMPARE(restore.sourceDatabase, app + "CHUAN.FDB");
    QCOMPARE(restore.destinationDatabase, QStringLiteral("/tmp/TS10DV01.FDB"));
}

void TestStructureCheck::syncOfTemplateVariants()
{
    const QString dest = m_dir.filePath("variant.fdb");
    // The edits run in this order because Firebird refuses to drop an object that others depend
    // on: triggers and the view go before BD_KHAC, and more triggers before KHAUHAO. TEN_HIEU is
    // dropped and added again because Firebird does not shorten a character column in place.
    makeVariant(templatePath(), dest,
                {"DROP TRIGGER TS_KHAC_ID_HAOMON", "DROP TRIGGER TL_LO_KHAC_ID_BD", "DROP TRIGGER TL_LO_KHAC_D_ID_BD",
                 "DROP TRIGGER DC_LO_KHAC_ID_BD", "DROP TRIGGER DC_LO_KHAC_D_ID_BD",
                 "DROP VIEW BD_ALL", "DROP TABLE BD_KHAC",                                    // a table missing
                 // a file older than the depreciation table: its triggers as they were then
                 "DROP TRIGGER TS_DAT_ID_HAOMON", "DROP TRIGGER TS_NHA_ID_HAOMON", "DROP TRIGGER TS_OTO_ID_HAOMON",
                 "DROP TABLE KHAUHAO",
                 "ALTER TABLE TS_DAT DROP DIA_CHI",                                           // a column missing
                 "DROP INDEX HAOMON_ID_TS",                                                   // an index missing
                 "ALTER TABLE DMPB DROP TEN_HIEU", "ALTER TABLE DMPB ADD TEN_HIEU VARCHAR(30)",   // narrower
                 "CREATE TRIGGER TS_DAT_OLD FOR TS_DAT BEFORE UPDATE AS BEGIN NEW.MA_DV2 = 'X'; END",  // extra trigger
                 "ALTER TABLE TS_DAT ADD OLD_NOTE VARCHAR(40)",                               // extra column with data
                 "INSERT INTO TS_DAT (ID, MA_DV2, PHAN_LOAI, MA_TAI_SAN, OLD_NOTE) VALUES (1, 'DV01', 3, '31', 'ghi chú cũ')"});
    const QString app = m_dir.filePath("prog-sync") + "/";
    QDir().mkpath(app);
    StructureSyncInputs in = RestoreSyncInputs(app, dest, Password);
    // The inputs point to a CHUAN.FDB in the new, empty folder, so the source is redirected to the
    // template.
    in.sourceDatabase = templatePath();
    const QStringList log = syncLog(in);
    QVERIFY2(log.contains("Đang thực hiện đồng bộ cấu trúc"), qPrintable(log.join('\n')));
    QVERIFY2(log.filter("Lỗi").isEmpty(), qPrintable(log.join('\n')));
    // A direct sync leaves its script on disk, so it can be read here after the run. It is decoded
    // as UTF-8.
    const QString script = QString::fromUtf8([&] { QFile f(in.differenceScript); f.open(QIODevice::ReadOnly); return f.readAll(); }());
    QVERIFY(script.contains("DROP TRIGGER \"TS_DAT_OLD\""));
    QVERIFY(script.contains("CREATE TABLE \"BD_KHAC\""));
    QVERIFY(script.contains("CREATE TABLE \"KHAUHAO\""));
    // Triggers go before anything else is changed.
    QVERIFY(script.indexOf("DROP TRIGGER") < script.indexOf("CREATE TABLE"));

    const Metadata after = metadataOf(dest);
    const Metadata reference = metadataOf(templatePath());
    // The reference goes first. The result is empty although OLD_NOTE is still in the destination,
    // so an extra column does not count as a difference, whereas the extra trigger had to go.
    QVERIFY2(compareStructure(reference, after).isEmpty(), qPrintable(compareStructure(reference, after).join('\n')));
    QCOMPARE(after.table("DMPB")->column("TEN_HIEU")->charLength, reference.table("DMPB")->column("TEN_HIEU")->charLength);
    Connection c;
    c.attach(ConnectionParams::of(dest));
    // OLD_NOTE shows that the sync keeps the data of a column the reference lacks. MA_DV2 shows
    // that TS_DAT_OLD never fired, as any update of the row with that trigger in place would have
    // set it to X.
    QCOMPARE(c.query("SELECT OLD_NOTE, MA_DV2 FROM TS_DAT WHERE ID = 1").rows.at(0),
             (QVector<QVariant>{QStringLiteral("ghi chú cũ"), QStringLiteral("DV01")}));
    // Nothing of the password in the log or the script.
    QVERIFY(!log.join('\n').contains(Password));
    QVERIFY(!script.contains(Password));
}

void TestStructureCheck::failingStatementLoggedAndTheRestRuns()
{
    // The reference gains a NOT NULL column without default; the destination's table has a
    // row, so adding it fails, and the index after it is made all the same.
    const QString reference = m_dir.filePath("ref-notnull.fdb");
    makeVariant(templatePath(), reference, {"ALTER TABLE DMDV ADD MA_MOI VARCHAR(10) NOT NULL", "CREATE INDEX DMDV_TEN ON DMDV (MA_ME)"});
    const QString dest = m_dir.filePath("dest-rows.fdb");
    makeVariant(templatePath(), dest, {"INSERT INTO DMDV (MA_DV2, TEN1) VALUES ('DV01', 'Một')"});
    StructureSyncInputs in = RestoreSyncInputs(m_dir.path() + "/", dest, Password);
    in.sourceDatabase = reference;
    const QStringList log = syncLog(in);
    // The colon marks the error of a single statement. A failed connection is logged in another
    // form, as the test after this one shows.
    const QStringList errors = log.filter(QRegularExpression("^Lỗi: "));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("NULLs present"), qPrintable(errors[0]));
    QVERIFY(log.indexOf(errors[0]) < log.size() - 1);  // the next statement ran
    // Read back from the file, so the index was not just attempted after the failed column but
    // also committed.
    QVERIFY(metadataOf(dest).index("DMDV_TEN"));
}

void TestStructureCheck::unreachableDatabaseLogsAndStops()
{
    const QString app = m_dir.filePath("prog-missing") + "/";
    QDir().mkpath(app);
    QFile stale(app + "CompRes.sql");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("DROP TABLE TS_DAT;");  // an earlier run's script must never run again
    stale.close();
    const QString dest = m_dir.filePath("kept.fdb");
    // No edits: a plain copy of the template, which must come through untouched.
    makeVariant(templatePath(), dest, {});
    StructureSyncInputs in = RestoreSyncInputs(app, dest, Password);  // app holds no CHUAN.FDB
    const QStringList log = syncLog(in);
    // The failure naming the file comes first and the heading second, so the heading alone does
    // not prove that a sync took place. Nothing else may be logged.
    QCOMPARE(log.size(), 2);
    QVERIFY2(log[0].startsWith("Lỗi ") && log[0].contains("CHUAN.FDB"), qPrintable(log[0]));
    QCOMPARE(log[1], QStringLiteral("Đang thực hiện đồng bộ cấu trúc"));
    // The stale script would have dropped exactly this table, so its presence proves that the
    // script was not run.
    QVERIFY(metadataOf(dest).table("TS_DAT"));
    QVERIFY(!QFile::exists(app + "CompRes.sql"));
}

// An apostrophe ends a quoted SQL string unless it is doubled. The folder name is part of both
// database paths, so a sync that finishes without errors shows that the name was handled in each
// of them.
void TestStructureCheck::programFolderWithApostrophe()
{
    const QString app = m_dir.filePath("Nhà O'Brien's") + "/";
    // The DATA folder is needed at once, since the first file goes in by a bare QFile::copy and
    // not through makeVariant.
    QDir().mkpath(app + "DATA");
    QVERIFY(QFile::copy(templatePath(), app + "DATA/CHUAN2.FDB"));
    makeVariant(templatePath(), app + "DATA/ORVA.FDB", {"DROP INDEX HAOMON_ID_TS"});
    const QStringList log = syncLog(StructureCheckInputs(app, Password));
    QVERIFY2(log.filter("Lỗi").isEmpty(), qPrintable(log.join('\n')));
    QVERIFY(log.contains("CREATE INDEX \"HAOMON_ID_TS\" ON \"HAOMON\" (\"ID_TS\", \"NAM\")"));
    QVERIFY(metadataOf(app + "DATA/ORVA.FDB").index("HAOMON_ID_TS"));
}

// Drops a column, lets the sync restore it, then reads its length with Firebird's own command-line
// tool, so the result does not rest on this program's metadata reader.
void TestStructureCheck::isqlReadsTheSyncedFile()
{
    const QString dest = m_dir.filePath("for-isql.fdb");
    makeVariant(templatePath(), dest, {"ALTER TABLE TS_DAT DROP GIAY_TO_KHAC"});
    StructureSyncInputs in = RestoreSyncInputs(m_dir.path() + "/", dest, Password);
    in.sourceDatabase = templatePath();
    syncLog(in);
    QProcess isql;
    // The character set matches the UTF-8 bytes written to the tool below.
    isql.start("isql-fb", {"-q", "-ch", "UTF8"});
    QVERIFY2(isql.waitForStarted(), "isql-fb (firebird3.0-utils) is not installed");
    // System names are stored padded with blanks, so TRIM is needed to get GIAY_TO_KHAC=1000 with
    // nothing before the equals sign.
    isql.write(QStringLiteral("CONNECT '%1';\nSELECT TRIM(f.RDB$FIELD_NAME) || '=' || fd.RDB$CHARACTER_LENGTH "
                              "FROM RDB$RELATION_FIELDS f JOIN RDB$FIELDS fd ON fd.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE "
                              "WHERE f.RDB$RELATION_NAME = 'TS_DAT' AND f.RDB$FIELD_NAME = 'GIAY_TO_KHAC';\n")
                   .arg(dest)
                   .toUtf8());
    // End of input is what makes isql quit; without it the wait below would run into its 60-second
    // limit.
    isql.closeWriteChannel();
    QVERIFY(isql.waitForFinished(60000));
    // Both streams are joined, so that a connection error from isql appears in the failure
    // message.
    const QString out = QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError());
    QVERIFY2(out.contains("GIAY_TO_KHAC=1000"), qPrintable(out));
}

void TestStructureCheck::formRefusesOutsideLocalMode()
{
    // Through the menu's opener, as the main window runs it.
    OpenerRegistry registry;
    registerMaintenanceOpeners(registry);
    s->dm->SERVLOCAL = false;
    // The opener reports true even though the check is refused; the refusal itself reaches the
    // user as a message.
    QVERIFY(registry.open(OpenerKey::StructureCheck, {}, {}));
    // Set back before the comparisons, since a failing one leaves the method at once and later
    // form tests need local mode.
    s->dm->SERVLOCAL = true;
    QCOMPARE(s->shown(), QStringList{"Chức năng này không thực hiện trên môi trường internet"});
    QCOMPARE(s->presenter.messages.at(0).caption, QStringLiteral("Chú ý"));
}

void TestStructureCheck::formRefusesWithoutDataFile()
{
    // The result is ignored because the file may not be there to begin with.
    QFile::remove(appPath() + "DATA/ORVA.FDB");
    TCheckStruForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Kiểm tra cấu trúc tệp"));
    form.show();
    QTest::mouseClick(form.btChapNhan(), Qt::LeftButton);
    QCOMPARE(s->shown(), QStringList{"Chỉ chạy chức năng này trên máy chủ"});
    // The button can be used again and the log is empty, so the refusal comes before any sync work
    // and leaves the dialog ready for another try.
    QVERIFY(form.btChapNhan()->isEnabled());
    QVERIFY(form.mLog()->toPlainText().isEmpty());
}

void TestStructureCheck::formRunsTheCheck()
{
    makeVariant(templatePath(), appPath() + "DATA/ORVA.FDB",
                {"DROP INDEX HAOMON_ID_TS", "CREATE TRIGGER DMDV_OLD FOR DMDV BEFORE INSERT AS BEGIN END"});
    // The sample data check looks for wear rates of the session's year, so at least one row for
    // 2026 must exist. ON CONFLICT lets the insert pass if it is already there.
    s->dm->M_Nam = 2026;
    s->db->exec("INSERT INTO tlhm (nam, phan_loai, ma_hieu, tl_hm) VALUES (2026, 3, 'X', 10) ON CONFLICT DO NOTHING");
    TCheckStruForm form;
    form.show();
    QTest::mouseClick(form.btChapNhan(), Qt::LeftButton);
    const QStringList log = form.mLog()->toPlainText().split('\n');
    // The whole log is compared: the two edits above give two statements, the trigger before the
    // index, and any other difference would add a line.
    QCOMPARE(log, (QStringList{"Đang thực hiện đồng bộ cấu trúc", "DROP TRIGGER \"DMDV_OLD\"",
                               "CREATE INDEX \"HAOMON_ID_TS\" ON \"HAOMON\" (\"ID_TS\", \"NAM\")",
                               "Đang thực hiện kiểm tra dữ liệu mẫu..."}));
    QCOMPARE(s->shown(), QStringList{"Đã thực hiện xong"});
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The dialog removes the script when it is done, unlike a direct sync, which leaves it behind.
    QVERIFY(!QFile::exists(appPath() + "CompRes.sql"));
    QVERIFY(metadataOf(appPath() + "DATA/ORVA.FDB").index("HAOMON_ID_TS"));
    QVERIFY(!metadataOf(appPath() + "DATA/ORVA.FDB").trigger("DMDV_OLD"));
    testsupport::saveScreen(&form, "maintenance_checkstru");
}

void TestStructureCheck::formShowsTheSampleDataError()
{
    // An unedited copy has no structural differences, so the messages below come from the data
    // check and the end of the run.
    makeVariant(templatePath(), appPath() + "DATA/ORVA.FDB", {});
    s->dm->M_Nam = 1990;  // no wear rates that old
    TCheckStruForm form;
    form.show();
    QTest::mouseClick(form.btChapNhan(), Qt::LeftButton);
    // Restored before the checks, so that a failing one does not leave the old year in the shared
    // session.
    s->dm->M_Nam = 2026;
    const QStringList shown = s->shown();
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown[0].contains("TLHM 1990"), qPrintable(shown[0]));
    QCOMPARE(s->presenter.messages.at(0).style, MessageStyle::PlainBox);
    // The closing message still follows the error, so a problem in the sample data does not break
    // off the run.
    QCOMPARE(shown[1], QStringLiteral("Đã thực hiện xong"));
    QVERIFY(form.mLog()->toPlainText().endsWith("Đang thực hiện kiểm tra dữ liệu mẫu..."));
}

// The dialogs need the application object that this macro creates. The moc file is included below
// because a Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestStructureCheck)
#include "tst_structure_check.moc"
