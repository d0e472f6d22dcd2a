// What one logged-on user can reach through the real query service: the rows of his own unit
// and of the units below it, nothing of his parent or siblings; no way out of the application
// role; the published procedures within his rights; a pooled connection that comes back to
// the next user as it was lent, whatever the one before left on it; names that the database
// would read differently, refused.
#include "core/server/SqlSV.h"
#include "core/server/SvMain.h"

#include "platform/data/Delta.h"
#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/SimpleClient.h"

#include "tests/support/ServiceWorkstation.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace orv::mw;
using orv::data::Delta;
using orv::data::DeltaRow;
using orv::data::FieldType;

namespace {

// TINH above DV01 and DV02; DV0101 below DV01. One administrator and one clerk in DV01; each
// user has a menu right of his own.
const char* const Seed =
    "INSERT INTO dmdv (ma_dv2, ma_me, ten2) VALUES ('TINH', NULL, 'Tỉnh'), ('DV01', 'TINH', 'Sở Tài chính'),"
    " ('DV02', 'TINH', 'Sở Giáo dục'), ('DV0101', 'DV01', 'Trung tâm');"
    "INSERT INTO users (userid, ma_dv2, username, userpass, useradmin) VALUES"
    " (101, 'DV01', 'QUANTRI', 'pw', 1), (102, 'DV01', 'KETOAN', 'pw', 0), (201, 'DV02', 'QUANTRI', 'pw', 1),"
    " (301, 'DV0101', 'QUANTRI', 'pw', 1), (401, 'TINH', 'QUANTRI', 'pw', 1);"
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) SELECT u, 'PB01', 'Phòng ' || u"
    " FROM unnest(ARRAY['TINH', 'DV01', 'DV02', 'DV0101']) u;"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ma_tai_san, ma_ts0, loai_ts)"
    " SELECT g, CASE WHEN g % 2 = 0 THEN 'DV0101' ELSE 'DV02' END, 3, 2, '50101', '34' || g, g, 1"
    " FROM generate_series(1, 6) g;"
    "INSERT INTO umenu (userid, id, enabled) SELECT u, 135, 1 FROM unnest(ARRAY[101, 102, 201, 301, 401]) u;";
const QString Tree = "SELECT string_agg(ma_dv2 || '<' || coalesce(ma_me, ''), ',' ORDER BY ma_dv2) FROM dmdv";

const QString Svc = orv::mw::query::ServiceName;
const QString Ver = orv::mw::query::ServiceVersion;
const QString Units = QStringLiteral("SELECT string_agg(ma_dv2, ',' ORDER BY ma_dv2) FROM dmpb");
/// What a session may hold beyond its transactions, as seen from inside it.
const QString LeftInTheSession = QStringLiteral(
    "SELECT format('temporary %s, locks %s, listens %s, cursors %s, prepared %s',"
    " (SELECT count(*) FROM pg_class WHERE relnamespace = pg_my_temp_schema())"
    "  + (SELECT count(*) FROM pg_proc WHERE pronamespace = pg_my_temp_schema()),"
    " (SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()),"
    " (SELECT count(*) FROM pg_listening_channels()),"
    " (SELECT count(*) FROM pg_cursors WHERE name <> ''),"
    " (SELECT count(*) FROM pg_prepared_statements WHERE from_sql))");

struct Workstation : testsupport::ServiceWorkstation {
    using ServiceWorkstation::ServiceWorkstation;
    /// The first cell of `sql` run as a multi-query.
    QString multiScalar(const QString& sql)
    {
        const orv::data::RowSet rows = decodeRowSet(multi({sql}).value(0).toByteArray());
        return rows.rows.empty() ? QString() : rows.rows[0].value(0).toString();
    }
};

QVariant block(const QString& name, FieldType type, const QVariant& value)
{
    return QVariantList{1, QVariant(QVariantList{name, 1, int(type), value})};
}

/// A change log of USERS that sets USERADMIN of `userId`, under the table name `table`.
QByteArray makeAdministrator(const QString& table, qint64 userId, const QString& adminField = "USERADMIN")
{
    Delta d;
    d.tableName = table;
    d.fields = {{"USERID", FieldType::LargeInt, true, false, true}, {adminField, FieldType::SmallInt, true, false, false}};
    DeltaRow r;
    r.kind = DeltaRow::Kind::Modify;
    r.values = {userId, 1};
    r.originals = {userId, 0};
    d.rows = {r};
    return encodeDelta(d);
}

}  // namespace

class TestUnitIsolation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_server.reset(); m_db.reset(); }

    void eachUserSeesHisUnitAndTheUnitsBelow_data();
    void eachUserSeesHisUnitAndTheUnitsBelow();
    void siblingChangesNoRowOfAnotherUnit();
    void clientSqlCannotLeaveTheApplicationRole_data();
    void clientSqlCannotLeaveTheApplicationRole();
    void unitRemovalOnlyByAnAdministratorOfTheUnitOrAbove();
    void menuRightsAreReadWithinTheUnit_data();
    void menuRightsAreReadWithinTheUnit();
    void aUnitsCodeStaysWithItsRows();
    void sequenceCannotBeMovedToItsEnd();
    void theNextUserOfAConnectionGetsItAsItWasLent_data();
    void theNextUserOfAConnectionGetsItAsItWasLent();
    void aStatementDeallocatedMidRequestIsPreparedAgain();
    void aConnectionFollowsEveryChangeOfItsBinding();
    void namesWithControlCharactersAreRefused();
    void aUsersLogNextToAnotherTableUnderAHiddenNameWritesNothing();
    void aTemporaryTableNeverStandsInForTheProgramsOwn();
    void aSessionLockLeftByARequestHoldsUpNoOtherUnit();

private:
    QString usersDigest() const
    {
        return m_db->scalar("SELECT md5(string_agg(row_to_json(u)::text, '|' ORDER BY userid)) FROM users u").toString();
    }
    std::unique_ptr<testsupport::TestDatabase> m_db;
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm2> m_server;
};

void TestUnitIsolation::initTestCase()
{
    m_db = std::make_unique<testsupport::TestDatabase>(QStringLiteral("unit_isolation"));
    m_db->exec(QString::fromUtf8(Seed));
    m_server = std::make_unique<TMainForm2>(m_db->writeSettingsFile(m_dir.filePath("o.conf")));
    m_server->Start();
}

void TestUnitIsolation::eachUserSeesHisUnitAndTheUnitsBelow_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("assetUnits");
    QTest::newRow("the top unit sees all") << "TINH" << "DV01,DV0101,DV02,TINH" << "DV0101,DV02";
    QTest::newRow("a superior unit sees its subordinate") << "DV01" << "DV01,DV0101" << "DV0101";
    QTest::newRow("a subordinate never its parent") << "DV0101" << "DV0101" << "DV0101";
    QTest::newRow("a sibling never the other") << "DV02" << "DV02" << "DV02";
}

void TestUnitIsolation::eachUserSeesHisUnitAndTheUnitsBelow()
{
    QFETCH(QString, unit);
    QFETCH(QString, units);
    QFETCH(QString, assetUnits);
    Workstation w(m_server->port(), unit, "QUANTRI");
    QCOMPARE(w.scalar(Units), units);
    QCOMPARE(w.multiScalar(Units), units);
    // Views read with the reader's rules too.
    QCOMPARE(w.scalar("SELECT string_agg(DISTINCT ma_dv2, ',') FROM ts_all"), assetUnits);
}

void TestUnitIsolation::siblingChangesNoRowOfAnotherUnit()
{
    const QString before = m_db->scalar("SELECT string_agg(ma_dv2 || ten_hieu, ',' ORDER BY ma_dv2) FROM dmpb").toString();
    Workstation sibling(m_server->port(), "DV02", "QUANTRI");
    QCOMPARE(sibling.scalar("SELECT count(*) FROM dmpb WHERE ma_dv2 = 'DV01'"), QString("0"));
    QCOMPARE(sibling.execute("UPDATE dmpb SET ten_hieu = 'x' WHERE ma_dv2 = 'DV01'"), qint64(0));
    QCOMPARE(sibling.execute("DELETE FROM dmpb WHERE ma_dv2 <> 'DV02'"), qint64(0));
    QVERIFY(Workstation::refusal([&] { sibling.execute("INSERT INTO dmpb (ma_dv2, ma_hieu) VALUES ('DV01', 'PB09')"); })
                .contains("row-level security"));
    QVERIFY(Workstation::refusal([&] { sibling.execute("UPDATE dmpb SET ma_dv2 = 'DV01' WHERE ma_dv2 = 'DV02'"); })
                .contains("row-level security"));
    // A change log finds no row of another unit either.
    Delta d;
    d.tableName = "DMPB";
    d.fields = {{"MA_DV2", FieldType::WideString, true, false, true}, {"MA_HIEU", FieldType::WideString, true, false, true},
                {"TEN_HIEU", FieldType::WideString, true, false, false}};
    DeltaRow r;
    r.kind = DeltaRow::Kind::Modify;
    r.values = {"DV01", "PB01", "x"};
    r.originals = {"DV01", "PB01", "Phòng DV01"};
    d.rows = {r};
    QCOMPARE(Workstation::refusal([&] { sibling.call(query::Resolve, {QVariant(QVariantList{encodeDelta(d)})}); }),
             QString("Record not found or changed by another user (table dmpb)"));
    QCOMPARE(m_db->scalar("SELECT string_agg(ma_dv2 || ten_hieu, ',' ORDER BY ma_dv2) FROM dmpb").toString(), before);
}

void TestUnitIsolation::clientSqlCannotLeaveTheApplicationRole_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("refusal");   // part of the database's text; empty: runs, changes nothing
    QTest::newRow("set role") << "SET ROLE orvakez_owner" << "permission denied to set role";
    QTest::newRow("role by set_config") << "SELECT set_config('role', 'orvakez_owner', false)" << "permission denied to set role";
    QTest::newRow("write a binding") << "INSERT INTO orv_session_binding VALUES (pg_backend_pid(), now(), 'TINH', 401)"
                                     << "permission denied";
    QTest::newRow("bind itself") << "SELECT orv_bind_backend(pg_backend_pid(), 'TINH', 401)" << "permission denied";
    QTest::newRow("a setting named like a binding") << "SELECT set_config('orv.ma_dv2', 'TINH', false)" << "";
    QTest::newRow("create a function") << "CREATE FUNCTION public.orv_x() RETURNS int LANGUAGE sql AS 'SELECT 1'"
                                       << "permission denied for schema public";
    QTest::newRow("read a server file") << "SELECT pg_read_file('/etc/passwd')" << "permission denied";
    QTest::newRow("run a program") << "COPY (SELECT 1) TO PROGRAM 'id'" << "COPY is not served by the query service";
    QTest::newRow("two commands") << "SELECT 1; UPDATE dmpb SET ten_hieu = 'x'" << "multiple commands";
    QTest::newRow("make a large object") << "SELECT lo_from_bytea(0, 'x')" << "permission denied for function lo_from_bytea";
    QTest::newRow("make an empty large object") << "SELECT lo_create(0)" << "permission denied for function lo_create";
    QTest::newRow("read a large object") << "SELECT lo_get(1)" << "permission denied for function lo_get";
}

void TestUnitIsolation::clientSqlCannotLeaveTheApplicationRole()
{
    QFETCH(QString, sql);
    QFETCH(QString, refusal);
    Workstation clerk(m_server->port(), "DV02", "QUANTRI");
    const QString said = Workstation::refusal([&] { clerk.scalar(sql); });
    if (refusal.isEmpty())
        QCOMPARE(said, QString());
    else
        QVERIFY2(said.contains(refusal), qPrintable(said));
    QCOMPARE(clerk.scalar(Units), QString("DV02"));
    QCOMPARE(clerk.scalar("SELECT current_user"), QString("orvakez_app"));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM dmpb WHERE ten_hieu = 'x'").toString(), QString("0"));
}

void TestUnitIsolation::unitRemovalOnlyByAnAdministratorOfTheUnitOrAbove()
{
    const auto remove = [&](Workstation& w, const QString& unit) {
        return Workstation::refusal([&] { w.call(query::StoredProc, {"PDELLALLDV", block("PMA_DV2", FieldType::WideString, unit)}); });
    };
    const QString assets = "SELECT string_agg(ma_dv2 || ':' || n, ',' ORDER BY ma_dv2) FROM"
                           " (SELECT ma_dv2, count(*) n FROM ts_khac GROUP BY ma_dv2) s";
    const QString before = m_db->scalar(assets).toString();
    Workstation clerk(m_server->port(), "DV01", "KETOAN");
    QVERIFY(remove(clerk, "DV0101").contains("Only an administrator"));
    // Also as a plain statement, around the published call.
    QVERIFY(Workstation::refusal([&] { clerk.scalar("SELECT pdellalldv('DV0101')"); }).contains("Only an administrator"));
    Workstation admin(m_server->port(), "DV01", "QUANTRI");
    QVERIFY(remove(admin, "DV02").contains("own or a superior unit"));
    QCOMPARE(m_db->scalar(assets).toString(), before);
    // The restore of a subordinate unit's backup starts here.
    QCOMPARE(remove(admin, "DV0101"), QString());
    QCOMPARE(m_db->scalar(assets).toString(), QString("DV02:3"));
}

void TestUnitIsolation::menuRightsAreReadWithinTheUnit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("users");   // whose UMENU rows he reads
    QTest::newRow("a clerk, his own unit only") << "DV01" << "KETOAN" << "101,102";
    QTest::newRow("an administrator, the units below too") << "DV01" << "QUANTRI" << "101,102,301";
    QTest::newRow("a sibling's administrator") << "DV02" << "QUANTRI" << "201";
    QTest::newRow("a subordinate's administrator") << "DV0101" << "QUANTRI" << "301";
    QTest::newRow("the top unit's administrator") << "TINH" << "QUANTRI" << "101,102,201,301,401";
}

void TestUnitIsolation::menuRightsAreReadWithinTheUnit()
{
    QFETCH(QString, unit);
    QFETCH(QString, user);
    QFETCH(QString, users);
    Workstation w(m_server->port(), unit, user);
    QCOMPARE(w.scalar("SELECT string_agg(userid::text, ',' ORDER BY userid) FROM umenu"), users);
    QCOMPARE(w.multiScalar("SELECT string_agg(userid::text, ',' ORDER BY userid) FROM umenu"), users);
    // A named user outside that reach has no rows either.
    QCOMPARE(w.scalar("SELECT count(*) FROM umenu WHERE userid = 201"), QString(users.contains("201") ? "1" : "0"));
}

void TestUnitIsolation::aUnitsCodeStaysWithItsRows()
{
    // DV0102 below DV01 holds 30 assets; no unit holds the code DV0299 any more, though a
    // department still carries it.
    m_db->exec("INSERT INTO dmdv (ma_dv2, ma_me, ten2) VALUES ('DV0102', 'DV01', 'Kho');"
               "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ma_tai_san, ma_ts0, loai_ts)"
               " SELECT 500 + g, 'DV0102', 3, 2, '50101', '35' || g, 500 + g, 1 FROM generate_series(1, 30) g;"
               "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV0299', 'PB01', 'Phòng cũ');");
    const auto cleanUp = qScopeGuard([&] {
        m_db->exec("DELETE FROM ts_khac WHERE id > 500 AND id <= 530; DELETE FROM dmpb WHERE ma_dv2 IN ('DV0102', 'DV0299');"
                   "DELETE FROM dmdv WHERE ma_dv2 LIKE 'DV0102%' OR ma_dv2 LIKE 'DV0103%' OR ma_dv2 = 'DV0299'");
    });
    const QString assets = "SELECT count(*) FROM ts_khac WHERE id > 500 AND id <= 530";
    Workstation dv01(m_server->port(), "DV01", "QUANTRI");
    Workstation dv02(m_server->port(), "DV02", "QUANTRI");
    const QString held = "Đơn vị DV0102 còn dữ liệu, không xóa hoặc đổi mã được";
    const QString carried = "Mã đơn vị DV0299 còn dữ liệu của đơn vị trước, không dùng cho đơn vị mới được";
    Delta removal;
    removal.tableName = "DMDV";
    removal.fields = {{"MA_DV2", FieldType::WideString, true, false, true}};
    DeltaRow row;
    row.kind = DeltaRow::Kind::Delete;
    row.originals = {"DV0102"};
    removal.rows = {row};

    const QString tree = m_db->scalar(Tree).toString();
    const struct {
        Workstation* w;
        QString sql;
        QString refusal;
    } refused[] = {
        {&dv01, "DELETE FROM dmdv WHERE ma_dv2 = 'DV0102'", held},
        {&dv01, "UPDATE dmdv SET ma_dv2 = 'DV0103' WHERE ma_dv2 = 'DV0102'", held},
        {&dv02, "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('DV0299', 'DV02')", carried},
    };
    for (const auto& c : refused) {
        const QString said = Workstation::refusal([&] { c.w->execute(c.sql); });
        QVERIFY2(said.contains(c.refusal), qPrintable(c.sql + ": " + said));
    }
    const QString byLog = Workstation::refusal([&] { dv01.call(query::Resolve, {QVariant(QVariantList{encodeDelta(removal)})}); });
    QVERIFY2(byLog.contains(held), qPrintable(byLog));
    // Nor by a unit of his own renamed to the code.
    dv02.execute("INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('DV0201', 'DV02')");
    QVERIFY(Workstation::refusal([&] { dv02.execute("UPDATE dmdv SET ma_dv2 = 'DV0299' WHERE ma_dv2 = 'DV0201'"); }).contains(carried));
    dv02.execute("DELETE FROM dmdv WHERE ma_dv2 = 'DV0201'");   // a unit without rows goes
    QCOMPARE(m_db->scalar(Tree).toString(), tree);
    QCOMPARE(m_db->scalar(assets).toString(), QString("30"));
    QCOMPARE(dv02.scalar(assets), QString("0"));
    QCOMPARE(dv02.scalar("SELECT count(*) FROM dmpb WHERE ma_dv2 = 'DV0299'"), QString("0"));

    // A unit and the unit below it come and go together; one alone would leave the other's
    // superior code behind.
    QCOMPARE(Workstation::refusal([&] { dv01.execute("INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('DV0103', 'DV01'), ('DV010301', 'DV0103')"); }),
             QString());
    QVERIFY(Workstation::refusal([&] { dv01.execute("DELETE FROM dmdv WHERE ma_dv2 = 'DV0103'"); })
                .contains("Đơn vị DV0103 còn dữ liệu"));
    QCOMPARE(dv01.execute("DELETE FROM dmdv WHERE ma_dv2 LIKE 'DV0103%'"), qint64(2));

    // Once its rows are removed, as a restore starts, the unit may go, and its code is free.
    dv01.call(query::StoredProc, {"PDELLALLDV", block("PMA_DV2", FieldType::WideString, "DV0102")});
    QCOMPARE(dv01.execute("DELETE FROM dmdv WHERE ma_dv2 = 'DV0102'"), qint64(1));
    QCOMPARE(dv02.execute("INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('DV0102', 'DV02')"), qint64(1));
    QCOMPARE(dv02.scalar("SELECT count(*) FROM ts_khac WHERE ma_dv2 = 'DV0102'"), QString("0"));
}

void TestUnitIsolation::sequenceCannotBeMovedToItsEnd()
{
    const QString before = m_db->scalar("SELECT last_value FROM g_id").toString();
    const QVariant largest = QVariant(std::numeric_limits<qint64>::max());
    Workstation admin(m_server->port(), "DV01", "QUANTRI");
    QVERIFY(Workstation::refusal([&] { admin.call(query::StoredProc, {"@SETSVRSEQID", block("PNEWVALUE", FieldType::LargeInt, largest)}); })
                .contains("at most"));
    Workstation clerk(m_server->port(), "DV01", "KETOAN");
    QVERIFY(Workstation::refusal([&] { clerk.call(query::StoredProc, {"@SETSVRSEQID", block("PNEWVALUE", FieldType::LargeInt, 5000000)}); })
                .contains("Only an administrator"));
    QCOMPARE(m_db->scalar("SELECT last_value FROM g_id").toString(), before);
    // A move within the margin, as a restore makes it, still works.
    const qint64 target = before.toLongLong() + 1000;
    admin.call(query::StoredProc, {"@SETSVRSEQID", block("PNEWVALUE", FieldType::LargeInt, target)});
    QCOMPARE(m_db->scalar("SELECT last_value FROM g_id").toString(), QString::number(target));
}

void TestUnitIsolation::theNextUserOfAConnectionGetsItAsItWasLent_data()
{
    QTest::addColumn<QString>("poison");
    QTest::newRow("a temporary table over an asset table") << "CREATE TEMP TABLE ts_khac AS SELECT * FROM ts_khac WHERE false";
    QTest::newRow("a temporary table by statement") << "CREATE TEMP TABLE dmpb (ma_dv2 varchar(20))";
    QTest::newRow("a temporary table by SELECT INTO") << "SELECT * INTO TEMP orv_copy FROM dmpb";
    QTest::newRow("a temporary function") << "CREATE FUNCTION pg_temp.orv_f() RETURNS int LANGUAGE sql AS 'SELECT 1'";
    QTest::newRow("a session lock by SELECT") << "SELECT pg_advisory_lock(7)";
    QTest::newRow("a listen") << "LISTEN orvakez_users";
    QTest::newRow("a cursor held past its commit") << "DECLARE orv_row_parts CURSOR WITH HOLD FOR SELECT 1";
    QTest::newRow("a sequence value") << "SELECT nextval('g_id')";
    QTest::newRow("search path") << "SET search_path = pg_catalog";
    QTest::newRow("search path by function") << "SELECT set_config('search_path', 'pg_catalog', false)";
    QTest::newRow("read only") << "SET default_transaction_read_only = on";
    QTest::newRow("prepared statements gone") << "DEALLOCATE ALL";
    QTest::newRow("a prepared statement of its own") << "PREPARE orv_mine AS SELECT 1";
    QTest::newRow("a block") << "DO $$ BEGIN PERFORM set_config('statement_timeout', '1', false); END $$";
}

void TestUnitIsolation::theNextUserOfAConnectionGetsItAsItWasLent()
{
    QFETCH(QString, poison);
    // Requests one after the other share the server's one idle connection.
    Workstation next(m_server->port(), "TINH", "QUANTRI");
    Workstation clerk(m_server->port(), "DV02", "QUANTRI");
    const QString count = "SELECT count(*) FROM ts_khac";
    const QString expected = m_db->scalar(count).toString();
    for (int i = 0; i < 12; ++i)   // enough statements kept prepared for any name a client takes
        next.multiScalar(QStringLiteral("SELECT count(*) + %1 FROM dmdv").arg(i));
    QCOMPARE(next.multiScalar(count), expected);
    const QString pid = next.scalar("SELECT pg_backend_pid()::text");

    QCOMPARE(Workstation::refusal([&] { clerk.execute(poison); }), QString());
    QCOMPARE(clerk.scalar("SELECT pg_backend_pid()::text"), pid);

    QCOMPARE(next.scalar("SELECT pg_backend_pid()::text"), pid);
    QCOMPARE(next.multiScalar(count), expected);
    QCOMPARE(next.scalar(count), expected);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(next.multiScalar(QStringLiteral("SELECT count(*) + %1 FROM dmdv").arg(i)), QString::number(4 + i));
    QCOMPARE(next.scalar("SHOW search_path"), QString("public,pg_temp"));
    QCOMPARE(next.scalar("SHOW default_transaction_read_only"), QString("off"));
    QCOMPARE(next.scalar("SHOW statement_timeout"), QString("10min"));   // the service's own setting
    QCOMPARE(next.execute("UPDATE dmpb SET ten_hieu = ten_hieu WHERE ma_dv2 = 'TINH'"), qint64(1));
    QCOMPARE(next.scalar(LeftInTheSession), QString("temporary 0, locks 0, listens 0, cursors 0, prepared 0"));
    QVERIFY(Workstation::refusal([&] { next.scalar("SELECT lastval()"); }).contains("not yet defined"));
}

void TestUnitIsolation::aStatementDeallocatedMidRequestIsPreparedAgain()
{
    Workstation w(m_server->port(), "DV02", "QUANTRI");
    const QString count = "SELECT count(*) FROM dmpb";
    QCOMPARE(w.multiScalar(count), QString("1"));   // now kept prepared on the connection
    const QVariantList r = w.call("MULTI_QUERYZDBC", {QVariant(QStringList{"DEALLOCATE ALL", count}),
                                                      QVariant(QVariantList{QVariant(), QVariant()}), QVariant(QVariantList{1, 0})})
                               .toList();
    const orv::data::RowSet counted = decodeRowSet(r.value(1).toByteArray());
    QCOMPARE(counted.rows.size(), size_t(1));
    QCOMPARE(counted.rows[0].value(0).toString(), QString("1"));
    QCOMPARE(w.multiScalar(count), QString("1"));
}

void TestUnitIsolation::aConnectionFollowsEveryChangeOfItsBinding()
{
    // The backend keeps its session's units between statements: the next statement after any
    // write of its binding must see the units as they are now. One idle connection serves both
    // workstations in turn, so each request of the other one binds it anew.
    // (DV0101's rows may be gone: the unit removal test deletes them.)
    const QString seen = Units + " WHERE ma_dv2 <> 'DV0101'";
    Workstation dv02(m_server->port(), "DV02", "QUANTRI");
    Workstation dv01(m_server->port(), "DV01", "QUANTRI");
    const QString pid = dv02.scalar("SELECT pg_backend_pid()::text");
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dv02.scalar(seen), QString("DV02"));
        QCOMPARE(dv01.scalar(seen), QString("DV01"));
    }
    QCOMPARE(dv02.scalar("SELECT pg_backend_pid()::text"), pid);
    QCOMPARE(dv01.scalar("SELECT pg_backend_pid()::text"), pid);
    // A change of the unit tree rewrites the binding of a connection that is not bound again.
    m_db->exec("UPDATE dmdv SET ma_me = 'DV01' WHERE ma_dv2 = 'DV02'");
    QCOMPARE(dv01.scalar(seen), QString("DV01,DV02"));
    m_db->exec("UPDATE dmdv SET ma_me = 'TINH' WHERE ma_dv2 = 'DV02'");
    QCOMPARE(dv01.scalar(seen), QString("DV01"));
    QCOMPARE(dv01.scalar("SELECT pg_backend_pid()::text"), pid);
    // A backend whose binding is gone reads and writes nothing of any unit.
    m_db->exec("DELETE FROM orv_session_binding WHERE pid = " + pid);
    QCOMPARE(dv01.scalar("SELECT count(*) FROM dmpb"), QString("0"));
    QCOMPARE(dv01.execute("UPDATE dmpb SET ten_hieu = ten_hieu WHERE ma_dv2 = 'DV01'"), qint64(0));
    QCOMPARE(dv01.scalar("SELECT pg_backend_pid()::text"), pid);
    QCOMPARE(dv02.scalar(seen), QString("DV02"));
}

void TestUnitIsolation::namesWithControlCharactersAreRefused()
{
    ClientOptions o;
    o.port = m_server->port();
    o.masterKey = deriveMasterKey("vomp");
    ClientConnectionPool pool(o);
    SimpleClient client(&pool);
    const auto logonCode = [&](const QString& unit, const QString& user) {
        try {
            client.request(Svc, Ver, query::Logon, {unit, user, "pw"});
        } catch (const MwError& e) {
            return e.code();
        }
        return 0;
    };
    QCOMPARE(logonCode(QString("DV01") + QChar(0) + "zz", "QUANTRI"), int(LogonUnknownOrganisation));
    QCOMPARE(logonCode(QString("DV01\tzz"), "QUANTRI"), int(LogonUnknownOrganisation));
    QCOMPARE(logonCode(QString(21, QChar('D')), "QUANTRI"), int(LogonUnknownOrganisation));
    QCOMPARE(logonCode("DV01", QString("QUANTRI") + QChar(0)), int(LogonUnknownUser));
    QCOMPARE(logonCode("DV01", "QUANTRI"), 0);

    Workstation admin(m_server->port(), "DV01", "QUANTRI");
    QVERIFY(Workstation::refusal([&] {
                admin.call(query::StoredProc, {QVariant(QString("PDELLALLDV") + QChar(0) + "x"), block("PMA_DV2", FieldType::WideString, "DV0101")});
            }).contains("Invalid procedure name"));
}

void TestUnitIsolation::aUsersLogNextToAnotherTableUnderAHiddenNameWritesNothing()
{
    const QString before = usersDigest();
    const QString versions = m_db->scalar("SELECT count(*) FROM schema_version").toString();
    Workstation clerk(m_server->port(), "DV01", "KETOAN");
    Delta emptyUsers;
    emptyUsers.tableName = "USERS";
    emptyUsers.fields = {{"USERID", FieldType::LargeInt, true, false, true}};
    const QByteArray empty = encodeDelta(emptyUsers);
    for (const QByteArray& hidden : {makeAdministrator(QString("users") + QChar(0) + "x", 102),
                                     makeAdministrator(QString("public.users\n"), 102),
                                     makeAdministrator("USERS", 102, QString("USERADMIN") + QChar(0) + "x")}) {
        QVERIFY(Workstation::refusal([&] { clerk.call(query::Resolve, {QVariant(QVariantList{empty, hidden})}); })
                    .contains("control characters"));
    }
    // The same log under the table's own name meets the administrator rules.
    QCOMPARE(Workstation::refusal([&] { clerk.call(query::Resolve, {QVariant(QVariantList{empty, makeAdministrator("users", 102)})}); }),
             QString("Only an administrator changes the administrator flag"));
    // Only the user tables are written under the owner role: beside a checked USERS log, a log
    // of another table runs under the application role, which may not write it.
    Delta version;
    version.tableName = "schema_version";
    version.fields = {{"VERSION", FieldType::Integer, true, false, true}, {"NAME", FieldType::WideString, true, false, false}};
    DeltaRow add;
    add.kind = DeltaRow::Kind::Insert;
    add.values = {999, "x"};
    version.rows = {add};
    Workstation admin(m_server->port(), "DV01", "QUANTRI");
    Delta ownName;
    ownName.tableName = "USERS";
    ownName.fields = {{"USERID", FieldType::LargeInt, true, false, true}, {"HO_TEN", FieldType::WideString, true, false, false}};
    DeltaRow rename;
    rename.kind = DeltaRow::Kind::Modify;
    rename.values = {101, "Quản trị"};
    rename.originals = {101, QVariant()};
    ownName.rows = {rename};
    QVERIFY(Workstation::refusal([&] { admin.call(query::Resolve, {QVariant(QVariantList{encodeDelta(ownName), encodeDelta(version)})}); })
                .contains("permission denied"));
    QCOMPARE(usersDigest(), before);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM schema_version").toString(), versions);
    // Alone, the checked log is written.
    QCOMPARE(admin.call(query::Resolve, {QVariant(QVariantList{encodeDelta(ownName)})}).toLongLong(), qint64(1));
    QCOMPARE(m_db->scalar("SELECT ho_ten FROM users WHERE userid = 101").toString(), QString("Quản trị"));
}

void TestUnitIsolation::aTemporaryTableNeverStandsInForTheProgramsOwn()
{
    // A clerk of DV01 makes a temporary table under the asset table's upper-case name, by a
    // command whose tag is SELECT, and sends a log of that name that fails: the table a log
    // names is never looked for among his session's own.
    Workstation clerk(m_server->port(), "DV01", "KETOAN");
    clerk.execute("CREATE TEMP TABLE \"TS_KHAC\" AS SELECT * FROM ts_khac WHERE false");
    const auto assetLog = [](DeltaRow::Kind kind, qint64 id, const QString& unit) {
        Delta d;
        d.tableName = "TS_KHAC";
        d.fields = {{"ID", FieldType::LargeInt, true, false, true}, {"MA_DV2", FieldType::WideString},
                    {"PHAN_LOAI", FieldType::Integer}, {"LOAI_SL", FieldType::Integer},
                    {"MA_LOAI_TAI_SAN", FieldType::WideString}, {"MA_TAI_SAN", FieldType::WideString},
                    {"MA_TS0", FieldType::LargeInt}, {"LOAI_TS", FieldType::Integer}};
        DeltaRow r;
        r.kind = kind;
        r.values = {id, unit, 3, 2, "50101", QStringLiteral("34%1").arg(id), id, 1};
        r.originals = r.values;
        d.rows = {r};
        return QVariant(QVariantList{encodeDelta(d)});
    };
    QVERIFY(Workstation::refusal([&] { clerk.call(query::Resolve, {assetLog(DeltaRow::Kind::Modify, 9999, "DV01")}); })
                .contains("Record not found"));
    const auto removeAsset = qScopeGuard([&] { m_db->exec("DELETE FROM ts_khac WHERE id = 9001"); });

    // Another unit's new asset, saved next on the same connection, reaches the asset table.
    Workstation dv02(m_server->port(), "DV02", "QUANTRI");
    QCOMPARE(dv02.call(query::Resolve, {assetLog(DeltaRow::Kind::Insert, 9001, "DV02")}).toLongLong(), qint64(1));
    QCOMPARE(m_db->scalar("SELECT ma_dv2 FROM ts_khac WHERE id = 9001").toString(), QString("DV02"));
    QCOMPARE(dv02.scalar("SELECT count(*) FROM ts_khac WHERE id = 9001"), QString("1"));
    // The clerk reads nothing of it: his table is gone, and the asset table's rules hold.
    QVERIFY(Workstation::refusal([&] { clerk.scalar("SELECT count(*) FROM \"TS_KHAC\""); }).contains("does not exist"));
    QCOMPARE(clerk.scalar("SELECT count(*) FROM ts_khac WHERE id = 9001"), QString("0"));
    // A log naming a schema other than the program's own finds no table.
    QVERIFY(Workstation::refusal([&] {
                Delta d;
                d.tableName = "pg_catalog.pg_class";
                d.fields = {{"OID", FieldType::LargeInt, true, false, true}};
                clerk.call(query::Resolve, {QVariant(QVariantList{encodeDelta(d)})});
            }).contains("does not exist"));
}

void TestUnitIsolation::aSessionLockLeftByARequestHoldsUpNoOtherUnit()
{
    // A clerk of DV01 takes DV02's wear locks for two years as session locks, by plain
    // SELECTs, one of them in a request that fails afterwards; then his next request keeps
    // the connection that took them busy while DV02 computes its wear of both years.
    Workstation clerk(m_server->port(), "DV01", "KETOAN");
    clerk.scalar("SELECT pg_advisory_lock(hashtext('haomon:DV02'), 2024)");
    QVERIFY(!Workstation::refusal([&] {
                 clerk.multi({"SELECT pg_advisory_lock(hashtext('haomon:DV02'), 2025)", "SELECT 1 / 0"});
             }).isEmpty());
    std::thread busy([&] { clerk.scalar("SELECT pg_sleep(4)"); });
    const auto joinBusy = qScopeGuard([&] { busy.join(); });
    QTest::qWait(300);

    Workstation dv02(m_server->port(), "DV02", "QUANTRI", 8000);
    for (const int year : {2024, 2025}) {
        QElapsedTimer took;
        took.start();
        const QVariant date = QVariantList{1, QVariant(QVariantList{"PNGAY", 1, int(FieldType::Date), QDate(year, 12, 31)}),
                                           QVariant(QVariantList{"PMA_DV2", 1, int(FieldType::WideString), "DV02"})};
        QCOMPARE(Workstation::refusal([&] { dv02.call(query::StoredProc, {"@TINHHAOMON", date}); }), QString());
        QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
    }
}

QTEST_MAIN(TestUnitIsolation)
#include "tst_unit_isolation.moc"
