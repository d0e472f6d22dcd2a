// Peers that send slowly or hold on, through the real query service: greetings and frames
// that never complete, one session on many connections, one session's long statements, one
// account's many logons, statements whose data the service cannot carry. None of them may
// keep another session's request waiting.

#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/FrameChannel.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/SimpleClient.h"

#include "tests/support/QueryService.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

using namespace orv::mw;

namespace {

constexpr int Workers = 64;   // the service's defaults
constexpr int SessionConnections = 8;
constexpr int SessionRequests = 4;

/// 0 when the statement ran, else the error code.
int run(SimpleClient& client, const QString& sql)
{
    try {
        client.request(query::ServiceName, query::ServiceVersion, query::Execute, {sql, QVariant()});
    } catch (const MwError& e) {
        return e.code();
    }
    return 0;
}

/// A client with a pool of its own: new connections, whatever the others hold.
struct Client {
    explicit Client(quint16 port, int connections = 5)
    {
        ClientOptions o;
        o.port = port;
        o.masterKey = deriveMasterKey("vomp");
        o.connectTimeoutMs = 3000;
        o.requestTimeoutMs = 20000;
        o.maxConnections = connections;
        pool = std::make_unique<ClientConnectionPool>(o);
        client.setPool(pool.get());
    }
    /// A session of its own, of the same user as the test's client unless another is named.
    QByteArray logon(const QString& user = "ADMIN", const QString& password = "pw")
    {
        const QVariant back = client.request(query::ServiceName, query::ServiceVersion, query::Logon, {"X01", user, password});
        client.setSessionToken(back.toList().value(0).toByteArray());
        return client.sessionToken();
    }
    std::unique_ptr<ClientConnectionPool> pool;
    SimpleClient client;
};

/// The CPU time this process (the service's threads among them) has used so far, in ms.
qint64 processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

class TestSlowPeers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        svc = std::make_unique<testsupport::QueryService>(
            "INSERT INTO users(userid, ma_dv2, username, ho_ten, userpass) VALUES (2, 'X01', 'KETOAN', 'K', 'kt');");
    }
    void cleanupTestCase() { svc.reset(); }

    void greetingsThatNeverCompleteHoldNoWorker();
    void aSessionSendingSlowlyOnManyConnections();
    void longStatementsOfOneSessionLeaveAnotherServed();
    void oneAccountOnManyLogonsLeavesOtherUsersServed();
    void copyIsAnsweredAtOnceAndHoldsNoWorker_data();
    void copyIsAnsweredAtOnceAndHoldsNoWorker();

private:
    quint16 port() const { return svc->server->port(); }
    /// The test's own session runs a statement within a second, on its pooled connection and
    /// on a new one (handshake included).
    void othersAnswerWithinASecond()
    {
        QElapsedTimer t;
        t.start();
        QCOMPARE(run(svc->client, "select 1"), 0);
        QVERIFY2(t.elapsed() < 1000, qPrintable(QStringLiteral("pooled connection: %1 ms").arg(t.elapsed())));
        Client fresh(port());
        fresh.client.setSessionToken(svc->client.sessionToken());
        t.restart();
        QCOMPARE(run(fresh.client, "select 1"), 0);
        QVERIFY2(t.elapsed() < 1000, qPrintable(QStringLiteral("new connection: %1 ms").arg(t.elapsed())));
    }
    std::unique_ptr<testsupport::QueryService> svc;
};

void TestSlowPeers::greetingsThatNeverCompleteHoldNoWorker()
{
    // More peers than workers, each with one byte of the greeting and no pass phrase.
    std::vector<TcpStream> peers;
    for (int i = 0; i < Workers + 36; ++i) {
        peers.push_back(TcpStream::connectTo("127.0.0.1", port(), 3000));
        peers.back().writeAll("O", 1, 3000);
    }
    QTest::qWait(200);
    othersAnswerWithinASecond();
}

void TestSlowPeers::aSessionSendingSlowlyOnManyConnections()
{
    Client slow(port());
    const QByteArray token = slow.logon();
    const Key key = deriveMasterKey("vomp");
    // Each connection shows the session, then sends half of a request's frame and no more.
    std::vector<FrameChannel> connections;
    int shown = 0, refused = 0;
    for (int i = 0; i < 70; ++i) {
        FrameChannel ch(TcpStream::connectTo("127.0.0.1", port(), 3000), 1 << 20);
        ch.handshakeAsClient(key, 3000);
        ch.send(encodeRequest(Request{QString(), QString(), QString(), token, {}}), 3000);
        const Reply back = decodeReply(ch.receive(3000, 3000));
        if (back.code == 0)
            ++shown;
        else if (back.code == Busy)
            ++refused;
        const QByteArray frame = ch.sealFrame(
            encodeRequest(Request{query::ServiceName, query::ServiceVersion, query::Execute, token, {"select 1", QVariant()}}));
        try {
            ch.stream().writeAll(frame.constData(), size_t(frame.size() / 2), 3000);
        } catch (const MwError&) {
        }   // a refused connection may be closed already
        connections.push_back(std::move(ch));
    }
    QTest::qWait(200);
    othersAnswerWithinASecond();
    // The session's own requests are still served, on one of its few connections.
    QCOMPARE(shown, SessionConnections);
    QCOMPARE(refused, 70 - SessionConnections);
    connections.clear();
    QTRY_COMPARE(run(slow.client, "select 1"), 0);
}

void TestSlowPeers::longStatementsOfOneSessionLeaveAnotherServed()
{
    Client busy(port(), 70);
    busy.logon();
    QElapsedTimer t;
    t.start();
    std::atomic<int> refused{0};
    std::vector<qint64> finished;
    std::mutex finishedMutex;
    std::vector<std::thread> threads;
    for (int i = 0; i < 70; ++i)
        threads.emplace_back([&] {
            const int code = run(busy.client, "select pg_sleep(1.5)");
            if (code == Busy)
                ++refused;
            if (code == 0) {
                std::lock_guard lock(finishedMutex);
                finished.push_back(t.elapsed());
            }
        });
    QTest::qWait(300);   // the statements run
    othersAnswerWithinASecond();
    for (std::thread& th : threads)
        th.join();
    // The session's few connections are served, a few statements at a time: those beyond
    // the first few waited for one to end.
    QCOMPARE(refused.load(), 70 - SessionConnections);
    QCOMPARE(int(finished.size()), SessionConnections);
    const auto firstRound = std::count_if(finished.begin(), finished.end(), [](qint64 ms) { return ms < 2500; });
    QCOMPARE(int(firstRound), SessionRequests);
}

void TestSlowPeers::oneAccountOnManyLogonsLeavesOtherUsersServed()
{
    // One user logged on 20 times, each logon running four long statements at once: more
    // than the service's workers, which the account may not all take.
    constexpr int Logons = 20;
    std::vector<std::unique_ptr<Client>> logons;
    for (int i = 0; i < Logons; ++i) {
        logons.push_back(std::make_unique<Client>(port()));
        logons.back()->logon("KETOAN", "kt");
    }
    std::atomic<int> ran{0}, failed{0};
    std::vector<std::thread> threads;
    for (const auto& c : logons)
        for (int k = 0; k < SessionRequests; ++k)
            threads.emplace_back([&, client = &c->client] {
                if (run(*client, "select pg_sleep(1.5)") == 0)
                    ++ran;
                else
                    ++failed;
            });
    QTest::qWait(300);   // the statements run
    othersAnswerWithinASecond();
    for (std::thread& th : threads)
        th.join();
    // The account's statements all ran in the end, a share of the workers at a time.
    QCOMPARE(failed.load(), 0);
    QCOMPARE(ran.load(), Logons * SessionRequests);
}

void TestSlowPeers::copyIsAnsweredAtOnceAndHoldsNoWorker_data()
{
    QTest::addColumn<QString>("path");   // "execute", "open" or "multi"
    QTest::addColumn<QString>("sql");
    const QStringList statements = {"copy dmdv from stdin", "copy (select 1) to stdout",
                                    "/* a /* nested */ note */ -- and a line\n  COPY dmdv TO STDOUT"};
    for (const char* path : {"execute", "open", "multi"})
        for (const QString& sql : statements)
            QTest::addRow("%s: %s", path, qPrintable(sql.left(26))) << QString(path) << sql;
}

void TestSlowPeers::copyIsAnsweredAtOnceAndHoldsNoWorker()
{
    QFETCH(QString, path);
    QFETCH(QString, sql);
    Client c(port());
    c.logon();
    QElapsedTimer t;
    t.start();
    QString said;
    try {
        if (path == "execute")
            c.client.request(query::ServiceName, query::ServiceVersion, query::Execute, {sql, QVariant()});
        else if (path == "open")
            c.client.request(query::ServiceName, query::ServiceVersion, query::Open, {sql, QVariant()});
        else
            c.client.request(query::ServiceName, query::ServiceVersion, query::MultiQuery,
                             {QVariant(QVariantList{"select 1", sql}), QVariant(QVariantList{QVariant(), QVariant()}),
                              QVariant(QVariantList{0, 0})});
    } catch (const MwError& e) {
        said = e.message();
    }
    QVERIFY2(t.elapsed() < 1000, qPrintable(QStringLiteral("answered after %1 ms").arg(t.elapsed())));
    QVERIFY2(said.contains("is not served by the query service"), qPrintable(said));
    // Nothing of it runs on: the process rests, and the same session goes on at once.
    const qint64 cpuBefore = processCpuMs();
    QTest::qWait(500);
    QVERIFY2(processCpuMs() - cpuBefore < 250, qPrintable(QStringLiteral("%1 ms of CPU in 500 ms at rest").arg(processCpuMs() - cpuBefore)));
    t.restart();
    QCOMPARE(run(c.client, "select 1"), 0);
    QVERIFY(t.elapsed() < 1000);
    othersAnswerWithinASecond();
}

QTEST_GUILESS_MAIN(TestSlowPeers)
#include "tst_slow_peers.moc"
