// The asset state as of a date over a unit's subtree (orv_asset_state) against its baseline, a
// bare SELECT of the same columns from ts_all over the same units; both fetched whole through
// libpq by an application session bound to DV01, median of five alternating runs after a
// warm-up each, and against a plain single pass over the cards, the change rows, the wear and
// the depreciation that returns the same assets. Also times the state of one asset (what a
// voucher asks) and the roll-up over the group tree.
//
// Run: scripts/pg start && cmake --build build --target bench_report_core &&
//      ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_report_core [assets]

#include "bench/BenchTiming.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using bench::alternatingMedianMs;
using bench::loadAverage;
using bench::medianMs;

// std::exit does not unwind the stack, so destructors of main's locals do not run after this call.
// Callers clear their PGresult first and pass the message as their own copy.
[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_report_core: %s\n", qPrintable(what));
    std::exit(1);
}

// Owns one libpq session from construction to destruction. Copying is deleted because two owners
// would each call PQfinish on the same handle.
class Connection {
public:
    // PQconnectdb returns a handle even when the connection is refused, so the status check
    // decides. The UTF-8 temporary lives until the end of the full expression, which covers the
    // call.
    explicit Connection(const QString& conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            fail(QString::fromUtf8(PQerrorMessage(m_conn)));
    }
    ~Connection() { PQfinish(m_conn); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Runs `sql` with the text parameters `params`; the number of rows it fetched.
    int fetch(const QByteArray& sql, const std::vector<QByteArray>& params = {})
    {
        // Holds bare pointers into the byte arrays of `params`, which must outlive the
        // PQexecParams call. Each value goes as NUL-terminated text, and with no types given the
        // server infers them from the statement.
        std::vector<const char*> values;
        for (const QByteArray& p : params)
            values.push_back(p.constData());
        PGresult* r = PQexecParams(m_conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        // Both statuses count as success because the same method runs queries and commands such as
        // ANALYZE, BEGIN and COMMIT. A command yields no tuples, so it returns 0.
        if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
            // The message belongs to the result, so it is copied before PQclear frees it.
            const QString e = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            fail(QString::fromUtf8(sql.left(80)) + ": " + e);
        }
        // PQexecParams has already gathered the complete result in client memory, so a timed fetch
        // includes the transfer of every row though only the count is kept.
        const int rows = PQntuples(r);
        PQclear(r);
        return rows;
    }
    // Returns the first column of the first row as text. No rows and an SQL NULL both come back as
    // an empty array, so callers cannot tell them apart.
    QByteArray scalar(const QByteArray& sql)
    {
        PGresult* r = PQexec(m_conn, sql.constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const QString e = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            fail(QString::fromUtf8(sql.left(80)) + ": " + e);
        }
        // The QByteArray constructor copies the bytes, which PQclear would otherwise free under
        // the caller.
        const QByteArray v = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
        PQclear(r);
        return v;
    }
    int backendPid() const { return PQbackendPID(m_conn); }

private:
    PGconn* m_conn;
};

// The columns the core gives, read bare from the cards.
const char* const CardColumns =
    "t.ma_dv2, t.loai_ts, t.id_ts, t.phan_loai, t.loai_sl, t.so_ct, t.ngay_ct, t.dien_giai, t.ma_loai_tai_san, t.ma_tai_san,"
    " t.ten_tai_san, t.ma_ts0, t.ma_clk, t.ma_ly_do, t.nam_sx, t.thoi_gian_su_dung, t.o_to, t.loai_ts_khac, t.dia_chi,"
    " t.tinh_khau_hao, t.ngung_hm, t.ma_pb, t.id_pb, t.ma_dvsd, t.hien_trang_su_dung, t.thong_so_kt, t.bien_kiem_soat,"
    " t.so_khung, t.so_may, t.so_seri, t.so_cho_ngoi, t.dungtich_xilanh, t.cong_suat, t.vat_lieu_than_vo, t.ma_ll,"
    " t.ma_dt1, t.ma_dt2, t.khoi_luong, t.nguyen_gia, t.nguyen_gia_ns, t.nguyen_gia_nsdp, t.nguyen_gia_vien_tro,"
    " t.nguyen_gia_plp, t.nguyen_gia_qpl, t.nguyen_gia_qptsn, t.nguyen_gia_bhxh, t.nguyen_gia_bhyt, t.nguyen_gia_sxkd,"
    " t.nguyen_gia_khac, t.kh_nguyen_gia, t.kh_nguyen_gia_ns, t.kh_nguyen_gia_nsdp, t.kh_nguyen_gia_vien_tro,"
    " t.kh_nguyen_gia_plp, t.kh_nguyen_gia_qpl, t.kh_nguyen_gia_qptsn, t.kh_nguyen_gia_bhxh, t.kh_nguyen_gia_bhyt,"
    " t.kh_nguyen_gia_sxkd, t.kh_nguyen_gia_khac, t.gia_tri_con_lai, t.kh_gia_tri_con_lai";

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The default applies only when the argument is absent; atoi turns text that does not start
    // with a number into 0.
    const int assets = argc > 1 ? std::atoi(argv[1]) : 100000;
    testsupport::TestDatabase db(QStringLiteral("bench_report_core"));
    // Without the variable the script is looked up under the current directory, so the run must
    // then start from the source root.
    const QString root = qEnvironmentVariable("ORVAKEZ_SOURCE_DIR", QDir::currentPath());
    QElapsedTimer load;
    load.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(root + "/scripts/demo-data", {"--database", db.name(), "--assets", QString::number(assets)});
    // The -1 removes the time limit, since loading may take long. A script that cannot start, one
    // that crashes and one that returns a nonzero code all end the run here.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail("scripts/demo-data failed");
    std::printf("load: scripts/demo-data --assets %d in %.1f s\n", assets, load.nsecsElapsed() / 1e9);

    Connection owner(db.ownerConninfo());
    // Refreshes planner statistics after the bulk load, so the timed plans do not rest on
    // estimates from before it.
    owner.fetch("ANALYZE ts_dat, ts_nha, ts_oto, ts_khac, bd_dat, bd_nha, bd_oto, bd_khac, haomon, khauhao, dmdv, dmlts");
    const QByteArray userId = owner.scalar("SELECT min(userid) FROM users WHERE ma_dv2 = 'DV01'");
    Connection reader(db.appConninfo());
    // The owner session binds the reader's backend by its process id, so the reader must already
    // be connected, and this must precede the reader's first query. An empty userId would leave
    // the last argument blank and fail as a syntax error.
    owner.scalar(QStringLiteral("SELECT orv_bind_backend(%1, 'DV01', %2)::text").arg(reader.backendPid()).arg(QString::fromLatin1(userId)).toUtf8());
    // Kept in array text form, which the bare queries cast back with $1::varchar[]. Resolving the
    // units here keeps that work out of their times, whereas the core statement resolves them
    // inside its own.
    const QByteArray units = reader.scalar("SELECT orv_report_units('DV01')::text");
    std::printf("units: %s, %s change rows, %s wear rows, %s depreciation rows (load average %s, jit %s)\n", units.constData(),
                owner.scalar("SELECT count(*) FROM bd_all").constData(), owner.scalar("SELECT count(*) FROM haomon").constData(),
                owner.scalar("SELECT count(*) FROM khauhao").constData(), qPrintable(loadAverage()),
                reader.scalar("SHOW jit").constData());

    // Cards without a date are kept. Disposed assets are not filtered out here, so this row count
    // may differ from the core's and is printed, not compared.
    const QByteArray bare = QByteArray("SELECT ") + CardColumns +
                            " FROM ts_all t WHERE t.ma_dv2 = ANY ($1::varchar[])"
                            " AND (t.ngay_ct IS NULL OR t.ngay_ct <= DATE '2026-12-31')";
    // The last argument numbers months as year * 12 + month: December 2026 gives 24324, matching
    // the cut-off date.
    const QByteArray core = "SELECT * FROM orv_asset_state(orv_report_units($1), DATE '2026-12-31', true, NULL, 2026, NULL, 2026 * 12 + 12)";
    int bareRows = 0, coreRows = 0;
    const auto [bareMs, coreMs] = alternatingMedianMs([&] { return reader.fetch(bare, {units}); },
                                                      [&] { return reader.fetch(core, {"DV01"}); }, &bareRows, &coreRows);
    std::printf("bare SELECT from ts_all: %d rows in %.1f ms\n", bareRows, bareMs);
    std::printf("orv_asset_state at 31/12: %d rows in %.1f ms\n", coreRows, coreMs);
    std::printf("ratio core / bare: %.2f (aim <= 1.5)\n", coreMs / bareMs);

    // The second bare side: the same cards with their cost, residual and wear from one plain
    // pass over the change rows, the wear and the depreciation (each read once, summed per
    // asset, the disposed dropped), the state's reading of the same tables without its rules.
    const QByteArray pass = QByteArray("SELECT ") + CardColumns +
                            ", coalesce(t.nguyen_gia + v.ng, t.nguyen_gia, v.ng, 0) AS cost,"
                            " coalesce(t.gia_tri_con_lai, 0) + coalesce(v.ng, 0) - coalesce(h.hm, 0) - coalesce(k.kh, 0) AS residual,"
                            " coalesce(h.hm, 0) AS so_hm, coalesce(k.kh, 0) AS so_kh"
                            " FROM ts_all t"
                            " LEFT JOIN (SELECT ma_dv2, loai_ts, id_ts,"
                            "  sum(CASE WHEN loai_bien_dong = 2 THEN nguyen_gia ELSE -nguyen_gia END) FILTER (WHERE loai_bien_dong IN (2, 3)) AS ng,"
                            "  min(ngay_bien_dong) FILTER (WHERE loai_bien_dong = 5) AS ngay_giam,"
                            "  max(ARRAY[ngay_bien_dong::text, ma_pb]) FILTER (WHERE loai_bien_dong = 7) AS ma_pb"
                            "  FROM bd_all WHERE ma_dv2 = ANY ($1::varchar[]) AND ngay_bien_dong <= DATE '2026-12-31' GROUP BY 1, 2, 3) v"
                            "  ON v.ma_dv2 = t.ma_dv2 AND v.loai_ts = t.loai_ts AND v.id_ts = t.id_ts"
                            " LEFT JOIN (SELECT ma_dv2, id_ts, sum(so_hm) AS hm FROM haomon WHERE ma_dv2 = ANY ($1::varchar[])"
                            "  AND nam <= 2026 GROUP BY 1, 2) h ON t.loai_ts > 1 AND h.ma_dv2 = t.ma_dv2 AND h.id_ts = t.id_ts"
                            " LEFT JOIN (SELECT ma_dv2, id_ts, sum(so_kh) AS kh FROM khauhao WHERE ma_dv2 = ANY ($1::varchar[])"
                            "  AND nam * 12 + thang <= 2026 * 12 + 12 GROUP BY 1, 2) k"
                            "  ON t.loai_ts > 1 AND k.ma_dv2 = t.ma_dv2 AND k.id_ts = t.id_ts"
                            " WHERE t.ma_dv2 = ANY ($1::varchar[]) AND (t.ngay_ct IS NULL OR t.ngay_ct <= DATE '2026-12-31')"
                            " AND v.ngay_giam IS NULL";
    int passRows = 0;
    // The core is timed again beside the new opponent, so the second ratio uses coreMs2 from the
    // same alternation rather than the earlier coreMs.
    const auto [passMs, coreMs2] = alternatingMedianMs([&] { return reader.fetch(pass, {units}); },
                                                       [&] { return reader.fetch(core, {"DV01"}); }, &passRows, &coreRows);
    // The ratio means something only if both sides return the same assets. This compares counts,
    // not contents.
    if (passRows != coreRows)
        fail(QStringLiteral("the single pass gives %1 assets, the state %2").arg(passRows).arg(coreRows));
    std::printf("single pass over cards, changes, wear and depreciation: %d rows in %.1f ms, the state %.1f ms\n",
                passRows, passMs, coreMs2);
    std::printf("ratio core / single pass: %.2f (aim <= 1.3) (load average %s)\n", coreMs2 / passMs, qPrintable(loadAverage()));

    // One asset, as a voucher asks for it, and the group roll-up of a book.
    const QByteArray one = owner.scalar("SELECT id_ts::text FROM ts_all WHERE ma_dv2 = 'DV01' AND loai_ts = 4 ORDER BY id_ts LIMIT 1");
    int rows = 0;
    const double oneMs = medianMs([&] { return reader.fetch("SELECT * FROM pstate_khac('DV01', $1, DATE '2026-12-31', 2026, 12)", {one}); }, &rows);
    std::printf("pstate_khac of one asset: %.2f ms\n", oneMs);
    const double rollMs = medianMs(
        [&] {
            // The three steps share one session and transaction, and the round trips for BEGIN and
            // COMMIT are part of the measured time. tmp_state has to be filled before the roll-up
            // reads it, and tmp_groups before it is read back.
            reader.fetch("BEGIN");
            reader.fetch("SELECT orv_state_table('tmp_state', orv_report_units('DV01'), DATE '2026-12-31', true, NULL, 2026, NULL, 2026 * 12 + 12)");
            // n counts the rows returned by the function call itself, not the groups; the count
            // from reading tmp_groups is discarded.
            const int n = reader.fetch("SELECT orv_group_rollup('tmp_state', 'tmp_groups', 3,"
                                       " ARRAY['khoi_luong', 'nguyen_gia', 'nguyen_gia_ns', 'gia_tri_con_lai', 'so_hm'])");
            reader.fetch("SELECT * FROM tmp_groups");
            reader.fetch("COMMIT");
            return n;
        },
        &rows);
    std::printf("state table and roll-up to level 3, read back: %.1f ms\n", rollMs);
    return 0;
}
