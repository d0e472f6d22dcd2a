// Throughput and load time of the query service against libpq used directly.
//
//   scripts/pg start && build-mw/bench/bench_middleware [seconds]
//
// (a) 8 client threads for `seconds` (default 10): one request of three parameterised
//     selects of 20 rows each, through MULTI_QUERYZDBC into memory tables (each thread a
//     workstation with its own pool of 5), against the same statements through libpq (one
//     connection per thread, one transaction per request) into the same tables.
// (c) (a) over the rows of one unit read by a session of the unit above it, with the unit
//     rules (row-level security bound to the session) and without them, on one server and the
//     same pooled connections: 6 pairs of rounds of seconds / 2 each, the two cases in turn
//     (the order swapped from pair to pair), so that a change in the machine's load falls on
//     both alike. The ratio is the median of the pairs' throughput ratios, with their spread;
//     beside it the CPU time per request of the workstations' threads, of the server's threads
//     and of the PostgreSQL backends serving the service (from /proc/<pid>/schedstat), and
//     how often the service bound a pooled connection to a session during the rounds.
//     `--only c` runs (c) alone: build-mw/bench/bench_middleware 10 --only c (and `--only b`,
//     `--only ab`... the parts named)
// (b) 100,000 rows of 30 columns into one memory table, through MULTI_QUERYZDBC and through
//     libpq: time (best of 3, or of ORV_BENCH_RUNS) and peak resident memory, each case in a
//     process of its own.
//     ORV_BENCH_STAGES=1 also prints, for the middleware case, the time of the request, of
//     decoding the row set and of loading the table.
// (a) and (b) run the service twice: over TCP (the sealed path of a remote workstation) and
// over the in-process link of a workstation in local mode.
// (a) and (b) also give the CPU time of the measuring process per request (per load for b):
// for libpq the client's, for the service its client and server threads together (the
// database's own processes count in neither). It is steadier than a rate on a busy machine.

#include "core/server/PgConnection.h"
#include "core/server/PgTypes.h"
#include "core/server/ServerSettings.h"
#include "core/server/SvMain.h"
#include "framework/client/MyMultiQueryClient.h"
#include "framework/client/MykbmMemTable.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"

#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

constexpr int Threads = 8;
constexpr int Groups = 200;
constexpr int BigRows = 100000;

const QStringList SmallSql = {
    "select id, grp, ten, gia, ngay from bm_small where grp = :pgrp order by id",
    "select id, grp, ten, gia, ngay from bm_small where grp = :pgrp and gia >= :pgia order by id desc",
    "select id, grp, ten, gia, ngay from bm_small where grp = :pgrp and ngay <= :pngay order by ten",
};
const QString BigSql = "select * from bm_big order by id";

void createData(const testsupport::TestDatabase& db)
{
    QString big = "CREATE TABLE bm_big (id bigint PRIMARY KEY";
    QString fill = "INSERT INTO bm_big SELECT g";
    for (int i = 1; i <= 10; ++i) { big += QString(", t%1 varchar(40)").arg(i); fill += QString(", 'Tên tài sản ' || g || '/%1'").arg(i); }
    for (int i = 1; i <= 8; ++i) { big += QString(", n%1 numeric(18,2)").arg(i); fill += QString(", g * %1.25").arg(i); }
    for (int i = 1; i <= 5; ++i) { big += QString(", i%1 integer").arg(i); fill += QString(", g % %1").arg(i * 97); }
    for (int i = 1; i <= 3; ++i) { big += QString(", d%1 date").arg(i); fill += QString(", date '2020-01-01' + (g % %1)").arg(i * 300); }
    big += ", b1 boolean, b2 boolean, ts timestamp)";
    fill += ", g % 2 = 0, g % 3 = 0, timestamp '2024-01-01 08:00' + g * interval '1 minute' FROM generate_series(1, 100000) g";
    db.exec("CREATE TABLE bm_small (id bigint PRIMARY KEY, grp integer NOT NULL, ten varchar(100), gia numeric(18,2), ngay date);"
            "CREATE INDEX bm_small_grp ON bm_small (grp);"
            "INSERT INTO bm_small SELECT g, g % 200, 'Tài sản số ' || g, g * 1000.5, date '2024-01-01' + (g % 365)"
            " FROM generate_series(1, 4000) g;" +
            big + ";" + fill + ";GRANT SELECT ON bm_small, bm_big TO orvakez_app; ANALYZE bm_small; ANALYZE bm_big;");
    // The same rows as rows of one unit, once under the unit rules and once without them.
    db.exec("INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('BM00', NULL), ('BM01', 'BM00'), ('BM02', 'BM00');"
            "CREATE TABLE bm_unit_open (ma_dv2 varchar(20) NOT NULL, LIKE bm_small INCLUDING ALL);"
            "INSERT INTO bm_unit_open SELECT 'BM01', * FROM bm_small;"
            "CREATE TABLE bm_unit (LIKE bm_unit_open INCLUDING ALL);"
            "INSERT INTO bm_unit SELECT * FROM bm_unit_open;"
            "SELECT orv_isolate_unit_rows('bm_unit');"
            "GRANT SELECT ON bm_unit, bm_unit_open TO orvakez_app; ANALYZE bm_unit; ANALYZE bm_unit_open;");
}

/// The small statements over `table` in place of bm_small.
QStringList smallSqlOver(const QString& table)
{
    QStringList out;
    for (const QString& sql : SmallSql)
        out.append(QString(sql).replace("bm_small", table));
    return out;
}

/// Runs `sql` once through libpq in its own transaction and loads `table`.
void directLoad(orv::server::PgConnection& conn, orv::server::ColumnCatalog& catalog, const QStringList& sql,
                const std::vector<orv::server::BoundParams>& params, std::vector<TZkKbmMemTable*> tables)
{
    conn.begin();
    for (size_t i = 0; i < tables.size(); ++i) {
        const orv::server::PgResult r = conn.execParams(sql[int(i)].toUtf8(), params[i]);
        const orv::data::RowSet rows = orv::server::toRowSet(conn, r, catalog);
        tables[i]->close();
        tables[i]->loadRowSet(rows);
    }
    conn.commit();
}

std::vector<orv::server::BoundParams> smallDirectParams(int grp)
{
    std::vector<orv::server::BoundParams> p(3);
    for (auto& b : p) b.add(QByteArray::number(grp), orv::server::oid::Int4);
    p[1].add("1000", orv::server::oid::Numeric);
    p[2].add("2024-10-01", orv::server::oid::Date);
    return p;
}

QString positional(QString s)
{
    return s.replace(":pgrp", "$1").replace(":pgia", "$2").replace(":pngay", "$2");
}

struct Figures { double rps = 0, p50 = 0, p99 = 0, cpuUs = 0; };

/// CPU time of every thread of this process so far (user and system), in microseconds.
double processCpuUs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

Figures runThreads(int seconds, const std::function<std::function<void(int)>()>& makeWorker)
{
    std::atomic<bool> stop{false};
    std::vector<std::vector<double>> latencies(Threads);
    std::vector<std::thread> threads;
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = processCpuUs();
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            auto work = makeWorker();
            QElapsedTimer timer;
            while (!stop.load()) {
                timer.start();
                work(int(QRandomGenerator::global()->bounded(Groups)));
                latencies[size_t(t)].push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop = true;
    for (auto& th : threads) th.join();
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    const double cpuUs = processCpuUs() - cpuStart;
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    Figures f;
    f.rps = double(all.size()) / elapsed;
    f.cpuUs = cpuUs / double(all.size());
    f.p50 = all[all.size() / 2];
    f.p99 = all[std::min(all.size() - 1, size_t(double(all.size()) * 0.99))];
    return f;
}

/// Loads per case of (b): 3, or ORV_BENCH_RUNS (more, to profile one case).
int loadRuns()
{
    const int n = qEnvironmentVariableIntValue("ORV_BENCH_RUNS");
    return n > 0 ? n : 3;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

orv::mw::ClientOptions clientOptions(quint16 port)
{
    orv::mw::ClientOptions o;
    o.port = port;
    o.masterKey = orv::mw::deriveMasterKey("vomp");
    o.requestTimeoutMs = 120000;
    return o;
}

// ---- (c) the cost of the unit rules ------------------------------------------------------

constexpr int UnitRulePairs = 6;

/// A process's time on the CPU so far in nanoseconds, from the scheduler's own count (finer than
/// the clock ticks of /proc/<pid>/stat); -1 once the process has gone.
qint64 processOnCpuNs(int pid)
{
    QFile f(QString("/proc/%1/schedstat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const qint64 ns = f.readLine().split(' ').value(0).toLongLong(&ok);
    return ok ? ns : -1;
}

double threadCpuUs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

/// The backends of the bench's database other than the probe's own: the service's pooled
/// connections. Readable only where the cluster runs on this machine under a user whose
/// /proc entries this process may read.
std::vector<int> serviceBackends(orv::server::PgConnection& probe)
{
    const orv::server::PgResult r = probe.exec(
        "SELECT pid FROM pg_stat_activity WHERE datname = current_database()"
        " AND backend_type = 'client backend' AND pid <> pg_backend_pid() ORDER BY pid");
    std::vector<int> pids;
    for (int i = 0; i < r.rows(); ++i) pids.push_back(r.text(i, 0).toInt());
    return pids;
}

/// One workstation of (c): its own pool, client session and multi-query client, and a set of
/// tables for each case, so that both cases run over the same connections.
struct UnitWorkstation {
    orv::mw::ClientConnectionPool pool;
    orv::mw::SimpleClient client{&pool};
    orv::mw::StreamFormat format;
    TZkMultiQueryClient mq;
    std::array<std::vector<std::unique_ptr<TZkKbmMemTable>>, 2> tables;

    UnitWorkstation(TMainForm2& server, const std::array<QStringList, 2>& sql) : pool(clientOptions(server.port()))
    {
        // A session of BM00 reads the rows of BM01, the unit below it, as a consolidation does.
        client.setSessionToken(server.server().sessions().open({{"unit", "BM00"}, {"userId", 1}}));
        mq.DbServer = TDbServer::sZDBC;
        mq.TransportStreamFormat = &format;
        mq.Client = &client;
        mq.ConnectionPool = &pool;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 3; ++i) {
                tables[c].push_back(std::make_unique<TZkKbmMemTable>());
                tables[c].back()->setSQL({sql[c][i]});
            }
    }

    void request(int which, int grp)
    {
        auto& t = tables[size_t(which)];
        for (auto& table : t) table->Params().param("pgrp").setAsInteger(grp);
        t[1]->Params().param("pgia").setAsCurrency(orv::data::Currency::fromUnits(1000));
        t[2]->Params().param("pngay").setAsDate(QDate(2024, 10, 1));
        mq.GetMultiQueryData({t[0].get(), t[1].get(), t[2].get()});
        if (t[0]->recordCount() != 20) throw std::runtime_error("a unit's select read the wrong rows");
    }
};

/// Runs the two cases of (c) in rounds on one server: 8 threads, each a workstation that lives
/// through every round, so that no round pays for connecting. Prints "key=value" lines.
int unitRulesChild(TMainForm2& server, const orv::server::ServerSettings& settings, int roundSeconds)
{
    enum Phase { Idle = -1, Open = 0, Isolated = 1, Quit = 2 };
    const std::array<QStringList, 2> sql{smallSqlOver("bm_unit_open"), smallSqlOver("bm_unit")};
    std::atomic<int> phase{Idle}, active{0}, ready{0};
    std::atomic<long> done{0};
    std::atomic<bool> failed{false};
    std::vector<clockid_t> clocks(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            pthread_getcpuclockid(pthread_self(), &clocks[size_t(t)]);
            try {
                UnitWorkstation ws(server, sql);
                ++ready;
                for (;;) {
                    const int p = phase.load();
                    if (p == Quit) break;
                    if (p == Idle) {
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        continue;
                    }
                    // A request counts in a round only when it started inside it; the round
                    // ends once every request under way has finished.
                    ++active;
                    if (phase.load() == p) {
                        ws.request(p, int(QRandomGenerator::global()->bounded(Groups)));
                        ++done;
                    }
                    --active;
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "c: %s\n", e.what());
                failed = true;
                ++ready;
            }
        });
    while (ready.load() < Threads) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    orv::server::PgConnection probe(settings.appConninfo());
    clockid_t controllerClock{};
    pthread_getcpuclockid(pthread_self(), &controllerClock);
    const auto clientUs = [&] {
        double sum = 0;
        for (clockid_t c : clocks) sum += threadCpuUs(c);
        return sum;
    };
    int backendChanges = 0, backendCount = 0;
    // Binds of a pooled connection to a session and requests, per case, over the measured rounds.
    std::array<quint64, 2> binds{}, requests{};
    const auto round = [&](int which, int seconds, int index) {
        const std::vector<int> pids = serviceBackends(probe);
        qint64 backend0 = 0;
        for (int pid : pids) backend0 += std::max<qint64>(0, processOnCpuNs(pid));
        const double process0 = processCpuUs(), client0 = clientUs(), controller0 = threadCpuUs(controllerClock);
        const quint64 binds0 = server.context().bindCount();
        done = 0;
        QElapsedTimer wall;
        wall.start();
        phase = which;
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        phase = Idle;
        while (active.load() > 0) std::this_thread::yield();
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        const double process = processCpuUs() - process0, client = clientUs() - client0;
        const double controller = threadCpuUs(controllerClock) - controller0;
        qint64 backend = -backend0;
        bool steady = true;
        for (int pid : pids) {
            const qint64 ns = processOnCpuNs(pid);
            steady = steady && ns >= 0;
            backend += std::max<qint64>(0, ns);
        }
        steady = steady && serviceBackends(probe) == pids;
        if (index < 0 || failed.load()) return;
        binds[size_t(which)] += server.context().bindCount() - binds0;
        requests[size_t(which)] += quint64(done.load());
        const double n = double(std::max(1L, done.load()));
        const char* name = which == Open ? "open" : "rules";
        std::printf("%s_rps_%d=%.1f\n", name, index, double(done.load()) / elapsed);
        std::printf("%s_client_us_%d=%.2f\n", name, index, client / n);
        std::printf("%s_server_us_%d=%.2f\n", name, index, (process - client - controller) / n);
        std::printf("%s_backend_us_%d=%.2f\n", name, index, double(backend) / 1e3 / n);
        backendChanges += steady ? 0 : 1;
        backendCount = int(pids.size());
    };
    // A short round of each first: the backends' plans and caches, the allocators' arenas.
    round(Open, 1, -1);
    round(Isolated, 1, -1);
    for (int pair = 0; pair < UnitRulePairs && !failed.load(); ++pair) {
        const int first = pair % 2 == 0 ? Open : Isolated;
        round(first, roundSeconds, pair);
        round(1 - first, roundSeconds, pair);
    }
    phase = Quit;
    for (auto& th : threads) th.join();
    if (failed.load()) return 1;
    std::printf("pairs=%d\nbackends=%d\nbackend_changes=%d\n", UnitRulePairs, backendCount, backendChanges);
    for (int c : {Open, Isolated})
        std::printf("%s_binds=%llu\n%s_requests=%llu\n", c == Open ? "open" : "rules", (unsigned long long)binds[size_t(c)],
                    c == Open ? "open" : "rules", (unsigned long long)requests[size_t(c)]);
    return 0;
}

/// One measurement in this process; prints "key=value" lines for the parent.
int child(const QString& which, const QString& conf, int seconds)
{
    const orv::server::ServerSettings settings = orv::server::ServerSettings::load(conf);
    if (which.endsWith("direct")) {
        if (which == "a-direct") {
            const QStringList sql{positional(SmallSql[0]), positional(SmallSql[1]), positional(SmallSql[2])};
            const Figures f = runThreads(seconds, [&] {
                auto conn = std::make_shared<orv::server::PgConnection>(settings.appConninfo());
                auto catalog = std::make_shared<orv::server::ColumnCatalog>();
                auto tables = std::make_shared<std::vector<std::unique_ptr<TZkKbmMemTable>>>();
                for (int i = 0; i < 3; ++i) tables->push_back(std::make_unique<TZkKbmMemTable>());
                return std::function<void(int)>([=](int grp) {
                    directLoad(*conn, *catalog, sql, smallDirectParams(grp), {(*tables)[0].get(), (*tables)[1].get(), (*tables)[2].get()});
                });
            });
            std::printf("rps=%.1f\np50=%.3f\np99=%.3f\ncpu_us=%.1f\n", f.rps, f.p50, f.p99, f.cpuUs);
        } else {
            orv::server::PgConnection conn(settings.appConninfo());
            orv::server::ColumnCatalog catalog;
            double best = 1e9;
            const double cpuStart = processCpuUs();
            for (int run = 0; run < loadRuns(); ++run) {
                TZkKbmMemTable table;
                QElapsedTimer t;
                t.start();
                directLoad(conn, catalog, {BigSql}, {orv::server::BoundParams()}, {&table});
                best = std::min(best, double(t.nsecsElapsed()) / 1e6);
                if (table.recordCount() != BigRows || table.fieldCount() != 30) return 2;
            }
            std::printf("ms=%.1f\npeak_kb=%ld\ncpu_ms=%.1f\n", best, peakKb(), (processCpuUs() - cpuStart) / 1e3 / loadRuns());
        }
        return 0;
    }

    TMainForm2 server(conf);
    server.Start();
    const bool local = which.endsWith("-local");
    const auto connectPool = [&](orv::mw::ClientConnectionPool& pool) {
        if (local)
            pool.setLocalServer(&server.server());
    };
    if (which == "c") {
        const int rc = unitRulesChild(server, settings, seconds);
        server.Stop();
        return rc;
    }
    if (which.startsWith("a-mw")) {
        const QStringList& sqlTexts = SmallSql;
        const QVariantMap session;
        const Figures f = runThreads(seconds, [&] {
            // Each thread is a workstation: its own pool, client session and tables.
            auto pool = std::make_shared<orv::mw::ClientConnectionPool>(clientOptions(server.port()));
            connectPool(*pool);
            auto client = std::make_shared<orv::mw::SimpleClient>(pool.get());
            client->setSessionToken(server.server().sessions().open(session));
            auto format = std::make_shared<orv::mw::StreamFormat>();
            auto mq = std::make_shared<TZkMultiQueryClient>();
            mq->DbServer = TDbServer::sZDBC;
            mq->TransportStreamFormat = format.get();
            mq->Client = client.get();
            mq->ConnectionPool = pool.get();
            auto tables = std::make_shared<std::vector<std::unique_ptr<TZkKbmMemTable>>>();
            for (int i = 0; i < 3; ++i) {
                tables->push_back(std::make_unique<TZkKbmMemTable>());
                tables->back()->setSQL({sqlTexts[i]});
            }
            // The worker owns everything the multi-query client points to.
            return std::function<void(int)>([pool, client, format, mq, tables](int grp) {
                for (auto& t : *tables) t->Params().param("pgrp").setAsInteger(grp);
                (*tables)[1]->Params().param("pgia").setAsCurrency(orv::data::Currency::fromUnits(1000));
                (*tables)[2]->Params().param("pngay").setAsDate(QDate(2024, 10, 1));
                mq->GetMultiQueryData({(*tables)[0].get(), (*tables)[1].get(), (*tables)[2].get()});
            });
        });
        std::printf("rps=%.1f\np50=%.3f\np99=%.3f\ncpu_us=%.1f\n", f.rps, f.p50, f.p99, f.cpuUs);
    } else {
        orv::mw::ClientConnectionPool pool(clientOptions(server.port()));
        connectPool(pool);
        orv::mw::SimpleClient client(&pool);
        client.setSessionToken(server.server().sessions().open({}));
        orv::mw::StreamFormat format;
        TZkMultiQueryClient mq;
        mq.DbServer = TDbServer::sZDBC;
        mq.TransportStreamFormat = &format;
        mq.Client = &client;
        mq.ConnectionPool = &pool;
        if (qEnvironmentVariableIsSet("ORV_BENCH_STAGES")) {
            for (int run = 0; run < 3; ++run) {
                QElapsedTimer t;
                t.start();
                const QVariant reply = client.request(orv::mw::query::ServiceName, orv::mw::query::ServiceVersion, orv::mw::query::MultiQuery,
                                                      {QVariant(QStringList{BigSql}), QVariant(QVariantList{QVariant()}), QVariant(QVariantList{0})});
                const double t1 = t.nsecsElapsed() / 1e6;
                const orv::data::RowSet rs = format.load(reply.toList()[0].toByteArray());
                const double t2 = t.nsecsElapsed() / 1e6;
                TZkKbmMemTable table;
                table.loadRowSet(rs);
                const double t3 = t.nsecsElapsed() / 1e6;
                std::fprintf(stderr, "request %.1f decode %.1f load %.1f bytes %lld\n", t1, t2 - t1, t3 - t2,
                             (long long)reply.toList()[0].toByteArray().size());
            }
        }
        double best = 1e9;
        const double cpuStart = processCpuUs();
        for (int run = 0; run < loadRuns(); ++run) {
            TZkKbmMemTable table;
            table.setSQL({BigSql});
            QElapsedTimer t;
            t.start();
            mq.GetMultiQueryData({&table});
            best = std::min(best, double(t.nsecsElapsed()) / 1e6);
            if (table.recordCount() != BigRows || table.fieldCount() != 30) return 2;
        }
        std::printf("ms=%.1f\npeak_kb=%ld\ncpu_ms=%.1f\n", best, peakKb(), (processCpuUs() - cpuStart) / 1e3 / loadRuns());
    }
    server.Stop();
    return 0;
}

QMap<QString, double> runChild(const QString& which, const QString& conf, int seconds)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {"--child", which, conf, QString::number(seconds)});
    p.waitForFinished(-1);
    QMap<QString, double> out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0) out.insert(QString::fromLatin1(line.left(eq)), line.mid(eq + 1).toDouble());
    }
    if (p.exitCode() != 0 || out.isEmpty()) {
        std::fprintf(stderr, "case %s failed (exit %d)\n", qPrintable(which), p.exitCode());
        std::exit(1);
    }
    return out;
}


double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double loadAverage()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

/// (c): the rounds of both cases in one child, each pair's figures, then the medians.
void measureUnitRules(const QString& conf, int seconds)
{
    const int roundSeconds = std::max(1, seconds / 2);
    const double loadBefore = loadAverage();
    const auto f = runChild("c", conf, roundSeconds);
    const int pairs = int(f["pairs"]);
    std::printf("(c) (a) over one unit's rows read by its superior unit, without and with the unit rules:\n"
                "    %d pairs of %d s rounds in turn, %d threads, one server, %d backends; load average %.1f before, %.1f after\n",
                pairs, roundSeconds, Threads, int(f["backends"]), loadBefore, loadAverage());
    std::printf("    pair   req/s without      with   ratio   CPU us/request, without / with:\n"
                "                                             client threads   server threads   backends\n");
    const QStringList parts{"rps", "client_us", "server_us", "backend_us"};
    QMap<QString, std::vector<double>> open, rules, ratio;
    for (int i = 0; i < pairs; ++i) {
        for (const QString& k : parts) {
            const double o = f[QString("open_%1_%2").arg(k).arg(i)], r = f[QString("rules_%1_%2").arg(k).arg(i)];
            open[k].push_back(o);
            rules[k].push_back(r);
            ratio[k].push_back(o > 0 ? r / o : 0);
        }
        std::printf("    %4d %15.1f %9.1f  %6.3f   %6.1f / %-6.1f   %6.1f / %-6.1f   %6.1f / %-6.1f\n", i + 1, open["rps"][size_t(i)],
                    rules["rps"][size_t(i)], ratio["rps"][size_t(i)], open["client_us"][size_t(i)], rules["client_us"][size_t(i)],
                    open["server_us"][size_t(i)], rules["server_us"][size_t(i)], open["backend_us"][size_t(i)], rules["backend_us"][size_t(i)]);
    }
    const auto& r = ratio["rps"];
    std::printf("    throughput ratio, median of the pairs: %.3f (aim >= 0.95); pairs from %.3f to %.3f\n", median(r),
                *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()));
    for (const auto& [key, name] : {std::pair{"client_us", "client threads"}, {"server_us", "server threads"}, {"backend_us", "backends"}})
        std::printf("    CPU per request, %-15s: %6.1f us without, %6.1f us with, median ratio of the pairs %.3f\n", name,
                    median(open[key]), median(rules[key]), median(ratio[key]));
    std::printf("    binds of a pooled connection to a session: %.0f in %.0f requests without, %.0f in %.0f with\n",
                f["open_binds"], f["open_requests"], f["rules_binds"], f["rules_requests"]);
    if (f["backend_changes"] > 0)
        std::printf("    the backends changed during %d rounds: their CPU there is not the whole\n", int(f["backend_changes"]));
}

void measureSmallRequests(const QString& conf, int seconds);
void measureLargeLoad(const QString& conf, int seconds);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args[1] == "--child") {
        try {
            return child(args[2], args[3], args[4].toInt());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), e.what());
            return 1;
        }
    }
    int seconds = 10;
    QString parts = "abc";
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--only" && i + 1 < args.size() && !args[i + 1].isEmpty() &&
            QString(args[i + 1]).remove(QRegularExpression("[abc]")).isEmpty()) {
            parts = args[++i];
        } else if (args[i].toInt() > 0) {
            seconds = args[i].toInt();
        } else {
            std::fprintf(stderr, "usage: bench_middleware [seconds] [--only a|b|c|ab|...]\n");
            return 2;
        }
    }
    testsupport::TestDatabase db("bench_middleware");
    createData(db);
    QTemporaryDir dir;
    const QString conf = db.writeSettingsFile(dir.filePath("bench.conf"));
    if (parts.contains('a'))
        measureSmallRequests(conf, seconds);
    if (parts.contains('c'))
        measureUnitRules(conf, seconds);
    if (parts.contains('b'))
        measureLargeLoad(conf, seconds);
    return 0;
}

namespace {

void measureSmallRequests(const QString& conf, int seconds)
{
    const auto aDirect = runChild("a-direct", conf, seconds);
    const auto aMw = runChild("a-mw", conf, seconds);
    const auto aLocal = runChild("a-mw-local", conf, seconds);
    std::printf("(a) 3 selects x 20 rows, %d threads, %d s; load average %.1f after\n", Threads, seconds, loadAverage());
    std::printf("    libpq direct     : %8.1f req/s  p50 %7.3f ms  p99 %7.3f ms\n", aDirect["rps"], aDirect["p50"], aDirect["p99"]);
    const auto printA = [&](const char* name, QMap<QString, double> f, const char* aim) {
        std::printf("    %-17s: %8.1f req/s  p50 %7.3f ms  p99 %7.3f ms\n", name, f["rps"], f["p50"], f["p99"]);
        std::printf("      throughput ratio %.2f (aim >= %s); CPU per request libpq %.1f us, service %.1f us"
                    " (client and server threads): ratio %.2f\n",
                    f["rps"] / aDirect["rps"], aim, aDirect["cpu_us"], f["cpu_us"], f["cpu_us"] / aDirect["cpu_us"]);
    };
    printA("service over TCP", aMw, "0.80");
    printA("service in-process", aLocal, "0.90");
}

void measureLargeLoad(const QString& conf, int seconds)
{
    const auto bDirect = runChild("b-direct", conf, seconds);
    const auto bMw = runChild("b-mw", conf, seconds);
    const auto bLocal = runChild("b-mw-local", conf, seconds);
    std::printf("(b) 100,000 rows x 30 columns into TZkKbmMemTable (best of %d)\n", loadRuns());
    std::printf("    libpq direct     : %8.1f ms  peak %7.1f MiB\n", bDirect["ms"], bDirect["peak_kb"] / 1024.0);
    const auto printB = [&](const char* name, QMap<QString, double> f, const char* aim) {
        std::printf("    %-17s: %8.1f ms  peak %7.1f MiB (client and server in one process)\n", name, f["ms"], f["peak_kb"] / 1024.0);
        std::printf("      time ratio %.2f (aim <= %s); CPU per load libpq %.1f ms, service %.1f ms"
                    " (client and server threads): ratio %.2f\n",
                    f["ms"] / bDirect["ms"], aim, bDirect["cpu_ms"], f["cpu_ms"], f["cpu_ms"] / bDirect["cpu_ms"]);
    };
    printB("service over TCP", bMw, "1.30");
    printB("service in-process", bLocal, "1.15");
}

}  // namespace
