// Yearly wear over the demo installation (default 1,000,000 assets) against its baseline, a bare
// INSERT ... SELECT of the same wear rows into the same table, and against a second bare side, a
// plain single pass that computes those rows from the same tables and writes them; first on
// tables that were never analysed (as a unit just restored or loaded is), then after ANALYZE. Beside wall time it
// reports the CPU time of the database backend, which is steadier on a shared machine. Also
// times the demo load itself and the other database functions whose work grows with the assets.
//
// Run: scripts/pg start && cmake --build build --target bench_wear &&
//      ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_wear [assets [rounds]]

#include "bench/BenchTiming.h"
#include "tests/support/PgSession.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using bench::loadAverage;
using dbtest::PgSession;

namespace {

const char* const WearTables = "ts_nha, ts_oto, ts_khac, bd_nha, bd_oto, bd_khac, haomon, khauhao, tlhm";

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_wear: %s\n", qPrintable(what));
    std::exit(1);
}

/// Wall and backend CPU seconds of one statement.
struct Cost {
    double wall = 0;
    double cpu = -1;  // -1: the backend's /proc entry cannot be read (server on another machine)
};

/// One owner session on the bench database; times statements with the backend's own CPU clock.
class Session {
public:
    explicit Session(const QString& conninfo) : m_pg(conninfo)
    {
        if (!m_pg.ok())
            fail(m_pg.error());
        m_backendPid = m_pg.scalar("SELECT pg_backend_pid()").toInt();
    }

    void exec(const QString& sql)
    {
        if (!m_pg.exec(sql))
            fail(sql.left(80) + ": " + m_pg.error());
    }
    QString scalar(const QString& sql)
    {
        const QString v = m_pg.scalar(sql);
        if (!m_pg.error().isEmpty())
            fail(sql.left(80) + ": " + m_pg.error());
        return v;
    }
    /// Runs `sql`, returning its first value and what it cost.
    QString timed(const QString& sql, Cost* cost)
    {
        const double cpuBefore = backendCpu();
        QElapsedTimer t;
        t.start();
        const QString v = scalar(sql);
        cost->wall = t.nsecsElapsed() / 1e9;
        const double cpuAfter = backendCpu();
        cost->cpu = cpuBefore < 0 || cpuAfter < 0 ? -1 : cpuAfter - cpuBefore;
        return v;
    }
    int backendPid() const { return m_backendPid; }

private:
    double backendCpu() const
    {
        QFile f(QString("/proc/%1/stat").arg(m_backendPid));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        // The fields after the command name (which may hold spaces) start with the state.
        const QString stat = QString::fromLatin1(f.readAll());
        const QStringList fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return -1;
        return (fields[11].toDouble() + fields[12].toDouble()) / sysconf(_SC_CLK_TCK);
    }

    PgSession m_pg;
    int m_backendPid = 0;
};

QString describe(const Cost& c)
{
    return c.cpu < 0 ? QString("%1 s").arg(c.wall, 0, 'f', 2)
                     : QString("%1 s (cpu %2 s)").arg(c.wall, 0, 'f', 2).arg(c.cpu, 0, 'f', 2);
}

QString ratio(const Cost& a, const Cost& b)
{
    QString r = QString("%1").arg(a.wall / b.wall, 0, 'f', 2);
    if (a.cpu > 0 && b.cpu > 0)
        r += QString(" (cpu %1)").arg(a.cpu / b.cpu, 0, 'f', 2);
    return r;
}

void loadDemo(const testsupport::TestDatabase& db, int assets)
{
    const QString root = qEnvironmentVariable("ORVAKEZ_SOURCE_DIR", QDir::currentPath());
    const QString before = loadAverage();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer t;
    t.start();
    p.start(root + "/scripts/demo-data", {"--database", db.name(), "--assets", QString::number(assets)});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail("scripts/demo-data failed");
    std::printf("load: scripts/demo-data --assets %d in %.1f s (load average %s, then %s)\n", assets,
                t.nsecsElapsed() / 1e9, qPrintable(before), qPrintable(loadAverage()));
}

// The wear of 2026 of every unit in one plain pass: each worn card (houses, vehicles, other
// assets in use by 31/12 and not stopped) with its value changes and disposal to 31/12, the
// wear of the earlier years and the depreciation to December read once each, at its type's
// rate of the latest year of the rates; the cost times the rate, never more than the residual.
const char* const PlainWear =
    "WITH i AS (INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm, tl_hm)"
    " SELECT x.ma_dv2, x.id_ts, 2026, x.so_hm, x.tl_hm FROM ("
    "  SELECT t.ma_dv2, t.id_ts, r.tl_hm,"
    "   least(round((coalesce(t.nguyen_gia, 0) + coalesce(v.delta, 0)) * r.tl_hm / 100),"
    "    greatest(coalesce(t.gia_tri_con_lai, 0) + coalesce(v.delta, 0) - coalesce(h.hm, 0) - coalesce(k.kh, 0), 0)) AS so_hm"
    "  FROM (SELECT ma_dv2, id AS id_ts, phan_loai, ma_loai_tai_san, nguyen_gia, gia_tri_con_lai, ngay_ct,"
    "         thoi_gian_su_dung, ngung_hm FROM ts_nha"
    "        UNION ALL SELECT ma_dv2, id, phan_loai, ma_loai_tai_san, nguyen_gia, gia_tri_con_lai, ngay_ct,"
    "         thoi_gian_su_dung, ngung_hm FROM ts_oto"
    "        UNION ALL SELECT ma_dv2, id, phan_loai, ma_loai_tai_san, nguyen_gia, gia_tri_con_lai, ngay_ct,"
    "         thoi_gian_su_dung, ngung_hm FROM ts_khac) t"
    "  JOIN tlhm r ON r.nam = (SELECT max(nam) FROM tlhm) AND r.tl_hm > 0 AND r.phan_loai = t.phan_loai"
    "   AND r.ma_hieu = t.ma_loai_tai_san"
    "  LEFT JOIN (SELECT b.ma_dv2, b.id_ts, bool_or(b.loai_bien_dong = 5) AS disposed,"
    "    sum(CASE b.loai_bien_dong WHEN 2 THEN coalesce(b.nguyen_gia, 0) WHEN 3 THEN -coalesce(b.nguyen_gia, 0) ELSE 0 END)"
    "     AS delta"
    "   FROM (SELECT ma_dv2, id_ts, loai_bien_dong, nguyen_gia, ngay_bien_dong FROM bd_nha"
    "         UNION ALL SELECT ma_dv2, id_ts, loai_bien_dong, nguyen_gia, ngay_bien_dong FROM bd_oto"
    "         UNION ALL SELECT ma_dv2, id_ts, loai_bien_dong, nguyen_gia, ngay_bien_dong FROM bd_khac) b"
    "   WHERE b.ngay_bien_dong <= DATE '2026-12-31' GROUP BY 1, 2) v ON v.ma_dv2 = t.ma_dv2 AND v.id_ts = t.id_ts"
    "  LEFT JOIN (SELECT ma_dv2, id_ts, sum(so_hm) AS hm FROM haomon WHERE nam < 2026 GROUP BY 1, 2) h"
    "   ON h.ma_dv2 = t.ma_dv2 AND h.id_ts = t.id_ts"
    "  LEFT JOIN (SELECT ma_dv2, id_ts, sum(so_kh) AS kh FROM khauhao WHERE nam <= 2026 GROUP BY 1, 2) k"
    "   ON k.ma_dv2 = t.ma_dv2 AND k.id_ts = t.id_ts"
    "  WHERE (t.ngay_ct IS NULL OR t.ngay_ct <= DATE '2026-12-31')"
    "   AND (t.thoi_gian_su_dung IS NULL OR t.thoi_gian_su_dung <= DATE '2026-12-31')"
    "   AND NOT coalesce(t.ngung_hm, false) AND NOT coalesce(v.disposed, false)) x"
    " WHERE x.so_hm > 0 RETURNING 1) SELECT count(*) FROM i";

/// The wear of 2026 for every unit, then the same rows written by a bare INSERT ... SELECT,
/// and by the plain single pass, `rounds` times, all in session `s`; each starts from a wear
/// table that `owner` vacuumed, with the year's rows removed. `s` holds the demo load's rows of the year in expected_wear.
void wearAgainstBareInsert(Session& s, Session& owner, int rounds)
{
    const QString expectedRows = s.scalar("SELECT count(*) FROM expected_wear");
    for (int round = 1; round <= rounds; ++round) {
        Cost removal, wear, bareDelete, bareInsert, plain;
        owner.exec("VACUUM haomon");
        const QString removed = s.timed("SELECT sum(pxoahaomon(2026, ma_dv2)) FROM dmdv", &removal);
        owner.exec("VACUUM haomon");
        const QString written = s.timed("SELECT sum(ptinhhaomon(DATE '2026-12-31', ma_dv2)) FROM dmdv", &wear);
        if (written != expectedRows || removed != expectedRows)
            fail(QString("the wear wrote %1 rows and removed %2, the demo load %3").arg(written, removed, expectedRows));
        const QString differing = s.scalar(
            "SELECT count(*) FROM ((SELECT ma_dv2, id_ts, nam, so_hm, tl_hm FROM haomon WHERE nam = 2026"
            " EXCEPT ALL SELECT * FROM expected_wear) UNION ALL (SELECT * FROM expected_wear EXCEPT ALL"
            " SELECT ma_dv2, id_ts, nam, so_hm, tl_hm FROM haomon WHERE nam = 2026)) d");
        if (differing != "0")
            fail(differing + " wear rows differ from the demo load's");
        s.timed("WITH d AS (DELETE FROM haomon WHERE nam = 2026 RETURNING 1) SELECT count(*) FROM d", &bareDelete);
        owner.exec("VACUUM haomon");
        s.timed("WITH i AS (INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm, tl_hm) SELECT * FROM expected_wear"
                " RETURNING 1) SELECT count(*) FROM i", &bareInsert);
        // The second bare side: the same rows computed by one plain pass over every unit's cards,
        // change rows, earlier wear and depreciation, and written.
        s.exec("DELETE FROM haomon WHERE nam = 2026");
        owner.exec("VACUUM haomon");
        const QString plainRows = s.timed(PlainWear, &plain);
        const QString plainDiffering = s.scalar(
            "SELECT count(*) FROM ((SELECT ma_dv2, id_ts, nam, so_hm, tl_hm FROM haomon WHERE nam = 2026"
            " EXCEPT ALL SELECT * FROM expected_wear) UNION ALL (SELECT * FROM expected_wear EXCEPT ALL"
            " SELECT ma_dv2, id_ts, nam, so_hm, tl_hm FROM haomon WHERE nam = 2026)) d");
        if (plainRows != expectedRows || plainDiffering != "0")
            fail(QString("the plain pass wrote %1 rows, %2 differing from the demo load's").arg(plainRows, plainDiffering));
        std::printf("  round %d: wear of %s rows %s, bare insert %s: ratio %s (aim 1.5)\n", round, qPrintable(written),
                    qPrintable(describe(wear)), qPrintable(describe(bareInsert)), qPrintable(ratio(wear, bareInsert)));
        std::printf("           plain single pass %s: ratio %s\n", qPrintable(describe(plain)),
                    qPrintable(ratio(wear, plain)));
        std::printf("           removal of the year %s, bare delete %s: ratio %s\n", qPrintable(describe(removal)),
                    qPrintable(describe(bareDelete)), qPrintable(ratio(removal, bareDelete)));
    }
}

/// The other functions: a unit's removal (rolled back) and those that do not grow with assets.
void otherFunctions(Session& s)
{
    Cost c;
    s.exec("BEGIN");
    const QString removed = s.timed("SELECT pdellalldv('DV0102')", &c);
    s.exec("ROLLBACK");
    std::printf("  pdellalldv of one unit (%s assets, rolled back) %s: %.1f us an asset\n", qPrintable(removed),
                qPrintable(describe(c)), c.wall * 1e6 / removed.toDouble());
    const char* const constant[] = {"SELECT count(*) FROM pdmdvfull('DV01')", "SELECT pcheckchuan(2026, 'x')",
                                    "SELECT psetsvrseqid(0)"};
    for (const char* sql : constant) {
        s.timed(sql, &c);
        std::printf("  %s: %.1f ms\n", sql, c.wall * 1e3);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
    const int assets = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 2;
    if (assets <= 0 || rounds <= 0)
        fail("usage: bench_wear [assets [rounds]]");
    try {
        testsupport::TestDatabase db("bench_wear");
        Session s(db.ownerConninfo());
        // Autovacuum stays off these tables, so that they have no statistics until the bench
        // gathers them.
        s.exec("DO $$ DECLARE t record; BEGIN FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = 'public'"
               " LOOP EXECUTE format('ALTER TABLE %I SET (autovacuum_enabled = false)', t.tablename); END LOOP; END $$");
        loadDemo(db, assets);
        s.exec("CREATE TEMP TABLE expected_wear AS SELECT ma_dv2, id_ts, nam, so_hm, tl_hm FROM haomon WHERE nam = 2026");
        // The first read after the load sets every row's hint bits; neither side should pay it.
        for (const QString& table : QString(WearTables).split(", "))
            s.exec("SELECT count(*) FROM " + table);

        for (const bool analysed : {false, true}) {
            if (analysed)
                s.exec(QString("ANALYZE ") + WearTables);
            const QString statistics = s.scalar(
                QString("SELECT count(*) FROM pg_stats WHERE schemaname = 'public' AND tablename = ANY"
                        " (string_to_array('%1', ', '))").arg(WearTables));
            std::printf("%s (%s column statistics on %s), load average %s:\n",
                        analysed ? "analysed" : "never analysed", qPrintable(statistics), WearTables,
                        qPrintable(loadAverage()));
            wearAgainstBareInsert(s, s, rounds);
            otherFunctions(s);
        }
        // Where units are kept apart by row-level security, once more as the query service runs
        // it: the application role, its connection bound to the top unit's administrator.
        if (s.scalar("SELECT to_regproc('orv_bind_backend') IS NOT NULL") == "t") {
            Session service(db.appConninfo());
            s.exec(QString("SELECT orv_bind_backend(%1, 'DV01', userid) FROM users WHERE ma_dv2 = 'DV01'"
                           " AND username = 'QUANTRI'").arg(service.backendPid()));
            service.exec("CREATE TEMP TABLE expected_wear AS SELECT ma_dv2, id_ts, nam, so_hm, tl_hm FROM haomon"
                         " WHERE nam = 2026");
            std::printf("analysed, application role under row-level security, load average %s:\n",
                        qPrintable(loadAverage()));
            wearAgainstBareInsert(service, s, rounds);
        }
    } catch (const std::exception& e) {
        fail(e.what());
    }
    return 0;
}
