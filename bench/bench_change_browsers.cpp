// The change browsers of houses, cars and land over the demo installation: each opened from its
// menu entry (through the opener registry, as the main window does) until it shows its first
// page with the first asset's tabs, against the same statements with the same values sent one
// after another through libpq on a connection bound as the service binds a session's, prepared
// as the service prepares them, every row fetched and every value read. The two sides take
// turns, one opening then one bare run, and must read the same rows. Each browser is opened on
// the unit and class holding most assets of its kind. After three openings of warm-up, the
// medians of each side over the rounds; the spread of the rounds' own ratios is shown beside.
//
// Run (after scripts/pg start):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_change_browsers [assets [rounds]]
// assets: the demo size (default 50000); rounds: the timed openings of each browser (default 41).

#include "bench/BareStatements.h"
#include "bench/BenchDemo.h"
#include "changes/ChangesOpeners.h"
#include "changes/KindChangeBrowser.h"

#include "core/MenuTree.h"
#include "core/OpenerRegistry.h"
#include "core/TSDMD.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using bench::loadDemo;
using bench::median;
using bench::ms;

/// The statements of `queries` as they stand, bound as the service binds them, with the rows
/// each holds in the browser.
void addStatements(std::vector<bench::BareStatement>& out, std::vector<int>& rows, std::initializer_list<ClientQuery*> queries)
{
    for (ClientQuery* q : queries) {
        out.emplace_back(q->sql(), q->params());
        rows.push_back(q->recordCount());
    }
}

/// Runs every statement through `bare`, one after another, and checks that each reads the rows
/// the browser holds; returns the time taken.
double bareMs(bench::BareSession& bare, const std::vector<bench::BareStatement>& statements, const std::vector<int>& expected)
{
    QElapsedTimer t;
    t.start();
    std::vector<int> rows;
    for (const bench::BareStatement& s : statements)
        rows.push_back(bare.run(s));
    const double taken = ms(t);
    if (rows != expected)
        throw std::runtime_error("the browser and the bare statements disagree on the rows read");
    return taken;
}

/// The quartile `q` (0..4) of `v`.
double quartile(std::vector<double> v, int q)
{
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) * size_t(q) / 4];
}

struct Case {
    const char* name;
    const char* table;
    const char* where;
    int keys[3];  // the menu entries of classes 1 to 3
};

/// One browser opened from its menu entry until it shows: the time taken, and the statements
/// it ran with the rows each gave.
struct Opening {
    double shown = 0;
    int assets = 0;
    std::vector<bench::BareStatement> statements;
    std::vector<int> rows;
};

Opening openBrowser(const MenuItemDef& item)
{
    Opening o;
    QElapsedTimer t;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* b = qobject_cast<TKindChangeBrowser*>(QApplication::activeModalWidget());
        if (!b)
            return;
        o.shown = ms(t);
        poll.stop();
        o.assets = b->assets.recordCount();
        addStatements(o.statements, o.rows, {&b->assets, &b->qdDMLD, &TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb});
        for (ClientQuery* q : b->tabDatasets())
            addStatements(o.statements, o.rows, {q});
        if (b->assetKind() == ChangeKinds::AssetKind::Land)
            addStatements(o.statements, o.rows, {&TSDMDF->qdDMTINH, &TSDMDF->qdDMHUYEN, &TSDMDF->qdDMXA});
        b->reject();
    });
    poll.start();
    t.start();
    OpenerRegistry::instance().open(item.opener, item.openerCaption(), item.args);
    if (o.statements.empty())
        throw std::runtime_error("the browser did not show");
    return o;
}

void run(const testsupport::TestDatabase& db, bench::BareSession& bare, const Case& c, int rounds)
{
    // The unit and class with the most assets of the kind; of equal counts the first by code,
    // so that every run times the same browser.
    const QStringList best = db.scalar(QStringLiteral("SELECT ma_dv2 || '|' || phan_loai || '|' || count(*) FROM %1 WHERE %2"
                                                      " GROUP BY ma_dv2, phan_loai ORDER BY count(*) DESC, ma_dv2, phan_loai LIMIT 1")
                                           .arg(QLatin1String(c.table), QLatin1String(c.where)))
                                 .toString()
                                 .split(QLatin1Char('|'));
    TSDMDF->M_MA_DV2 = best.value(0);
    const int assetClass = best.value(1).toInt();
    const MenuItemDef* item = MenuTree::mainMenu().find(c.keys[assetClass - 1]);
    // Warm-up: both sides run a few times before any is timed.
    Opening last;
    for (int k = 0; k < 3; ++k) {
        last = openBrowser(*item);
        bareMs(bare, last.statements, last.rows);
    }
    // Then in strict turns, the bare side running what the browser's last opening ran.
    std::vector<double> opened, direct, ratios;
    for (int round = 0; round < rounds; ++round) {
        last = openBrowser(*item);
        const double libpq = bareMs(bare, last.statements, last.rows);
        opened.push_back(last.shown);
        direct.push_back(libpq);
        ratios.push_back(last.shown / libpq);
    }
    std::printf("%-7s %s class %d, %d assets, %d rounds: libpq %.1f ms; browser %.1f ms (ratio %.2f; rounds' ratios %.2f-%.2f,"
                " middle half %.2f-%.2f) (aim <= 1.5)\n",
                c.name, qPrintable(TSDMDF->M_MA_DV2), assetClass, last.assets, rounds, median(direct), median(opened),
                median(opened) / median(direct), quartile(ratios, 0), quartile(ratios, 4), quartile(ratios, 1), quartile(ratios, 3));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 41;
    try {
        ScriptedDialogPresenter presenter;
        ScopedDialogPresenter scoped(&presenter);
        testsupport::TestDatabase db(QStringLiteral("bench_change_browsers"));
        QElapsedTimer load;
        load.start();
        loadDemo(db, assets);
        std::printf("demo data of %d assets loaded in %.1f s\n", assets, ms(load) / 1000);
        bench::Workstation station(db);
        TTSDMDF& dm = *station.dm;
        dm.M_Nam = 2026;
        registerChangesOpeners(OpenerRegistry::instance());
        // Bound to DV01 as the service binds a session's connection: the unit rules apply to both.
        PGconn* bareConnection = bench::boundConnection(db);
        bench::BareSession bare(bareConnection);
        const Case cases[] = {{"houses", "ts_nha", "true", {77, 108, 92}},
                              {"cars", "ts_oto", "o_to = 1", {78, 109, 93}},
                              {"land", "ts_dat", "true", {76, 107, 91}}};
        for (const Case& c : cases)
            run(db, bare, c, rounds);
        PQfinish(bareConnection);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_change_browsers: %s\n", e.what());
        return 1;
    }
    return 0;
}
