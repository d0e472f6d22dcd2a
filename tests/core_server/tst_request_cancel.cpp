// A request that ran past its time-out, or whose client stopped waiting, fails in the
// database too: its statement is cancelled and nothing of it is committed.

#include "core/server/PgConnectionPool.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"

#include "tests/support/QueryService.h"

#include <QElapsedTimer>
#include <QTest>

using namespace orv::mw;

namespace {

// The published PCHECKCHUAN made slow: it records its call, then sleeps `pnam` seconds.
const char* const Seed =
    "CREATE TABLE sleep_probe(n integer);"
    "GRANT SELECT, INSERT ON sleep_probe TO orvakez_app;"
    "CREATE OR REPLACE FUNCTION pcheckchuan(pnam integer, pcnnstr varchar) RETURNS integer"
    " LANGUAGE plpgsql AS $$ BEGIN INSERT INTO sleep_probe VALUES (pnam); PERFORM pg_sleep(pnam);"
    " RETURN 1; END $$;";

}  // namespace

class TestRequestCancel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        svc = std::make_unique<testsupport::QueryService>(
            Seed, "procedure_timeout_seconds=1\nstatement_timeout_seconds=2\n");
    }
    void cleanupTestCase() { svc.reset(); }
    void init() { svc->db.exec("DELETE FROM sleep_probe"); }

    void procedurePastItsTimeOutCommitsNothing();
    void requestTheClientGaveUpOnIsRolledBack();
    void clientStatementHasATimeOut();
    void cancelRaisedBeforeTheStatementStopsIt_data();
    void cancelRaisedBeforeTheStatementStopsIt();
    void aStatementThatLiftsItsTimeOutIsStillEnded();
    void aCopyResultEndsItsConnection();

private:
    qint64 probes(int n) { return svc->db.scalar(QStringLiteral("SELECT count(*) FROM sleep_probe WHERE n = %1").arg(n)).toLongLong(); }
    std::unique_ptr<testsupport::QueryService> svc;
};

void TestRequestCancel::procedurePastItsTimeOutCommitsNothing()
{
    ClientStoredProc p;
    p.connection = svc->connection;
    p.procedureName = "PCHECKCHUAN";
    p.params().add("PNAM").setAsInteger(0);
    p.params().add("PCNNSTR").setAsString("x");
    p.execProc();
    QCOMPARE(probes(0), 1);   // within its time-out the procedure commits

    p.params().find("PNAM")->setAsInteger(3);
    QElapsedTimer t;
    t.start();
    try {
        p.execProc();
        QFAIL("a procedure past its time-out succeeded");
    } catch (const MwError& e) {
        QCOMPARE(e.sqlState(), QStringLiteral("57014"));
    }
    QVERIFY2(t.elapsed() < 2500, "the procedure's time-out did not stop it");
    QCOMPARE(probes(3), 0);
}

void TestRequestCancel::requestTheClientGaveUpOnIsRolledBack()
{
    ClientOptions o = svc->pool->options();
    o.requestTimeoutMs = 400;
    ClientConnectionPool impatient(o);
    SimpleClient client(&impatient);
    client.setSessionToken(svc->client.sessionToken());
    const QString sql = QStringLiteral("INSERT INTO sleep_probe SELECT 7 FROM pg_sleep(1.5)");
    try {
        client.request(query::ServiceName, query::ServiceVersion, query::Execute, {sql, QVariant()});
        QFAIL("the client did not time out");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(Timeout));
    }
    // The statement is cancelled when the client leaves, long before it would have ended.
    // Only this test's database counts: the run over the other channel may share the cluster.
    QTRY_COMPARE_WITH_TIMEOUT(svc->db.scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                             " AND query LIKE 'INSERT INTO sleep_probe%' AND state = 'active'")
                                  .toLongLong(),
                              0ll, 1000);
    QTest::qWait(1500);
    QCOMPARE(probes(7), 0);
    // The connection it ran on serves the next request.
    QCOMPARE(svc->connection.call(query::Execute, {QStringLiteral("INSERT INTO sleep_probe VALUES (8)"), QVariant()}),
             QVariant(qint64(1)));
    QCOMPARE(probes(8), 1);
}

void TestRequestCancel::clientStatementHasATimeOut()
{
    QElapsedTimer t;
    t.start();
    try {
        svc->connection.call(query::Execute, {QStringLiteral("INSERT INTO sleep_probe SELECT 9 FROM pg_sleep(4)"), QVariant()});
        QFAIL("a statement past the time-out succeeded");
    } catch (const MwError& e) {
        QCOMPARE(e.sqlState(), QStringLiteral("57014"));
    }
    QVERIFY(t.elapsed() < 3500);
    QCOMPARE(probes(9), 0);
}

// The database ignores a cancel that finds the session idle, so a request whose client left
// before its statement started must not start it (it would run to its end).
void TestRequestCancel::cancelRaisedBeforeTheStatementStopsIt_data()
{
    QTest::addColumn<bool>("beforeLease");
    QTest::addColumn<bool>("pipelined");   // the transaction sent in one round trip
    QTest::newRow("before the connection is lent") << true << false;
    QTest::newRow("between lending and the transaction") << false << false;
    QTest::newRow("between lending and a transaction in one round trip") << false << true;
}

void TestRequestCancel::cancelRaisedBeforeTheStatementStopsIt()
{
    QFETCH(bool, beforeLease);
    QFETCH(bool, pipelined);
    orv::server::PgConnectionPool pool(svc->db.appConninfo(), 1);
    CancelSignal signal;
    const auto run = [&] {
        orv::server::PgLease lease = pool.acquire();
        if (beforeLease)
            signal.cancel();
        lease.cancelOn(&signal);
        signal.cancel();
        if (pipelined) {
            lease.runTransaction({{"INSERT INTO sleep_probe VALUES (11)", {}}});
            return;
        }
        lease.begin();
        lease->exec("INSERT INTO sleep_probe VALUES (11)");
        lease->exec("COMMIT");
    };
    try {
        run();
        QFAIL("a cancelled request ran its statement");
    } catch (const orv::server::DbError& e) {
        QCOMPARE(e.sqlState(), QByteArray("57014"));
    }
    QCOMPARE(probes(11), 0);
    // The connection went back to the pool in order.
    orv::server::PgLease again = pool.acquire();
    again.begin();
    QCOMPARE(again->exec("SELECT 1").text(0, 0), QStringLiteral("1"));
}

void TestRequestCancel::aStatementThatLiftsItsTimeOutIsStillEnded()
{
    QElapsedTimer t;
    t.start();
    QString said;
    try {
        svc->client.request(query::ServiceName, query::ServiceVersion, query::MultiQuery,
                            {QVariant(QVariantList{"set local statement_timeout = 0", "select pg_sleep(30)"}),
                             QVariant(QVariantList{QVariant(), QVariant()}), QVariant(QVariantList{1, 0})});
    } catch (const MwError& e) {
        said = e.message();
    }
    // The service's own bound (2 s and its grace) ends it, not the 30 s asked for.
    QVERIFY2(!said.isEmpty(), "the statement ran to its end");
    QVERIFY2(t.elapsed() < 8000, qPrintable(QStringLiteral("answered after %1 ms").arg(t.elapsed())));
    QCOMPARE(svc->client.request(query::ServiceName, query::ServiceVersion, query::Execute, {"select 1", QVariant()}).toInt(), 1);
}

void TestRequestCancel::aCopyResultEndsItsConnection()
{
    // Past the service's own refusal: a connection that meets a COPY's result gives up at once.
    orv::server::PgConnection conn(svc->db.appConninfo(), 2000);
    bool reached = false;
    QElapsedTimer t;
    t.start();
    try {
        conn.runTransaction({{"copy (select 1) to stdout", {}}}, reached);
        QFAIL("the COPY ran");
    } catch (const orv::server::DbError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString("COPY is not served by the query service"));
    }
    QVERIFY(t.elapsed() < 1000);
    QVERIFY(reached);
    QVERIFY(conn.isBroken());
}

QTEST_GUILESS_MAIN(TestRequestCancel)
#include "tst_request_cancel.moc"
