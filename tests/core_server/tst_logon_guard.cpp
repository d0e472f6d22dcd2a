// Logon under attack, through the real query service: repeated failures slow down, by account
// and by address, parallel guesses at one account take turns, an unknown user costs what a
// wrong password costs, the hashing holds no database connection, and a session ends when it
// idles, logs off, or its user is deleted or given a new password, never for a forged notice.

#include "core/server/LogonCheck.h"
#include "core/server/ServerSettings.h"
#include "core/server/SvMain.h"
#include "core/server/UserAdminService.h"

#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/LogonThrottle.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/SimpleClient.h"

#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using namespace orv::mw;

namespace {

/// A client of one server with a connection pool of its own.
struct Client {
    explicit Client(quint16 port)
    {
        ClientOptions o;
        o.port = port;
        o.masterKey = deriveMasterKey("vomp");
        o.connectTimeoutMs = 3000;
        o.requestTimeoutMs = 20000;
        pool = std::make_unique<ClientConnectionPool>(o);
        client.setPool(pool.get());
    }
    QVariant call(const QString& function, const QVariantList& args = {})
    {
        return client.request("ZOB_QUERY", "kbmMW_1.0", function, args);
    }
    /// 0 when the logon succeeded, else the error code; the client keeps the new session.
    int logon(const QString& unit, const QString& user, const QString& password)
    {
        return errorCode([&] {
            client.setSessionToken(call(query::Logon, {unit, user, password}).toList().value(0).toByteArray());
        });
    }
    /// 0 when the session still serves a statement, else the error code.
    int ping() { return errorCode([&] { call(query::Execute, {"select 1", QVariant()}); }); }
    static int errorCode(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const MwError& e) {
            return e.code();
        }
        return 0;
    }
    std::unique_ptr<ClientConnectionPool> pool;
    SimpleClient client;
};

qint64 msOf(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed();
}

qint64 median(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

class TestLogonGuard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { server.reset(); }

    void throttleDelays_data();
    void throttleDelays();
    void throttleWaitsFromTheLastFailureAndTakesTurns();
    void attemptsAtOneAccountRunTogetherWhileFailuresAreFree();
    void tenthWrongPasswordWaitsWithoutLockingOut();
    void ownLogonBetweenGuessesAtOtherNamesGainsNothing();
    void parallelGuessesAtOneAccountWaitTheirTurn();
    void hashingHoldsNoConnectionAndABusyServerSaysSo();
    void throttledLogonsHoldNoWorker();
    void unknownUserTakesAsLongAsAWrongPassword();
    void idleSessionEndsAndLogoffEndsItAtOnce();
    void deletedUserOrNewPasswordEndsTheSession();
    void longUserNamesAreNeitherEchoedNorRead();

private:
    /// A fresh server over the test database with these [middleware] settings.
    quint16 start(const QString& settings)
    {
        server = std::make_unique<TMainForm2>(db->writeSettingsFile(dir.filePath("o.conf"), settings));
        server->Start();
        return server->port();
    }

    std::unique_ptr<testsupport::TestDatabase> db;
    QTemporaryDir dir;
    std::unique_ptr<TMainForm2> server;
};

void TestLogonGuard::initTestCase()
{
    db = std::make_unique<testsupport::TestDatabase>("logon_guard");
    db->exec("INSERT INTO dmdv(ma_dv2, ten1, ten2) VALUES ('X01', 'Đơn vị một', 'Một');"
             "INSERT INTO users(userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES"
             " (1, 'X01', 'ADMIN', 'A', 'pw', 1), (2, 'X01', 'KETOAN', 'K', 'kt', 0), (3, 'X01', 'THUKHO', 'T', 'tk', 0);");
}

void TestLogonGuard::throttleDelays_data()
{
    // f failed from 10.0.0.1, s succeeded; after each, the wait of the same account from
    // elsewhere and of another account from the same address.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QList<int>>("accountWaits");
    QTest::addColumn<QList<int>>("addressWaits");
    QTest::newRow("free failures, then doubling up to the longest")
        << "ffffffff" << QList<int>{0, 0, 100, 200, 400, 500, 500, 500} << QList<int>{0, 0, 100, 200, 400, 500, 500, 500};
    QTest::newRow("a success clears its own account, not the address")
        << "ffffsf" << QList<int>{0, 0, 100, 200, 0, 0} << QList<int>{0, 0, 100, 200, 200, 400};
}

void TestLogonGuard::throttleDelays()
{
    QFETCH(QString, events);
    QFETCH(QList<int>, accountWaits);
    QFETCH(QList<int>, addressWaits);
    LogonThrottle t;
    t.setOptions({3, std::chrono::milliseconds(100), std::chrono::milliseconds(500), std::chrono::minutes(15)});
    const auto now = LogonThrottle::Clock::now();
    QList<int> account, address;
    for (QChar e : events) {
        if (e == 'f')
            t.failed("X01\nKETOAN", "10.0.0.1", now);
        else
            t.succeeded("X01\nKETOAN");
        account << int(t.delayBefore("X01\nKETOAN", "10.0.0.2", now).count());
        address << int(t.delayBefore("X01\nOTHER", "10.0.0.1", now).count());
    }
    QCOMPARE(account, accountWaits);
    QCOMPARE(address, addressWaits);
    QCOMPARE(t.delayBefore("X01\nOTHER", "10.0.0.9", now).count(), qint64(0));
}

void TestLogonGuard::throttleWaitsFromTheLastFailureAndTakesTurns()
{
    using std::chrono::milliseconds;
    LogonThrottle t;
    t.setOptions({1, milliseconds(100), milliseconds(100), std::chrono::minutes(15)});
    const auto start = LogonThrottle::Clock::now();
    LogonThrottle::Turn first, second;
    QCOMPARE(t.admit("A", "10.0.0.1", first, start).count(), qint64(0));
    // While one attempt at an account is checked, the next asks again shortly, from anywhere.
    QCOMPARE(t.admit("A", "10.0.0.2", second, start), LogonThrottle::TurnPoll);
    QCOMPARE(t.admit("B", "10.0.0.2", second, start).count(), qint64(0));
    second = LogonThrottle::Turn();   // ended without a verdict: counts nothing
    first.failed(start);
    // The wait runs from the failure, however long the attempt waited before.
    QCOMPARE(t.admit("A", "10.0.0.2", second, start + milliseconds(30)).count(), qint64(70));
    QCOMPARE(t.admit("B", "10.0.0.1", second, start + milliseconds(60)).count(), qint64(40));
    QCOMPARE(t.admit("B", "10.0.0.2", second, start).count(), qint64(0));
    second.succeeded();
    QCOMPARE(t.admit("A", "10.0.0.2", second, start + milliseconds(100)).count(), qint64(0));
}

void TestLogonGuard::attemptsAtOneAccountRunTogetherWhileFailuresAreFree()
{
    using std::chrono::milliseconds;
    LogonThrottle t;
    t.setOptions({3, milliseconds(100), milliseconds(100), std::chrono::minutes(15)});
    const auto now = LogonThrottle::Clock::now();
    // As many attempts at once as the account has failures free: each may be a guess.
    std::vector<LogonThrottle::Turn> turns(4);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(t.admit("A", "10.0.0.1", turns[size_t(i)], now).count(), qint64(0));
    QCOMPARE(t.admit("A", "10.0.0.2", turns[3], now), LogonThrottle::TurnPoll);
    // Logons that succeed leave the free ones free.
    turns[0].succeeded();
    turns[1].succeeded();
    QCOMPARE(t.admit("A", "10.0.0.2", turns[0], now).count(), qint64(0));
    QCOMPARE(t.admit("A", "10.0.0.2", turns[1], now).count(), qint64(0));
    // A failure takes one of them away.
    turns[2].failed(now);
    QCOMPARE(t.admit("A", "10.0.0.3", turns[2], now), LogonThrottle::TurnPoll);
    turns[0].succeeded();
    QCOMPARE(t.admit("A", "10.0.0.3", turns[2], now).count(), qint64(0));
}

void TestLogonGuard::tenthWrongPasswordWaitsWithoutLockingOut()
{
    Client c(start("logon_free_failures=9\nlogon_delay_ms=3000\nlogon_delay_max_ms=3000\n"));
    for (int i = 0; i < 9; ++i)
        QCOMPARE(c.logon("X01", "KETOAN", "sai"), int(LogonWrongPassword));
    const qint64 tenth = msOf([&] { QCOMPARE(c.logon("X01", "KETOAN", "sai"), int(LogonWrongPassword)); });
    QVERIFY2(tenth >= 3000, qPrintable(QString::number(tenth)));
    // The real user still gets in, after the wait.
    QVERIFY(msOf([&] { QCOMPARE(c.logon("X01", "KETOAN", "kt"), 0); }) >= 3000);
    QCOMPARE(c.ping(), 0);
}

void TestLogonGuard::ownLogonBetweenGuessesAtOtherNamesGainsNothing()
{
    // Three free guesses over three names, then the guesser's own logon: the address goes on
    // counting, so each further guess waits 1.5 s after the one before, whatever the name.
    Client c(start("logon_free_failures=3\nlogon_delay_ms=1500\nlogon_delay_max_ms=1500\n"));
    QCOMPARE(c.logon("X01", "ADMIN", "sai"), int(LogonWrongPassword));
    QCOMPARE(c.logon("X01", "THUKHO", "sai"), int(LogonWrongPassword));
    QCOMPARE(c.logon("X01", "NOBODY", "sai"), int(LogonUnknownUser));
    QCOMPARE(c.logon("X01", "KETOAN", "kt"), 0);
    const qint64 took = msOf([&] {
        QCOMPARE(c.logon("X01", "ADMIN", "sai2"), int(LogonWrongPassword));
        QCOMPARE(c.logon("X01", "THUKHO", "sai2"), int(LogonWrongPassword));
        QCOMPARE(c.logon("X01", "NOBODY", "sai2"), int(LogonUnknownUser));
    });
    QVERIFY2(took >= 3000, qPrintable(QString::number(took)));
}

void TestLogonGuard::parallelGuessesAtOneAccountWaitTheirTurn()
{
    // Eight guesses at once: two free, then one at a time, each 600 ms after the one before
    // was counted.
    const quint16 port = start("logon_free_failures=2\nlogon_delay_ms=600\nlogon_delay_max_ms=600\n");
    constexpr int Guesses = 8;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < Guesses; ++i)
        clients.push_back(std::make_unique<Client>(port));
    std::vector<int> codes(Guesses, -1);
    std::vector<qint64> doneAt(Guesses, 0);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    for (int i = 0; i < Guesses; ++i)
        threads.emplace_back([&, i] {
            codes[size_t(i)] = clients[size_t(i)]->logon("X01", "ADMIN", QStringLiteral("sai%1").arg(i));
            doneAt[size_t(i)] = clock.elapsed();
        });
    for (auto& t : threads)
        t.join();
    for (int code : codes)
        QCOMPARE(code, int(LogonWrongPassword));
    std::sort(doneAt.begin(), doneAt.end());
    for (int k = 2; k < Guesses; ++k)   // a few ms of leeway for the replies' travel
        QVERIFY2(doneAt[size_t(k)] - doneAt[size_t(k - 1)] >= 580,
                 qPrintable(QString("guess %1 came %2 ms after the one before").arg(k).arg(doneAt[size_t(k)] - doneAt[size_t(k - 1)])));
}

void TestLogonGuard::hashingHoldsNoConnectionAndABusyServerSaysSo()
{
    // One owner connection for eight logons at once, each waiting at most a second for it: a
    // check that held it through its hashes (a few hundred milliseconds each) would leave the
    // later ones without.
    const orv::server::ServerSettings settings = orv::server::ServerSettings::load(db->writeSettingsFile(dir.filePath("o.conf")));
    orv::server::PgConnectionPool pool(settings.ownerConninfo(), 1, 1000);
    { orv::server::PgLease made = pool.acquire(); }
    orv::server::ColumnCatalog catalog;
    constexpr int Logons = 8;
    std::vector<QString> refusals(Logons);
    std::vector<std::thread> threads;
    for (int i = 0; i < Logons; ++i)
        threads.emplace_back([&, i] {
            try {
                orv::server::LogonCheck(pool, catalog).check("X01", "ADMIN", "pw");
            } catch (const std::exception& e) {
                refusals[size_t(i)] = QString::fromUtf8(e.what());
            }
        });
    for (auto& t : threads)
        t.join();
    for (const QString& refusal : refusals)
        QCOMPARE(refusal, QString());

    // With the connection taken, the logon says in Vietnamese what it waited for.
    orv::server::PgLease taken = pool.acquire();
    try {
        orv::server::LogonCheck(pool, catalog).check("X01", "ADMIN", "pw");
        QFAIL("a logon went through without a connection");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(LogonServerBusy));
        QCOMPARE(e.message(), QString("Máy chủ đang bận: chờ 1000 ms vẫn chưa có kết nối cơ sở dữ liệu rảnh. "
                                      "Xin đăng nhập lại sau giây lát."));
    }
}

void TestLogonGuard::throttledLogonsHoldNoWorker()
{
    // Two workers and eight logons waiting their 3 s: a worker that slept through the wait
    // would leave the logged-on user's statement queued behind them.
    const quint16 port = start("max_workers=2\nlogon_free_failures=1\nlogon_delay_ms=3000\nlogon_delay_max_ms=3000\n");
    Client served(port);
    QCOMPARE(served.logon("X01", "KETOAN", "kt"), 0);
    QCOMPARE(served.ping(), 0);
    QCOMPARE(Client(port).logon("X01", "THUKHO", "sai"), int(LogonWrongPassword));   // the address is throttled now

    constexpr int Throttled = 8;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<int> codes(Throttled, -1);
    std::vector<qint64> took(Throttled, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < Throttled; ++i)
        clients.push_back(std::make_unique<Client>(port));
    for (int i = 0; i < Throttled; ++i)
        threads.emplace_back([&, i] {
            took[size_t(i)] = msOf([&] { codes[size_t(i)] = clients[size_t(i)]->logon("X01", QStringLiteral("KHACH%1").arg(i), "sai"); });
        });
    const auto joinAll = qScopeGuard([&] { for (auto& t : threads) t.join(); });
    QTest::qWait(500);
    const qint64 ping = msOf([&] { QCOMPARE(served.ping(), 0); });
    QVERIFY2(ping < 2000, qPrintable(QString::number(ping)));
    for (auto& t : threads)
        t.join();
    threads.clear();
    // The wait runs from the address's failure, a few milliseconds before the threads start.
    for (int i = 0; i < Throttled; ++i) {
        QCOMPARE(codes[size_t(i)], int(LogonUnknownUser));
        QVERIFY2(took[size_t(i)] >= 2900, qPrintable(QString::number(took[size_t(i)])));
    }
}

void TestLogonGuard::unknownUserTakesAsLongAsAWrongPassword()
{
    Client c(start("logon_free_failures=1000\n"));
    QCOMPARE(c.logon("X01", "ADMIN", "pw"), 0);  // the clear password is now a hash
    db->exec("UPDATE users SET userpass = 'clear' WHERE userid = 3");
    const auto restore = qScopeGuard([&] { db->exec("UPDATE users SET userpass = 'tk' WHERE userid = 3"); });
    QList<qint64> wrong, unknownUser, unknownUnit, clearStored;
    for (int i = 0; i < 7; ++i) {
        wrong << msOf([&] { QCOMPARE(c.logon("X01", "ADMIN", "sai"), int(LogonWrongPassword)); });
        unknownUser << msOf([&] { QCOMPARE(c.logon("X01", "NOBODY", "sai"), int(LogonUnknownUser)); });
        unknownUnit << msOf([&] { QCOMPARE(c.logon("X99", "ADMIN", "sai"), int(LogonUnknownOrganisation)); });
        clearStored << msOf([&] { QCOMPARE(c.logon("X01", "THUKHO", "sai"), int(LogonWrongPassword)); });
    }
    // Without the stand-in hash, a refusal of an unknown name took a millisecond against
    // tens for a wrong password; a busy machine spreads both, so the bound is loose.
    const qint64 reference = median(wrong);
    QVERIFY(reference >= 5);
    for (const auto& [name, times] : {std::pair{"unknown user", unknownUser}, std::pair{"unknown unit", unknownUnit},
                                      std::pair{"clear stored value", clearStored}}) {
        const qint64 m = median(times);
        QVERIFY2(m * 2 >= reference && m <= reference * 2,
                 qPrintable(QString("%1: %2 ms against %3 ms").arg(name).arg(m).arg(reference)));
    }
}

void TestLogonGuard::idleSessionEndsAndLogoffEndsItAtOnce()
{
    // Two seconds of idle time leave a loaded machine room between the busy client's requests.
    const quint16 port = start("session_idle_seconds=2\n");
    Client idle(port), busy(port);
    QCOMPARE(idle.logon("X01", "ADMIN", "pw"), 0);
    QCOMPARE(busy.logon("X01", "KETOAN", "kt"), 0);
    for (int i = 0; i < 8; ++i) {  // used every 400 ms: stays
        QTest::qWait(400);
        QCOMPARE(busy.ping(), 0);
    }
    QCOMPARE(idle.ping(), int(NotLoggedOn));  // over 3 s without a request
    // Logged off while still fresh: a logon (seconds of hashing on a busy machine) comes after.
    busy.call(query::Logoff);
    QCOMPARE(busy.ping(), int(NotLoggedOn));
    QCOMPARE(idle.logon("X01", "ADMIN", "pw"), 0);
    QCOMPARE(idle.ping(), 0);
}

void TestLogonGuard::deletedUserOrNewPasswordEndsTheSession()
{
    const quint16 port = start({});
    Client admin(port), clerk(port), clerkElsewhere(port), storekeeper(port);
    QCOMPARE(admin.logon("X01", "ADMIN", "pw"), 0);
    QCOMPARE(clerk.logon("X01", "KETOAN", "kt"), 0);   // rehashes the clear value: nothing ends
    QCOMPARE(clerkElsewhere.logon("X01", "KETOAN", "kt"), 0);
    QCOMPARE(storekeeper.logon("X01", "THUKHO", "tk"), 0);
    QTest::qWait(300);
    QCOMPARE(clerk.ping(), 0);
    // Any client may send the user table's notice: what it says ends nothing.
    for (const char* payload : {"1", "3", "1 ", "3 0"})
        clerk.call(query::Execute, {QStringLiteral("SELECT pg_notify('orvakez_users', '%1')").arg(payload), QVariant()});

    // The clerk changes his own password: his other session ends, this one goes on.
    clerk.call(orv::server::UserAdminService::SetPassword, {2, "moi"});
    QTRY_COMPARE(clerkElsewhere.ping(), int(NotLoggedOn));
    QCOMPARE(clerk.ping(), 0);
    QCOMPARE(storekeeper.ping(), 0);   // the notices sent before were seen by now
    // The administrator gives him another: every session of his ends, the administrator's not.
    admin.call(orv::server::UserAdminService::SetPassword, {2, "khac"});
    QTRY_COMPARE(clerk.ping(), int(NotLoggedOn));
    QCOMPARE(admin.ping(), 0);

    // A deleted user's session is refused, whoever deleted the row.
    db->exec("DELETE FROM users WHERE userid = 3");
    QTRY_COMPARE(storekeeper.ping(), int(NotLoggedOn));
    QCOMPARE(storekeeper.logon("X01", "THUKHO", "tk"), int(LogonUnknownUser));
    QCOMPARE(admin.ping(), 0);
}

void TestLogonGuard::longUserNamesAreNeitherEchoedNorRead()
{
    Client c(start({}));
    try {
        c.call(query::Logon, {"X01", QString(5000, QLatin1Char('A')), "pw"});
        QFAIL("a 5,000-character user was accepted");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(LogonUnknownUser));
        QVERIFY2(e.message().size() < 60, qPrintable(e.message().left(80)));
    }
    // Before logon a frame is a few kilobytes at most: a huge name is not even read.
    try {
        c.call(query::Logon, {"X01", QString(1 << 20, QLatin1Char('A')), "pw"});
        QFAIL("a 1 MB logon was read");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(ConnectionFailed));
    }
    QCOMPARE(c.logon("X01", "ADMIN", "pw"), 0);
}

QTEST_GUILESS_MAIN(TestLogonGuard)
#include "tst_logon_guard.moc"
