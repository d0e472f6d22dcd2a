// The fixed-asset book (10020) and the increase and decrease report by group (10120) over the
// demo data: from the click on "&Chấp nhận" to the preview showing the first prepared page,
// against the bare SQL of its data, the call of pv_tang_giam and the reads of the same plan
// run through libpq in one transaction (prepared as the service prepares them, every value of
// every row read). Medians of five after five warm-up rounds, the two sides taking turns.
//
// Run (after scripts/pg start; the machine quiet):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env ORVAKEZ_SOURCE_DIR=. build/bench/bench_report_forms_book [assets]
// assets: the demo size (default 100000; the aim is also checked at 500000).

#include "bench/BareStatements.h"
#include "bench/BenchDemo.h"

#include "core/StartupFiles.h"
#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/BCTG.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportFormRegistry.h"
#include "reports/ReportsOpeners.h"
#include "reports/SOTS1.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <libpq-fe.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using bench::median;
using bench::ms;

/// A report form whose plan the bench may read, to run the same statements bare.
template <class Form>
class Planned : public Form {
public:
    using Form::plan;
};

/// Takes the preview as soon as it shows: the pages are prepared by then.
class PreviewWatch : public QObject {
public:
    explicit PreviewWatch(std::function<void(orv::report::ReportPreview&)> take) : m_take(std::move(take))
    {
        qApp->installEventFilter(this);
    }
    ~PreviewWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_seen)
            if (auto* preview = qobject_cast<orv::report::ReportPreview*>(watched)) {
                m_seen = true;
                QTimer::singleShot(0, preview, [this, preview] { m_take(*preview); });
            }
        return false;
    }
    bool seen() const { return m_seen; }

private:
    std::function<void(orv::report::ReportPreview&)> m_take;
    bool m_seen = false;
};

bench::BareStatement bareStatementOf(const SqlStatement& st)
{
    ClientQuery shape;
    shape.setSql(st.sql);
    st.bind(shape.params());
    return bench::BareStatement(st.sql, shape.params());
}

void exec(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string error = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok)
        throw std::runtime_error(error);
}

/// One case: the menu row `rid` opened as the menu opens it, its plan run bare and through the
/// form in turns; prints the medians and their ratio.
template <class Form>
void measure(const char* name, const testsupport::TestDatabase& db, int rid)
{
    const QString layout = db.scalar(QStringLiteral("SELECT reporttmp FROM baocao WHERE rid = %1").arg(rid)).toString();
    auto opened = ReportDispatch::openForm(ReportMenuRow{rid, QString::fromLatin1(name), QString::fromLatin1(name), layout});
    auto* form = dynamic_cast<Planned<Form>*>(opened.get());
    if (!form)
        throw std::runtime_error(std::string(name) + ": the menu row opens no form");
    const ReportPlan plan = form->plan();
    std::vector<bench::BareStatement> bare;
    for (const ReportTable& t : plan.tables)
        bare.push_back(bareStatementOf(t.statement));

    PGconn* c = bench::boundConnection(db);
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection(c, &PQfinish);
    bench::BareSession session(c);
    std::vector<double> bareMs, formMs;
    int rows = 0, pages = 0;
    for (int round = 0; round < 10; ++round) {
        QElapsedTimer t;
        t.start();
        exec(c, "BEGIN");
        rows = 0;
        for (const bench::BareStatement& s : bare)
            rows += session.run(s);
        exec(c, "COMMIT");
        const double b = ms(t);

        double shown = 0;
        PreviewWatch watch([&](orv::report::ReportPreview& p) {
            shown = ms(t);
            p.reject();
        });
        t.start();
        form->cmdChap_Nhan()->click();
        if (!watch.seen() || !form->lastRun().pages)
            throw std::runtime_error(std::string(name) + ": no preview came up");
        pages = form->lastRun().pages->pageCount();
        if (round >= 5) {
            bareMs.push_back(b);
            formMs.push_back(shown);
        }
    }
    const double b = median(bareMs), f = median(formMs);
    std::printf("%s: bare %.1f ms (%d rows, the call counted as one); OK to the first preview page %.1f ms (%d pages);"
                " ratio %.2f (aim <= 1.5)\n",
                name, b, rows, f, pages, f / b);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int assets = 100000;
    for (const QString& a : app.arguments().mid(1)) {
        if (a.toInt() <= 0) {
            std::fprintf(stderr, "usage: bench_report_forms_book [assets]\n");
            return 2;
        }
        assets = a.toInt();
    }
    ScriptedDialogPresenter presenter;
    ScopedDialogPresenter scoped(&presenter);
    try {
        testsupport::TestDatabase db(QStringLiteral("bench_report_forms_book"));
        QElapsedTimer load;
        load.start();
        bench::loadDemo(db, assets);
        db.exec("ANALYZE");
        std::printf("demo data of %d assets loaded in %.1f s\n", assets, ms(load) / 1000);
        std::fflush(stdout);
        bench::Workstation station(db);
        station.dm->M_Nam = 2026;
        StartupFiles::WriteAll(station.dm->appPath);
        ReportFormRegistry& forms = ReportFormRegistry::instance();
        registerReportForms(forms);
        forms.add(QStringLiteral("TSOTS1FORM"), {.create = [] { return std::make_unique<Planned<TSOTS1FORM>>(); }});
        forms.add(QStringLiteral("TBCTGFORM"), {.create = [] { return std::make_unique<Planned<TBCTGFORM>>(); }});
        measure<TSOTS1FORM>("10020 fixed-asset book, all classes", db, 10020);
        measure<TBCTGFORM>("10120 increase and decrease by group, all classes", db, 10120);
        if (!presenter.messages.isEmpty())
            std::printf("messages shown: %s\n", qPrintable(presenter.messages.last().text));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report_forms_book: %s\n", e.what());
        if (!presenter.messages.isEmpty())
            std::fprintf(stderr, "last message shown: %s\n", qPrintable(presenter.messages.last().text));
        return 1;
    }
    return 0;
}
