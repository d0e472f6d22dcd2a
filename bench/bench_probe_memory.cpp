// The query service's memory under hostile peers: the resident size of the server's process
// before, at its peak during, and after each probe, the probes run from a child process so
// that their own buffers are not counted.
//
//   scripts/pg start && ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_probe_memory
//
// (1) 8 connections that complete the handshake and announce a 256 MB frame, before logon;
// (2) one logged-on request whose compressed frame decodes to more values than the
//     frame's value budget allows (9,000,000 nulls, a few kilobytes on the wire);
// (3) 8 logons at once carrying a 60 MB user name, their sockets then left open and idle;
// (4) 4 logged-on requests at once, each of 3,000,000 short strings (a few hundred kilobytes
//     on the wire, each within the value budget on its own).

#include "core/server/SvMain.h"
#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/FrameChannel.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/SimpleClient.h"

#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int Peers = 8;

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Samples this process's resident size every 5 ms while a probe runs.
class PeakSampler {
public:
    PeakSampler() : m_thread([this] {
        while (!m_stop) {
            const double now = residentMiB();
            double seen = m_peak.load();
            while (now > seen && !m_peak.compare_exchange_weak(seen, now)) {}
            std::this_thread::sleep_for(5ms);
        }
    }) {}
    ~PeakSampler() { stop(); }
    double stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        return m_peak.load();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peak{0};
    std::thread m_thread;
};

orv::mw::ClientOptions clientOptions(quint16 port)
{
    orv::mw::ClientOptions o;
    o.port = port;
    o.masterKey = orv::mw::deriveMasterKey("vomp");
    o.requestTimeoutMs = 60000;
    return o;
}

/// Runs one probe against the server at `port`; returns once its peers have had their answer
/// (or been dropped), leaving their sockets open for `holdMs`.
int probe(const QString& which, quint16 port, const QByteArray& token, int holdMs)
{
    using namespace orv::mw;
    if (which == "header") {
        std::vector<FrameChannel> peers;
        for (int i = 0; i < Peers; ++i) {
            peers.emplace_back(TcpStream::connectTo("127.0.0.1", port, 3000), 1 << 20);
            peers.back().handshakeAsClient(deriveMasterKey("vomp"), 10000);
            const quint32 length = 256u * 1024 * 1024;
            QByteArray header(12, '\0');
            for (int b = 0; b < 4; ++b) header[b] = char(length >> (8 * (3 - b)));
            peers.back().stream().writeAll(header.constData(), 12, 3000);
            // The body follows slowly, as a peer that wants the buffer to stay would send it.
            const QByteArray chunk(64 * 1024, 'x');
            try {
                peers.back().stream().writeAll(chunk.constData(), size_t(chunk.size()), 3000);
            } catch (const MwError&) {}   // already dropped
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        return 0;
    }
    if (which == "values") {
        ClientConnectionPool pool(clientOptions(port));
        SimpleClient client(&pool);
        client.setSessionToken(token);
        try {
            client.request(query::ServiceName, query::ServiceVersion, query::Execute,
                           {QStringLiteral("select 1"), QVariant(QVariantList(9000000))});
        } catch (const MwError& e) {
            std::fprintf(stderr, "    values: refused (%d) %s\n", e.code(), qPrintable(e.message().left(80)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        return 0;
    }
    if (which == "strings") {
        constexpr int Requests = 4;
        QVariantList strings;
        strings.reserve(3000000);
        for (int i = 0; i < 3000000; ++i) strings.append(QStringLiteral("s%1").arg(i % 10));
        std::vector<std::unique_ptr<ClientConnectionPool>> pools;
        for (int i = 0; i < Requests; ++i) pools.push_back(std::make_unique<ClientConnectionPool>(clientOptions(port)));
        std::vector<std::thread> peers;
        std::atomic<int> refused{0};
        for (int i = 0; i < Requests; ++i)
            peers.emplace_back([&, i] {
                SimpleClient client(pools[size_t(i)].get());
                client.setSessionToken(token);
                try {
                    client.request(query::ServiceName, query::ServiceVersion, query::Execute,
                                   {QStringLiteral("select 1"), QVariant(strings)});
                } catch (const MwError& e) {
                    if (e.code() == Busy || (e.code() == BadRequest && e.message().contains(QStringLiteral("values"))))
                        ++refused;
                }
            });
        for (std::thread& t : peers) t.join();
        std::fprintf(stderr, "    strings: %d of %d refused for their values\n", refused.load(), Requests);
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        return 0;
    }
    if (which == "logon") {
        const QString name(60 * 1024 * 1024, QLatin1Char('A'));
        std::vector<std::unique_ptr<ClientConnectionPool>> pools;
        for (int i = 0; i < Peers; ++i) pools.push_back(std::make_unique<ClientConnectionPool>(clientOptions(port)));
        std::vector<std::thread> peers;
        std::atomic<int> refused{0};
        for (int i = 0; i < Peers; ++i)
            peers.emplace_back([&, i] {
                SimpleClient client(pools[size_t(i)].get());
                try {
                    client.request(query::ServiceName, query::ServiceVersion, query::Logon, {QStringLiteral("BM01"), name, QStringLiteral("x")});
                } catch (const MwError&) {
                    ++refused;
                }
            });
        for (std::thread& t : peers) t.join();
        std::fprintf(stderr, "    logon: %d of %d refused\n", refused.load(), Peers);
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        return 0;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 6 && args[1] == "--probe") {
        try {
            return probe(args[2], quint16(args[3].toUInt()), args[4].toLatin1(), args[5].toInt());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "probe %s: %s\n", qPrintable(args[2]), e.what());
            return 1;
        }
    }
    try {
        testsupport::TestDatabase db(QStringLiteral("bench_probe_memory"));
        db.exec("INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('BM01', NULL)");
        QTemporaryDir dir;
        TMainForm2 server(db.writeSettingsFile(dir.filePath("bench.conf")));
        server.Start();
        const QByteArray token = server.server().sessions().open({{"unit", "BM01"}, {"userId", 1}});
        std::printf("server resident size at start: %.1f MiB\n", residentMiB());
        for (const char* which : {"header", "values", "logon", "strings"}) {
            const double before = residentMiB();
            PeakSampler sampler;
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(),
                    {"--probe", which, QString::number(server.port()), QString::fromLatin1(token), "2000"});
            p.waitForFinished(-1);
            const double peak = sampler.stop();
            std::this_thread::sleep_for(500ms);
            std::printf("(%s) before %.1f MiB, peak %.1f MiB, after %.1f MiB (probe exit %d)\n", which, before,
                        peak, residentMiB(), p.exitCode());
        }
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_probe_memory: %s\n", e.what());
        return 1;
    }
    return 0;
}
