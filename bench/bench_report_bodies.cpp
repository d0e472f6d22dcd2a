// The report functions' bodies against a plain single pass over the same tables: each function
// called as its form calls it (the call and the read-back of its tables in one transaction)
// for the leaf unit DV0101 or DV01's whole tree at 31/12/2026, against one plain SELECT that
// reads the cards, the change rows, the wear and the depreciation once each and returns the
// asset rows the function writes. Before the timing the bench checks that the plain query
// gives the function's rows (the same assets in the same order with the same figures); then
// medians of five runs of each side, the sides alternating, after a warm-up of each. Fetched
// through libpq by an application session bound to DV01.
//
// Run: scripts/pg start && cmake --build build --target bench_report_bodies &&
//      ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_report_bodies [assets [cases]]
// (`cases` a comma-separated list of case names; a PG_TEMPLATE already holding the demo
// installation of that size skips the load, see docs/benchmarks.md).

#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_report_bodies: %s\n", qPrintable(what));
    std::exit(1);
}

QString loadAverage()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(' ', 0, 0) : QString("?");
}

/// A value as the check compares it: numbers without trailing zeros of their fraction.
QByteArray canonical(const char* v)
{
    QByteArray s(v);
    bool number = false;
    s.toDouble(&number);
    if (number && s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

class Connection {
public:
    explicit Connection(const QString& conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            fail(QString::fromUtf8(PQerrorMessage(m_conn)));
    }
    ~Connection() { PQfinish(m_conn); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Runs `sql` (one statement); the result, which the caller clears.
    PGresult* run(const QByteArray& sql)
    {
        PGresult* r = PQexec(m_conn, sql.constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
            const QString e = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            fail(QString::fromUtf8(sql.left(120)) + ": " + e);
        }
        return r;
    }
    /// Runs each statement in turn, every row fetched and every value read; the rows of all.
    int fetch(const QList<QByteArray>& statements)
    {
        int rows = 0;
        for (const QByteArray& sql : statements) {
            PGresult* r = run(sql);
            const int n = PQntuples(r), f = PQnfields(r);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < f; ++j)
                    m_sink += PQgetlength(r, i, j) + (PQgetvalue(r, i, j)[0] != 0);
            rows += n;
            PQclear(r);
        }
        return rows;
    }
    /// The rows of `sql` as canonical text, one line a row.
    std::vector<QByteArray> lines(const QByteArray& sql)
    {
        PGresult* r = run(sql);
        std::vector<QByteArray> out;
        for (int i = 0; i < PQntuples(r); ++i) {
            QByteArray line;
            for (int j = 0; j < PQnfields(r); ++j)
                line += (PQgetisnull(r, i, j) ? QByteArray("∅") : canonical(PQgetvalue(r, i, j))) + '|';
            out.push_back(line);
        }
        PQclear(r);
        return out;
    }
    QByteArray scalar(const QByteArray& sql)
    {
        PGresult* r = run(sql);
        const QByteArray v = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
        PQclear(r);
        return v;
    }
    int backendPid() const { return PQbackendPID(m_conn); }

private:
    PGconn* m_conn;
    long long m_sink = 0;
};

/// Median milliseconds of `a` and of `b` over five alternating runs after one warm-up each.
std::pair<double, double> alternatingMedianMs(const std::function<int()>& a, const std::function<int()>& b, int* rowsA,
                                              int* rowsB)
{
    *rowsA = a();
    *rowsB = b();
    std::vector<double> msA, msB;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        *rowsA = a();
        msA.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        *rowsB = b();
        msB.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(msA.begin(), msA.end());
    std::sort(msB.begin(), msB.end());
    return {msA[2], msB[2]};
}

/// One report function: its call and read-backs as the form sends them, the check read of its
/// asset rows, and the plain query that must return those rows.
struct Case {
    QString name;
    QList<QByteArray> call;  // run inside one transaction
    QByteArray check;        // the asset rows of the function's table, in its order
    QByteArray bare;         // the plain single pass
};

// The plain single pass of the state at 31/12/2026 over UNITS: each card with its value
// changes, its wear and its depreciation, read once each and summed with FILTER; the
// disposal's date from the same reading of the change rows. %1 the units, %2 whether an asset
// disposed of in 2026 is kept (the year's register) at its disposal.
QByteArray stateSql(const QString& units, bool reg)
{
    return QStringLiteral(
               "WITH g AS (SELECT ma_dv2, loai_ts, id_ts, min(ngay_bien_dong) AS ngay FROM bd_all"
               "  WHERE ma_dv2 = ANY (%1) AND loai_bien_dong = 5 AND ngay_bien_dong <= DATE '2026-12-31' GROUP BY 1, 2, 3),"
               " v AS (SELECT b.ma_dv2, b.loai_ts, b.id_ts,"
               "  sum(CASE WHEN b.loai_bien_dong = 2 THEN b.khoi_luong ELSE -b.khoi_luong END)"
               "   FILTER (WHERE b.loai_bien_dong IN (2, 3) AND b.ngay_bien_dong < DATE '2026-01-01') AS kl_o,"
               "  sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia ELSE -b.nguyen_gia END)"
               "   FILTER (WHERE b.loai_bien_dong IN (2, 3) AND b.ngay_bien_dong < DATE '2026-01-01') AS ng_o,"
               "  sum(CASE WHEN b.loai_bien_dong = 2 THEN b.khoi_luong ELSE -b.khoi_luong END)"
               "   FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kl,"
               "  sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia ELSE -b.nguyen_gia END)"
               "   FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS ng,"
               "  sum(b.khoi_luong) FILTER (WHERE b.loai_bien_dong = 2 AND b.ngay_bien_dong >= DATE '2026-01-01') AS kl_t,"
               "  sum(b.nguyen_gia) FILTER (WHERE b.loai_bien_dong = 2 AND b.ngay_bien_dong >= DATE '2026-01-01') AS ng_t,"
               "  sum(b.khoi_luong) FILTER (WHERE b.loai_bien_dong = 3 AND b.ngay_bien_dong >= DATE '2026-01-01') AS kl_g,"
               "  sum(b.nguyen_gia) FILTER (WHERE b.loai_bien_dong = 3 AND b.ngay_bien_dong >= DATE '2026-01-01') AS ng_g,"
               "  min(b.ngay_bien_dong) FILTER (WHERE b.loai_bien_dong = 5) AS ngay_giam"
               "  FROM bd_all b LEFT JOIN g ON %2 AND g.ma_dv2 = b.ma_dv2 AND g.loai_ts = b.loai_ts AND g.id_ts = b.id_ts"
               "  WHERE b.ma_dv2 = ANY (%1) AND b.loai_bien_dong IN (2, 3, 5) AND b.ngay_bien_dong <= DATE '2026-12-31'"
               "   AND b.ngay_bien_dong <= coalesce(g.ngay, DATE 'infinity')"
               "  GROUP BY 1, 2, 3),"
               " h AS (SELECT ma_dv2, id_ts, sum(so_hm) AS hm, sum(so_hm) FILTER (WHERE nam < 2026) AS hm_o,"
               "  sum(so_hm) FILTER (WHERE nam = 2026) AS hm_y FROM haomon"
               "  WHERE ma_dv2 = ANY (%1) AND nam <= 2026 GROUP BY 1, 2),"
               " k AS (SELECT ma_dv2, id_ts, sum(so_kh) AS kh, sum(so_kh) FILTER (WHERE nam < 2026) AS kh_o,"
               "  sum(so_kh) FILTER (WHERE nam = 2026) AS kh_y FROM khauhao"
               "  WHERE ma_dv2 = ANY (%1) AND nam <= 2026 GROUP BY 1, 2)"
               " SELECT t.ma_dv2, t.loai_ts, t.id_ts, t.phan_loai, t.ma_loai_tai_san, t.ma_tai_san, t.ngay_ct, v.ngay_giam,"
               "  CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 0 END AS card_kl,"
               "  t.nguyen_gia AS card_ng, t.gia_tri_con_lai AS card_gtcl,"
               "  v.kl, v.ng, v.kl_o, v.ng_o, v.kl_t, v.ng_t, v.kl_g, v.ng_g,"
               "  coalesce(t.nguyen_gia + v.ng, t.nguyen_gia, v.ng, 0) AS nguyen_gia,"
               "  coalesce(t.gia_tri_con_lai, 0) + coalesce(v.ng, 0) - coalesce(h.hm, 0) - coalesce(k.kh, 0) AS gia_tri_con_lai,"
               "  coalesce(h.hm, 0) + coalesce(k.kh, 0) AS wear, coalesce(h.hm_o, 0) + coalesce(k.kh_o, 0) AS wear_o,"
               "  coalesce(h.hm_y, 0) + coalesce(k.kh_y, 0) AS wear_y"
               " FROM ts_all t"
               " LEFT JOIN v ON v.ma_dv2 = t.ma_dv2 AND v.loai_ts = t.loai_ts AND v.id_ts = t.id_ts"
               " LEFT JOIN h ON t.loai_ts > 1 AND h.ma_dv2 = t.ma_dv2 AND h.id_ts = t.id_ts"
               " LEFT JOIN k ON t.loai_ts > 1 AND k.ma_dv2 = t.ma_dv2 AND k.id_ts = t.id_ts"
               " WHERE t.ma_dv2 = ANY (%1) AND (t.ngay_ct IS NULL OR t.ngay_ct <= DATE '2026-12-31')")
        .arg(units, reg ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

const char* const Order = " ORDER BY s.phan_loai, s.ma_loai_tai_san, s.ma_tai_san, s.id_ts";

/// The balance on 31/12: every asset not disposed of by then, its cost, residual and year's wear.
QByteArray bareBalance(const QString& units)
{
    return "SELECT s.ma_dv2, s.id_ts, s.ma_tai_san, s.nguyen_gia, s.gia_tri_con_lai, s.wear_y FROM (" + stateSql(units, false) +
           ") s WHERE s.ngay_giam IS NULL" + Order;
}
const char* const CheckBalance = "SELECT ma_dv2, id_ts, ma_tai_san, nguyen_gia, gia_tri_con_lai, so_hm FROM tmp_b1a80";

/// The year's register: held on 1 January or entering in 2026, a disposed one at its disposal.
QByteArray bareRegister(const QString& units, const char* order = Order)
{
    return "SELECT s.ma_dv2, s.id_ts, s.ma_tai_san, s.nguyen_gia, s.gia_tri_con_lai, s.wear_y,"
           " CASE WHEN s.ngay_giam IS NOT NULL THEN s.nguyen_gia END FROM (" +
           stateSql(units, true) + ") s WHERE s.ngay_giam IS NULL OR s.ngay_giam >= DATE '2026-01-01'" + order;
}

/// The year's increases and decreases: opening, movements, closing and wear of each asset.
QByteArray bareMovements(const QString& units)
{
    return "SELECT s.ma_dv2, s.id_ts, s.ma_tai_san,"
           " CASE WHEN s.held THEN coalesce(s.card_ng + s.ng_o, s.card_ng, s.ng_o, 0) ELSE 0 END AS nguyen_gia0,"
           " CASE WHEN s.carded THEN coalesce(s.card_ng, 0) ELSE 0 END + coalesce(s.ng_t, 0) AS nguyen_gia_tang,"
           " coalesce(s.ng_g, 0) + CASE WHEN s.ngay_giam IS NOT NULL THEN s.nguyen_gia ELSE 0 END AS nguyen_gia_giam,"
           " CASE WHEN s.ngay_giam IS NOT NULL THEN 0 ELSE s.nguyen_gia END AS nguyen_gia2,"
           " CASE WHEN s.ngay_giam IS NOT NULL THEN 0 ELSE s.gia_tri_con_lai END AS gia_tri_con_lai2,"
           " s.wear - CASE WHEN s.held THEN s.wear_o ELSE 0 END AS so_hm"
           " FROM (SELECT x.*, x.ngay_ct IS NULL OR x.ngay_ct < DATE '2026-01-01' AS held,"
           "  x.ngay_ct BETWEEN DATE '2026-01-01' AND DATE '2026-12-31' AS carded FROM (" +
           stateSql(units, true) + ") x WHERE x.ngay_giam IS NULL OR x.ngay_giam >= DATE '2026-01-01') s" + Order;
}
const char* const CheckMovements =
    "SELECT ma_dv2, id_ts, ma_tai_san, nguyen_gia0, nguyen_gia_tang, nguyen_gia_giam, nguyen_gia2, gia_tri_con_lai2, so_hm"
    " FROM tmp_bctg8";

/// `tree` DV01's units as an array literal (the plain query is given its units as a constant).
QList<Case> cases(const QString& tree)
{
    const QString leaf = QStringLiteral("'{DV0101}'::varchar[]");
    const QByteArray g = "SELECT tmp_b1a81.*, tmp_b1a81.nguyen_gia - tmp_b1a81.nguyen_gia_ns AS nguyen_gia_khac0 FROM tmp_b1a81";
    // The asset rows as the balance book reads them.
    const QByteArray a =
        "SELECT phan_loai, ma_loai_tai_san AS ma_lts, ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt2, thong_so_kt,"
        " ma_tai_san AS sohieu_ts, tl_hm, so_luong, khoi_luong, nguyen_gia, nguyen_gia_ns, nguyen_gia - nguyen_gia_ns AS"
        " nguyen_gia_khac0, nguyen_gia - nguyen_gia_ns AS nguyen_gia_khac, gia_tri_con_lai, so_hm AS hao_mon_ps, so_hm,"
        " nguyen_gia - gia_tri_con_lai - so_hm AS hm_lk0, nguyen_gia - gia_tri_con_lai AS hm_lk FROM tmp_b1a80";
    const QByteArray null11 = "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL";
    return {
        {QStringLiteral("pv_tang_giam"),
         {"SELECT pv_tang_giam('DV0101', DATE '2026-01-01', DATE '2026-12-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
          " NULL, 3, NULL, NULL, NULL, 1)",
          "SELECT * FROM tmp_bctg8"},
         CheckMovements, bareMovements(leaf)},
        {QStringLiteral("pv_tang_giam_th"),
         {"SELECT pv_tang_giam_th('DV01', DATE '2026-01-01', DATE '2026-12-31', NULL, NULL, NULL, NULL, NULL, 3, NULL, NULL,"
          " NULL, 1)",
          "SELECT * FROM tmp_bctg81 ORDER BY phan_loai, ma_lts", "SELECT * FROM tmp_bctg8"},
         CheckMovements, bareMovements(tree)},
        {QStringLiteral("pv_du_ts_all2"),
         {"SELECT pv_du_ts_all2('DV0101', DATE '2026-12-31', NULL, " + null11 + ", NULL, NULL, NULL, 3, NULL, NULL,"
          " NULL, 1)",
          g, a},
         CheckBalance, bareBalance(leaf)},
        {QStringLiteral("pv_du_ts_all2_th"),
         {"SELECT pv_du_ts_all2_th('DV01', DATE '2026-12-31', NULL, NULL, NULL, NULL, NULL, 3, NULL, NULL, NULL, 1)", g, a},
         CheckBalance, bareBalance(tree)},
        {QStringLiteral("pso_ts2"),
         {"SELECT pso_ts2(2026, NULL, NULL, 'DV0101', NULL, NULL)", "SELECT * FROM tmp_sots3tong",
          "SELECT * FROM tmp_sots3bd"},
         "SELECT ma_dv2, id_ts, ma_tai_san, nguyen_gia, gia_tri_con_lai, so_hm, nguyen_gia_tl FROM tmp_sots3tong",
         bareRegister(leaf)},
        {QStringLiteral("pso_ts2_th"),
         {"SELECT pso_ts2_th(2026, NULL, NULL, 'DV01', NULL, NULL, NULL)", "SELECT * FROM tmp_sots3"},
         "SELECT ma_dv2, id_ts, ma_tai_san, nguyen_gia, gia_tri_con_lai, hao_mon_ps, nguyen_gia_tl FROM tmp_sots3"
         " WHERE loai_bd = 0",
         bareRegister(tree, " ORDER BY s.phan_loai, s.ma_loai_tai_san, s.ma_tai_san, s.ma_dv2, s.id_ts")},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QStringList only = argc > 2 ? QString::fromLocal8Bit(argv[2]).split(QLatin1Char(',')) : QStringList();
    testsupport::TestDatabase db(QStringLiteral("bench_report_bodies"));
    const QString root = qEnvironmentVariable("ORVAKEZ_SOURCE_DIR", QDir::currentPath());
    QElapsedTimer load;
    load.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(root + "/scripts/demo-data", {"--database", db.name(), "--assets", QString::number(assets)});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail("scripts/demo-data failed");
    std::printf("load: scripts/demo-data --assets %d in %.1f s\n", assets, load.nsecsElapsed() / 1e9);

    Connection owner(db.ownerConninfo());
    owner.run("ANALYZE ts_dat, ts_nha, ts_oto, ts_khac, bd_dat, bd_nha, bd_oto, bd_khac, haomon, khauhao, dmdv, dmlts");
    const QByteArray userId = owner.scalar("SELECT min(userid) FROM users WHERE ma_dv2 = 'DV01'");
    Connection reader(db.appConninfo());
    owner.scalar(QStringLiteral("SELECT orv_bind_backend(%1, 'DV01', %2)::text")
                     .arg(reader.backendPid())
                     .arg(QString::fromLatin1(userId))
                     .toUtf8());
    // The bodies keep their sums in memory (their own setting); the plain side gets the same.
    reader.run("SET work_mem = '256MB'");
    const QString tree = QLatin1Char('\'') + QString::fromUtf8(reader.scalar("SELECT orv_report_units('DV01')::text")) +
                         QStringLiteral("'::varchar[]");
    std::printf("%s cards, %s change rows, %s wear rows, %s depreciation rows (jit %s, work_mem %s)\n",
                owner.scalar("SELECT count(*) FROM ts_all").constData(), owner.scalar("SELECT count(*) FROM bd_all").constData(),
                owner.scalar("SELECT count(*) FROM haomon").constData(), owner.scalar("SELECT count(*) FROM khauhao").constData(),
                reader.scalar("SHOW jit").constData(), reader.scalar("SHOW work_mem").constData());

    int worst = 0;
    for (const Case& c : cases(tree)) {
        if (!only.isEmpty() && !only.contains(c.name))
            continue;
        // The same rows first: the function's asset rows in its table's order, the plain query's.
        reader.run("BEGIN");
        reader.fetch({c.call.first()});
        const std::vector<QByteArray> theirs = reader.lines(c.check);
        reader.run("COMMIT");
        const std::vector<QByteArray> plain = reader.lines(c.bare);
        if (theirs != plain) {
            size_t i = 0;
            while (i < std::min(theirs.size(), plain.size()) && theirs[i] == plain[i])
                ++i;
            fail(QStringLiteral("%1: the plain query gives other rows (%2 against %3; row %4: %5 / %6)")
                     .arg(c.name)
                     .arg(plain.size())
                     .arg(theirs.size())
                     .arg(i)
                     .arg(QString::fromUtf8(i < theirs.size() ? theirs[i] : QByteArray()),
                          QString::fromUtf8(i < plain.size() ? plain[i] : QByteArray())));
        }
        QList<QByteArray> call = c.call;
        call.prepend("BEGIN");
        call.append("COMMIT");
        int rowsF = 0, rowsB = 0;
        const QString before = loadAverage();
        const auto [fMs, bMs] = alternatingMedianMs([&] { return reader.fetch(call); },
                                                    [&] { return reader.fetch({c.bare}); }, &rowsF, &rowsB);
        const double ratio = fMs / bMs;
        std::printf("%-18s %7zu assets  function %8.1f ms (%d rows read)  plain %8.1f ms  ratio %.2f  (load %s-%s)\n",
                    qPrintable(c.name), plain.size(), fMs, rowsF, bMs, ratio, qPrintable(before), qPrintable(loadAverage()));
        std::fflush(stdout);
        if (ratio > 1.3)
            ++worst;
    }
    std::printf("aim: every function within 1.3x of its plain query; %d above\n", worst);
    return 0;
}
