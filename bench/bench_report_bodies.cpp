// The report functions' bodies against a plain single pass over the same tables: each function
// called as its form calls it (the call and the read-back of its tables in one transaction)
// for the leaf unit DV0101 or DV01's whole tree at 31/12/2026, against one plain SELECT that
// reads the cards, the change rows, the wear and the depreciation once each and returns the
// rows the function writes: every column of the increase and decrease bodies' asset rows and
// of the balance family's, the asset book's assets with their change rows,
// the report by account's lines and account sums, and its consolidated twin's returned rows.
// Before the timing the bench checks that the plain query gives the function's rows (the same
// rows in the same order with the same figures); then medians of five runs of each side, the
// sides alternating, after a warm-up of each. Fetched through libpq by an application session
// bound to DV01.
//
// Run: scripts/pg start && cmake --build build --target bench_report_bodies &&
//      ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_report_bodies [assets [cases]]
// (`cases` a comma-separated list of case names; a PG_TEMPLATE already holding the demo
// installation of that size skips the load, see docs/benchmarks.md).

#include "bench/BenchTiming.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using bench::alternatingMedianMs;
using bench::loadAverage;

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_report_bodies: %s\n", qPrintable(what));
    std::exit(1);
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

/// Fails unless `plain` holds the rows of `theirs`, in the same order.
void expectSame(const QString& what, const std::vector<QByteArray>& theirs, const std::vector<QByteArray>& plain)
{
    if (theirs == plain)
        return;
    size_t i = 0;
    while (i < std::min(theirs.size(), plain.size()) && theirs[i] == plain[i])
        ++i;
    fail(QStringLiteral("%1: the plain query gives other rows (%2 against %3; row %4: %5 / %6)")
             .arg(what)
             .arg(plain.size())
             .arg(theirs.size())
             .arg(i)
             .arg(QString::fromUtf8(i < theirs.size() ? theirs[i] : QByteArray()),
                  QString::fromUtf8(i < plain.size() ? plain[i] : QByteArray())));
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

/// One report function: its call and read-backs as the form sends them, the check read of its
/// asset rows, and the plain query that must return those rows.
struct Case {
    QString name;
    QList<QByteArray> call;   // run inside one transaction
    QList<QByteArray> check;  // what the caller reads of the function: its rows or its tables, in their order
    QList<QByteArray> bare;   // the plain single pass, one statement for each of `check`
    // A second, narrower yardstick where one is kept (empty: none): the plain pass of the
    // increase and decrease body's movements alone, checked against its table.
    QByteArray movementsCheck = {};
    QByteArray movements = {};
};

// The plain single pass of the state at 31/12/2026 over UNITS: each card with its value
// changes, its wear and its depreciation, read once each and summed with FILTER; the
// disposal's date, the latest technical data and department from the same reading of the
// change rows; the type's account. %1 the units, %2 whether an asset disposed of in 2026 is
// kept (the year's register) at its disposal.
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
               // The latest value: the largest [date and ID0, value], no sort within the asset.
               "  (max(ARRAY[to_char(b.ngay_bien_dong, 'YYYYMMDD') || lpad(b.id0::text, 20, '0'), b.thong_so_kt] COLLATE \"C\")"
               "   FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.thong_so_kt) <> ''))[2] AS thong_so_kt,"
               "  (max(ARRAY[to_char(b.ngay_bien_dong, 'YYYYMMDD') || lpad(b.id0::text, 20, '0'), b.ma_pb] COLLATE \"C\")"
               "   FILTER (WHERE b.loai_bien_dong = 7 AND btrim(b.ma_pb) <> ''))[2] AS ma_pb,"
               "  min(b.ngay_bien_dong) FILTER (WHERE b.loai_bien_dong = 5) AS ngay_giam"
               "  FROM bd_all b LEFT JOIN g ON %2 AND g.ma_dv2 = b.ma_dv2 AND g.loai_ts = b.loai_ts AND g.id_ts = b.id_ts"
               "  WHERE b.ma_dv2 = ANY (%1) AND b.loai_bien_dong IN (2, 3, 4, 5, 7) AND b.ngay_bien_dong <= DATE '2026-12-31'"
               "   AND b.ngay_bien_dong <= coalesce(g.ngay, DATE 'infinity')"
               "  GROUP BY 1, 2, 3),"
               " h AS (SELECT ma_dv2, id_ts, sum(so_hm) AS hm, sum(so_hm) FILTER (WHERE nam < 2026) AS hm_o FROM haomon"
               "  WHERE ma_dv2 = ANY (%1) AND nam <= 2026 GROUP BY 1, 2),"
               " k AS (SELECT ma_dv2, id_ts, sum(so_kh) AS kh, sum(so_kh) FILTER (WHERE nam < 2026) AS kh_o FROM khauhao"
               "  WHERE ma_dv2 = ANY (%1) AND nam <= 2026 GROUP BY 1, 2)"
               " SELECT t.ma_dv2, t.loai_ts, t.id_ts, t.phan_loai, t.ma_loai_tai_san, l.tk_kt, t.so_ct, t.ngay_ct,"
               "  t.ma_tai_san, t.ten_tai_san, t.nam_sx, t.thoi_gian_su_dung,"
               "  coalesce(v.thong_so_kt, t.thong_so_kt) AS thong_so_kt, coalesce(v.ma_pb, t.ma_pb) AS ma_pb, v.ngay_giam,"
               "  CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 0 END AS card_kl,"
               "  t.nguyen_gia AS card_ng, t.gia_tri_con_lai AS card_gtcl,"
               "  v.kl, v.ng, v.kl_o, v.ng_o, v.kl_t, v.ng_t, v.kl_g, v.ng_g,"
               "  coalesce(t.nguyen_gia + v.ng, t.nguyen_gia, v.ng, 0) AS nguyen_gia,"
               "  coalesce(t.gia_tri_con_lai, 0) + coalesce(v.ng, 0) - coalesce(h.hm, 0) - coalesce(k.kh, 0) AS gia_tri_con_lai,"
               "  coalesce(h.hm, 0) + coalesce(k.kh, 0) AS wear, coalesce(h.hm_o, 0) + coalesce(k.kh_o, 0) AS wear_o"
               " FROM ts_all t"
               " LEFT JOIN v ON v.ma_dv2 = t.ma_dv2 AND v.loai_ts = t.loai_ts AND v.id_ts = t.id_ts"
               " LEFT JOIN h ON t.loai_ts > 1 AND h.ma_dv2 = t.ma_dv2 AND h.id_ts = t.id_ts"
               " LEFT JOIN k ON t.loai_ts > 1 AND k.ma_dv2 = t.ma_dv2 AND k.id_ts = t.id_ts"
               " LEFT JOIN dmlts l ON l.phan_loai = t.phan_loai AND l.ma_hieu = t.ma_loai_tai_san"
               " WHERE t.ma_dv2 = ANY (%1) AND (t.ngay_ct IS NULL OR t.ngay_ct <= DATE '2026-12-31')")
        .arg(units, reg ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

// The plain single pass of the balance's full asset row at 31/12/2026 over UNITS (every column
// of tmp_b1a80, in its order): the change rows read once (the value changes summed with their
// sign, the latest value of a column the first of its rows by date and ID0 downwards, the
// disposal), the wear and the depreciation once each, the card's vehicle or other-asset row and
// the catalogues joined in; then the year's wear split over the cost parts. `reg` the year's
// register (kept at a disposal of 2026) instead of the balance.
QByteArray fullBalanceSql(const QString& units, bool reg)
{
    const QStringList parts = {"ns", "nsdp", "vien_tro", "plp", "qpl", "qptsn", "bhxh", "bhyt", "sxkd", "khac"};
    QStringList values = {"khoi_luong", "nguyen_gia"};
    for (const QString& p : parts)
        values << "nguyen_gia_" + p;
    values << "kh_nguyen_gia";
    for (const QString& p : parts)
        values << "kh_nguyen_gia_" + p;
    // The change-of-data columns (kind 4) and when a row carries a value of one.
    const QList<std::pair<QString, QString>> latest = {
        {"dia_chi", "btrim(b.dia_chi) <> ''"}, {"ma_dvsd", "btrim(b.ma_dvsd) <> ''"},
        {"hien_trang_su_dung", "b.hien_trang_su_dung <> 0"}, {"thong_so_kt", "btrim(b.thong_so_kt) <> ''"},
        {"bien_kiem_soat", "btrim(b.bien_kiem_soat) <> ''"}, {"so_khung", "btrim(b.so_khung) <> ''"},
        {"so_may", "btrim(b.so_may) <> ''"}, {"so_seri", "btrim(b.so_seri) <> ''"},
        {"so_cho_ngoi", "b.so_cho_ngoi IS NOT NULL"}, {"dungtich_xilanh", "b.dungtich_xilanh IS NOT NULL"},
        {"cong_suat", "btrim(b.cong_suat) <> ''"}, {"vat_lieu_than_vo", "btrim(b.vat_lieu_than_vo) <> ''"},
        {"ma_ll", "btrim(b.ma_ll) <> ''"}, {"ma_dt1", "btrim(b.ma_dt1) <> ''"}, {"ma_dt2", "btrim(b.ma_dt2) <> ''"}};
    const QString newest = QStringLiteral("(array_agg(b.%1 ORDER BY b.ngay_bien_dong DESC, b.id0 DESC) FILTER (WHERE %2))[1] AS %3");
    QStringList agg;
    for (const QString& c : values)
        agg << QStringLiteral("sum(CASE b.loai_bien_dong WHEN 2 THEN b.%1 WHEN 3 THEN -b.%1 END) AS %1").arg(c);
    for (const auto& [c, test] : latest)
        agg << newest.arg(c, "b.loai_bien_dong = 4 AND " + test, c);
    agg << newest.arg("ma_pb", "b.loai_bien_dong = 7 AND btrim(b.ma_pb) <> ''", "ma_pb")
        << newest.arg("id_pb", "b.loai_bien_dong = 7 AND btrim(b.ma_pb) <> ''", "id_pb")
        << "min(b.ngay_bien_dong) FILTER (WHERE b.loai_bien_dong = 5) AS ngay_giam"
        << newest.arg("ma_ly_do", "b.loai_bien_dong = 5", "ly_do_giam");

    QStringList state = {"t.ma_dv2", "t.loai_ts", "t.id_ts", "t.phan_loai", "t.loai_sl", "t.so_ct", "t.ngay_ct",
                         "t.dien_giai", "t.ma_loai_tai_san", "t.ma_tai_san", "t.ten_tai_san", "t.ma_ts0", "t.ma_clk",
                         "t.ma_ly_do", "t.nam_sx", "t.thoi_gian_su_dung", "t.o_to", "t.loai_ts_khac",
                         "coalesce(v.dia_chi, t.dia_chi) AS dia_chi", "t.tinh_khau_hao", "t.ngung_hm",
                         "coalesce(v.ma_pb, t.ma_pb) AS ma_pb",
                         "CASE WHEN v.ma_pb IS NULL THEN t.id_pb ELSE v.id_pb END AS id_pb"};
    for (const auto& [c, test] : latest)
        if (c != "dia_chi")
            state << QStringLiteral("coalesce(v.%1, t.%1) AS %1").arg(c);
    state << "CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 0 END + coalesce(v.khoi_luong, 0) AS khoi_luong";
    for (const QString& c : values.mid(1))
        state << QStringLiteral("coalesce(t.%1 + v.%1, t.%1, v.%1, 0) AS %1").arg(c);
    state << "coalesce(t.gia_tri_con_lai, 0) + coalesce(v.nguyen_gia, 0) - coalesce(h.hm, 0) - coalesce(k.kh, 0)"
             " AS gia_tri_con_lai"
          << "coalesce(t.kh_gia_tri_con_lai, 0) + coalesce(v.kh_nguyen_gia, 0) - coalesce(k.kh, 0) AS kh_gia_tri_con_lai"
          << "coalesce(h.hm_y, 0) + coalesce(k.kh_y, 0) AS wear" << "coalesce(k.kh_y, 0) AS kh_y"
          << "coalesce(h.tl_y, r.tl_hm, l.tl_hm) AS rate" << "l.tk_kt" << "o.nhan_hieu"
          << "coalesce(o.nuoc_sx, kc.nuoc_sx) AS nuoc_sx" << "o.chuc_danh_id" << "o.nguon_goc" << "v.ngay_giam"
          << "v.ly_do_giam" << "d.ten_hieu AS ten_ly_do" << "dg.ten_hieu AS ten_ly_do_tl";

    QStringList p, r, splits, rsum;
    for (int i = 0; i < parts.size(); ++i) {
        p << "s.nguyen_gia_" + parts[i];
        r << QStringLiteral("coalesce(round(w.wear * w.nguyen_gia_%1 / w.total), 0) AS r_%1").arg(parts[i]);
        rsum << "x.r_" + parts[i];
    }
    QString largest = "CASE";
    for (int i = 0; i < parts.size(); ++i)
        largest += QStringLiteral(" WHEN w.nguyen_gia_%1 = w.mx THEN %2").arg(parts[i]).arg(i + 1);
    largest += " END AS largest";
    for (int i = 0; i < parts.size(); ++i)
        splits << QStringLiteral("x.r_%1 + CASE WHEN x.largest = %2 THEN x.wear - (%3) ELSE 0 END AS so_hm_%1")
                      .arg(parts[i])
                      .arg(i + 1)
                      .arg(rsum.join(" + "));

    QStringList out = {"x.ma_dv2", "x.loai_ts", "x.id_ts", "x.phan_loai", "x.loai_sl", "x.so_ct", "x.ngay_ct",
                       "x.dien_giai", "x.ma_loai_tai_san", "x.ma_tai_san", "x.ten_tai_san", "x.ma_ts0", "x.ma_clk",
                       "x.ma_ly_do", "x.nam_sx", "x.thoi_gian_su_dung", "x.o_to", "x.loai_ts_khac", "x.dia_chi",
                       "x.tinh_khau_hao", "x.ngung_hm", "x.ma_pb", "x.id_pb", "x.ma_dvsd", "x.hien_trang_su_dung",
                       "x.thong_so_kt", "x.bien_kiem_soat", "x.so_khung", "x.so_may", "x.so_seri", "x.so_cho_ngoi",
                       "x.dungtich_xilanh", "x.cong_suat", "x.vat_lieu_than_vo", "x.ma_ll", "x.ma_dt1", "x.ma_dt2",
                       "extract(year FROM x.thoi_gian_su_dung)::integer",
                       "coalesce(x.thong_so_kt || E'\\n', '') || coalesce('Biển kiểm soát: ' || nullif(btrim(x.bien_kiem_soat), '')"
                       " || E'\\n', '') || coalesce('Số khung: ' || nullif(btrim(x.so_khung), '') || E'\\n', '')"
                       " || coalesce('Số máy: ' || nullif(btrim(x.so_may), '') || E'\\n', '')"
                       " || coalesce('Số seri: ' || nullif(btrim(x.so_seri), '') || E'\\n', '')",
                       "1", "x.khoi_luong", "CASE WHEN x.loai_ts < 3 THEN x.khoi_luong ELSE 1 END"};
    for (const QString& c : values.mid(1))
        out << "x." + c;
    out << "x.gia_tri_con_lai" << "x.kh_gia_tri_con_lai" << "x.wear" << "x.kh_y" << splits << "x.wear"
        << "x.nguyen_gia - x.gia_tri_con_lai" << "x.rate"
        << "CASE WHEN left(x.tk_kt, 3) = '213' THEN '2142' ELSE '2141' END";
    for (int i = 1; i <= 6; ++i)
        out << QStringLiteral("(x.hien_trang_su_dung IS NOT DISTINCT FROM %1)::integer").arg(i);
    out << "x.ngay_giam" << "x.ly_do_giam" << "x.nhan_hieu" << "x.nuoc_sx" << "x.chuc_danh_id" << "x.nguon_goc"
        << "x.ten_ly_do" << "CASE WHEN x.ngay_giam IS NOT NULL THEN x.nguyen_gia END"
        << "CASE WHEN x.ngay_giam IS NOT NULL THEN x.gia_tri_con_lai END"
        << "CASE WHEN x.ngay_giam IS NOT NULL THEN x.ten_ly_do_tl END";

    const QString disposal = reg ? QStringLiteral(
                                       " LEFT JOIN (SELECT ma_dv2, loai_ts, id_ts, min(ngay_bien_dong) AS ngay FROM bd_all"
                                       "  WHERE ma_dv2 = ANY (%1) AND loai_bien_dong = 5 AND ngay_bien_dong <= DATE '2026-12-31'"
                                       "  GROUP BY 1, 2, 3) g ON g.ma_dv2 = b.ma_dv2 AND g.loai_ts = b.loai_ts AND g.id_ts = b.id_ts")
                                       .arg(units)
                                 : QString();
    const QString sql =
        "SELECT " + out.join(", ") + " FROM (SELECT w.*, " + r.join(", ") + ", " + largest +
        " FROM (SELECT s.*, nullif(" + p.join(" + ") + ", 0) AS total, greatest(" + p.join(", ") +
        ") AS mx FROM (SELECT " + state.join(", ") +
        " FROM ts_all t"
        " LEFT JOIN (SELECT b.ma_dv2, b.loai_ts, b.id_ts, " + agg.join(", ") + " FROM bd_all b" + disposal +
        "  WHERE b.ma_dv2 = ANY (" + units + ") AND b.loai_bien_dong IN (2, 3, 4, 5, 7)"
        "   AND b.ngay_bien_dong <= DATE '2026-12-31'" +
        (reg ? QStringLiteral(" AND b.ngay_bien_dong <= coalesce(g.ngay, DATE 'infinity')") : QString()) +
        "  GROUP BY 1, 2, 3) v ON v.ma_dv2 = t.ma_dv2 AND v.loai_ts = t.loai_ts AND v.id_ts = t.id_ts"
        " LEFT JOIN (SELECT ma_dv2, id_ts, sum(so_hm) AS hm, sum(so_hm) FILTER (WHERE nam = 2026) AS hm_y,"
        "  max(tl_hm) FILTER (WHERE nam = 2026) AS tl_y FROM haomon WHERE ma_dv2 = ANY (" + units + ") AND nam <= 2026"
        "  GROUP BY 1, 2) h ON t.loai_ts > 1 AND h.ma_dv2 = t.ma_dv2 AND h.id_ts = t.id_ts"
        " LEFT JOIN (SELECT ma_dv2, id_ts, sum(so_kh) AS kh, sum(so_kh) FILTER (WHERE nam = 2026) AS kh_y FROM khauhao"
        "  WHERE ma_dv2 = ANY (" + units + ") AND nam <= 2026 GROUP BY 1, 2) k"
        "  ON t.loai_ts > 1 AND k.ma_dv2 = t.ma_dv2 AND k.id_ts = t.id_ts"
        " LEFT JOIN ts_oto o ON t.loai_ts = 3 AND o.ma_dv2 = t.ma_dv2 AND o.id = t.id_ts"
        " LEFT JOIN ts_khac kc ON t.loai_ts = 4 AND kc.ma_dv2 = t.ma_dv2 AND kc.id = t.id_ts"
        " LEFT JOIN dmld d ON d.ma_hieu = t.ma_ly_do LEFT JOIN dmld dg ON dg.ma_hieu = v.ly_do_giam"
        " LEFT JOIN dmlts l ON l.phan_loai = t.phan_loai AND l.ma_hieu = t.ma_loai_tai_san"
        " LEFT JOIN tlhm r ON r.nam = 2026 AND r.phan_loai = t.phan_loai AND r.ma_hieu = t.ma_loai_tai_san"
        " WHERE t.ma_dv2 = ANY (" + units + ") AND (t.ngay_ct IS NULL OR t.ngay_ct <= DATE '2026-12-31') AND " +
        (reg ? QStringLiteral("coalesce(v.ngay_giam, DATE 'infinity') >= DATE '2026-01-01'") : QStringLiteral("v.ngay_giam IS NULL")) +
        " OFFSET 0) s OFFSET 0) w OFFSET 0) x ORDER BY x.phan_loai, x.ma_loai_tai_san, x.ma_tai_san, x.id_ts";
    return sql.toUtf8();
}

/// The columns of tmp_b1a80, as fullBalanceSql returns them.
const char* const BalanceColumns =
    "ma_dv2, loai_ts, id_ts, phan_loai, loai_sl, so_ct, ngay_ct, dien_giai, ma_loai_tai_san, ma_tai_san, ten_tai_san,"
    " ma_ts0, ma_clk, ma_ly_do, nam_sx, thoi_gian_su_dung, o_to, loai_ts_khac, dia_chi, tinh_khau_hao, ngung_hm, ma_pb,"
    " id_pb, ma_dvsd, hien_trang_su_dung, thong_so_kt, bien_kiem_soat, so_khung, so_may, so_seri, so_cho_ngoi,"
    " dungtich_xilanh, cong_suat, vat_lieu_than_vo, ma_ll, ma_dt1, ma_dt2, nam_sd, thong_so_kt2, so_luong, khoi_luong,"
    " so_khoi_luong, nguyen_gia, nguyen_gia_ns, nguyen_gia_nsdp, nguyen_gia_vien_tro, nguyen_gia_plp, nguyen_gia_qpl,"
    " nguyen_gia_qptsn, nguyen_gia_bhxh, nguyen_gia_bhyt, nguyen_gia_sxkd, nguyen_gia_khac, kh_nguyen_gia,"
    " kh_nguyen_gia_ns, kh_nguyen_gia_nsdp, kh_nguyen_gia_vien_tro, kh_nguyen_gia_plp, kh_nguyen_gia_qpl,"
    " kh_nguyen_gia_qptsn, kh_nguyen_gia_bhxh, kh_nguyen_gia_bhyt, kh_nguyen_gia_sxkd, kh_nguyen_gia_khac,"
    " gia_tri_con_lai, kh_gia_tri_con_lai, so_hm, so_kh, so_hm_ns, so_hm_nsdp, so_hm_vien_tro, so_hm_plp, so_hm_qpl,"
    " so_hm_qptsn, so_hm_bhxh, so_hm_bhyt, so_hm_sxkd, so_hm_khac, hao_mon_ps, hm_lk, tl_hm, tk_hm, qlnn, hdsn_kd,"
    " hdsn_kkd, hdsn_chothue, hdsn_ldlk, hdkhac, ngay_giam, ly_do_giam, nhan_hieu, nuoc_sx, chuc_danh_id, nguon_goc,"
    " ten_ly_do, nguyen_gia_tl, gia_tri_con_lai_tl, ten_ly_do_tl";

/// The asset book's rows as tmp_sots3 holds them, the plain way: the register's full rows read
/// once (fullBalanceSql), numbered, and the year's change rows of those assets; `consolidated`
/// the subtree's layout (each figure once per asset, a change row's amounts in *_bd).
QByteArray bookSql(const QString& units, bool consolidated)
{
    const QString f = QStringLiteral(
        "WITH f AS (SELECT row_number() OVER (ORDER BY b.phan_loai, b.ma_loai_tai_san, b.ma_tai_san, b.ma_dv2, b.id_ts)"
        "  AS stt, b.*, p.ten_hieu AS ten_pb FROM (%1) b(%2) LEFT JOIN dmpb p ON p.ma_dv2 = b.ma_dv2 AND p.ma_hieu = b.ma_pb),"
        " c AS (SELECT f.stt, d.*, l.ten_hieu AS ten_ly_do_bd FROM f JOIN bd_all d"
        "  ON d.ma_dv2 = f.ma_dv2 AND d.loai_ts = f.loai_ts AND d.id_ts = f.id_ts LEFT JOIN dmld l ON l.ma_hieu = d.ma_ly_do"
        "  WHERE d.ma_dv2 = ANY (%3) AND d.ngay_bien_dong BETWEEN DATE '2026-01-01' AND least(DATE '2026-12-31', f.ngay_giam)) ")
                          .arg(QString::fromUtf8(fullBalanceSql(units, true)), QLatin1String(BalanceColumns), units);
    if (!consolidated)
        return (f +
                "SELECT * FROM (SELECT f.stt, 0 AS loai_bd, f.ma_dv2, f.id_ts, f.loai_ts, f.phan_loai, f.ma_loai_tai_san,"
                " f.ma_tai_san, f.ten_tai_san, f.nam_sx, f.nam_sd, f.thong_so_kt, f.ma_tai_san, f.ten_pb, f.so_ct, f.ngay_ct,"
                " NULL::date AS ngay_bien_dong, NULL::bigint AS id0, NULL, f.so_khoi_luong, f.nguyen_gia, f.gia_tri_con_lai,"
                " f.nguyen_gia - f.gia_tri_con_lai - f.so_hm, CASE WHEN f.ngay_giam IS NOT NULL THEN f.so_khoi_luong ELSE 0 END,"
                " CASE WHEN f.ngay_giam IS NOT NULL THEN f.nguyen_gia ELSE 0 END, f.so_hm, f.nguyen_gia_tl,"
                " f.gia_tri_con_lai_tl, f.nguyen_gia_tl - f.gia_tri_con_lai_tl, f.tl_hm, f.ten_ly_do_tl FROM f"
                " UNION ALL SELECT c.stt, c.loai_bien_dong, c.ma_dv2, c.id_ts, c.loai_ts, f.phan_loai, f.ma_loai_tai_san,"
                " f.ma_tai_san, f.ten_tai_san, f.nam_sx, f.nam_sd, f.thong_so_kt, f.ma_tai_san, p.ten_hieu, c.so_ct,"
                " c.ngay_bien_dong, c.ngay_bien_dong, c.id0, c.dien_giai,"
                " CASE WHEN c.loai_bien_dong = 2 THEN c.khoi_luong END, CASE WHEN c.loai_bien_dong = 2 THEN c.nguyen_gia END,"
                " CASE WHEN c.loai_bien_dong IN (2, 3) THEN c.gia_tri_con_lai END, NULL,"
                " CASE WHEN c.loai_bien_dong = 3 THEN c.khoi_luong END, CASE WHEN c.loai_bien_dong = 3 THEN c.nguyen_gia END,"
                " NULL, NULL, NULL, NULL, f.tl_hm, c.ten_ly_do_bd FROM c JOIN f ON f.stt = c.stt"
                " LEFT JOIN dmpb p ON p.ma_dv2 = c.ma_dv2 AND p.ma_hieu = coalesce(nullif(btrim(c.ma_pb), ''), f.ma_pb)) u"
                " ORDER BY 1, 17 NULLS FIRST, 18 NULLS FIRST")
            .toUtf8();
    return (f +
            "SELECT loai_bd, ma_dv2, id_ts, loai_ts, phan_loai, ma_loai_tai_san, ma_tai_san, ten_tai_san, nam_sx, nam_sd,"
            " thong_so_kt, sohieu_ts, ten_pb, so_ct, ngay_ct, dien_giai, id0, so_khoi_luong, nguyen_gia, gia_tri_con_lai,"
            " hm_lk0, so_khoi_luong_giam, nguyen_gia_giam, hao_mon_ps, nguyen_gia_tl, gia_tri_con_lai_tl, hm_lk_tl, tl_hm,"
            " ten_ly_do_tl, khoi_luong_bd, nguyen_gia_bd, gia_tri_con_lai_bd FROM ("
            "SELECT f.stt, 0 AS loai_bd, f.ma_dv2, f.id_ts, f.loai_ts, f.phan_loai, f.ma_loai_tai_san, f.ma_tai_san,"
            " f.ten_tai_san, f.nam_sx, f.nam_sd, f.thong_so_kt, f.ma_tai_san AS sohieu_ts, f.ten_pb, f.so_ct, f.ngay_ct,"
            " NULL AS dien_giai, NULL::bigint AS id0, f.so_khoi_luong, f.nguyen_gia, f.gia_tri_con_lai,"
            " f.nguyen_gia - f.gia_tri_con_lai - f.so_hm AS hm_lk0,"
            " CASE WHEN f.ngay_giam IS NOT NULL THEN f.so_khoi_luong ELSE 0 END AS so_khoi_luong_giam,"
            " CASE WHEN f.ngay_giam IS NOT NULL THEN f.nguyen_gia ELSE 0 END AS nguyen_gia_giam, f.so_hm AS hao_mon_ps,"
            " f.nguyen_gia_tl, f.gia_tri_con_lai_tl, f.nguyen_gia_tl - f.gia_tri_con_lai_tl AS hm_lk_tl,"
            " CASE WHEN f.tl_hm > 0 THEN f.tl_hm END AS tl_hm, f.ten_ly_do_tl, NULL::numeric AS khoi_luong_bd,"
            " NULL::numeric AS nguyen_gia_bd, NULL::numeric AS gia_tri_con_lai_bd FROM f"
            " UNION ALL SELECT c.stt, c.loai_bien_dong, f.ma_dv2, f.id_ts, f.loai_ts, f.phan_loai, f.ma_loai_tai_san,"
            " f.ma_tai_san, f.ten_tai_san, f.nam_sx, f.nam_sd, f.thong_so_kt, f.ma_tai_san, f.ten_pb, c.so_ct,"
            " c.ngay_bien_dong, c.dien_giai, c.id0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            " c.ten_ly_do_bd, c.khoi_luong, c.nguyen_gia, c.gia_tri_con_lai FROM c JOIN f ON f.stt = c.stt) u"
            " ORDER BY stt, loai_bd > 0, ngay_ct, id0")
        .toUtf8();
}

const char* const Order = " ORDER BY s.phan_loai, s.ma_loai_tai_san, s.ma_tai_san, s.id_ts";

/// The year's increases and decreases, every column of tmp_bctg8: the asset and its card, its
/// latest technical data and department, opening, movements, closing and wear.
QByteArray bareMovements(const QString& units)
{
    return "SELECT s.ma_dv2, s.loai_ts, s.phan_loai, s.ma_loai_tai_san, s.ma_loai_tai_san, s.tk_kt, s.id_ts, s.so_ct,"
           " s.ngay_ct, s.ma_tai_san, s.ten_tai_san, s.nam_sx, extract(year FROM s.thoi_gian_su_dung)::integer,"
           " s.thong_so_kt, s.ma_pb, s.ngay_giam,"
           " CASE WHEN s.held THEN s.card_kl + coalesce(s.kl_o, 0) + s.unit ELSE 0 END,"
           " CASE WHEN s.held THEN coalesce(s.card_ng + s.ng_o, s.card_ng, s.ng_o, 0) ELSE 0 END,"
           " CASE WHEN s.held THEN coalesce(s.card_gtcl, 0) + coalesce(s.ng_o, 0) - s.wear_o ELSE 0 END,"
           " CASE WHEN s.carded THEN CASE WHEN s.loai_ts < 3 THEN s.card_kl ELSE 1 END ELSE 0 END + coalesce(s.kl_t, 0),"
           " CASE WHEN s.carded THEN coalesce(s.card_ng, 0) ELSE 0 END + coalesce(s.ng_t, 0),"
           " CASE WHEN s.carded THEN coalesce(s.card_gtcl, 0) ELSE 0 END + coalesce(s.ng_t, 0),"
           " coalesce(s.kl_g, 0) + CASE WHEN s.ngay_giam IS NOT NULL THEN s.card_kl + coalesce(s.kl, 0) + s.unit ELSE 0 END,"
           " coalesce(s.ng_g, 0) + CASE WHEN s.ngay_giam IS NOT NULL THEN s.nguyen_gia ELSE 0 END,"
           " coalesce(s.ng_g, 0) + CASE WHEN s.ngay_giam IS NOT NULL THEN s.gia_tri_con_lai ELSE 0 END,"
           " CASE WHEN s.ngay_giam IS NOT NULL THEN 0 ELSE s.card_kl + coalesce(s.kl, 0) + s.unit END,"
           " CASE WHEN s.ngay_giam IS NOT NULL THEN 0 ELSE s.nguyen_gia END,"
           " CASE WHEN s.ngay_giam IS NOT NULL THEN 0 ELSE s.gia_tri_con_lai END,"
           " s.wear - CASE WHEN s.held THEN s.wear_o ELSE 0 END"
           " FROM (SELECT x.*, x.ngay_ct IS NULL OR x.ngay_ct < DATE '2026-01-01' AS held,"
           "  x.ngay_ct BETWEEN DATE '2026-01-01' AND DATE '2026-12-31' AS carded,"
           "  CASE WHEN x.loai_ts < 3 THEN 0 ELSE 1 END AS unit FROM (" +
           stateSql(units, true) + ") x WHERE x.ngay_giam IS NULL OR x.ngay_giam >= DATE '2026-01-01') s" + Order;
}
const char* const CheckMovements = "SELECT * FROM tmp_bctg8";

// The report by account, the plain way, over UNITS for 2026: the change rows of the year's end
// read once (the disposal's date joined in, nothing after it), summed per asset before 2026
// and in it and kept for the year's change lines; the wear and the depreciation once each; the
// cards with their type's account. `x` one row per asset held on 1 January or carded in 2026
// and not disposed before it, with its figures and the descriptive columns at the year end.
QString accountStateSql(const QString& units)
{
    return QStringLiteral(
               "WITH g AS (SELECT ma_dv2, loai_ts, id_ts, min(ngay_bien_dong) AS ngay FROM bd_all"
               "  WHERE ma_dv2 = ANY (%1) AND loai_bien_dong = 5 AND ngay_bien_dong <= DATE '2026-12-31' GROUP BY 1, 2, 3),"
               " b AS MATERIALIZED (SELECT c.ma_dv2, c.loai_ts, c.id_ts, c.loai_bien_dong AS kind, c.ngay_bien_dong AS ngay,"
               "  c.id0, c.so_ct, coalesce(c.khoi_luong, 0) AS kl, coalesce(c.nguyen_gia, 0) AS ng, c.thong_so_kt"
               "  FROM bd_all c LEFT JOIN g ON g.ma_dv2 = c.ma_dv2 AND g.loai_ts = c.loai_ts AND g.id_ts = c.id_ts"
               "  WHERE c.ma_dv2 = ANY (%1) AND c.loai_bien_dong IN (2, 3, 4, 5) AND c.ngay_bien_dong <= DATE '2026-12-31'"
               "   AND c.ngay_bien_dong <= coalesce(g.ngay, DATE 'infinity')),"
               " v AS (SELECT ma_dv2, loai_ts, id_ts,"
               "  sum(CASE kind WHEN 2 THEN kl WHEN 3 THEN -kl END) FILTER (WHERE ngay < DATE '2026-01-01') AS kl_o,"
               "  sum(CASE kind WHEN 2 THEN ng WHEN 3 THEN -ng END) FILTER (WHERE ngay < DATE '2026-01-01') AS ng_o,"
               "  sum(CASE kind WHEN 2 THEN kl WHEN 3 THEN -kl END) AS kl_e, sum(CASE kind WHEN 2 THEN ng WHEN 3 THEN -ng END) AS ng_e,"
               "  coalesce(sum(kl) FILTER (WHERE kind = 2 AND ngay >= DATE '2026-01-01'), 0) AS kl_t,"
               "  coalesce(sum(ng) FILTER (WHERE kind = 2 AND ngay >= DATE '2026-01-01'), 0) AS ng_t,"
               "  coalesce(sum(kl) FILTER (WHERE kind = 3 AND ngay >= DATE '2026-01-01'), 0) AS kl_g,"
               "  coalesce(sum(ng) FILTER (WHERE kind = 3 AND ngay >= DATE '2026-01-01'), 0) AS ng_g,"
               "  (array_agg(thong_so_kt ORDER BY ngay DESC, id0 DESC) FILTER (WHERE kind = 4 AND btrim(thong_so_kt) <> ''))[1]"
               "   AS thong_so_kt, min(ngay) FILTER (WHERE kind = 5) AS ngay_giam FROM b GROUP BY 1, 2, 3),"
               " h AS (SELECT ma_dv2, id_ts, sum(so_hm) AS hm_e, sum(so_hm) FILTER (WHERE nam < 2026) AS hm_o FROM haomon"
               "  WHERE ma_dv2 = ANY (%1) AND nam <= 2026 GROUP BY 1, 2),"
               " k AS (SELECT ma_dv2, id_ts, sum(so_kh) AS kh_e, sum(so_kh) FILTER (WHERE nam < 2026) AS kh_o FROM khauhao"
               "  WHERE ma_dv2 = ANY (%1) AND nam <= 2026 GROUP BY 1, 2),"
               " s AS (SELECT t.ma_dv2, t.loai_ts, t.id_ts, t.phan_loai, coalesce(btrim(l.tk_kt), '') AS acct,"
               "  t.ma_loai_tai_san, t.ma_tai_san, t.ten_tai_san, t.nam_sx, extract(year FROM t.thoi_gian_su_dung)::integer AS nam_sd,"
               "  coalesce(v.thong_so_kt, t.thong_so_kt) AS thong_so_kt, t.so_ct, t.ngay_ct, v.ngay_giam,"
               "  t.ngay_ct IS NULL OR t.ngay_ct < DATE '2026-01-01' AS held,"
               "  t.ngay_ct IS NOT NULL AND t.ngay_ct >= DATE '2026-01-01' AS carded,"
               "  v.ngay_giam IS NOT NULL AS disposed, t.loai_ts < 3 AS by_area, CASE WHEN t.loai_ts < 3 THEN 0 ELSE 1 END AS unit,"
               "  CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 1 END AS card_q,"
               "  coalesce(t.nguyen_gia, 0) AS card_c, coalesce(t.gia_tri_con_lai, 0) AS card_r,"
               "  CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 0 END + coalesce(v.kl_o, 0) AS area_o,"
               "  CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 0 END + coalesce(v.kl_e, 0) AS area_e,"
               "  coalesce(t.nguyen_gia + v.ng_o, t.nguyen_gia, v.ng_o, 0) AS cost_o,"
               "  coalesce(t.nguyen_gia + v.ng_e, t.nguyen_gia, v.ng_e, 0) AS cost_e,"
               "  coalesce(t.gia_tri_con_lai, 0) + coalesce(v.ng_o, 0) - coalesce(h.hm_o, 0) - coalesce(k.kh_o, 0) AS res_o,"
               "  coalesce(t.gia_tri_con_lai, 0) + coalesce(v.ng_e, 0) - coalesce(h.hm_e, 0) - coalesce(k.kh_e, 0) AS res_e,"
               "  coalesce(h.hm_o, 0) + coalesce(k.kh_o, 0) AS wear_o, coalesce(h.hm_e, 0) + coalesce(k.kh_e, 0) AS wear_e,"
               "  coalesce(v.kl_t, 0) AS kl_t, coalesce(v.ng_t, 0) AS ng_t, coalesce(v.kl_g, 0) AS kl_g, coalesce(v.ng_g, 0) AS ng_g"
               "  FROM ts_all t"
               "  LEFT JOIN v ON v.ma_dv2 = t.ma_dv2 AND v.loai_ts = t.loai_ts AND v.id_ts = t.id_ts"
               "  LEFT JOIN h ON t.loai_ts > 1 AND h.ma_dv2 = t.ma_dv2 AND h.id_ts = t.id_ts"
               "  LEFT JOIN k ON t.loai_ts > 1 AND k.ma_dv2 = t.ma_dv2 AND k.id_ts = t.id_ts"
               "  LEFT JOIN dmlts l ON l.phan_loai = t.phan_loai AND l.ma_hieu = t.ma_loai_tai_san"
               "  WHERE t.ma_dv2 = ANY (%1) AND (t.ngay_ct IS NULL OR t.ngay_ct <= DATE '2026-12-31')),"
               " x AS (SELECT s.*,"
               "  CASE WHEN held THEN area_o + unit ELSE 0 END AS q0, CASE WHEN held THEN cost_o ELSE 0 END AS c0,"
               "  CASE WHEN held THEN res_o ELSE 0 END AS r0,"
               "  CASE WHEN carded THEN card_q ELSE 0 END + kl_t AS qt, CASE WHEN carded THEN card_c ELSE 0 END + ng_t AS ct,"
               "  CASE WHEN carded THEN card_r ELSE 0 END + ng_t AS rt,"
               "  kl_g + CASE WHEN disposed THEN area_e + unit ELSE 0 END AS qg,"
               "  ng_g + CASE WHEN disposed THEN cost_e ELSE 0 END AS cg, ng_g + CASE WHEN disposed THEN res_e ELSE 0 END AS rg,"
               "  CASE WHEN disposed THEN 0 ELSE area_e + unit END AS q2, CASE WHEN disposed THEN 0 ELSE cost_e END AS c2,"
               "  CASE WHEN disposed THEN 0 ELSE res_e END AS r2, wear_e - CASE WHEN held THEN wear_o ELSE 0 END AS hm"
               "  FROM s WHERE (ngay_giam IS NULL OR ngay_giam >= DATE '2026-01-01') AND (held OR carded)) ")
        .arg(units);
}

// The accounts of the assets `x`: each asset in its own account and in every shorter
// catalogue code that begins it, a code's level one more than the codes that begin it, the
// empty code for the assets without one. `sums` the figures of each code, in code order.
const char* const AccountCodes =
    ", acc AS (SELECT acct, sum(q0) AS q0, sum(c0) AS c0, sum(r0) AS r0, sum(qt) AS qt, sum(ct) AS ct, sum(rt) AS rt,"
    "  sum(qg) AS qg, sum(cg) AS cg, sum(rg) AS rg, sum(q2) AS q2, sum(c2) AS c2, sum(r2) AS r2, sum(hm) AS hm"
    "  FROM x GROUP BY acct),"
    " code AS (SELECT acct, acct AS code, 1 AS own FROM acc"
    "  UNION ALL SELECT a.acct, d.ma_hieu, 0 FROM acc a JOIN dmtk d"
    "  ON d.ma_hieu <> '' AND length(d.ma_hieu) < length(a.acct) AND left(a.acct, length(d.ma_hieu)) = d.ma_hieu),"
    " sums AS (SELECT c.code, t.ten_hieu, (SELECT 1 + count(*) FROM dmtk p WHERE p.ma_hieu <> ''"
    "  AND length(p.ma_hieu) < length(c.code) AND left(c.code, length(p.ma_hieu)) = p.ma_hieu) AS bac, max(c.own) AS chitiet,"
    "  sum(a.q0) AS q0, sum(a.c0) AS c0, sum(a.r0) AS r0, sum(a.qt) AS qt, sum(a.ct) AS ct, sum(a.rt) AS rt, sum(a.qg) AS qg,"
    "  sum(a.cg) AS cg, sum(a.rg) AS rg, sum(a.q2) AS q2, sum(a.c2) AS c2, sum(a.r2) AS r2, sum(a.hm) AS hm"
    "  FROM code c JOIN acc a ON a.acct = c.acct LEFT JOIN dmtk t ON t.ma_hieu = c.code GROUP BY c.code, t.ten_hieu) ";

/// What the report by account reads, in one statement: the lines of each asset as tmp_sots2
/// holds them (its opening when held on 1 January, its card when dated in the year, each value
/// increase and decrease of the year, its disposal at its state then and the year's wear, in
/// account, asset and date order), then the accounts' sums as tmp_bctg holds them; each part
/// padded with the other's columns left empty (CheckAccountReport reads the tables so).
QByteArray accountReportSql(const QString& units)
{
    const QString none17 = QStringLiteral("NULL, ").repeated(17);
    const QString none31 = QStringLiteral("NULL, ").repeated(31);
    QStringList columns = {QStringLiteral("part")};
    for (int i = 1; i <= 31 + 17; ++i)
        columns << QStringLiteral("c%1").arg(i);
    return (accountStateSql(units) + AccountCodes +
            ", line AS (SELECT x.*, l.* FROM x CROSS JOIN LATERAL (VALUES"
            "  (0, NULL::date, NULL::varchar, 0, 1, CASE WHEN x.by_area THEN x.q0 ELSE 0 END, x.q0, x.c0, x.r0, 0, x.held),"
            "  (1, x.ngay_ct, x.so_ct, 1, 1, CASE WHEN x.by_area THEN x.card_q ELSE 0 END, x.card_q, x.card_c, x.card_r, 0,"
            "   x.carded),"
            "  (5, x.ngay_giam, NULL, 2, 1, CASE WHEN x.by_area THEN x.area_e ELSE 0 END, x.area_e + x.unit, x.cost_e, x.res_e, 0,"
            "   x.disposed),"
            "  (9, DATE '2026-12-31', NULL, 3, 0, 0, 0, 0, 0, x.hm, x.hm <> 0)) l(loai_bd, ngay, so, side, sl, kl, skl, ng, gt, w, keep)"
            "  WHERE l.keep"
            "  UNION ALL SELECT x.*, b.kind, b.ngay, b.so_ct, CASE b.kind WHEN 2 THEN 1 ELSE 2 END, 0, b.kl, b.kl, b.ng, b.ng, 0, true"
            "  FROM b JOIN x ON x.ma_dv2 = b.ma_dv2 AND x.loai_ts = b.loai_ts AND x.id_ts = b.id_ts"
            "  WHERE b.kind IN (2, 3) AND b.ngay >= DATE '2026-01-01')"
            " SELECT " + columns.join(", ") + " FROM (SELECT 1, acct, ma_tai_san, id_ts, ngay, loai_bd, ma_dv2, phan_loai, loai_ts, id_ts, loai_bd, ngay, so, acct, ma_loai_tai_san,"
            "  ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt, ma_tai_san AS sohieu_ts,"
            "  CASE WHEN side = 0 THEN sl ELSE 0 END, CASE WHEN side = 0 THEN kl ELSE 0 END, CASE WHEN side = 0 THEN skl ELSE 0 END,"
            "  CASE WHEN side = 0 THEN ng ELSE 0 END, CASE WHEN side = 0 THEN gt ELSE 0 END,"
            "  CASE WHEN side = 1 THEN sl ELSE 0 END, CASE WHEN side = 1 THEN kl ELSE 0 END, CASE WHEN side = 1 THEN skl ELSE 0 END,"
            "  CASE WHEN side = 1 THEN ng ELSE 0 END, CASE WHEN side = 1 THEN gt ELSE 0 END,"
            "  CASE WHEN side = 2 THEN sl ELSE 0 END, CASE WHEN side = 2 THEN kl ELSE 0 END, CASE WHEN side = 2 THEN skl ELSE 0 END,"
            "  CASE WHEN side = 2 THEN ng ELSE 0 END, CASE WHEN side = 2 THEN gt ELSE 0 END, w, " +
            none17.chopped(2) +
            " FROM line UNION ALL SELECT 2, code, NULL, NULL, NULL, NULL, " + none31 +
            "code, ten_hieu, bac, chitiet, q0, c0, r0, qt, ct, rt, qg, cg, rg, q2, c2, r2, hm FROM sums)"
            // The order's columns first: a sort reads its later keys by walking each row.
            " u(part, o1, o2, o3, o4, o5, " + columns.mid(1).join(", ") + ") ORDER BY part, o1, o2, o3, o4 NULLS FIRST, o5")
        .toUtf8();
}
const char* const CheckAccountReport =
    "SELECT 1, s.*, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"
    " FROM tmp_sots2 s UNION ALL SELECT 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
    " NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, a.* FROM tmp_bctg a";

/// The consolidated report's rows: the accounts, then each asset under its account with its
/// figures of the year (quantities counted and areas moved as its lines count and move them).
QByteArray consolidatedAccountSql(const QString& units)
{
    return (accountStateSql(units) + AccountCodes +
            "SELECT 1, code, ten_hieu, bac, chitiet, code, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            " q0, c0, r0, NULL, NULL, qt, ct, rt, NULL, NULL, qg, cg, rg, q2, c2, r2, hm FROM sums"
            " UNION ALL SELECT 2, acct, NULL, NULL, NULL, acct, ma_dv2, id_ts, ma_tai_san, ten_tai_san, nam_sx, nam_sd,"
            " thong_so_kt, ma_tai_san, held::integer, CASE WHEN by_area THEN q0 ELSE 0 END, q0, c0, r0,"
            " carded::integer, CASE WHEN by_area AND carded THEN card_q ELSE 0 END + kl_t, qt, ct, rt,"
            " disposed::integer, kl_g + CASE WHEN by_area AND disposed THEN area_e ELSE 0 END, qg, cg, rg,"
            " q0 + qt - qg, c0 + ct - cg, r0 + rt - rg - hm, hm FROM x"
            " ORDER BY 1, 2, 9, 7")
        .toUtf8();
}

/// `tree` DV01's units as an array literal (the plain query is given its units as a constant).
QList<Case> cases(const QString& tree)
{
    const QString leaf = QStringLiteral("'{DV0101}'::varchar[]");
    const QByteArray g = "SELECT tmp_b1a81.*, tmp_b1a81.nguyen_gia - tmp_b1a81.nguyen_gia_ns AS nguyen_gia_khac0 FROM tmp_b1a81";
    const QByteArray null11 = "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL";
    const QByteArray all = "SELECT * FROM tmp_b1a80";
    return {
        {QStringLiteral("pv_tang_giam"),
         {"SELECT pv_tang_giam('DV0101', DATE '2026-01-01', DATE '2026-12-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
          " NULL, 3, NULL, NULL, NULL, 1)",
          "SELECT * FROM tmp_bctg8"},
         {CheckMovements}, {bareMovements(leaf)}},
        {QStringLiteral("pv_tang_giam_th"),
         {"SELECT pv_tang_giam_th('DV01', DATE '2026-01-01', DATE '2026-12-31', NULL, NULL, NULL, NULL, NULL, 3, NULL, NULL,"
          " NULL, 1)",
          "SELECT * FROM tmp_bctg81 ORDER BY phan_loai, ma_lts", "SELECT * FROM tmp_bctg8"},
         {CheckMovements}, {bareMovements(tree)}},
        // The balance family: the function's full asset rows (and its groups) against the
        // plain pass that returns the same full rows.
        {QStringLiteral("pv_du_ts_all2"),
         {"SELECT pv_du_ts_all2('DV0101', DATE '2026-12-31', NULL, " + null11 + ", NULL, NULL, NULL, 3, NULL, NULL,"
          " NULL, 1)",
          g, all},
         {all}, {fullBalanceSql(leaf, false)}},
        {QStringLiteral("pv_du_ts_all2_th"),
         {"SELECT pv_du_ts_all2_th('DV01', DATE '2026-12-31', NULL, NULL, NULL, NULL, NULL, 3, NULL, NULL, NULL, 1)", g, all},
         {all}, {fullBalanceSql(tree, false)}},
        {QStringLiteral("pv_du_ts_all"),
         {"SELECT pv_du_ts_all('DV0101', DATE '2026-12-31', NULL, " + null11 + ", NULL, NULL, NULL, 3, NULL, NULL,"
          " NULL, 1)",
          g, all},
         {all}, {fullBalanceSql(leaf, true)}},
        // The consolidated summary of wear by account: the balance body's asset rows and the
        // group roll-up, against the same full plain pass.
        {QStringLiteral("pb1a_th"),
         {"SELECT count(*) FROM pb1a_th(2026, NULL, NULL, 'DV01', NULL, NULL, NULL, NULL)", all},
         {all}, {fullBalanceSql(tree, false)}},
        // The report by account: each asset's lines of the year and the accounts' sums as the
        // form reads them, against the plain pass of the same lines and sums (and, narrower,
        // against the plain pass of the body's movements alone).
        {QStringLiteral("pbctg2x"),
         {"SELECT pbctg2x(2026, NULL, NULL, 'DV0101', NULL, NULL)", "SELECT * FROM tmp_sots2", "SELECT * FROM tmp_bctg"},
         {CheckAccountReport},
         {accountReportSql(leaf)},
         CheckMovements,
         bareMovements(leaf)},
        {QStringLiteral("pbctg2_th"),
         {"SELECT * FROM pbctg2_th(2026, NULL, NULL, 'DV01', NULL, NULL, NULL)"},
         {"SELECT * FROM pbctg2_th(2026, NULL, NULL, 'DV01', NULL, NULL, NULL)"},
         {consolidatedAccountSql(tree)},
         CheckMovements,
         bareMovements(tree)},
        {QStringLiteral("pso_ts2"),
         {"SELECT pso_ts2(2026, NULL, NULL, 'DV0101', NULL, NULL)", "SELECT * FROM tmp_sots3"},
         {"SELECT * FROM tmp_sots3"}, {bookSql(leaf, false)}},
        {QStringLiteral("pso_ts2_th"),
         {"SELECT pso_ts2_th(2026, NULL, NULL, 'DV01', NULL, NULL, NULL)", "SELECT * FROM tmp_sots3"},
         {"SELECT * FROM tmp_sots3"}, {bookSql(tree, true)}},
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
    // And both run in one process, as the bodies' statements do: a plain side the planner
    // spreads over workers when its estimates say so (the wider rows at 500,000 assets) times
    // the planner's choice of the run, not the body.
    reader.run("SET max_parallel_workers_per_gather = 0");
    const QString tree = QLatin1Char('\'') + QString::fromUtf8(reader.scalar("SELECT orv_report_units('DV01')::text")) +
                         QStringLiteral("'::varchar[]");
    std::printf("%s cards, %s change rows, %s wear rows, %s depreciation rows (jit %s, work_mem %s, parallel workers %s)\n",
                owner.scalar("SELECT count(*) FROM ts_all").constData(), owner.scalar("SELECT count(*) FROM bd_all").constData(),
                owner.scalar("SELECT count(*) FROM haomon").constData(), owner.scalar("SELECT count(*) FROM khauhao").constData(),
                reader.scalar("SHOW jit").constData(), reader.scalar("SHOW work_mem").constData(),
                reader.scalar("SHOW max_parallel_workers_per_gather").constData());

    int worst = 0;
    for (const Case& c : cases(tree)) {
        if (!only.isEmpty() && !only.contains(c.name))
            continue;
        // The plain query as run, for EXPLAIN ANALYZE.
        if (qEnvironmentVariableIsSet("BENCH_PRINT_PLAIN"))
            for (const QByteArray& sql : c.bare)
                std::fprintf(stderr, "-- %s\n%s;\n", qPrintable(c.name), sql.constData());
        // The same rows first: what the caller reads of the function, in its order, and the
        // plain query's; then the movements against the body's table where that side is kept.
        reader.run("BEGIN");
        reader.fetch({c.call.first()});
        std::vector<std::vector<QByteArray>> theirs;
        for (const QByteArray& sql : c.check)
            theirs.push_back(reader.lines(sql));
        const std::vector<QByteArray> theirMovements =
            c.movements.isEmpty() ? std::vector<QByteArray>() : reader.lines(c.movementsCheck);
        reader.run("COMMIT");
        size_t assets = 0;
        for (int k = 0; k < c.bare.size(); ++k) {
            const std::vector<QByteArray> plain = reader.lines(c.bare[k]);
            expectSame(c.name + QStringLiteral(" (%1)").arg(QString::fromUtf8(c.check[k])), theirs[k], plain);
            assets = std::max(assets, plain.size());
        }
        if (!c.movements.isEmpty())
            expectSame(c.name + QStringLiteral(" (movements)"), theirMovements, reader.lines(c.movements));
        QList<QByteArray> call = c.call;
        call.prepend("BEGIN");
        call.append("COMMIT");
        int rowsF = 0, rowsB = 0;
        const QString before = loadAverage();
        const auto [fMs, bMs] = alternatingMedianMs([&] { return reader.fetch(call); },
                                                    [&] { return reader.fetch(c.bare); }, &rowsF, &rowsB);
        const double ratio = fMs / bMs;
        std::printf("%-18s %7zu rows  function %8.1f ms (%d rows read)  plain %8.1f ms (%d rows)  ratio %.2f  (load %s-%s)\n",
                    qPrintable(c.name), assets, fMs, rowsF, bMs, rowsB, ratio, qPrintable(before),
                    qPrintable(loadAverage()));
        if (!c.movements.isEmpty()) {
            int rowsM = 0;
            const double mMs = bench::medianMs([&] { return reader.fetch({c.movements}); }, &rowsM);
            std::printf("%-18s   against the movements alone: plain %8.1f ms (%d rows)  ratio %.2f\n", qPrintable(c.name),
                        mMs, rowsM, fMs / mMs);
        }
        std::fflush(stdout);
        if (ratio > 1.3)
            ++worst;
    }
    std::printf("aim: every function within 1.3x of its plain query; %d above\n", worst);
    return 0;
}
