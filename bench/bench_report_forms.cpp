// Report forms over the demo data, opened from their menu row as the report menu opens them:
// "&Chấp nhận" to the first preview page against the bare SQL of the report's data (the
// function's call and the read-backs, in one transaction through libpq, prepared and read
// whole as the query service runs them), medians of five runs after a warm-up; then
// preparing all pages again and writing the PDF.
//
// Run (after scripts/pg start, on a quiet machine):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env ORVAKEZ_SOURCE_DIR=. build/bench/bench_report_forms [assets]
// assets: the demo size (default 100000; DV01 holds a fifth of it). Each case is one menu row
// of DV01 in working year 2026.

#include "bench/BareStatements.h"
#include "bench/BenchDemo.h"

#include "core/StartupFiles.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/report/Exporters.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportFormRegistry.h"
#include "reports/ReportsOpeners.h"
#include "reports/SOTS3.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Year = 2026;
constexpr int Runs = 5;

using bench::median;
using bench::ms;

/// One report of the bench: its menu row and how to read its form's plan.
struct Case {
    ReportMenuRow row;
    std::function<ReportPlan(TBASERPForm&)> plan;
};

std::vector<Case> cases()
{
    return {
        {ReportMenuRow{10040, QStringLiteral("Báo cáo tổng hợp tài sản cố định"),
                       QStringLiteral("BÁO CÁO TỔNG HỢP TÀI SẢN CỐ ĐỊNH"), QStringLiteral("B1A.FR3")},
         [](TBASERPForm& f) { return static_cast<TSOTS3FORM&>(f).plan(); }},
    };
}

/// Runs `act` on the modal widget of type `W` once it shows (the wait window comes first).
template <class W>
void whenModal(const std::function<void(W*)>& act)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget()))
            act(w);
        else
            QTimer::singleShot(1, *poll);
    };
    QTimer::singleShot(0, *poll);
}

/// "&Chấp nhận" to the first page painted in the preview, which is then closed.
double runToPreview(TBASERPForm& form)
{
    QElapsedTimer t;
    double shown = -1;
    whenModal<orv::report::ReportPreview>([&](orv::report::ReportPreview* p) {
        p->repaint();
        shown = ms(t);
        p->reject();
    });
    t.start();
    form.cmdChap_Nhan()->click();
    if (shown < 0)
        throw std::runtime_error("the run showed no preview");
    return shown;
}

/// The plan's statements as libpq runs them in one transaction; the rows of the read-backs.
int runBare(PGconn* c, bench::BareSession& session, const std::vector<bench::BareStatement>& statements)
{
    auto command = [c](const char* sql) {
        PGresult* r = PQexec(c, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(c));
    };
    command("BEGIN");
    int rows = 0;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const int n = session.run(statements[i]);
        if (i > 0)
            rows += n;
    }
    command("COMMIT");
    return rows;
}

void benchOne(const testsupport::TestDatabase& db, const Case& c)
{
    std::unique_ptr<TBASERPForm> form = ReportDispatch::openForm(c.row);
    if (!form)
        throw std::runtime_error("the menu row opens no form");

    // The form: a warm-up, then five runs.
    runToPreview(*form);
    std::vector<double> form_ms;
    for (int i = 0; i < Runs; ++i)
        form_ms.push_back(runToPreview(*form));
    const std::shared_ptr<orv::report::PreparedReport> pages = form->lastRun().pages;

    int fetched = 0;
    for (const auto& [name, table] : form->lastRun().tables)
        if (name != QLatin1String("pdB1A") && table)
            fetched += table->recordCount();

    // The bare side: the same statements and values on a session bound to DV01.
    std::vector<bench::BareStatement> statements;
    for (const ReportTable& t : c.plan(*form).tables) {
        orv::data::Params params;
        params.rebuildFrom(t.statement.sql);
        t.statement.bind(params);
        statements.emplace_back(t.statement.sql, params);
    }
    PGconn* conn = bench::boundConnection(db);
    bench::BareSession session(conn);
    int bareRows = runBare(conn, session, statements);
    std::vector<double> bare_ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        bareRows = runBare(conn, session, statements);
        bare_ms.push_back(ms(t));
    }
    PQfinish(conn);

    // All pages prepared again over the bound rows, and the PDF of them.
    std::vector<double> prepare_ms, pdf_ms;
    QTemporaryDir dir;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        const auto again = form->rp.prepare();
        prepare_ms.push_back(ms(t));
        t.restart();
        orv::report::exportPdf(*again, dir.filePath(QStringLiteral("bench.pdf")));
        pdf_ms.push_back(ms(t));
    }

    const double f = median(form_ms), b = median(bare_ms);
    std::printf("%d %s (%s): %d rows read back (bare %d), %d pages\n", c.row.rid, qPrintable(c.row.rname),
                qPrintable(c.row.reporttmp), fetched, bareRows, pages ? pages->pageCount() : 0);
    std::printf("  bare call and read-backs %.1f ms; \"&Chấp nhận\" to the first preview page %.1f ms (ratio %.2f) "
                "(aim <= 1.5)\n",
                b, f, f / b);
    std::printf("  all pages prepared %.1f ms; PDF written %.1f ms\n", median(prepare_ms), median(pdf_ms));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 100000;
    try {
        ScriptedDialogPresenter presenter;
        ScopedDialogPresenter scoped(&presenter);
        testsupport::TestDatabase db(QStringLiteral("bench_report_forms"));
        QElapsedTimer load;
        load.start();
        bench::loadDemo(db, assets);
        db.exec("ANALYZE");
        std::printf("demo data of %d assets loaded in %.1f s\n", assets, ms(load) / 1000);
        bench::Workstation station(db);
        station.dm->M_Nam = Year;
        StartupFiles::WriteAll(station.dm->appPath);
        registerReportForms(ReportFormRegistry::instance());
        for (const Case& c : cases())
            benchOne(db, c);
        if (!presenter.messages.isEmpty())
            throw std::runtime_error(QString(QStringLiteral("a message was shown: ") + presenter.messages.first().text).toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report_forms: %s\n", e.what());
        return 1;
    }
    return 0;
}
