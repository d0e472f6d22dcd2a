/*
 * Runs a live Server and its clients against each other. Each test gets a fresh server with an
 * echo service and one logged-on client that reaches it through a connection pool, and then checks
 * what callers get back. Tests that need bytes an ordinary client would not write drive a
 * FrameChannel by hand and are skipped on the in-process channel. Tests that need other server
 * options go through restartWith(), which also renews the pool and the session. The service's
 * counters are static and shared by its objects, so a test resets maxBusy before measuring. After
 * provoking a refusal, tests usually send one more plain request to show that service goes on.
 */
#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/Server.h"
#include "platform/middleware/SimpleClient.h"

#include "tests/support/TestChannel.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>

#include <QFile>

#include <atomic>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace orv::mw;

namespace {

/// "LOGIN" opens a session; "ECHO" returns its arguments; "SLEEP" waits args[0] ms; "THREAD"
/// names the thread that serves it.
class EchoService : public Service {
public:
    // Calls now inside the counted section, and the most ever seen there together. They are static
    // because the server makes the service objects through the registered factory, so a test has
    // no instance to ask. maxBusy only grows until a test sets it to 0.
    static std::atomic<int> busy, maxBusy;
    bool requiresSession(const QString& f) const override { return f != QLatin1String("LOGIN"); }
    QVariant call(CallContext& ctx, const QString& f, const QVariantList& args) override
    {
        // Returns before the counters are touched, so logons do not show up in maxBusy. The value
        // returned is the session token the client sends from then on.
        if (f == QLatin1String("LOGIN"))
            return ctx.sessions.open({{"user", args.value(0)}});
        const int now = ++busy;
        // Raises maxBusy without a lock. A failed exchange reloads seen with the current maximum,
        // so the loop retries against a fresh value or stops once another thread has stored one at
        // least as large: with now = 3 and seen = 2, a rival storing 4 ends it. The weak form may
        // also fail for no reason, which costs only another turn.
        int seen = maxBusy.load();
        while (now > seen && !maxBusy.compare_exchange_weak(seen, now)) {}
        if (f == QLatin1String("SLEEP"))
            QThread::msleep(args.value(0).toUInt());
        // Only SLEEP spends real time between the two counter steps, so maxBusy in effect measures
        // overlapping SLEEP calls. The work of PARTS and BIG below is not counted, and an unknown
        // name throws with the counter already lowered.
        --busy;
        if (f == QLatin1String("ECHO") || f == QLatin1String("SLEEP"))
            return args;
        if (f == QLatin1String("THREAD"))
            return qulonglong(quintptr(QThread::currentThreadId()));
        if (f == QLatin1String("PARTS")) {
            // args[0] parts of args[1] bytes, each filled with its number: handed over as
            // they are made when the caller takes parts, else as one whole value.
            QByteArray whole;
            for (int i = 0; i < args.value(0).toInt(); ++i) {
                QByteArray part(args.value(1).toInt(), char('a' + i));
                if (ctx.parts)
                    ctx.parts(std::move(part));
                else
                    whole += part;
            }
            // With a receiver for parts the bytes have already gone out, so the reply carries just
            // their number. For {3, 1000} the value is 3 with a receiver, and 3000 bytes without
            // one.
            return ctx.parts ? QVariant(args.value(0).toInt()) : QVariant(whole);
        }
        if (f == QLatin1String("BIG"))
        {
            QByteArray noise(args.value(0).toInt(), Qt::Uninitialized);
            // Writes whole 32-bit words, so the size asked for has to be a multiple of 4, as 2 <<
            // 20 is.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
            return noise;
        }
        throw MwError(UnknownFunction, "no such function");
    }
};
std::atomic<int> EchoService::busy{0};
std::atomic<int> EchoService::maxBusy{0};

// The default pass phrase yields the key that init() gives the server; any other makes a client
// whose handshake cannot succeed. The 5 s request time-out leaves room for the SLEEP calls, and
// tests of time-outs shorten it on their own copy.
ClientOptions optionsFor(Server& server, const QString& passphrase = "vomp")
{
    ClientOptions o;
    o.masterKey = deriveMasterKey(passphrase);
    o.connectTimeoutMs = 3000;
    o.requestTimeoutMs = 5000;
    return testsupport::onTestChannel(o, server);
}

/// Threads of this process, from the kernel's view.
int threadCount()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    // The line looks like "Threads:", a tab and the number: mid(8) drops the 8-character label and
    // trimmed() the white space. Without such a line the result is -1.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

/// True once the peer has closed `s` (what it sent before is read and dropped).
bool closedByPeer(TcpStream& s, int timeoutMs)
{
    char buffer[256];
    // The loop ends only when readExact() throws. ConnectionFailed means the peer has closed; any
    // other error, such as a time-out, gives false. The time-out applies to each byte, not to the
    // whole call, so a peer that keeps sending can hold the caller longer.
    try {
        for (;;)
            s.readExact(buffer, 1, timeoutMs);
    } catch (const MwError& e) {
        return e.code() == ConnectionFailed;
    }
}

/// Raises this process's descriptor limit to its ceiling for the lifetime of the object.
struct DescriptorLimit {
    rlimit saved{};
    explicit DescriptorLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &saved);
        rlimit l = saved;
        // setrlimit() rejects a soft limit above the hard one, hence the minimum. A value below
        // the present soft limit lowers it, which the descriptor test uses to run the process
        // short on purpose.
        l.rlim_cur = std::min(soft, saved.rlim_max);
        setrlimit(RLIMIT_NOFILE, &l);
    }
    // Puts back what was in force when this object was made, so nested objects must end in reverse
    // order, as scopes ensure.
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved); }
};

// User plus system time of all threads in the process, so the server's threads count along with
// the test's own. Useful only as the difference of two readings.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QByteArray readBytes(TcpStream& s, int n)
{
    QByteArray b(n, Qt::Uninitialized);
    s.readExact(b.data(), size_t(n), 3000);
    return b;
}

}  // namespace

class TestTransport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestsNeedALoggedOnSession();
    void poolServesManyThreadsWithFiveConnections();
    void poolWaitTimesOut();
    void requestTimeOut();
    void refusalsLeaveOtherClientsServed_data();
    void refusalsLeaveOtherClientsServed();
    void requestsSentAheadAreAllAnswered();
    void aTextThatIsNotUtf8IsRefusedWithAReply();
    void wrongPassPhraseIsRefused();
    void oversizedReplyIsAnError();
    void partsComeAheadOfTheReplyInProcess();
    void clientReconnectsAfterServerRestart();
    void largeRequestsNeedALiveSession();
    void requestDecodingToTooManyValuesIsRefused();
    void requestsAtOnceShareOneValueBudget();
    void requestSentInPiecesIsServed();
    void greetingOnlySocketsNeitherStopALogonNorStay();
    void idleLoggedOnConnectionsCloseAndClientsReconnect();
    void workersAreBounded();
    void connectionReturnsToItsIdleWorker();
    void listenerPausesWhenDescriptorsRunOut();

private:
    /// Restarts the server with changed options, and logs the client on again.
    void restartWith(const std::function<void(ServerOptions&)>& change)
    {
        // Options are changed while the server is down and take effect with activate(). Sessions
        // do not survive this, which is why a new logon ends the method.
        server->deactivate();
        ServerOptions so = server->options();
        change(so);
        server->setOptions(so);
        server->activate();
        // The assignment destroys the old pool while the client still points to it, so no request
        // may be made before setPool() on the next line.
        pool = std::make_unique<ClientConnectionPool>(optionsFor(*server));
        client.setPool(pool.get());
        client.setSessionToken(client.request("ECHO_SVC", "1", "LOGIN", {"me"}).toByteArray());
    }
    // The service returns its whole argument list, so the echoed value is the first entry. An
    // empty list gives an invalid QVariant, which fails the caller's comparison.
    QVariant echo(SimpleClient& c, const QVariant& v) { return c.request("ECHO_SVC", "1", "ECHO", {v}).toList().value(0); }
    // Members are destroyed in reverse order: the client first, then the pool it points to, then
    // the server. cleanup() keeps the same order by hand.
    std::unique_ptr<Server> server;
    std::unique_ptr<ClientConnectionPool> pool;
    SimpleClient client;
};

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so no
// server state carries over. The client object does stay, and is given a new pool and token here.
void TestTransport::init()
{
    server = std::make_unique<Server>();
    QVERIFY(server->registerService("ECHO_SVC", "1", [] { return std::make_unique<EchoService>(); }));
    // A name and version can be registered once; the second attempt must report false.
    QVERIFY(!server->registerService("ECHO_SVC", "1", [] { return std::make_unique<EchoService>(); }));
    ServerOptions so;
    // Port 0 lets the system choose a free port, which can be read from port() only once
    // activate() has run.
    so.port = 0;
    so.masterKey = deriveMasterKey("vomp");
    // Kept small so that tests can cross the limits cheaply: 1 MiB is exceeded by a 2 MiB reply,
    // and 100,000 values by a list of 150,000.
    so.maxFrameBytes = 1 << 20;
    so.maxFrameElements = 100000;
    so.shutdownWaitMs = 2000;
    server->setOptions(so);
    server->activate();
    QVERIFY(server->port() != 0);
    pool = std::make_unique<ClientConnectionPool>(optionsFor(*server));
    client.setPool(pool.get());
    // LOGIN needs no session, so it works even though the client may still hold a token from the
    // previous test's server.
    client.setSessionToken(client.request("ECHO_SVC", "1", "LOGIN", {"me"}).toByteArray());
}

void TestTransport::cleanup()
{
    // The client lets go of the pool before the pool is destroyed, and the pool closes its
    // connections before the server goes.
    client.setPool(nullptr);
    pool.reset();
    server.reset();
}

void TestTransport::requestsNeedALoggedOnSession()
{
    QCOMPARE(echo(client, QStringLiteral("hi")), QVariant(QStringLiteral("hi")));
    SimpleClient anonymous(pool.get());
    try {
        anonymous.request("ECHO_SVC", "1", "ECHO", {1});
        QFAIL("a request without logon was served");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(NotLoggedOn));
    }
    // Has the form of a token, but no logon handed it out. It must fare no better than having
    // none.
    SimpleClient forged(pool.get());
    forged.setSessionToken(QByteArray(32, 'x'));
    QVERIFY_THROWS_EXCEPTION(MwError, forged.request("ECHO_SVC", "1", "ECHO", {1}));
    try {
        client.request("ECHO_SVC", "2", "ECHO", {1});
        QFAIL("a wrong service version was served");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(UnknownService));
    }
    // Three requests were refused above: one without a token, one with an invented token and one
    // for an unregistered version.
    QVERIFY(server->refusedCount() >= 3);
    QCOMPARE(echo(client, 5), QVariant(5));
    // The in-process link opens no socket.
    if (testsupport::localChannel())
        QCOMPARE(server->connectionCount(), 0);
}

void TestTransport::poolServesManyThreadsWithFiveConnections()
{
    EchoService::maxBusy = 0;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Eight threads share one client, more than the pool's five connections, so some must wait for
    // a turn. Each call carries its thread and round numbers, so a reply given to the wrong caller
    // is noticed: thread 3 in round 4 must get back {2, 3, 4}.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // Failures are counted here and checked after the join. A failed QCOMPARE would
                // only return from the lambda, and an exception leaving a std::thread ends the
                // process.
                try {
                    const QVariantList back = client.request("ECHO_SVC", "1", "SLEEP", {2, t, i}).toList();
                    if (back.value(1).toInt() != t || back.value(2).toInt() != i)
                        ++failures;
                } catch (const std::exception&) {
                    ++failures;
                }
            }
        });
    for (auto& th : threads)
        th.join();
    QCOMPARE(failures.load(), 0);
    QVERIFY(pool->connectionCount() <= 5);
    QVERIFY(EchoService::maxBusy.load() <= 5);
    // The lower bound shows that calls really overlapped; a pool that let through one call at a
    // time would meet the two upper bounds as well.
    QVERIFY(EchoService::maxBusy.load() >= 2);
}

void TestTransport::poolWaitTimesOut()
{
    ClientOptions o = optionsFor(*server);
    // With a single connection, one slow call occupies the whole pool.
    o.maxConnections = 1;
    ClientConnectionPool one(o);
    SimpleClient c(&one);
    c.setSessionToken(client.sessionToken());
    std::thread slow([&] { c.request("ECHO_SVC", "1", "SLEEP", {600}); });
    // Gives the other thread time to take the connection. The request below then waits 100 ms and
    // gives up at about 250 ms, well before SLEEP ends at 600 ms.
    QThread::msleep(150);
    try {
        c.request("ECHO_SVC", "1", "ECHO", {1}, 100);
        QFAIL("the pool handed out a busy connection");
    } catch (const MwError& e) {
        QCOMPARE(e.message(), QStringLiteral("No connection could be obtained."));
    }
    // The connection is free again after the join, and the wait that timed out must not have used
    // up the pool's only place.
    slow.join();
    QCOMPARE(c.request("ECHO_SVC", "1", "ECHO", {7}).toList().value(0), QVariant(7));
}

void TestTransport::requestTimeOut()
{
    ClientOptions o = optionsFor(*server);
    // The client gives up after 200 ms while the server is still busy with the 800 ms SLEEP.
    o.requestTimeoutMs = 200;
    ClientConnectionPool quick(o);
    SimpleClient c(&quick);
    c.setSessionToken(client.sessionToken());
    try {
        c.request("ECHO_SVC", "1", "SLEEP", {800});
        QFAIL("no time-out");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(Timeout));
    }
    // The late reply to SLEEP must not be taken for the answer to this request: 3 has to come
    // back, not 800.
    QCOMPARE(c.request("ECHO_SVC", "1", "ECHO", {3}).toList().value(0), QVariant(3));
}

void TestTransport::refusalsLeaveOtherClientsServed_data()
{
    QTest::addColumn<QString>("attack");
    QTest::newRow("tampered frame") << "tamper";
    QTest::newRow("replayed frame") << "replay";
    QTest::newRow("oversized frame") << "oversize";
    QTest::newRow("frame above the pre-logon limit") << "prelogon";
    QTest::newRow("frames without end before logon") << "endless";
    QTest::newRow("malformed request") << "malformed";
    QTest::newRow("other protocol") << "greeting";
}

void TestTransport::refusalsLeaveOtherClientsServed()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("raw frames travel over TCP only");
    QFETCH(QString, attack);
    // Read before connecting, because each row must raise the count by exactly one.
    const quint64 refusedBefore = server->refusedCount();
    FrameChannel raw(TcpStream::connectTo("127.0.0.1", server->port(), 3000), 1 << 20);
    const QByteArray request = encodeRequest(Request{"ECHO_SVC", "1", "ECHO", client.sessionToken(), {1}});
    if (attack == "greeting") {
        // The text is 18 bytes and the padding 14, 32 in all. That is longer than the 30-byte
        // greeting used further down, so it is a wrong greeting and not just an incomplete one.
        raw.stream().writeAll("HTTP/1.1 GET /\r\n\r\n" "xxxxxxxxxxxxxx", 32, 3000);
    } else {
        raw.handshakeAsClient(deriveMasterKey("vomp"), 3000);
        if (attack == "tamper") {
            QByteArray f = raw.sealFrame(request);
            // One flipped bit is enough: a sealed frame opens as a whole or not at all.
            f[f.size() - 3] = char(f[f.size() - 3] ^ 0x40);
            raw.stream().writeAll(f.constData(), size_t(f.size()), 3000);
        } else if (attack == "replay") {
            // The same bytes are good once and refused the second time. Both ends count frames,
            // and after the first one the server expects the next counter value.
            const QByteArray f = raw.sealFrame(request);
            raw.stream().writeAll(f.constData(), size_t(f.size()), 3000);
            QCOMPARE(decodeReply(raw.receive(3000, 3000)).value.toList().value(0), QVariant(1));
            raw.stream().writeAll(f.constData(), size_t(f.size()), 3000);
        } else if (attack == "oversize") {
            QByteArray header(12, '\0');
            // The first four header bytes are the length, most significant first, so this reads as
            // 0x7f000000, or 2,130,706,432.
            header[0] = 0x7f;   // announces ~2 GB
            raw.stream().writeAll(header.constData(), 12, 3000);
        } else if (attack == "prelogon") {
            // Refused on its header alone: the server neither waits for nor allocates the body.
            const quint32 length = 8 + 20 * 1024;
            // The length leaves out its own 4 bytes but counts the other 8 of the header, so
            // 20,488 announces a body of 20,480 bytes. The loop writes it most significant byte
            // first, as 00 00 50 08.
            QByteArray header(12, '\0');
            for (int i = 0; i < 4; ++i) header[i] = char(length >> (8 * (3 - i)));
            raw.stream().writeAll(header.constData(), 12, 3000);
        } else if (attack == "endless") {
            // Each frame within the limit, but more follow than a message before logon has.
            const quint32 length = (8 + 1000) | FrameMoreBit;
            // 12 header bytes and 1000 of body, of which the length counts 1008. FrameMoreBit
            // shares the length field, so every one of these frames promises another.
            QByteArray frame(12 + 1000, 'j');
            for (int i = 0; i < 4; ++i) frame[i] = char(length >> (8 * (3 - i)));
            for (int i = 0; i < 40; ++i)
                try {
                    raw.stream().writeAll(frame.constData(), size_t(frame.size()), 3000);
                } catch (const MwError&) {
                    break;   // refused already
                }
        } else if (attack == "malformed") {
            raw.send("not a request at all", 3000);
        }
    }
    // The server closes the connection without answering.
    char byte;
    // The replay row has already read its one proper reply, so in no row may a single byte be left
    // to read.
    QVERIFY_THROWS_EXCEPTION(MwError, raw.stream().readExact(&byte, 1, 3000));
    // The server counts on a thread of its own, so the number may lag a little behind the closed
    // connection.
    QTRY_COMPARE(server->refusedCount(), refusedBefore + 1);
    QCOMPARE(echo(client, QStringLiteral("still served")), QVariant(QStringLiteral("still served")));
}

void TestTransport::requestsSentAheadAreAllAnswered()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("raw frames travel over TCP only");
    // A client that sends requests before reading the replies: the server reads ahead of the
    // one it serves, and must serve what it has read although the socket no longer shows it.
    // More than a worker serves in a row, so some wait through a hand-back to the poller.
    FrameChannel raw(TcpStream::connectTo("127.0.0.1", server->port(), 3000), 1 << 20);
    raw.handshakeAsClient(deriveMasterKey("vomp"), 3000);
    constexpr int Count = 150;
    QByteArray frames;
    // Each sealed frame uses the next counter value, so the frames must be sent in the order they
    // were sealed. The replies are checked in that order too, from 0 to 149.
    for (int i = 0; i < Count; ++i)
        frames += raw.sealFrame(encodeRequest(Request{"ECHO_SVC", "1", "ECHO", client.sessionToken(), {i}}));
    raw.stream().writeAll(frames.constData(), size_t(frames.size()), 3000);
    for (int i = 0; i < Count; ++i)
        QCOMPARE(decodeReply(raw.receive(3000, 3000)).value.toList().value(0), QVariant(i));
}

void TestTransport::aTextThatIsNotUtf8IsRefusedWithAReply()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("raw frames travel over TCP only");
    // No encoder of a QString writes these bytes (a lead byte without its continuation): only
    // a foreign client sends them. The frame is intact, so the client is told and stays served.
    FrameChannel raw(TcpStream::connectTo("127.0.0.1", server->port(), 3000), 1 << 20);
    raw.handshakeAsClient(deriveMasterKey("vomp"), 3000);
    QByteArray request = encodeRequest(Request{"ECHO_SVC", "1", "ECHO", client.sessionToken(), {QStringLiteral("ab\x01\x02")}});
    // Four bytes replace four, so the lengths inside the encoded request stay right, and this
    // happens before sealing, so the frame itself opens. C3 starts a two-byte character, but 28
    // lies outside the continuation range 80 to BF.
    request.replace(QByteArray("ab\x01\x02"), QByteArray("ab\xC3\x28"));
    raw.send(request, 3000);
    const Reply refused = decodeReply(raw.receive(3000, 3000));
    QCOMPARE(refused.code, int(BadRequest));
    QCOMPARE(refused.message, QStringLiteral("The request holds a text that is not valid UTF-8"));
    // Sent on the same connection, which a bad text must not close, unlike a damaged frame.
    raw.send(encodeRequest(Request{"ECHO_SVC", "1", "ECHO", client.sessionToken(), {QStringLiteral("abc")}}), 3000);
    QCOMPARE(decodeReply(raw.receive(3000, 3000)).value.toList().value(0), QVariant(QStringLiteral("abc")));
}

void TestTransport::wrongPassPhraseIsRefused()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("the in-process link has no cipher");
    ClientConnectionPool wrongPool(optionsFor(*server, "not vomp"));
    SimpleClient wrong(&wrongPool);
    try {
        wrong.request("ECHO_SVC", "1", "LOGIN", {"intruder"});
        QFAIL("a client with the wrong pass phrase was served");
    } catch (const MwError& e) {
        // The keys already differ in the handshake, before any request is read, so the client sees
        // a failed connection and not a refused logon.
        QCOMPARE(e.code(), int(ConnectionFailed));
    }
    QCOMPARE(echo(client, 42), QVariant(42));
}

void TestTransport::oversizedReplyIsAnError()
{
    // Random-looking bytes do not compress, so the reply exceeds the 1 MiB frame limit.
    try {
        client.request("ECHO_SVC", "1", "BIG", {2 << 20});
        QFAIL("a reply above the frame limit was sent");
    } catch (const MwError& e) {
        QVERIFY(e.message().contains("size limit"));
    }
    QCOMPARE(echo(client, 1), QVariant(1));
}

void TestTransport::partsComeAheadOfTheReplyInProcess()
{
    QByteArrayList parts;
    const auto take = [&](QByteArray&& part) { parts << part; };
    const QVariant value = client.requestInParts("ECHO_SVC", "1", "PARTS", {3, 1000}, take);
    // In-process, the parts arrive one by one in the order made and the value is their count. Over
    // TCP the receiver is not called, and the value is the three parts joined.
    if (testsupport::localChannel()) {
        QCOMPARE(parts, (QByteArrayList{QByteArray(1000, 'a'), QByteArray(1000, 'b'), QByteArray(1000, 'c')}));
        QCOMPARE(value, QVariant(3));
    } else {
        QVERIFY(parts.isEmpty());
        QCOMPARE(value.toByteArray(), QByteArray(1000, 'a') + QByteArray(1000, 'b') + QByteArray(1000, 'c'));
    }
    if (!testsupport::localChannel())
        return;   // over TCP the whole value is a reply, under the reply's own limit
    // Each part keeps to the frame limit a reply keeps to, and the connection stays in use.
    parts.clear();
    try {
        // Each part is 2 MiB against a limit of 1 MiB, so the first one already fails and the
        // receiver gets nothing.
        client.requestInParts("ECHO_SVC", "1", "PARTS", {2, 2 << 20}, take);
        QFAIL("a part above the frame limit was taken");
    } catch (const MwError& e) {
        QVERIFY(e.message().contains("size limit"));
    }
    QVERIFY(parts.isEmpty());
    QCOMPARE(echo(client, 1), QVariant(1));
}

void TestTransport::clientReconnectsAfterServerRestart()
{
    QCOMPARE(echo(client, 1), QVariant(1));
    const QByteArray token = client.sessionToken();
    const quint16 port = server->port();
    server->deactivate();
    ServerOptions so = server->options();
    // Asks for the port used before, because the pool was made for it and is kept across this
    // restart.
    so.port = port;
    server->setOptions(so);
    server->activate();
    // Sessions end with the server: the pooled connection is reconnected, the old token refused.
    try {
        echo(client, 2);
        QFAIL("an old session survived the restart");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(NotLoggedOn));
    }
    client.setSessionToken(client.request("ECHO_SVC", "1", "LOGIN", {"me"}).toByteArray());
    QVERIFY(client.sessionToken() != token);
    QCOMPARE(echo(client, 3), QVariant(3));
}

void TestTransport::largeRequestsNeedALiveSession()
{
    QByteArray noise(200 * 1024, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // A fresh connection first shows its session, then carries the large frame.
    ClientConnectionPool fresh(optionsFor(*server));
    SimpleClient c(&fresh);
    c.setSessionToken(client.sessionToken());
    // Sent twice because the cases differ: the first finds a connection that has not shown its
    // session yet, the second one that has.
    QCOMPARE(echo(c, noise), QVariant(noise));
    QCOMPARE(echo(c, noise), QVariant(noise));
    // A message of several frames, read ahead by the server before a worker opens them.
    QByteArray several(900 * 1024, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(several.data()), several.size() / 4);
    QCOMPARE(echo(c, several), QVariant(several));

    // Shares the pool with the logged-on client, so it may be given a connection that has already
    // carried a valid session. The token of the request itself must still decide.
    SimpleClient forged(&fresh);
    forged.setSessionToken(QByteArray(32, 'x'));
    try {
        echo(forged, noise);
        QFAIL("a large request without a session was read");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(NotLoggedOn));
    }
    QCOMPARE(echo(c, 4), QVariant(4));
}

void TestTransport::requestDecodingToTooManyValuesIsRefused()
{
    // 150,000 nulls compress to a few hundred bytes, but would decode to 150,000 values.
    const quint64 refusedBefore = server->refusedCount();
    try {
        echo(client, QVariantList(150000));
        QFAIL("a request above the value limit was decoded");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(BadRequest));
    }
    // Exactly one more, so the client did not quietly send the refused request again.
    QCOMPARE(server->refusedCount(), refusedBefore + 1);
    // Half the limit passes, so it is the number of values that was refused, not a list as such.
    QCOMPARE(echo(client, QVariantList(50000)).toList().size(), 50000);
}

void TestTransport::requestsAtOnceShareOneValueBudget()
{
    // Each fits the budget of 100,000 alone; two at once do not, so one of two that overlap
    // is refused as busy, and the budget is whole again once they end.
    EchoService::maxBusy = 0;
    std::atomic<int> served{0}, busy{0};
    std::vector<std::thread> threads;
    // Two requests of 60,000 values need 120,000, above the budget of 100,000. The 300 ms of SLEEP
    // keep the first share taken while the others arrive.
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            try {
                client.request("ECHO_SVC", "1", "SLEEP", {300, QVariantList(60000)});
                ++served;
            } catch (const MwError& e) {
                if (e.code() == Busy)
                    ++busy;
            }
        });
    for (auto& t : threads)
        t.join();
    // How many are served depends on timing, so only bounds are checked, together with the rule
    // that each request was either served or told Busy.
    QVERIFY(served.load() >= 1);
    QCOMPARE(served.load() + busy.load(), 3);
    QVERIFY(busy.load() >= 1);
    QCOMPARE(EchoService::maxBusy.load(), 1);
    QCOMPARE(server->elementsAvailable(), qint64(100000));
    // 90,000 values would not fit if one share of 60,000 were still held.
    QCOMPARE(echo(client, QVariantList(90000)).toList().size(), 90000);
}

void TestTransport::requestSentInPiecesIsServed()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("raw frames travel over TCP only");
    // The server reads the pieces as they come, and serves others meanwhile.
    FrameChannel raw(TcpStream::connectTo("127.0.0.1", server->port(), 3000), 1 << 20);
    raw.handshakeAsClient(deriveMasterKey("vomp"), 3000);
    QByteArray noise(8000, Qt::Uninitialized);   // does not compress: the frame stays large
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QByteArray frame = raw.sealFrame(encodeRequest(Request{"ECHO_SVC", "1", "ECHO", client.sessionToken(), {noise}}));
    // These are end positions, not lengths. The pieces are 1, 10, 1 and 2988 bytes, then the rest:
    // they stop inside the length field, one byte short of the header's end, at its end, and
    // inside the body.
    const QList<qsizetype> cuts{1, 11, 12, 3000, frame.size()};
    qsizetype sent = 0;
    for (const qsizetype cut : cuts) {
        raw.stream().writeAll(frame.constData() + sent, size_t(cut - sent), 3000);
        sent = cut;
        // Goes over the pool's own connection while the raw one is half-way through a frame, so a
        // reader blocked on that frame would show here.
        QCOMPARE(echo(client, int(cut)), QVariant(int(cut)));
    }
    QCOMPARE(decodeReply(raw.receive(3000, 3000)).value.toList().value(0), QVariant(noise));
}

void TestTransport::greetingOnlySocketsNeitherStopALogonNorStay()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("sockets only");
    restartWith([](ServerOptions& so) {
        so.idleBeforeLogonMs = 1500;
        so.maxConnectionsBeforeLogon = 50;
    });
    // A thousand client sockets stay open in this process beside the server's own ends, which a
    // common limit of 1024 would not allow.
    DescriptorLimit limit(4096);
    const int threadsBefore = threadCount();
    // 6 bytes of protocol name and 24 of nonce complete the greeting; the handshake then stops
    // there.
    QByteArray greeting = QByteArrayLiteral("ORVMW1") + QByteArray(24, 'n');
    std::vector<TcpStream> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(TcpStream::connectTo("127.0.0.1", server->port(), 3000));
        idle.back().writeAll(greeting.constData(), size_t(greeting.size()), 3000);
    }
    // A real client logs on and is served while they wait; they hold no thread.
    ClientConnectionPool fresh(optionsFor(*server));
    SimpleClient c(&fresh);
    c.setSessionToken(c.request("ECHO_SVC", "1", "LOGIN", {"real"}).toByteArray());
    QCOMPARE(echo(c, 11), QVariant(11));
    QVERIFY(server->connectionsBeforeLogon() > 0);
    QVERIFY(server->connectionsBeforeLogon() <= 50);
    // Four extra threads are tolerated for a thousand sockets; a thread for each connection would
    // go far beyond that.
    QVERIFY2(threadCount() <= threadsBefore + 4, qPrintable(QString::number(threadCount())));
    // The oldest made room for the newer ones; the last ones go at their idle time-out.
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionsBeforeLogon(), 0, 5000);
    // closedByPeer() first reads off whatever the server had sent, so only the end of the
    // connection counts.
    for (TcpStream& s : idle)
        QVERIFY(closedByPeer(s, 1000));
    QCOMPARE(echo(c, 12), QVariant(12));
}

void TestTransport::idleLoggedOnConnectionsCloseAndClientsReconnect()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("idle time-outs are of sockets");
    restartWith([](ServerOptions& so) { so.idleMs = 300; });
    QCOMPARE(echo(client, 1), QVariant(1));
    QVERIFY(server->connectionCount() >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, 3000);
    QCOMPARE(echo(client, 2), QVariant(2));   // the pooled connection is made again
}

void TestTransport::workersAreBounded()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("local requests run in the caller's thread");
    restartWith([](ServerOptions& so) { so.maxWorkers = 2; });
    ClientOptions o = optionsFor(*server);
    // More connections than workers, so the limit that shows is the server's and not the pool's.
    o.maxConnections = 6;
    ClientConnectionPool wide(o);
    SimpleClient c(&wide);
    c.setSessionToken(client.sessionToken());
    EchoService::maxBusy = 0;
    std::atomic<int> served{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&] {
            if (c.request("ECHO_SVC", "1", "SLEEP", {150}).toList().value(0).toInt() == 150)
                ++served;
        });
    for (auto& t : threads)
        t.join();
    QCOMPARE(served.load(), 6);
    // Exactly 2: more would break the limit, fewer would mean that the second worker was never
    // used alongside the first. The six calls of 150 ms then take at least 450 ms.
    QCOMPARE(EchoService::maxBusy.load(), 2);
}

void TestTransport::connectionReturnsToItsIdleWorker()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("local requests run in the caller's thread");
    restartWith([](ServerOptions& so) { so.maxWorkers = 8; });
    QSet<qulonglong> threads;
    for (int i = 0; i < 12; ++i) {
        threads.insert(client.request("ECHO_SVC", "1", "THREAD", {}).toULongLong());
        QThread::msleep(15);   // past the worker's wait for a next request: back through the poller
    }
    // Twelve calls with a pause after each must all name the same thread, although up to eight
    // workers are allowed.
    QCOMPARE(threads.size(), 1);
}

void TestTransport::listenerPausesWhenDescriptorsRunOut()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("sockets only");
    DescriptorLimit limit(4096);
    // Lives longer than the inner block, so the sockets stay open during the measurement and are
    // dropped only once the wider limit is back.
    std::vector<TcpStream> held;
    {
        // A limit just above what is open now: connecting soon runs the server out too.
        int open = 0;
        // F_GETFD fails on a number that is not open, so this counts the descriptors in use.
        for (int fd = 0; fd < 4096; ++fd)
            if (fcntl(fd, F_GETFD) != -1)
                ++open;
        // Client and server ends both come out of these 40 or so free descriptors, so accepted
        // connections use them up two at a time.
        DescriptorLimit tight(rlim_t(open + 40));
        try {
            for (int i = 0; i < 200; ++i)
                held.push_back(TcpStream::connectTo("127.0.0.1", server->port(), 1000));
        } catch (const MwError&) {
        }
        // Fewer than 200 means that an error ended the loop, so the shortage was really reached.
        QVERIFY(held.size() < 200);
        const double before = cpuSeconds();
        QTest::qWait(1000);
        const double spent = cpuSeconds() - before;
        // A listener that kept waking for a connection it cannot accept would burn close to a full
        // second here; a paused one stays far below 0.3 s.
        QVERIFY2(spent < 0.3, qPrintable(QStringLiteral("%1 s of CPU in 1 s").arg(spent)));
    }
    held.clear();
    // A new pool needs a new connection, so this logon succeeds only if the listener has started
    // accepting again.
    ClientConnectionPool fresh(optionsFor(*server));
    SimpleClient c(&fresh);
    c.setSessionToken(c.request("ECHO_SVC", "1", "LOGIN", {"after"}).toByteArray());
    QCOMPARE(echo(c, 13), QVariant(13));
}

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
