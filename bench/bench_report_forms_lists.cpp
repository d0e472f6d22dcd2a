// Two report forms of DV01 over the demo data, year 2026, each against its bare side; medians of
// five alternating runs after a warm-up of each:
// (a) the decrease list (10004): from "Chấp nhận" to the first preview page, against the list's
//     data by its written query (the period's disposals joined to the sums of their changes,
//     wear and depreciation over the unit) through libpq;
// (b) the inventory record (10140, DV01's tree): from "Chấp nhận" to the workbook written and
//     handed to the opener, against the written qBD through libpq plus the same cells (names,
//     codes, years, technical data, the book and count figures, the row numbers, differences
//     and sums) written by libxlsxwriter directly.
//
// Run (after scripts/pg start):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_report_forms_lists [assets]
// assets: the demo size (default 100000; the second size is 500000).

#include "bench/BenchDemo.h"

#include "core/StartupFiles.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/BaseRP.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportFormRegistry.h"
#include "reports/ReportsOpeners.h"
#include "tests/support/WhenModal.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using bench::median;
using bench::ms;

// Reads the first space-separated field of /proc/loadavg, which on Linux is the one-minute load
// average. Where the file can't be opened the result is "?", so the report line still prints.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0) : QStringLiteral("?");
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
    // PQexec returns once the whole result is in client memory, so a caller's timing covers the
    // query and the transfer of every row, not just the first one.
    PGresult* r = PQexec(c, sql);
    // A successful SELECT gives PGRES_TUPLES_OK even with no rows, so an empty list passes and is
    // counted as 0. Any other status prints the server's message and ends the process, which is
    // why the callers use the result without checking it.
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "bench_report_forms_lists: %s\n", PQresultErrorMessage(r));
        std::exit(1);
    }
    return r;
}

// Counts the rows without reading their values. The work measured is the query itself and the
// transfer of its rows as text.
int bareDecreases(PGconn* c)
{
    PGresult* r = fetch(c, DecreasesWritten);
    const int rows = PQntuples(r);
    PQclear(r);
    return rows;
}

/// The written qBD fetched and its cells written by libxlsxwriter into `path`.
int bareWorkbook(PGconn* c, const std::string& path)
{
    // The cell writes below address the fields by position in the SELECT list of InventoryWritten:
    // 0 name, 1 code, 2 year, 3 technical data, 4 to 6 the figures. A column inserted there shifts
    // every index here. The last one, ma_pb, is fetched but not written.
    PGresult* r = fetch(c, InventoryWritten);
    const int rows = PQntuples(r);
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "GR661TC");
    // Formats belong to the workbook and are released by workbook_close, so they need no cleanup
    // of their own.
    lxw_format* amount = workbook_add_format(wb);
    // The sections of the number format are positive, negative, zero and text. The zero section
    // holds an empty literal, so a difference of 0 shows as a blank cell.
    format_set_num_format(amount, "_-* #,##0_-;-* #,##0_-;_-* \"\"_-;_-@_-");
    lxw_format* wrap = workbook_add_format(wb);
    format_set_text_wrap(wrap);
    // Rows and columns are zero-based in libxlsxwriter: row 0, columns 1 to 14 is B1:O1, the width
    // of the table below.
    worksheet_merge_range(ws, 0, 1, 0, 14, "BIÊN BẢN KIỂM KÊ TÀI SẢN CỐ ĐỊNH", nullptr);
    for (int i = 0; i < rows; ++i) {
        // The zero-based row for the API. The first record goes to index 12, which is row 13 on
        // the sheet.
        const lxw_row_t row = lxw_row_t(12 + i);
        // The same row as formulas name it, one-based and so one more than `row`: for i = 0, `row`
        // is 12 and `n` is "13".
        const std::string n = std::to_string(13 + i);
        // Numbers the records from the sheet row: 13 - 12 = 1 for the first. The 12 has to follow
        // the start row if that ever moves.
        worksheet_write_formula(ws, row, 1, "=ROW()-12", nullptr);
        worksheet_write_string(ws, row, 2, PQgetvalue(r, i, 0), nullptr);
        worksheet_write_string(ws, row, 3, PQgetvalue(r, i, 1), nullptr);
        // A null year leaves the cell empty. Without the test, PQgetvalue would give an empty
        // string for it and atof would turn that into a 0 on the sheet.
        if (!PQgetisnull(r, i, 2))
            worksheet_write_number(ws, row, 4, std::atof(PQgetvalue(r, i, 2)), nullptr);
        worksheet_write_string(ws, row, 5, PQgetvalue(r, i, 3), wrap);
        for (int k = 0; k < 3; ++k) {
            const double v = std::atof(PQgetvalue(r, i, 4 + k));
            worksheet_write_number(ws, row, lxw_col_t(6 + k), v, amount);
            worksheet_write_number(ws, row, lxw_col_t(9 + k), v, amount);
        }
        // Columns 12 to 14 are M, N and O, each the book figure less the count figure of the same
        // row; the first record gets "=G13-J13" in M.
        worksheet_write_formula(ws, row, 12, ("=G" + n + "-J" + n).c_str(), amount);
        worksheet_write_formula(ws, row, 13, ("=H" + n + "-K" + n).c_str(), amount);
        worksheet_write_formula(ws, row, 14, ("=I" + n + "-L" + n).c_str(), amount);
    }
    // The total goes directly under the last record. With 100 records these fill sheet rows 13 to
    // 112, the total has index 112, which is row 113, and the sums run from 13 to 112.
    const lxw_row_t total = lxw_row_t(12 + rows);
    worksheet_write_string(ws, total, 2, "Cộng", nullptr);
    // G and J, the two quantity columns, get no sum. The letter serves both the formula and the
    // cell position: 'H' - 'A' is 7, the zero-based index of H. This holds for single-letter
    // columns only.
    for (const char* column : {"H", "I", "K", "L", "M", "N", "O"}) {
        const std::string f = std::string("=SUM(") + column + "13:" + column + std::to_string(12 + rows) + ")";
        worksheet_write_formula(ws, total, lxw_col_t(column[0] - 'A'), f.c_str(), amount);
    }
    // libxlsxwriter assembles and writes the file here and frees the workbook with its sheet and
    // formats, so this call has to stay inside the timed work and none of those pointers may be
    // used after it.
    workbook_close(wb);
    PQclear(r);
    return rows;
}

/// Median milliseconds of `a` and of `b` over five alternating runs after a warm-up of each.
std::pair<double, double> alternating(const std::function<int()>& a, const std::function<int()>& b, int* rowsA, int* rowsB)
{
    *rowsA = a();
    *rowsB = b();
    // The two calls above are the untimed warm-up. Taking turns afterwards spreads a drift in the
    // machine's load over both sides instead of charging it to one.
    std::vector<double> msA, msB;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        *rowsA = a();
        msA.push_back(ms(t));
        // Restarted after the first time is stored, so storing it isn't charged to `b`.
        t.restart();
        *rowsB = b();
        msB.push_back(ms(t));
    }
    return {median(msA), median(msB)};
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 100000;
    testsupport::TestDatabase db(QStringLiteral("bench_report_forms_lists"));
    QElapsedTimer load;
    load.start();
    bench::loadDemo(db, assets);
    // Refreshes the planner's statistics after the bulk load, so that both sides are planned on
    // the real row counts.
    db.exec(QStringLiteral("ANALYZE"));
    std::printf("load: scripts/demo-data --assets %d in %.1f s (load average %s)\n", assets, load.nsecsElapsed() / 1e9,
                qPrintable(loadAverage()));

    bench::Workstation ws(db);
    // The written queries carry 2026 as literal dates and years. Changing the year here means
    // changing it in both of them, or the two sides no longer read the same data.
    ws.dm->M_Nam = 2026;
    StartupFiles::WriteAll(ws.dm->appPath);
    registerReportForms(ReportFormRegistry::instance());
    PGconn* bare = bench::boundConnection(db);

    QStringList workbooks;
    // Replaces the opening of an exported workbook by noting its path, which is used for the
    // cleanup at the end. The lambda refers to the local list, so no export may run after main has
    // returned.
    setExportedFileOpener([&](const QString& path) { workbooks << path; });
    const auto form = [](int rid, const char* layout) {
        return ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Bench"), QStringLiteral("BENCH"),
                                                      QString::fromLatin1(layout)});
    };

    // (a) The decrease list to its first preview page.
    auto decreases = form(10004, "BKGIAM.FR3");
    double shownAt = 0;
    // The handler is set up before the click because click() runs the form synchronously. It takes
    // the time as soon as the preview appears and then rejects the dialog, so closing it and
    // counting the rows stay outside the measured time.
    const auto decreaseList = [&] {
        QElapsedTimer t;
        t.start();
        WhenModal<orv::report::ReportPreview> preview([&](orv::report::ReportPreview* p) {
            shownAt = ms(t);
            p->reject();
        });
        decreases->cmdChap_Nhan()->click();
        return decreases->lastRun().table(QStringLiteral("qdTS"))->recordCount();
    };
    std::vector<double> formMs, bareMs;
    // The first run of each side warms up and isn't timed. The printed form row count comes from
    // this run, while the bare count is refreshed in each round.
    int formRows = decreaseList(), bareRows = bareDecreases(bare);
    for (int i = 0; i < 5; ++i) {
        // Leaves its time in shownAt, which is read right after, before the next run overwrites
        // it.
        decreaseList();
        formMs.push_back(shownAt);
        QElapsedTimer t;
        t.start();
        bareRows = bareDecreases(bare);
        bareMs.push_back(ms(t));
    }
    std::printf("10004 decrease list, first preview page: %d rows in %.1f ms; written query through libpq: %d rows in %.1f ms;"
                " ratio %.2f (aim <= 1.5)\n",
                formRows, median(formMs), bareRows, median(bareMs), median(formMs) / median(bareMs));

    // (b) The inventory record to its workbook.
    auto inventory = form(10140, "BBKK.FR3");
    const std::string barePath = QString(ws.dm->appPath + QStringLiteral("bare.xlsx")).toStdString();
    int sheetRows = 0, bareSheetRows = 0;
    // Here the whole click is timed, with the row count after it, unlike the decrease list, whose
    // clock stops at the preview.
    const auto [sheetMs, bareSheetMs] = alternating(
        [&] {
            inventory->cmdChap_Nhan()->click();
            return inventory->lastRun().table(QStringLiteral("qBD"))->recordCount();
        },
        [&] {
            // Each run starts without the previous file. On the first run there is nothing to
            // remove, which does no harm.
            QFile::remove(QString::fromStdString(barePath));
            return bareWorkbook(bare, barePath);
        },
        &sheetRows, &bareSheetRows);
    std::printf("10140 inventory record, workbook written: %d rows in %.1f ms; written qBD through libpq and libxlsxwriter:"
                " %d rows in %.1f ms; ratio %.2f (aim <= 1.5)\n",
                sheetRows, sheetMs, bareSheetRows, bareSheetMs, sheetMs / bareSheetMs);

    for (const QString& path : workbooks)
        QFile::remove(path);
    // Closed before `db`, a local destroyed when main returns.
    PQfinish(bare);
    return 0;
}
