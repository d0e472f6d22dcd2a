// The report forms over the demo data, one demo load for every case: each form opened from
// its menu row as the report menu opens it, "&Chấp nhận" to the first preview page (or, for a
// form that writes a workbook, to the workbook handed to the opener) against the bare SQL of
// its data through libpq, the two sides taking turns, medians of five runs after a warm-up;
// then the case's extras. A report adds its row to cases().
//
// Run (after scripts/pg start, on a quiet machine):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env ORVAKEZ_SOURCE_DIR=. build/bench/bench_report_forms [assets [codes]]
// assets: the demo size (default 100000; DV01 holds a fifth of it); codes: the report codes to
// run, comma-separated (default all). Working year 2026, the session DV01's.

#include "bench/BareStatements.h"
#include "bench/BenchDemo.h"

#include "core/StartupFiles.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "framework/lookup/DatasetPickBox.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/report/Exporters.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/BaseRP.h"
#include "reports/plans/RegistrationSheetQueries.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportFormRegistry.h"
#include "reports/ReportsOpeners.h"
#include "summary/GETDVCD.h"
#include "summary/SummaryOpeners.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <xlsxwriter.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Year = 2026;
/// The timed runs of each side (ORV_BENCH_RUNS, default 5: a form of many pages at 500,000
/// assets takes minutes a run).
const int Runs = [] {
    const int n = qEnvironmentVariableIntValue("ORV_BENCH_RUNS");
    return n > 0 ? n : 5;
}();

using bench::median;
using bench::ms;

/// What a case's bare side and extras may use: the demo database, a libpq connection bound to
/// DV01 with its prepared statements, and the workstation.
struct Context {
    const testsupport::TestDatabase& db;
    PGconn* conn;
    bench::BareSession& session;
    bench::Workstation& station;
};

/// One run of the bare side; returns the rows it read.
using BareRun = std::function<int()>;

/// One report of the bench.
struct Case {
    int rid;
    /// The layout of the menu row; that of the report's row in baocao if null.
    const char* layout = nullptr;
    /// The unit the form reports on (the workstation's M_MA_DV2 when it opens); DV01 if empty.
    std::function<QString(Context&)> unit = {};
    /// Sets the form's criteria before the runs, if the case needs other than its defaults.
    std::function<void(TBASERPForm&)> prepare = {};
    /// The bare side of the form's data, built once the form is open.
    std::function<BareRun(Context&, TBASERPForm&, const QString& unit)> bare = {};
    /// Timed after the medians, on the form's last run.
    std::function<void(Context&, TBASERPForm&)> extras = {};
    /// The form writes a workbook: timed until the click returns, no preview.
    bool workbook = false;
    /// Rounds run on both sides before the timed ones.
    int warmups = 1;
    /// The dataset whose rows the form's line counts; every one but the layout's own if null.
    const char* rowsTable = nullptr;
};

/// The form's plan, which TBASERPForm keeps to its own kind.
struct PlanOf : TBASERPForm {
    static ReportPlan of(TBASERPForm& form) { return (form.*(&PlanOf::plan))(); }
};

void command(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string error = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok)
        throw std::runtime_error(error);
}

bench::BareStatement bareStatementOf(const SqlStatement& st)
{
    orv::data::Params params;
    params.rebuildFrom(st.sql);
    st.bind(params);
    return bench::BareStatement(st.sql, params);
}

/// The statements in one transaction as the service runs a report's call and its read-backs;
/// returns the rows read back (the call not counted; a lone statement is the read itself).
BareRun inTransaction(Context& ctx, const std::vector<SqlStatement>& given)
{
    std::vector<bench::BareStatement> statements;
    for (const SqlStatement& s : given)
        statements.push_back(bareStatementOf(s));
    return [&ctx, statements] {
        command(ctx.conn, "BEGIN");
        int rows = 0;
        for (std::size_t i = 0; i < statements.size(); ++i) {
            const int n = ctx.session.run(statements[i]);
            if (i > 0 || statements.size() == 1)
                rows += n;
        }
        command(ctx.conn, "COMMIT");
        return rows;
    };
}

/// The form's own plan run bare.
BareRun planStatements(Context& ctx, TBASERPForm& form, const QString&)
{
    std::vector<SqlStatement> statements;
    for (const ReportTable& t : PlanOf::of(form).tables)
        if (t.fetched)
            statements.push_back(t.statement);
    return inTransaction(ctx, statements);
}

/// The land sheet's plot with the most houses of the session's units chosen in its list (the
/// first plot where no house stands on one), then the form's own plan run bare.
BareRun busiestPlot(Context& ctx, TBASERPForm& form, const QString& unit)
{
    PGresult* r = PQexec(ctx.conn, "SELECT id_dat FROM ts_nha WHERE id_dat IS NOT NULL GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1");
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(error);
    }
    const qint64 plot = PQntuples(r) == 1 ? std::atoll(PQgetvalue(r, 0, 0)) : 0;
    PQclear(r);
    auto* list = form.findChild<DatasetPickBox*>(QStringLiteral("cbTS_DAT"));
    if (!list || list->count() == 0)
        throw std::runtime_error("the land list offers no plot");
    int i = list->count() - 1;
    for (; i > 0; --i) {
        list->setCurrentIndex(i);
        if (list->key().toLongLong() == plot)
            break;
    }
    list->setCurrentIndex(i);
    std::printf("  plot %lld with %s\n", list->key().toLongLong(), plot ? "the most houses" : "no house (none stands on a plot)");
    return planStatements(ctx, form, unit);
}

/// A fixed unit of DV01's tree.
std::function<QString(Context&)> fixedUnit(const char* unit)
{
    return [unit](Context&) { return QString::fromLatin1(unit); };
}

/// The unit whose cards `table` holds the most of, read on the bound connection.
std::function<QString(Context&)> busiestUnit(const char* table)
{
    return [table](Context& ctx) {
        const QByteArray sql = QByteArray("SELECT ma_dv2 FROM ") + table + " GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1";
        PGresult* r = PQexec(ctx.conn, sql.constData());
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        const QString unit = ok ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        if (!ok)
            throw std::runtime_error("the demo installation holds no asset of the sheet's kind");
        return unit;
    };
}

// The decrease list's data as written: the unit's change sums joined to the period's disposals.
const char* const DecreasesWritten =
    "WITH bdt AS (SELECT ma_dv2, id_ts, sum(nguyen_gia) ng FROM bd_all WHERE ma_dv2 = 'DV01' AND loai_bien_dong = 2 GROUP BY 1, 2),"
    " bdg AS (SELECT ma_dv2, id_ts, sum(nguyen_gia) ng FROM bd_all WHERE ma_dv2 = 'DV01' AND loai_bien_dong = 3 GROUP BY 1, 2),"
    " dc AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, ma_pb FROM bd_all WHERE ma_dv2 = 'DV01' AND loai_bien_dong = 7"
    "   AND ma_pb IS NOT NULL ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC),"
    " hm AS (SELECT ma_dv2, id_ts, sum(so_hm) v FROM haomon WHERE ma_dv2 = 'DV01' GROUP BY 1, 2),"
    " kh AS (SELECT ma_dv2, id_ts, sum(so_kh) v FROM khauhao WHERE ma_dv2 = 'DV01' GROUP BY 1, 2),"
    " khacc AS (SELECT t.ma_dv2, t.phan_loai, t.id_ts, b.so_ct, b.ngay_bien_dong AS ngay_ct, b.dien_giai, t.ma_loai_tai_san,"
    "   t.ma_tai_san, t.ten_tai_san, t.nam_sx, coalesce(dc.ma_pb, t.ma_pb) AS ma_pb, t.thoi_gian_su_dung,"
    "   coalesce(t.nguyen_gia, 0) + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0) AS nguyen_gia,"
    "   coalesce(t.gia_tri_con_lai, 0) + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0) - coalesce(hm.v, 0) - coalesce(kh.v, 0) AS gia_tri_con_lai"
    "   FROM bd_all b LEFT JOIN ts_all t ON t.ma_dv2 = b.ma_dv2 AND t.id_ts = b.id_ts"
    "   LEFT JOIN bdt ON bdt.ma_dv2 = b.ma_dv2 AND bdt.id_ts = b.id_ts LEFT JOIN bdg ON bdg.ma_dv2 = b.ma_dv2 AND bdg.id_ts = b.id_ts"
    "   LEFT JOIN dc ON dc.ma_dv2 = b.ma_dv2 AND dc.id_ts = b.id_ts"
    "   LEFT JOIN hm ON hm.ma_dv2 = b.ma_dv2 AND hm.id_ts = b.id_ts LEFT JOIN kh ON kh.ma_dv2 = b.ma_dv2 AND kh.id_ts = b.id_ts"
    "   WHERE b.ma_dv2 = 'DV01' AND b.loai_bien_dong = 5 AND b.ngay_bien_dong BETWEEN DATE '2026-01-01' AND DATE '2026-12-31')"
    " SELECT khacc.*, dmpb.ten_hieu AS ten_pb FROM khacc LEFT JOIN dmpb ON dmpb.ma_dv2 = khacc.ma_dv2 AND dmpb.ma_hieu = khacc.ma_pb"
    " ORDER BY ngay_ct, ma_tai_san";

// qBD as written, for 31/12/2026 over DV01's tree (the attributes the template prints).
const char* const InventoryWritten =
    "WITH RECURSIVE dvfull(ma_dv2) AS (SELECT ma_dv2 FROM dmdv WHERE ma_dv2 = 'DV01' OR ma_me = 'DV01'"
    "   UNION SELECT d.ma_dv2 FROM dmdv d JOIN dvfull f ON d.ma_me = f.ma_dv2),"
    " bdt AS (SELECT ma_dv2, id_ts, sum(khoi_luong) kl, sum(nguyen_gia) ng FROM bd_all"
    "   WHERE loai_bien_dong = 2 AND ngay_bien_dong <= DATE '2026-12-31' GROUP BY 1, 2),"
    " bdg AS (SELECT ma_dv2, id_ts, sum(khoi_luong) kl, sum(nguyen_gia) ng FROM bd_all"
    "   WHERE loai_bien_dong = 3 AND ngay_bien_dong <= DATE '2026-12-31' GROUP BY 1, 2),"
    " hm AS (SELECT ma_dv2, id_ts, sum(so_hm) v FROM haomon WHERE nam <= 2026 GROUP BY 1, 2),"
    " kh AS (SELECT ma_dv2, id_ts, sum(so_kh) v FROM khauhao WHERE nam * 12 + thang <= 2026 * 12 + 12 GROUP BY 1, 2),"
    " last4 AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, thong_so_kt, bien_kiem_soat, so_khung, so_may, so_seri"
    "   FROM bd_all WHERE loai_bien_dong = 4 AND ngay_bien_dong <= DATE '2026-12-31' ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC),"
    " dc AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, ma_pb FROM bd_all WHERE loai_bien_dong = 7"
    "   AND ma_pb IS NOT NULL AND ngay_bien_dong <= DATE '2026-12-31' ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC)"
    " SELECT t.ten_tai_san, t.ma_tai_san, extract(year FROM t.thoi_gian_su_dung)::integer AS nam_sd,"
    "   concat(coalesce(l.thong_so_kt, t.thong_so_kt) || chr(10), 'Biển kiểm soát: ' || coalesce(l.bien_kiem_soat, t.bien_kiem_soat) || chr(10),"
    "   'Số khung: ' || coalesce(l.so_khung, t.so_khung) || chr(10), 'Số máy: ' || coalesce(l.so_may, t.so_may) || chr(10),"
    "   'Số seri: ' || coalesce(l.so_seri, t.so_seri) || chr(10)) AS thong_so_kt2,"
    "   CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) + coalesce(bdt.kl, 0) - coalesce(bdg.kl, 0) ELSE 1 END AS so_khoi_luong2,"
    "   coalesce(t.nguyen_gia, 0) + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0) AS nguyen_gia2,"
    "   coalesce(t.gia_tri_con_lai, 0) + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0) - coalesce(hm.v, 0) - coalesce(kh.v, 0) AS gia_tri_con_lai2,"
    "   coalesce(dc.ma_pb, t.ma_pb) AS ma_pb"
    " FROM ts_all t"
    " LEFT JOIN bdt ON bdt.ma_dv2 = t.ma_dv2 AND bdt.id_ts = t.id_ts LEFT JOIN bdg ON bdg.ma_dv2 = t.ma_dv2 AND bdg.id_ts = t.id_ts"
    " LEFT JOIN hm ON hm.ma_dv2 = t.ma_dv2 AND hm.id_ts = t.id_ts LEFT JOIN kh ON kh.ma_dv2 = t.ma_dv2 AND kh.id_ts = t.id_ts"
    " LEFT JOIN last4 l ON l.ma_dv2 = t.ma_dv2 AND l.id_ts = t.id_ts LEFT JOIN dc ON dc.ma_dv2 = t.ma_dv2 AND dc.id_ts = t.id_ts"
    " WHERE t.ma_dv2 IN (SELECT ma_dv2 FROM dvfull) AND (t.ngay_ct IS NULL OR t.ngay_ct <= DATE '2026-12-31')"
    "   AND NOT EXISTS (SELECT 1 FROM bd_all z WHERE z.ma_dv2 = t.ma_dv2 AND z.id_ts = t.id_ts AND z.loai_bien_dong = 5"
    "                   AND z.ngay_bien_dong <= DATE '2026-12-31')"
    " ORDER BY t.ma_dv2, t.ma_tai_san";

/// Runs `sql` through libpq and fetches every row whole; the result (the caller clears it).
PGresult* fetch(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(error);
    }
    return r;
}

/// A written query fetched whole.
std::function<BareRun(Context&, TBASERPForm&, const QString&)> writtenQuery(const char* sql)
{
    return [sql](Context& ctx, TBASERPForm&, const QString&) -> BareRun {
        return [&ctx, sql] {
            PGresult* r = fetch(ctx.conn, sql);
            const int rows = PQntuples(r);
            PQclear(r);
            return rows;
        };
    };
}

/// The written qBD fetched and its cells written by libxlsxwriter into `path`.
int bareWorkbook(PGconn* c, const std::string& path)
{
    PGresult* r = fetch(c, InventoryWritten);
    const int rows = PQntuples(r);
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "GR661TC");
    lxw_format* amount = workbook_add_format(wb);
    format_set_num_format(amount, "_-* #,##0_-;-* #,##0_-;_-* \"\"_-;_-@_-");
    lxw_format* wrap = workbook_add_format(wb);
    format_set_text_wrap(wrap);
    worksheet_merge_range(ws, 0, 1, 0, 14, "BIÊN BẢN KIỂM KÊ TÀI SẢN CỐ ĐỊNH", nullptr);
    for (int i = 0; i < rows; ++i) {
        const lxw_row_t row = lxw_row_t(12 + i);
        const std::string n = std::to_string(13 + i);
        worksheet_write_formula(ws, row, 1, "=ROW()-12", nullptr);
        worksheet_write_string(ws, row, 2, PQgetvalue(r, i, 0), nullptr);
        worksheet_write_string(ws, row, 3, PQgetvalue(r, i, 1), nullptr);
        if (!PQgetisnull(r, i, 2))
            worksheet_write_number(ws, row, 4, std::atof(PQgetvalue(r, i, 2)), nullptr);
        worksheet_write_string(ws, row, 5, PQgetvalue(r, i, 3), wrap);
        for (int k = 0; k < 3; ++k) {
            const double v = std::atof(PQgetvalue(r, i, 4 + k));
            worksheet_write_number(ws, row, lxw_col_t(6 + k), v, amount);
            worksheet_write_number(ws, row, lxw_col_t(9 + k), v, amount);
        }
        worksheet_write_formula(ws, row, 12, ("=G" + n + "-J" + n).c_str(), amount);
        worksheet_write_formula(ws, row, 13, ("=H" + n + "-K" + n).c_str(), amount);
        worksheet_write_formula(ws, row, 14, ("=I" + n + "-L" + n).c_str(), amount);
    }
    const lxw_row_t total = lxw_row_t(12 + rows);
    worksheet_write_string(ws, total, 2, "Cộng", nullptr);
    for (const char* column : {"H", "I", "K", "L", "M", "N", "O"}) {
        const std::string f = std::string("=SUM(") + column + "13:" + column + std::to_string(12 + rows) + ")";
        worksheet_write_formula(ws, total, lxw_col_t(column[0] - 'A'), f.c_str(), amount);
    }
    workbook_close(wb);
    PQclear(r);
    return rows;
}

/// All pages prepared again over the bound rows, and the PDF of them.
void pagesAndPdf(Context&, TBASERPForm& form)
{
    std::vector<double> prepare_ms, pdf_ms;
    QTemporaryDir dir;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        const auto again = form.rp.prepare();
        prepare_ms.push_back(ms(t));
        t.restart();
        orv::report::exportPdf(*again, dir.filePath(QStringLiteral("bench.pdf")));
        pdf_ms.push_back(ms(t));
    }
    std::printf("  all pages prepared %.1f ms; PDF written %.1f ms\n", median(prepare_ms), median(pdf_ms));
}

std::vector<Case> cases()
{
    const QDate end(Year, 12, 31);
    const MoneyUnit thousands(true);
    std::vector<Case> all;
    // The balance book, "B1A.FR3", all classes.
    all.push_back({.rid = 10040, .layout = "B1A.FR3", .bare = planStatements, .extras = pagesAndPdf});
    // The wear by account and the asset cards (a card for every asset of DV01), all classes.
    all.push_back({.rid = 10102, .layout = "THHMTK.FR3", .bare = planStatements, .extras = pagesAndPdf});
    all.push_back({.rid = 10010, .layout = "THETS.FR3", .bare = planStatements, .extras = pagesAndPdf});
    // The fixed-asset book and the increase and decrease report by group, all classes.
    all.push_back({.rid = 10020, .bare = planStatements, .warmups = 5});
    all.push_back({.rid = 10120, .bare = planStatements, .warmups = 5});
    // The increase and decrease report by account, each account's assets under it.
    all.push_back({.rid = 10135, .bare = planStatements, .warmups = 5});
    // The decrease list, against its data by the written query.
    all.push_back({.rid = 10004, .layout = "BKGIAM.FR3", .bare = writtenQuery(DecreasesWritten), .rowsTable = "qdTS"});
    // The asset book of the year and the year-end register, all classes, against their own
    // plan run bare (the call and the read-backs in one transaction).
    all.push_back({.rid = 10030, .layout = "SOTS2.FR3", .bare = planStatements});
    all.push_back({.rid = 10032, .layout = "SOTS2.FR3", .bare = planStatements, .rowsTable = "qTs3"});
    // The inventory record of DV01's tree, to its workbook, against the written qBD and the
    // same cells written by libxlsxwriter.
    all.push_back({.rid = 10140,
                   .layout = "BBKK.FR3",
                   .bare = [](Context& ctx, TBASERPForm&, const QString&) -> BareRun {
                       const std::string path = QString(ctx.station.dm->appPath + QStringLiteral("bare.xlsx")).toStdString();
                       return [&ctx, path] {
                           QFile::remove(QString::fromStdString(path));
                           return bareWorkbook(ctx.conn, path);
                       };
                   },
                   .workbook = true,
                   .rowsTable = "qBD"});
    // The registration sheets, each for the unit of DV01's tree holding most of its kind (the
    // other-asset sheet with the threshold 0: the demo's costs stay below the form's first one).
    all.push_back({.rid = 10320,
                   .layout = "DKTS02.FR3",
                   .unit = busiestUnit("ts_oto"),
                   .bare = [=](Context& ctx, TBASERPForm&, const QString& unit) {
                       return inTransaction(ctx, {RegistrationSheetQueries::vehicleCall(unit, end, 0),
                                                  RegistrationSheetQueries::vehicleGroups(thousands),
                                                  RegistrationSheetQueries::vehicleRows(thousands)});
                   },
                   .rowsTable = "qtmp_bd"});
    all.push_back({.rid = 10330,
                   .layout = "DKTS03.FR3",
                   .unit = busiestUnit("ts_khac"),
                   .prepare =
                       [](TBASERPForm& form) {
                           if (QLineEdit* threshold = form.findChild<QLineEdit*>(QStringLiteral("txtNguyen_Gia")))
                               threshold->setText(QStringLiteral("0"));
                       },
                   .bare = [=](Context& ctx, TBASERPForm&, const QString& unit) {
                       return inTransaction(ctx, {RegistrationSheetQueries::otherAssetCall(unit, end, 0, AmountCondition{}),
                                                  RegistrationSheetQueries::otherAssetRows(thousands)});
                   },
                   .rowsTable = "qtmp_bd"});
    // The summary forms of houses, cars and other assets for a unit holding assets of the kind,
    // and their consolidated forms over DV01's tree, against their own plan run bare (the
    // function's call and its read-back, or the vehicle query); the other-asset forms without a
    // cost condition (the demo's costs stay below the form's first 100.000.000).
    const auto everyCost = [](TBASERPForm& form) {
        if (QComboBox* mode = form.findChild<QComboBox*>(QStringLiteral("cboLocTien")))
            mode->setCurrentIndex(4);  // "Bỏ qua"
    };
    all.push_back({.rid = 10068, .layout = "M4.FR3", .unit = fixedUnit("DV0101"), .bare = planStatements});
    all.push_back({.rid = 10070, .layout = "M5.FR3", .unit = fixedUnit("DV010201"), .bare = planStatements});
    all.push_back({.rid = 10074, .layout = "M7.FR3", .prepare = everyCost, .bare = planStatements});
    all.push_back({.rid = 100068, .layout = "M4.FR3", .bare = planStatements});
    all.push_back({.rid = 100070, .layout = "M5.FR3", .bare = planStatements});
    all.push_back({.rid = 100074, .layout = "M7.FR3", .prepare = everyCost, .bare = planStatements});
    // The consolidated registration sheets over DV01's tree (no unit chosen), against their own
    // plan run bare: the land sheet of the plot with most houses, the other assets of every cost
    // (the demo's costs stay below 500.000.000).
    all.push_back({.rid = 40310, .layout = "DKTS01.FR3", .bare = busiestPlot, .rowsTable = "qdTS_NHA"});
    all.push_back({.rid = 40330,
                   .layout = "DKTS03.FR3",
                   .prepare =
                       [](TBASERPForm& form) {
                           if (auto* at500 = form.findChild<QCheckBox*>(QStringLiteral("cxCheckBox1")))
                               at500->setChecked(false);
                       },
                   .bare = planStatements,
                   .rowsTable = "qdTS"});
    // The consolidated balance book, wear by account and increase and decrease report by group
    // over DV01's tree, against their own plan run bare.
    all.push_back({.rid = 40040, .layout = "B1A.FR3", .bare = planStatements});
    all.push_back({.rid = 40102, .layout = "THHMTK.FR3", .bare = planStatements, .rowsTable = "pdB1A"});
    all.push_back({.rid = 40120, .layout = "BCTG.FR3", .bare = planStatements});
    // The consolidated fixed-asset book of DV01's tree, its call and SQL over the rows to the
    // first page against the call fetched whole.
    all.push_back({.rid = 40020, .layout = "SOTS1.FR3", .bare = planStatements, .rowsTable = "qvTS"});
    // The consolidated asset book of the year of DV01's tree, against its plan run bare.
    all.push_back({.rid = 40030, .layout = "SOTS2.FR3", .bare = planStatements, .rowsTable = "qvTS"});
    // The consolidated report by account of DV01's tree, what moved: the same, over pbctg2_th.
    all.push_back({.rid = 40135, .layout = "BCTG.FR3", .bare = planStatements, .rowsTable = "qCT"});
    return all;
}

/// "&Chấp nhận" to the first page painted in the preview, which is then closed; with `pdf`,
/// to that page's "Xuất PDF" written into `pdf` (every page); for a workbook case, until the
/// click returns with the workbook handed over.
double runForm(TBASERPForm& form, bool workbook, const std::function<void()>& whileShown = {}, const QString& pdf = {})
{
    QElapsedTimer t;
    double shown = -1;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&shown, &t, &whileShown, &pdf, poll] {
        if (auto* p = qobject_cast<orv::report::ReportPreview*>(QApplication::activeModalWidget())) {
            p->repaint();
            if (!pdf.isEmpty()) {
                p->setSaveChooser([&pdf](const QString&, const QString&) { return pdf; });
                p->exportPdfFile();
            }
            shown = ms(t);
            // A form may close its tables with the preview: what it printed is counted here.
            if (whileShown)
                whileShown();
            p->reject();
        } else {
            QTimer::singleShot(1, *poll);
        }
    };
    if (!workbook)
        QTimer::singleShot(0, *poll);
    t.start();
    form.cmdChap_Nhan()->click();
    if (workbook)
        return ms(t);
    if (shown < 0)
        throw std::runtime_error("the run showed no preview");
    return shown;
}

/// The process's peak resident size in MB since the last reset (Linux: VmHWM).
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

/// Starts the peak resident size afresh from what the process holds now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

/// The rows of the form's last run: those of `only`, or of every dataset but the layout's own.
int rowsOf(TBASERPForm& form, const char* only)
{
    int rows = 0;
    const auto counted = [only](const QString& name) { return only ? name == QLatin1String(only) : name != QLatin1String("pdB1A"); };
    for (const auto& [name, table] : form.lastRun().tables)
        if (table && counted(name))
            rows += table->recordCount();
    for (const auto& [name, table] : form.lastRun().encodedTables)
        if (table && counted(name))
            rows += table->rowCount();
    return rows;
}

/// One run to every page in a PDF, as "Xuất PDF" at once on the first page.
void wholePdf(TBASERPForm& form, int rid)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("whole.pdf"));
    const double whole = runForm(form, false, {}, pdf);
    const auto all = form.lastRun().pages.madeSoFar();
    std::printf("  %d: \"&Chấp nhận\" to the whole PDF %.1f ms (%d pages, %.1f MB); peak %.0f MB\n", rid, whole,
                all ? all->pageCount() : 0, QFileInfo(pdf).size() / 1048576.0, peakMb());
    std::fflush(stdout);
    // Kept to compare with another build's PDF of the same run.
    const QString keep = qEnvironmentVariable("ORV_BENCH_PDF_KEEP");
    if (!keep.isEmpty()) {
        const QString kept = QDir(keep).filePath(QStringLiteral("%1.pdf").arg(rid));
        QFile::remove(kept);
        if (!QFile::copy(pdf, kept))
            throw std::runtime_error("cannot keep the PDF as " + kept.toStdString());
    }
}

void benchOne(Context& ctx, const Case& c)
{
    const QString unit = c.unit ? c.unit(ctx) : QStringLiteral("DV01");
    const QString layout = c.layout ? QString::fromLatin1(c.layout)
                                    : ctx.db.scalar(QStringLiteral("SELECT reporttmp FROM baocao WHERE rid = %1").arg(c.rid)).toString();
    ctx.station.dm->M_MA_DV2 = unit;
    // The chooser a menu row may ask first (the consolidated land sheet's) taken blank: the tree.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&chooser] {
        if (auto* d = qobject_cast<TGetDvCdForm*>(QApplication::activeModalWidget())) {
            chooser.stop();
            d->btChapNhan()->click();
        }
    });
    chooser.start(5);
    std::unique_ptr<TBASERPForm> form =
        ReportDispatch::openForm(ReportMenuRow{c.rid, QStringLiteral("Bench"), QStringLiteral("BENCH"), layout});
    chooser.stop();
    if (!form)
        throw std::runtime_error(std::to_string(c.rid) + ": the menu row opens no form");
    if (c.prepare)
        c.prepare(*form);
    const BareRun bare = c.bare(ctx, *form, unit);

    int bareRows = 0;
    double firstPeak = 0;
    for (int i = 0; i < c.warmups; ++i) {
        runForm(*form, c.workbook);
        // Before any bare side: what the process holds then is the form's (and the demo's copy).
        if (i == 0)
            firstPeak = peakMb();
        bareRows = bare();
    }
    if (!qEnvironmentVariableIsEmpty("ORV_BENCH_PDF_ONLY")) {
        wholePdf(*form, c.rid);
        return;
    }
    std::vector<double> formMs, bareMs;
    int formRows = 0;
    // The peak of each side started afresh before it, so the form's own shows apart.
    double formPeak = 0, peak = 0;
    for (int i = 0; i < Runs; ++i) {
        resetPeak();
        formMs.push_back(runForm(*form, c.workbook, [&] { formRows = rowsOf(*form, c.rowsTable); }));
        formPeak = std::max(formPeak, peakMb());
        resetPeak();
        QElapsedTimer t;
        t.start();
        bareRows = bare();
        bareMs.push_back(ms(t));
        peak = std::max({peak, formPeak, peakMb()});
    }
    const auto made = form->lastRun().pages.madeSoFar();
    const double f = median(formMs), b = median(bareMs);
    std::printf("%d %s (%s): %d rows (bare %d), %d pages made for the first\n", c.rid, qPrintable(layout), qPrintable(unit),
                c.workbook ? rowsOf(*form, c.rowsTable) : formRows, bareRows, made ? made->pageCount() : 0);
    std::printf("  bare SQL %.1f ms; \"&Chấp nhận\" to the %s %.1f ms (ratio %.2f) (aim <= 1.5); peak %.0f MB"
                " (the form's runs %.0f MB; through its first run, before any bare side, %.0f MB)\n", b,
                c.workbook ? "workbook written" : "first preview page", f, f / b, peak, formPeak, firstPeak);
    std::fflush(stdout);
    if (!c.workbook && qEnvironmentVariableIsEmpty("ORV_BENCH_NO_PDF"))
        wholePdf(*form, c.rid);
    if (c.extras)
        c.extras(ctx, *form);
    std::fflush(stdout);
}

/// The cases whose codes `list` names (comma-separated), all if it is empty.
std::vector<Case> chosen(const QString& list)
{
    std::vector<Case> all = cases();
    if (list.isEmpty())
        return all;
    std::vector<Case> picked;
    for (const QString& code : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const Case& c) { return QString::number(c.rid) == code; });
        if (it == all.end())
            throw std::invalid_argument("no case for report code " + code.toStdString());
        picked.push_back(*it);
    }
    return picked;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int assets = args.size() > 0 ? args[0].toInt() : 100000;
    std::vector<Case> run;
    try {
        if (args.size() > 2 || assets <= 0)
            throw std::invalid_argument("bad arguments");
        run = chosen(args.value(1));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "bench_report_forms: %s\nusage: bench_report_forms [assets [code,code...]]\n", e.what());
        return 2;
    }
    ScriptedDialogPresenter presenter;
    ScopedDialogPresenter scoped(&presenter);
    try {
        testsupport::TestDatabase db(QStringLiteral("bench_report_forms"));
        QElapsedTimer load;
        load.start();
        bench::loadDemo(db, assets);
        db.exec("ANALYZE");
        std::printf("demo data of %d assets loaded in %.1f s\n", assets, ms(load) / 1000);
        std::fflush(stdout);
        bench::Workstation station(db);
        station.dm->M_Nam = Year;
        StartupFiles::WriteAll(station.dm->appPath);
        registerReportForms(ReportFormRegistry::instance());
        registerSummaryReportForms(ReportFormRegistry::instance());
        QStringList workbooks;
        setExportedFileOpener([&](const QString& path) { workbooks << path; });
        std::unique_ptr<PGconn, decltype(&PQfinish)> conn(bench::boundConnection(db), &PQfinish);
        bench::BareSession session(conn.get());
        Context ctx{db, conn.get(), session, station};
        for (const Case& c : run) {
            benchOne(ctx, c);
            // The asset book's box with the request's time, answered at once.
            presenter.messages.removeIf([](const MessageRequest& m) {
                return m.style == MessageStyle::PlainBox && m.text.endsWith(QLatin1String(" miliseconds"));
            });
            if (!presenter.messages.isEmpty())
                throw std::runtime_error(std::to_string(c.rid) + ": a message was shown: " +
                                         presenter.messages.last().text.toStdString());
        }
        for (const QString& path : workbooks)
            QFile::remove(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report_forms: %s\n", e.what());
        // What the form said instead of showing its pages.
        if (!presenter.messages.isEmpty())
            std::fprintf(stderr, "  the last message shown: %s\n", qPrintable(presenter.messages.last().text));
        return 1;
    }
    return 0;
}
