// The asset search over the demo data: from the click on "&Chấp nhận" to the result grid
// holding every row, against the same statement and parameters run through libpq and
// fetched whole, in the same run: (a) the other-asset search of DV01 with no criterion,
// (b) a name criterion with one change kind, (c) the car search of DV010201. Medians of five
// after a warm-up. The bare side runs the statement as the service does (prepared, the same
// parameter types and values) and reads every value; the two sides take turns.
//
// Run (after scripts/pg start):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env ORVAKEZ_SOURCE_DIR=. build/bench/bench_search [assets]
// assets: the demo size (default 50000).

#include "bench/BareStatements.h"
#include "bench/BenchDemo.h"
#include "search/AssetSearch.h"
#include "search/KqTimForm.h"
#include "search/TIM_KHAC.h"
#include "search/TIM_OTO.h"

#include "core/TSDMD.h"
#include "framework/lists/DBGridEh.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/data/widgets/DatasetTableModel.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using bench::boundConnection;
using bench::median;
using bench::ms;

/// The search's statement with its values bound as the dialog binds them.
bench::BareStatement bareStatementOf(const AssetSearch::Statement& st)
{
    ClientQuery shape;
    shape.setSql(st.sql);
    st.bind(shape.params());
    return bench::BareStatement(st.sql, shape.params());
}

/// One case: the dialog with its criteria set by `prepare`, searched 1 + 5 times.
void measure(const char* name, const testsupport::TestDatabase& db, AssetSearchDialog& dialog,
             const std::function<void()>& prepare)
{
    prepare();
    const AssetSearch::Statement st = AssetSearch::build(dialog.kind(), dialog.criteria());
    std::vector<double> bare, search;
    int rows = 0, shown = 0;
    PGconn* c = boundConnection(db);
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection(c, &PQfinish);
    bench::BareSession bareSession(c);
    const bench::BareStatement bareStatement = bareStatementOf(st);
    // Bare and search take turns, so a change of load between them falls on both.
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer t;
        t.start();
        rows = bareSession.run(bareStatement);
        if (i > 0)
            bare.push_back(ms(t));

        bool shownForm = false;
        // The click returns once the result form has been closed, or at once when the
        // search found nothing; the poll must not outlive it.
        auto clicked = std::make_shared<bool>(false);
        std::function<void()> waitForResults = [&, clicked] {
            if (*clicked)
                return;
            if (auto* r = qobject_cast<TKqTimForm*>(QApplication::activeModalWidget())) {
                r->repaint();
                shown = r->grTS()->model()->rowCount();
                if (i > 0)
                    search.push_back(ms(t));
                shownForm = true;
                r->reject();
            } else {
                QTimer::singleShot(1, waitForResults);
            }
        };
        QTimer::singleShot(0, waitForResults);
        t.start();
        dialog.btChapNhan()->click();
        *clicked = true;
        if (!shownForm)
            throw std::runtime_error(std::string(name) + ": the search showed no result form");
        if (shown != rows)
            throw std::runtime_error(std::string(name) + ": the grid holds " + std::to_string(shown) + " rows, the bare statement "
                                     + std::to_string(rows));
    }
    std::printf("%s: %d rows (bare %d): bare %.0f ms; OK to the grid %.0f ms (ratio %.2f) (aim <= 1.5)\n", name,
                shown, rows, median(bare), median(search), median(search) / median(bare));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 50000;
    ScriptedDialogPresenter presenter;
    ScopedDialogPresenter scoped(&presenter);
    try {
        testsupport::TestDatabase db(QStringLiteral("bench_search"));
        QElapsedTimer load;
        load.start();
        bench::loadDemo(db, assets);
        db.exec("ANALYZE");
        std::printf("demo data of %d assets loaded in %.1f s\n", assets, ms(load) / 1000);
        std::fflush(stdout);
        bench::Workstation station(db);
        TTSDMDF& dm = *station.dm;
        dm.M_Nam = 2026;
        {
            TTim_KhacForm other;
            measure("(a) other assets of DV01, no criterion", db, other, [] {});
            measure("(b) other assets of DV01, name \"Máy\" with a value increase", db, other, [&] {
                other.findChild<QLineEdit*>(QStringLiteral("txtTen_ts"))->setText(QStringLiteral("Máy"));
                other.findChild<QCheckBox*>(QStringLiteral("chkTNG"))->setChecked(true);
            });
        }
        {
            // The demo keeps its cars in DV010201, a unit below DV01.
            dm.M_MA_DV2 = QStringLiteral("DV010201");
            TTim_OtoForm cars;
            cars.Lo_tO = 1;
            measure("(c) cars of DV010201, no criterion", db, cars, [] {});
        }
        if (!presenter.messages.isEmpty())
            std::printf("messages shown: %s\n", qPrintable(presenter.messages.last().text));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        if (!presenter.messages.isEmpty())
            std::fprintf(stderr, "last message shown: %s\n", qPrintable(presenter.messages.last().text));
        return 1;
    }
    return 0;
}
