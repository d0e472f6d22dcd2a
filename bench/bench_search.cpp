// The asset search over the demo data: from the click on "&Chấp nhận" to the result grid
// holding every row, against the same statement and parameters run through libpq and
// fetched whole, in the same run: (a) the other-asset search of DV01 with no criterion,
// (b) a name criterion with one change kind, (c) the car search of DV010201. Medians of five
// after a warm-up. The bare side runs the statement as the service does (prepared, the same
// parameter types and values) and reads every value; the two sides take turns. Each round
// also times the statement through the query service alone, so a slow run shows whether
// its time went to the database side or to the dialog's own steps.
//
// Run (after scripts/pg start):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env ORVAKEZ_SOURCE_DIR=. build/bench/bench_search [--only PARTS] [assets]
// PARTS: some of a, b, c (default all); assets: the demo size (default 50000).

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
#include <QEvent>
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
bench::BareStatement bareStatementOf(const SqlStatement& st)
{
    ClientQuery shape;
    shape.setSql(st.sql);
    st.bind(shape.params());
    return bench::BareStatement(st.sql, shape.params());
}

/// Takes the result form as soon as its modal loop runs: its first showing posts the call.
/// Nothing polls while the search runs, so the bench adds no wake-ups of its own to it.
class ResultFormWatch : public QObject {
public:
    explicit ResultFormWatch(std::function<void(TKqTimForm&)> take) : m_take(std::move(take))
    {
        qApp->installEventFilter(this);
    }
    ~ResultFormWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_seen)
            if (auto* form = qobject_cast<TKqTimForm*>(watched)) {
                m_seen = true;
                QTimer::singleShot(0, form, [this, form] { m_take(*form); });
            }
        return false;
    }
    bool seen() const { return m_seen; }

private:
    std::function<void(TKqTimForm&)> m_take;
    bool m_seen = false;
};

struct Timings {
    std::vector<double> bare, service, search;
};

/// One round: the bare statement, the same statement through the query service alone
/// (request, decoding and loading, no dialog), then the dialog from its OK click to the
/// painted grid. The service's own time tells a slow database side from slow dialog steps.
void round(const char* name, bench::BareSession& bareSession, const bench::BareStatement& bareStatement,
           const SqlStatement& st, AssetSearchDialog& dialog, Timings* kept)
{
    QElapsedTimer t;
    t.start();
    const int rows = bareSession.run(bareStatement);
    const double bare = ms(t);

    ClientQuery direct;
    TSDMDF->Attach(direct);
    direct.setReadOnly(true);
    direct.setSql(st.sql);
    st.bind(direct.params());
    t.start();
    direct.open();
    const int serviceRows = direct.recordCount();
    const double service = ms(t);
    direct.close();

    int shown = -1;
    double search = 0;
    ResultFormWatch watch([&](TKqTimForm& r) {
        r.repaint();
        shown = r.grTS()->model()->rowCount();
        search = ms(t);
        r.reject();
    });
    t.start();
    // Returns once the result form has been closed, or at once when nothing was found.
    dialog.btChapNhan()->click();
    if (!watch.seen())
        throw std::runtime_error(std::string(name) + ": the search showed no result form");
    if (shown != rows || serviceRows != rows)
        throw std::runtime_error(std::string(name) + ": the grid holds " + std::to_string(shown) + " rows, the service's query "
                                 + std::to_string(serviceRows) + ", the bare statement " + std::to_string(rows));
    if (kept) {
        kept->bare.push_back(bare);
        kept->service.push_back(service);
        kept->search.push_back(search);
    }
}

/// One case: the dialog with its criteria set by `prepare`; five rounds of warm-up, so that
/// every side runs the plan it keeps (a prepared statement may turn generic after five runs),
/// then five timed rounds.
void measure(const char* name, const testsupport::TestDatabase& db, AssetSearchDialog& dialog,
             const std::function<void()>& prepare)
{
    prepare();
    const SqlStatement st = AssetSearch::build(dialog.kind(), dialog.criteria());
    PGconn* c = boundConnection(db);
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection(c, &PQfinish);
    bench::BareSession bareSession(c);
    const bench::BareStatement bareStatement = bareStatementOf(st);
    Timings timings;
    for (int i = 0; i < 10; ++i)
        round(name, bareSession, bareStatement, st, dialog, i < 5 ? nullptr : &timings);
    const double bare = median(timings.bare), service = median(timings.service), search = median(timings.search);
    std::printf("%s: bare %.1f ms; the service's query %.1f ms (%.2f); OK to the grid %.1f ms (ratio %.2f) (aim <= 1.5)\n",
                name, bare, service, service / bare, search, search / bare);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int assets = 50000;
    QString only = QStringLiteral("abc");
    const QStringList args = app.arguments().mid(1);
    for (qsizetype k = 0; k < args.size(); ++k) {
        if (args[k] == QLatin1String("--only") && k + 1 < args.size())
            only = args[++k];
        else if (args[k].toInt() > 0)
            assets = args[k].toInt();
        else {
            std::fprintf(stderr, "usage: bench_search [--only PARTS] [assets]  (PARTS: some of a, b, c)\n");
            return 2;
        }
    }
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
            if (only.contains(QLatin1Char('a')))
                measure("(a) other assets of DV01, no criterion", db, other, [] {});
            if (only.contains(QLatin1Char('b')))
                measure("(b) other assets of DV01, name \"Máy\" with a value increase", db, other, [&] {
                other.findChild<QLineEdit*>(QStringLiteral("txtTen_ts"))->setText(QStringLiteral("Máy"));
                other.findChild<QCheckBox*>(QStringLiteral("chkTNG"))->setChecked(true);
            });
        }
        if (only.contains(QLatin1Char('c'))) {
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
