/*
 * Runs the client datasets against a live query service and checks both what the client holds and
 * what PostgreSQL stored. Queries and memory tables go through a shared client and pool, edits are
 * collected in a change log and sent back by a resolve, and helpers open several queries in one
 * transaction or ahead of need. The tests share the cq_ tables, and Qt runs them in declaration
 * order, so rows left by one test are the starting point of the next. Several expectations depend
 * on whether the channel is in-process or TCP, which localChannel() tells.
 */
#include "core/server/SvMain.h"
#include "framework/client/ClientQuery.h"
#include "framework/client/EncodedRows.h"
#include "framework/client/JointDetails.h"
#include "framework/client/MiddlewareLogon.h"
#include "framework/client/MyMultiQueryClient.h"
#include "framework/client/MykbmMemTable.h"

#include "platform/data/Currency.h"
#include "platform/middleware/MwError.h"

#include "core/server/RowParts.h"
#include "tests/support/QueryService.h"

#include <QTemporaryDir>
#include <QTest>

using orv::data::Currency;
using orv::data::FieldType;
using orv::mw::MwError;

class TestClientDatasets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void memTableParameters();
    void multiQueryClientRefusesMissingPlumbing();
    void multiQueryLoadsEachTable();
    void multiQueryFailureLeavesTablesUntouched();
    void jointDetailsFollowTheirMasterInOneTransaction();
    void openTogetherFailureLeavesAllClosed();
    void readAheadOpensOnlyWhatItSent();
    void readAfterTakesTheFirstRowOfTheRead();
    void clientQueryResolvesEditedKey();
    void refusedResolveKeepsChangeLog();
    void transactionResolverIsAllOrNothing();
    void likeInsertsGoAsOneStatement();
    void storedProcedureDataset();
    void queryRowsComeInParts();
    void encodedRowsReadAsTheDataset();
    void failureInPartsStopsTheQuery();
    void logonFailuresAreToldApart_data();
    void logonFailuresAreToldApart();

private:
    ClientQuery* newQuery(const QString& sql, const QString& table = {}, const QString& keys = {});
    // Owns the database, pool and client that the raw pointers below refer to, so those are valid
    // only between initTestCase and cleanupTestCase.
    std::unique_ptr<testsupport::QueryService> service;
    testsupport::TestDatabase* db = nullptr;
    orv::mw::ClientConnectionPool* pool = nullptr;
    orv::mw::SimpleClient* client = nullptr;
    QueryConnection connection;
    orv::mw::StreamFormat format;
    // Keeps the queries made by newQuery alive until cleanupTestCase, so the tests never delete
    // one themselves.
    std::vector<std::unique_ptr<ClientQuery>> queries;
};

void TestClientDatasets::initTestCase()
{
    // cq_statement gets one row per INSERT statement on cq_set, with the number of rows in it. The
    // trigger function runs with the rights of the inserting role, so orvakez_app needs INSERT on
    // cq_statement and USAGE on the sequence behind its serial column. The default of 7 on
    // cq_set.so marks rows sent without that column. cq_reads is a counter: a query selecting
    // nextval from it reveals how often it was run.
    service = std::make_unique<testsupport::QueryService>(
        "CREATE TABLE cq_pb (ma_dv2 varchar(20) NOT NULL, ma_hieu varchar(20) NOT NULL, ten_hieu varchar(100),"
        " PRIMARY KEY (ma_dv2, ma_hieu));"
        "CREATE TABLE cq_line (id bigint PRIMARY KEY, so numeric(18,2) NOT NULL CHECK (so >= 0));"
        "CREATE TABLE cq_set (id bigint PRIMARY KEY, so numeric DEFAULT 7 CHECK (so >= 0));"
        "CREATE TABLE cq_statement (seq serial, rows bigint);"
        "CREATE FUNCTION cq_count_rows() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN"
        " INSERT INTO cq_statement (rows) SELECT count(*) FROM new_rows; RETURN NULL; END$$;"
        "CREATE TRIGGER cq_set_statements AFTER INSERT ON cq_set REFERENCING NEW TABLE AS new_rows"
        " FOR EACH STATEMENT EXECUTE FUNCTION cq_count_rows();"
        "GRANT SELECT, INSERT, UPDATE, DELETE ON cq_pb, cq_line, cq_set, cq_statement TO orvakez_app;"
        "GRANT USAGE ON SEQUENCE cq_statement_seq_seq TO orvakez_app;"
        "CREATE SEQUENCE cq_reads; GRANT USAGE ON SEQUENCE cq_reads TO orvakez_app;"
        "INSERT INTO cq_pb VALUES ('X01', 'P1', 'Phòng 1'), ('X01', 'P2', 'Phòng 2'), ('X02', 'P1', 'Khác');");
    db = &service->db;
    pool = service->pool.get();
    client = &service->client;
    connection = service->connection;
}

void TestClientDatasets::cleanupTestCase()
{
    // The queries refer to the service's client through their connection, so they go before it.
    queries.clear();
    service.reset();
}

// The pointer stays valid as more queries are added, because the vector moves its unique_ptrs and
// not the queries. Table and key fields are needed only for queries whose edits are resolved.
ClientQuery* TestClientDatasets::newQuery(const QString& sql, const QString& table, const QString& keys)
{
    queries.push_back(std::make_unique<ClientQuery>());
    ClientQuery* q = queries.back().get();
    q->connection = connection;
    q->setSql(sql);
    q->updateTableName = table;
    q->keyFields = keys;
    return q;
}

void TestClientDatasets::memTableParameters()
{
    TZkKbmMemTable t;
    // Without SQL there is no block at all, an invalid variant and not an empty list.
    QVERIFY(!t.BuildParamsArray().isValid());
    t.setSQL({"select * from dmpb", "where ma_dv2 = :PMA_DV2 and id = :PID"});
    QCOMPARE(t.Params().count(), 2);
    // Names are matched without regard to case, while the block below carries the spelling used in
    // the SQL.
    t.Params().param("pma_dv2").setAsString("X01");
    const QVariantList block = t.BuildParamsArray().toList();
    // One leading element and then one entry per parameter, so two parameters give three.
    QCOMPARE(block.size(), 3);
    QCOMPARE(block[0], QVariant(1));
    QCOMPARE(block[1].toList(), (QVariantList{"PMA_DV2", 1, int(FieldType::String), "X01"}));
    // A parameter without a value still has its entry, with the name set and the value invalid, so
    // it is not silently dropped.
    const QVariantList unset = block[2].toList();
    QCOMPARE(unset.value(0), QVariant("PID"));
    QVERIFY(!unset.value(3).isValid());

    // New SQL is parsed for its parameters again. PID disappears, PNAM appears, and pma_dv2 takes
    // the new spelling but keeps the value X01 set under the old one.
    t.setSQL({"select * from dmpb where ma_dv2 = :pma_dv2 and nam = :PNAM"});
    QCOMPARE(t.Params().names(), (QStringList{"pma_dv2", "PNAM"}));
    QCOMPARE(t.Params().param("PMA_DV2").value(), QVariant("X01"));
    t.Params().param("PNAM").setAsInteger(2024);
    t.setSQL(t.SQL());
    QCOMPARE(t.Params().param("PNAM").value(), QVariant(2024));
}

void TestClientDatasets::multiQueryClientRefusesMissingPlumbing()
{
    TZkKbmMemTable t;
    t.setSQL({"select 1"});
    TZkMultiQueryClient mq;
    mq.ConnectionPool = pool;
    // The pool is set here and the format is not, so the format is what gets reported. QFAIL is
    // reached only if the call throws nothing.
    try {
        mq.GetMultiQueryData({&t});
        QFAIL("no error");
    } catch (const MwError& e) {
        QCOMPARE(e.message(), QStringLiteral("TransportStreamFormat not specified."));
        QCOMPARE(e.code(), 0xF00004);
    }
    // Turns the case round: with a format but no pool, the pool is what gets reported.
    mq.TransportStreamFormat = &format;
    mq.ConnectionPool = nullptr;
    try {
        mq.GetMultiQueryData({&t});
        QFAIL("no error");
    } catch (const MwError& e) {
        QCOMPARE(e.message(), QStringLiteral("Connection pool not specified."));
    }
}

// The three statements must run in list order within one transaction: b creates a temporary table
// that is dropped at commit, and c reads it. Were they sent separately, c would find no table.
void TestClientDatasets::multiQueryLoadsEachTable()
{
    TZkMultiQueryClient qMDS;
    qMDS.DbServer = TDbServer::sZDBC;
    qMDS.TransportStreamFormat = &format;
    qMDS.Client = client;
    qMDS.ConnectionPool = pool;
    TZkKbmMemTable a, b, c;
    a.setSQL({"select * from cq_pb where ma_dv2 = :PMA_DV2 order by ma_hieu"});
    a.Params().param("PMA_DV2").setAsString("X01");
    b.setSQL({"create temporary table cq_tmp on commit drop as select ma_hieu from cq_pb where ma_dv2 = :p"});
    b.Params().param("p").setAsString("X02");
    b.setTag(1);
    c.setSQL({"select count(*) as n from cq_tmp"});
    QCOMPARE(qMDS.GetMultiQueryData({&a, &b, &c}), QVariant(true));
    QCOMPARE(a.recordCount(), 2);
    QCOMPARE(a.fieldByName("TEN_HIEU").asString(), QStringLiteral("Phòng 1"));
    // The size comes from the column's varchar(100), so column lengths reach the client along with
    // the rows.
    QCOMPARE(a.findField("ten_hieu")->size(), 100);
    // b is there for its effect in the database and is not opened as a dataset.
    QVERIFY(!b.isActive());
    QCOMPARE(b.fieldCount() == 0 || b.recordCount() == 0, true);
    // One row, as the temporary table took only the rows of X02.
    QCOMPARE(c.fieldByName("n").value().toLongLong(), 1);
}

// Loads both tables, then makes the second statement fail. The first statement would succeed on
// its own, but the tables must keep what they had from the earlier load.
void TestClientDatasets::multiQueryFailureLeavesTablesUntouched()
{
    TZkMultiQueryClient qMDS;
    qMDS.DbServer = TDbServer::sZDBC;
    qMDS.TransportStreamFormat = &format;
    qMDS.Client = client;
    qMDS.ConnectionPool = pool;
    TZkKbmMemTable a, b;
    a.setSQL({"select ma_hieu from cq_pb order by 1"});
    b.setSQL({"select 1 as one"});
    qMDS.GetMultiQueryData({&a, &b});
    QCOMPARE(a.recordCount(), 3);
    b.setSQL({"select 1/0 as boom"});
    try {
        qMDS.GetMultiQueryData({&a, &b});
        QFAIL("no error");
    } catch (const MwError& e) {
        QCOMPARE(e.message(), QStringLiteral("division by zero"));
    }
    QCOMPARE(a.recordCount(), 3);
    // b still has the field of its previous result, so neither the new SQL nor the failed read
    // cleared it.
    QCOMPARE(b.fieldByName("one").value().toInt(), 1);
}

void TestClientDatasets::jointDetailsFollowTheirMasterInOneTransaction()
{
    ClientQuery* units = newQuery("select * from cq_pb where ma_dv2 = 'X01' order by ma_hieu");
    // now() is the transaction's start: equal only for statements of one transaction. As text,
    // to the microsecond: two transactions may start within one millisecond.
    ClientQuery* other = newQuery("select * from cq_pb where ma_dv2 = :PMA_DV2 and ma_hieu = :MA_HIEU", "cq_pb", "MA_DV2;MA_HIEU");
    ClientQuery* count = newQuery("select count(*) as n, now()::text as t from cq_pb where ma_hieu = :MA_HIEU");
    ClientQuery* stamp = newQuery("select now()::text as t, cast(:MA_HIEU as varchar) as k");
    // PMA_DV2 belongs to this detail alone and stays X02. The link drives just MA_HIEU.
    other->params().param("PMA_DV2").setAsString("X02");
    JointDetails follow(*units, "MA_HIEU", "MA_HIEU", {other, count, stamp});
    units->open();
    QVERIFY(!other->isActive() && !count->isActive());   // opening the master opens no detail
    follow.openAll();
    QCOMPARE(other->fieldByName("TEN_HIEU").asString(), QStringLiteral("Khác"));
    // P1 exists in both X01 and X02, so the count, which has no filter on the unit, is 2.
    QCOMPARE(count->fieldByName("n").value().toLongLong(), 2);
    QCOMPARE(stamp->fieldByName("t").value(), count->fieldByName("t").value());
    // Kept to show that the move below reads the details again in a new transaction.
    const QVariant opened = count->fieldByName("t").value();

    units->next();   // P2: no row in X02, one in all
    QVERIFY(other->isActive() && other->isEmpty());
    QCOMPARE(count->fieldByName("n").value().toLongLong(), 1);
    // A changed start time proves a fresh read, and the equal times on the next line prove that
    // the details were still read together.
    QVERIFY(count->fieldByName("t").value() != opened);
    QCOMPARE(stamp->fieldByName("t").value(), count->fieldByName("t").value());
    QCOMPARE(stamp->fieldByName("k").asString(), QStringLiteral("P2"));
    QCOMPARE(other->params().param("MA_HIEU").value().toString(), QStringLiteral("P2"));
    // A detail's own key fields hold after a joint open: its edits resolve.
    units->first();
    // The row is P1 of X02. Its key combines the detail's own unit with the master's value, and
    // the update must hit that row and not P1 of X01.
    other->edit();
    other->fieldByName("TEN_HIEU").setAsString("Khác hẳn");
    other->post();
    QVERIFY(other->resolve());
    QCOMPARE(db->scalar("select ten_hieu from cq_pb where ma_dv2 = 'X02'").toString(), QStringLiteral("Khác hẳn"));
    // Puts the name back, since later tests expect to find 'Khác' in this row.
    db->exec("update cq_pb set ten_hieu = 'Khác' where ma_dv2 = 'X02'");

    // A closed detail is not read on a move, but keeps the master's value for its next open.
    count->close();
    // Moves from P1 to P2 while count is closed. Opening it afterwards gives 1, the count for P2,
    // where the old value would give 2.
    units->next();
    QVERIFY(!count->isActive());
    count->open();
    QCOMPARE(count->fieldByName("n").value().toLongLong(), 1);
    // No master row: every open detail comes back empty.
    units->close();
    QVERIFY(other->isActive() && other->isEmpty());
    // An aggregate over no matching rows still returns a row, so count shows 0 where other is
    // empty.
    QCOMPARE(count->fieldByName("n").value().toLongLong(), 0);
}

void TestClientDatasets::openTogetherFailureLeavesAllClosed()
{
    ClientQuery* good = newQuery("select ma_hieu from cq_pb order by 1");
    ClientQuery* bad = newQuery("select 1 / :d as boom");
    bad->params().param("d").setAsInteger(0);
    // Opened beforehand to show that a failed joint open closes even a query that was open and has
    // nothing wrong itself.
    good->open();
    try {
        openTogether({good, bad});
        QFAIL("no error");
    } catch (const MwError& e) {
        QCOMPARE(e.message(), QStringLiteral("division by zero"));
    }
    QVERIFY(!good->isActive());
    QVERIFY(!bad->isActive());
    // The same queries can be opened again once the value is mended, so the failure leaves nothing
    // behind in them.
    bad->params().param("d").setAsInteger(1);
    openTogether({good, bad});
    QCOMPARE(good->recordCount(), 3);
    QCOMPARE(bad->fieldByName("boom").value().toInt(), 1);
}

void TestClientDatasets::readAheadOpensOnlyWhatItSent()
{
    ClientQuery* list = newQuery("select ma_hieu from cq_pb order by 1");
    // Each read of it takes the sequence's next value.
    ClientQuery* read = newQuery("select nextval('cq_reads') as n, 1 / :d as r");
    read->params().param("d").setAsInteger(1);
    // Looks at the counter without advancing it. A new sequence already shows 1 before its first
    // nextval, so the check on n is what proves that the first read took place.
    const auto reads = [&] { return db->scalar("select last_value from cq_reads").toLongLong(); };
    // Turns the outcome into text, so that a missing error also shows up as a failed comparison.
    const auto refusal = [](const std::function<void()>& open) {
        try {
            open();
        } catch (const MwError& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    };
    list->open();
    {
        // The constructor sends the reads with the parameter values of this moment. Opening later
        // only takes over the rows.
        JointReadAhead ahead({list, read});
        ahead.openQuietly();
        QCOMPARE(list->recordCount(), 3);
        QCOMPARE(read->fieldByName("n").value().toLongLong(), 1);
        QCOMPARE(reads(), 1);   // opened over the rows read ahead, not read again
        ahead.open();   // taken already: read again
        QCOMPARE(read->fieldByName("n").value().toLongLong(), 2);
    }
    {
        // A value changed after sending: the rows sent for the old one are not taken.
        JointReadAhead ahead({list, read});
        // Had the rows sent for 1 been used, open() would succeed. The division by zero shows that
        // it noticed the change and read again with 0.
        read->params().param("d").setAsInteger(0);
        QCOMPARE(refusal([&] { ahead.open(); }), QStringLiteral("division by zero"));
        QVERIFY(!list->isActive() && !read->isActive());
    }
    {
        // The read ahead's own error comes at open(), all left closed; open ones are closed.
        list->open();
        // d is still 0 from the block above, so the read fails in the background. The constructor
        // neither throws nor closes the open list.
        JointReadAhead ahead({list, read});
        QVERIFY(list->isActive());
        QCOMPARE(refusal([&] { ahead.openQuietly(); }), QStringLiteral("division by zero"));
        QVERIFY(!list->isActive() && !read->isActive());
    }
    // Never taken: nothing opens, and the worker is waited for.
    read->params().param("d").setAsInteger(1);
    { JointReadAhead ahead({list, read}); }
    QVERIFY(!list->isActive() && !read->isActive());
}

void TestClientDatasets::readAfterTakesTheFirstRowOfTheRead()
{
    const auto reads = [&] { return db->scalar("select last_value from cq_reads").toLongLong(); };
    ClientQuery* units = newQuery("select * from cq_pb where ma_dv2 = :PMA_DV2 order by ma_hieu");
    ClientQuery* detail = newQuery("select nextval('cq_reads') as n, cast(:MA_HIEU as varchar) as k");
    // Names the queries of the second read and where their values come from: detail's MA_HIEU is
    // filled from MA_HIEU in the first row that units returns, without a round trip through the
    // client.
    const JointReadAhead::Then then{{detail}, {{detail, "MA_HIEU", units, "MA_HIEU"}}};
    const auto openBoth = [&](const char* unit) {
        detail->close();   // an open detail would be read again as its master moves
        // The unit has to be set before the read ahead is built, because the values go out on
        // construction.
        units->params().param("PMA_DV2").setAsString(unit);
        JointReadAhead ahead({units}, then);
        ahead.open();
        // Comes after ahead.open(), as opening the master is what lets a link set the detail's
        // value that the second read is checked against.
        ahead.then()->open();
    };
    {
        // As the link sets it once the master opens: the second read is taken as it was sent.
        JointDetails follow(*units, "MA_HIEU", "MA_HIEU", {detail});
        // X01 has P1 as its first row. The unit "none" has no rows, so the detail is read with a
        // null value, and the link sets the same null on this side.
        for (const auto& [unit, key] : {std::pair{"X01", QVariant("P1")}, std::pair{"none", QVariant()}}) {
            const qint64 before = reads();
            openBoth(unit);
            // One step of the counter means that the detail's rows were taken as sent. A second
            // read would make it two.
            QCOMPARE(reads(), before + 1);
            QCOMPARE(detail->fieldByName("k").value(), key);
        }
    }
    // Nothing sets the detail's value on this side: what was sent for P1 is not taken.
    units->close();
    // With the link gone, this value stands when the detail opens. The read sent for P1 costs one
    // step and the repeated read for P2 another, hence before + 2, and the value set here wins.
    detail->params().param("MA_HIEU").setAsString("P2");
    const qint64 before = reads();
    openBoth("X01");
    QCOMPARE(reads(), before + 2);
    QCOMPARE(detail->fieldByName("k").asString(), QStringLiteral("P2"));
    // A first read that fails leaves the second's queries closed; its own error comes first.
    units->setSql("select 1 / 0 as ma_hieu");
    detail->close();
    JointReadAhead ahead({units}, then);
    QVERIFY_THROWS_EXCEPTION(MwError, ahead.open());
    QVERIFY(!units->isActive() && !detail->isActive());
}

// An edit of a key field must find its row by the old key: P2 becomes P9 through an update that
// looks for P2. The key list is separated by commas here and by semicolons in other tests.
void TestClientDatasets::clientQueryResolvesEditedKey()
{
    ClientQuery* q = newQuery("select * from cq_pb where ma_dv2 = :PMA_DV2 order by ma_hieu", "cq_pb", "MA_DV2,MA_HIEU");
    q->params().param("PMA_DV2").setAsString("X01");
    q->open();
    QCOMPARE(q->recordCount(), 2);
    QVERIFY(q->locate("MA_HIEU", "P2"));
    q->edit();
    q->fieldByName("MA_HIEU").setAsString("P9");
    q->fieldByName("TEN_HIEU").setAsString("Phòng 9");
    q->post();
    // TEN_HIEU is left unset in the new row and is stored as null, which the check below prints as
    // a dash.
    q->append();
    q->fieldByName("MA_DV2").setAsString("X01");
    q->fieldByName("MA_HIEU").setAsString("P3");
    q->post();
    QVERIFY(q->resolve());
    QCOMPARE(q->changeCount(), 0);
    QCOMPARE(db->scalar("select string_agg(ma_hieu || '=' || coalesce(ten_hieu, '-'), ',' order by ma_hieu) from cq_pb where ma_dv2 = 'X01'")
                 .toString(),
             QStringLiteral("P1=Phòng 1,P3=-,P9=Phòng 9"));
    // The unit is part of the key, so the row of the same table under X02 must be unchanged.
    QCOMPARE(db->scalar("select ten_hieu from cq_pb where ma_dv2 = 'X02'").toString(), QStringLiteral("Khác"));
    QVERIFY(!q->resolve());   // nothing left to send
}

void TestClientDatasets::refusedResolveKeepsChangeLog()
{
    // Relies on the rows left by the test before: P1, P3 and P9 in X01.
    ClientQuery* q = newQuery("select * from cq_pb where ma_dv2 = 'X01' order by ma_hieu", "cq_pb", "MA_DV2;MA_HIEU");
    q->open();
    q->first();
    q->edit();
    q->fieldByName("MA_HIEU").setAsString("P3");   // already taken
    q->post();
    QCOMPARE(q->changeCount(), 1);
    try {
        q->resolve();
        QFAIL("no error");
    } catch (const MwError& e) {
        QCOMPARE(e.message(), QStringLiteral("duplicate key value violates unique constraint \"cq_pb_pkey\""));
    }
    // A refused resolve must not mark anything as sent. The row keeps its edited value and its
    // Modified status, so the user can correct it and try again.
    QCOMPARE(q->changeCount(), 1);
    QCOMPARE(q->rowStatus(), orv::data::RowStatus::Modified);
    QCOMPARE(q->fieldByName("MA_HIEU").asString(), QStringLiteral("P3"));
    q->edit();
    // The edit replaces the refused P3, while the update still has to look for the row under P1,
    // the key the database knows.
    q->fieldByName("MA_HIEU").setAsString("P4");
    q->post();
    QVERIFY(q->resolve());
    QVERIFY(db->scalar("select 1 from cq_pb where ma_hieu = 'P4'").isValid());
}

// Sends a valid update and an insert that breaks the check in one transaction. The update must be
// undone with the insert, and both queries must keep their changes for the next try.
void TestClientDatasets::transactionResolverIsAllOrNothing()
{
    ClientQuery* pb = newQuery("select * from cq_pb where ma_dv2 = 'X02'", "cq_pb", "MA_DV2;MA_HIEU");
    ClientQuery* lines = newQuery("select * from cq_line", "cq_line", "ID");
    pb->open();
    lines->open();
    pb->edit();
    pb->fieldByName("TEN_HIEU").setAsString("Đổi");
    pb->post();
    lines->append();
    lines->fieldByName("ID").setAsInteger(1);
    lines->fieldByName("SO").setAsCurrency(Currency::fromUnits(-1));   // refused by the check
    lines->post();
    TransactionResolver resolver(connection);
    QVERIFY_THROWS_EXCEPTION(MwError, resolver.resolve({pb, lines}));
    QCOMPARE(db->scalar("select ten_hieu from cq_pb where ma_dv2 = 'X02'").toString(), QStringLiteral("Khác"));
    QCOMPARE(pb->changeCount(), 1);
    QCOMPARE(lines->changeCount(), 1);
    // The refused row was never stored, so correcting it leaves it a pending insert, and the
    // second resolve inserts it with the new amount.
    lines->edit();
    lines->fieldByName("SO").setAsCurrency(Currency::fromUnits(5));
    lines->post();
    QVERIFY(resolver.resolve({pb, lines}));
    QCOMPARE(db->scalar("select ten_hieu from cq_pb where ma_dv2 = 'X02'").toString(), QStringLiteral("Đổi"));
    // The two decimals come from the column type numeric(18,2).
    QCOMPARE(db->scalar("select so from cq_line where id = 1").toString(), QStringLiteral("5.00"));
    QCOMPARE(pb->changeCount() + lines->changeCount(), 0);
}

// Consecutive inserts of the same columns reach the table as statements of many rows (a
// statement trigger sees them as sets), a row leaving a column out gets the column's default
// in a statement of its own, and a refused row takes every other row with it.
void TestClientDatasets::likeInsertsGoAsOneStatement()
{
    ClientQuery* q = newQuery("select * from cq_set", "cq_set", "ID");
    q->open();
    // Appends count rows with ids running on from the rows present. The row at index 1500 leaves
    // SO out, and the row at negativeAt gets -1, which the check refuses. Passing -1 for
    // negativeAt gives a run without a bad row.
    const auto append = [&](int count, int negativeAt) {
        for (int i = 0; i < count; ++i) {
            q->append();
            q->fieldByName("ID").setAsInteger(q->recordCount() + 1);
            if (i != 1500)
                q->fieldByName("SO").setAsCurrency(Currency::fromUnits(i == negativeAt ? -1 : 1));
            q->post();
        }
    };
    // The bad row comes late, so plenty of good rows stand before it, and the empty table
    // afterwards shows that those were undone too.
    append(2500, 2400);
    QVERIFY_THROWS_EXCEPTION(MwError, q->resolve());
    QCOMPARE(db->scalar("select count(*) from cq_set").toInt(), 0);
    // Drops the 2500 pending rows, including the refused one. Otherwise they would be sent again,
    // and the new ids would go on from 2501.
    q->cancelUpdates();
    append(2500, -1);
    QVERIFY(q->resolve());
    // 2499 rows of 1 and one row with the default 7 make 2506. The row at index 1500 has id 1501.
    QCOMPARE(db->scalar("select count(*) || '/' || sum(so) || '/' || (select so from cq_set where id = 1501) from cq_set").toString(),
             QStringLiteral("2500/2506/7"));
    // The first 1500 rows are alike and go as 1000 and 500, so a statement holds at most 1000. The
    // row without SO goes alone, and the remaining 999 follow. Nothing from the refused attempt
    // appears, because its trigger rows were rolled back with it.
    QCOMPARE(db->scalar("select string_agg(rows::text, ',' order by seq) from cq_statement").toString(),
             QStringLiteral("1000,500,1,999"));
}

void TestClientDatasets::storedProcedureDataset()
{
    ClientStoredProc p;
    p.connection = connection;
    p.procedureName = "@XOAHAOMON";
    p.params().add("PNAM").setAsInteger(2024);
    p.params().add("PMA_DV2").setAsString("X01");
    // Running the procedure opens the dataset on the row it returns.
    p.execProc();
    QVERIFY(p.isActive());
    QCOMPARE(p.recordCount(), 1);
    p.procedureName = "PSETSVRSEQID";
    QVERIFY_THROWS_EXCEPTION(MwError, p.execProc());
}

// In-process the rows come while the query is read, a cursor fetch at a time; over TCP as one
// part. Either way every row arrives once, in the query's order, with the same fields.
void TestClientDatasets::queryRowsComeInParts()
{
    ClientQuery* q = newQuery("SELECT g AS n, 'dòng ' || g AS t FROM generate_series(1, :last) g ORDER BY g");
    // Covers an empty result, one that fits a single part, and one that fills two parts and leaves
    // 7 rows for a third.
    for (const int last : {0, 5, 2 * orv::server::RowPartRows + 7}) {
        q->params().param("last").setValue(last);
        QVector<qsizetype> partRows;
        qint64 expected = 0;
        q->fetchParts([&](orv::mw::RowSetBlocks&& part) {
            QCOMPARE(part.fields().size(), 2);
            QCOMPARE(part.fields()[1].name, QString("t"));
            partRows << part.rowCount();
            for (qsizetype b = 0; b < part.blockCount(); ++b) {
                // decode writes through a plain pointer, so the vector must already have as many
                // rows as this block holds.
                std::vector<QVector<QVariant>> rows(std::size_t(part.rowsOf(b)));
                part.decode(b, rows.data());
                for (const auto& row : rows) {
                    // Counts on across blocks and parts. As the query numbers its rows from 1, a
                    // lost, repeated or misplaced row breaks the comparison at once.
                    ++expected;
                    QCOMPARE(row[0].toLongLong(), expected);
                    QCOMPARE(row[1].toString(), "dòng " + QString::number(expected));
                }
            }
        });
        QCOMPARE(expected, qint64(last));
        // In-process the sizes 0, 5 and 2 * RowPartRows + 7 give 1, 1 and 3 parts. An empty result
        // thus still delivers one part, which carries the fields.
        if (testsupport::localChannel())
            QCOMPARE(partRows.size(), qsizetype(last / orv::server::RowPartRows + 1));
        else
            QCOMPARE(partRows, QVector<qsizetype>{last});
        // Fetching in parts hands the rows to the callback and does not open the query.
        QVERIFY(!q->isActive());
    }
}

// Rows kept as they came read the values the opened dataset holds, over the blocks and parts
// in order, going back, and off either end.
void TestClientDatasets::encodedRowsReadAsTheDataset()
{
    const int last = 2 * orv::server::RowPartRows + 7;
    // Mixes the cases that decoding has to keep apart: an integer, a text that is null in each
    // seventh row, a decimal and a date.
    ClientQuery* q = newQuery("SELECT g AS n, CASE WHEN g % 7 = 0 THEN NULL ELSE 'dòng ' || g END AS t,"
                              " (g * 1.25)::numeric(18, 2) AS tien, DATE '2026-01-01' + g AS ngay"
                              " FROM generate_series(1, :last) g ORDER BY g");
    q->params().param("last").setValue(last);
    const auto rows = EncodedRows::fetch(*q);
    QVERIFY(!q->isActive());
    // Runs the same query again as an ordinary dataset, to have values to compare with.
    q->open();
    QCOMPARE(rows->rowCount(), q->recordCount());
    QCOMPARE(rows->fieldNames(), QStringList({"n", "t", "tien", "ngay"}));
    QCOMPARE(rows->fieldIndex("NGAY"), 3);
    // The type is compared as well, since QVariant can treat numbers of different types as equal.
    const auto same = [&](int row) {
        for (int f = 0; f < 4; ++f)
            if (rows->value(row, f) != q->valueAt(row, f) || rows->value(row, f).typeId() != q->valueAt(row, f).typeId())
                return false;
        return true;
    };
    for (int row = 0; row < last; ++row)
        QVERIFY2(same(row), qPrintable(QString::number(row)));
    // Jumps backwards and forwards over the borders between parts. Row 6 holds n = 7, whose text
    // is null.
    for (const int row : {0, last - 1, orv::server::RowPartRows, orv::server::RowPartRows - 1, 6, 2 * orv::server::RowPartRows})
        QVERIFY2(same(row), qPrintable(QString::number(row)));
    // A row past the end or below zero gives an invalid value, and the reads that follow still
    // work. Rows count from 0, so row 3 holds n = 4.
    QVERIFY(!rows->value(last, 0).isValid());
    QVERIFY(!rows->value(-1, 0).isValid());
    QCOMPARE(rows->value(3, 0).toLongLong(), 4);

    q->close();
    // An empty result still knows its fields, so a column can be looked up without rows.
    q->params().param("last").setValue(0);
    const auto none = EncodedRows::fetch(*q);
    QCOMPARE(none->rowCount(), 0);
    QCOMPARE(none->fieldIndex("tien"), 2);
}

// A statement that fails after some parts, and a taker that gives up, both end the request
// with their own error; the connection then serves the next query.
void TestClientDatasets::failureInPartsStopsTheQuery()
{
    // The divisor reaches zero at g = 3 * RowPartRows, the last row of the third part. The series
    // goes on for one more part, so the failure comes in the middle of the read.
    ClientQuery* q = newQuery("SELECT 1 / (3 * " + QString::number(orv::server::RowPartRows) + " - g) AS n FROM generate_series(1, "
                              + QString::number(4 * orv::server::RowPartRows) + ") g");
    int parts = 0;
    try {
        q->fetchParts([&](orv::mw::RowSetBlocks&&) { ++parts; });
        QFAIL("no error");
    } catch (const MwError& e) {
        QCOMPARE(e.message(), QStringLiteral("division by zero"));
    }
    // In-process two full parts have arrived before the third fails. Over TCP the rows come as one
    // part, so a failing query delivers none.
    QCOMPARE(parts, testsupport::localChannel() ? 2 : 0);

    q->setSql("SELECT g FROM generate_series(1, 100000) g");
    parts = 0;
    // Over TCP there is just one part, so the taker has to give up on the first.
    const int giveUpAt = testsupport::localChannel() ? 2 : 1;
    try {
        q->fetchParts([&](orv::mw::RowSetBlocks&&) {
            if (++parts == giveUpAt)
                throw std::runtime_error("đĩa đầy");
        });
        QFAIL("no error");
    } catch (const std::runtime_error& e) {
        // The callback's own exception must come out of fetchParts with its text intact.
        QCOMPARE(QString::fromUtf8(e.what()), QString("đĩa đầy"));
    }
    // No further part is handed over once the callback has thrown.
    QCOMPARE(parts, giveUpAt);

    ClientQuery* next = newQuery("SELECT count(*) AS n FROM generate_series(1, 10)");
    next->open();
    QCOMPARE(next->fieldByName("n").value().toLongLong(), 10);
}

// Each case spoils one of the four inputs and leaves the other three valid, so the reported
// failure can have one cause only. The enum goes through an int column and needs no metatype of
// its own.
void TestClientDatasets::logonFailuresAreToldApart_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("unit") << "X09" << "ADMIN" << "pw" << "vomp" << int(LogonFailure::UnknownUnit) << "Đơn vị X09 không có";
    QTest::newRow("user") << "X01" << "AD" << "pw" << "vomp" << int(LogonFailure::UnknownUser) << "Người sử  dụng AD không có";
    // The trailing space is the whole difference: passwords are compared untrimmed.
    QTest::newRow("password") << "X01" << "ADMIN" << "pw " << "vomp" << int(LogonFailure::WrongPassword) << "Mật khẩu không đúng";
    QTest::newRow("connection") << "X01" << "ADMIN" << "pw" << "other" << int(LogonFailure::ConnectionFailed) << "Lỗi kết nối máy chủ";
}

void TestClientDatasets::logonFailuresAreToldApart()
{
    QFETCH(QString, unit);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, passphrase);
    QFETCH(int, failure);
    QFETCH(QString, message);
    // Works on a copy of the shared pool's options, so the spoiled key does not touch the
    // connections of other tests.
    orv::mw::ClientOptions o = pool->options();
    o.masterKey = orv::mw::deriveMasterKey(passphrase);
    // The in-process link has no key: its connection fails on a server that is not running.
    orv::mw::Server stopped;
    if (o.localServer && passphrase != QLatin1String("vomp"))
        o.localServer = &stopped;
    // The order of these locals matters: they are destroyed in reverse, so the client goes before
    // its pool, and the pool before the stopped server it may point to.
    orv::mw::ClientConnectionPool p(o);
    orv::mw::SimpleClient c(&p);
    QueryConnection conn;
    conn.client = &c;
    try {
        MiddlewareLogon::logon(conn, unit, user, password);
        QFAIL("logged on");
    } catch (const LogonError& e) {
        QCOMPARE(int(e.failure()), failure);
        QCOMPARE(e.message(), message);
    }
    // A failed logon must leave no session on the client, whichever step refused it.
    QVERIFY(c.sessionToken().isEmpty());
}

QTEST_MAIN(TestClientDatasets)
#include "tst_client_datasets.moc"
