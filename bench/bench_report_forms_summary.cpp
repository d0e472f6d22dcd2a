// The summary forms of houses (10068), cars (10070) and other assets (10074) over the demo
// installation, and their consolidated forms (100068, 100070, 100074) as DV01 over its whole
// tree: "&Chấp nhận" to the first preview page (the function and its read-back in one
// multi-query, or the vehicle query, through the query service, the layout prepared), against
// the bare SQL of their data, the cards' columns of the same units read through libpq as the
// service reads them. Medians of three (the consolidated forms five) alternating runs after a
// warm-up; aim <= 1.5x.
//
// Run (after scripts/pg start, on a quiet machine):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env ORVAKEZ_SOURCE_DIR=. \
//     build/bench/bench_report_forms_summary [assets]      (100000, then 500000)

#include "bench/BareStatements.h"
#include "bench/BenchDemo.h"

#include "core/StartupFiles.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/BaseRP.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportFormRegistry.h"
#include "summary/SummaryOpeners.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

using bench::median;
using bench::ms;

struct Case {
    int rid;
    const char* unit;  ///< a unit of DV01's subtree that holds assets of the form's kind
    const char* layout;
    const char* bare;  ///< the cards' columns the form prints, of unit :PMA_DV2 (or its subtree)
    int runs = 3;
};

const Case Cases[] = {
    {10068, "DV0101", "M4.FR3",
     "SELECT ma_tai_san, ten_tai_san, cap_hang, thoi_gian_su_dung, so_tang, tong_dien_tich_san, nguyen_gia, nguyen_gia_ns,"
     " gia_tri_con_lai FROM ts_nha WHERE ma_dv2 = :PMA_DV2 ORDER BY ma_tai_san"},
    {10070, "DV010201", "M5.FR3",
     "SELECT t.id, t.ma_tai_san, t.ten_tai_san, n.ten_hieu AS ten_nhan_hieu, t.so_khung, t.so_may, t.bien_kiem_soat,"
     " t.so_cho_ngoi, t.thoi_gian_su_dung, t.nguyen_gia, t.nguyen_gia_ns, t.gia_tri_con_lai FROM ts_oto t"
     " LEFT JOIN dmnhanxe n ON n.ma_hieu = t.nhan_hieu WHERE t.ma_dv2 = :PMA_DV2 AND t.o_to = 1 ORDER BY t.id"},
    {10074, "DV01", "M7.FR3",
     "SELECT ma_tai_san, ten_tai_san, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai FROM ts_khac"
     " WHERE ma_dv2 = :PMA_DV2 AND nguyen_gia >= 100000000 ORDER BY phan_loai, ma_loai_tai_san, ma_tai_san"},
    {100068, "DV01", "M4.FR3",
     "SELECT ma_dv2, ma_tai_san, ten_tai_san, cap_hang, thoi_gian_su_dung, so_tang, tong_dien_tich_san, nguyen_gia,"
     " nguyen_gia_ns, gia_tri_con_lai FROM ts_nha WHERE ma_dv2 IN (SELECT ma_dv2 FROM pdmdvfull(:PMA_DV2))"
     " ORDER BY ma_tai_san, ma_dv2", 5},
    {100070, "DV01", "M5.FR3",
     "SELECT t.ma_dv2, t.id, t.ma_tai_san, t.ten_tai_san, n.ten_hieu AS ten_nhan_hieu, t.so_khung, t.so_may,"
     " t.bien_kiem_soat, t.so_cho_ngoi, t.thoi_gian_su_dung, t.ma_pb, t.ma_dvsd, t.nguyen_gia, t.nguyen_gia_ns,"
     " t.gia_tri_con_lai FROM ts_oto t LEFT JOIN dmnhanxe n ON n.ma_hieu = t.nhan_hieu"
     " WHERE t.ma_dv2 IN (SELECT ma_dv2 FROM pdmdvfull(:PMA_DV2)) AND t.o_to = 1 ORDER BY t.id", 5},
    {100074, "DV01", "M7.FR3",
     "SELECT ma_dv2, ma_tai_san, ten_tai_san, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai FROM ts_khac"
     " WHERE ma_dv2 IN (SELECT ma_dv2 FROM pdmdvfull(:PMA_DV2)) AND nguyen_gia >= 100000000"
     " ORDER BY phan_loai, ma_loai_tai_san, ma_tai_san", 5},
};

/// "&Chấp nhận" to the preview window: milliseconds, and the rows of the run's layout dataset.
double toFirstPage(TBASERPForm& form, int* pages)
{
    QElapsedTimer t;
    double at = -1;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* p = qobject_cast<orv::report::ReportPreview*>(QApplication::activeModalWidget())) {
            at = ms(t);
            watch.stop();
            p->reject();
        }
    });
    watch.start();
    t.start();
    form.cmdChap_Nhan()->click();
    if (at < 0)
        throw std::runtime_error("no preview came up");
    *pages = form.lastRun().pages ? form.lastRun().pages->pageCount() : 0;
    return at;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 100000;
    try {
        ScriptedDialogPresenter presenter;
        ScopedDialogPresenter scoped(&presenter);
        testsupport::TestDatabase db(QStringLiteral("bench_report_forms_summary"));
        QElapsedTimer load;
        load.start();
        bench::loadDemo(db, assets);
        db.exec("ANALYZE");
        std::printf("demo data of %d assets loaded in %.1f s\n", assets, ms(load) / 1000);
        bench::Workstation w(db);
        w.dm->M_Nam = 2026;
        StartupFiles::WriteAll(w.dm->appPath);
        registerSummaryReportForms(ReportFormRegistry::instance());
        PGconn* c = bench::boundConnection(db);
        bench::BareSession bare(c);
        for (const Case& k : Cases) {
            // The session is DV01's; a single-unit form reads the unit of its kind's assets below
            // it, a consolidated one DV01 with every unit below.
            w.dm->M_MA_DV2 = QString::fromLatin1(k.unit);
            orv::data::Params unit;
            unit.add(QStringLiteral("PMA_DV2")).setAsString(w.dm->M_MA_DV2);
            auto form = ReportDispatch::openForm(ReportMenuRow{k.rid, QStringLiteral("Báo cáo kê khai"),
                                                               QStringLiteral("BÁO CÁO KÊ KHAI"), QString::fromLatin1(k.layout)});
            if (!form)
                throw std::runtime_error("the form of the report code is not registered");
            const bench::BareStatement statement(QString::fromLatin1(k.bare), unit);
            int pages = 0, rows = 0;
            toFirstPage(*form, &pages);
            rows = bare.run(statement);
            std::vector<double> run, sql;
            for (int i = 0; i < k.runs; ++i) {
                run.push_back(toFirstPage(*form, &pages));
                QElapsedTimer t;
                t.start();
                rows = bare.run(statement);
                sql.push_back(ms(t));
            }
            if (!presenter.messages.isEmpty())
                throw std::runtime_error(presenter.messages.last().text.toStdString());
            std::printf("%d (%s): first preview page %.0f ms (%d pages); bare SQL %.0f ms (%d cards); ratio %.2f"
                        " (aim <= 1.5)\n", k.rid, k.unit, median(run), pages, median(sql), rows, median(run) / median(sql));
        }
        PQfinish(c);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report_forms_summary: %s\n", e.what());
        return 1;
    }
    return 0;
}
