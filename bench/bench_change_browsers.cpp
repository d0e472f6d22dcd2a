// The change browsers of houses, cars and land over the demo installation: each opened from its
// menu entry (through the opener registry, as the main window does) until it shows its first
// page with the first asset's tabs, against the same statements with the same values sent one
// after another through libpq on a connection bound as the service binds a session's, prepared
// as the service prepares them, every row fetched and every value read. The two sides take
// turns. Each browser is opened on the unit and class holding most assets of its kind. Medians
// of five after a warm-up.
//
// Run (after scripts/pg start):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_change_browsers [assets]
// assets: the demo size (default 50000).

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
#include <vector>

namespace {

using bench::loadDemo;
using bench::median;
using bench::ms;

/// The statements of `queries` as they stand, bound as the service binds them.
void addStatements(std::vector<bench::BareStatement>& out, std::initializer_list<ClientQuery*> queries)
{
    for (ClientQuery* q : queries)
        out.emplace_back(q->sql(), q->params());
}

/// Runs every statement through `bare`, one after another; returns the time taken.
double bareMs(bench::BareSession& bare, const std::vector<bench::BareStatement>& statements)
{
    QElapsedTimer t;
    t.start();
    for (const bench::BareStatement& s : statements)
        bare.run(s);
    return ms(t);
}

struct Case {
    const char* name;
    const char* table;
    const char* where;
    int keys[3];  // the menu entries of classes 1 to 3
};

void run(const testsupport::TestDatabase& db, bench::BareSession& bare, const Case& c)
{
    // The unit and class with the most assets of the kind.
    const QStringList best = db.scalar(QStringLiteral("SELECT ma_dv2 || '|' || phan_loai || '|' || count(*) FROM %1 WHERE %2"
                                                      " GROUP BY ma_dv2, phan_loai ORDER BY count(*) DESC LIMIT 1")
                                           .arg(QLatin1String(c.table), QLatin1String(c.where)))
                                 .toString()
                                 .split(QLatin1Char('|'));
    TSDMDF->M_MA_DV2 = best.value(0);
    const int assetClass = best.value(1).toInt();
    const MenuItemDef* item = MenuTree::mainMenu().find(c.keys[assetClass - 1]);
    std::vector<double> opened, direct;
    int rows = 0;
    for (int round = 0; round < 6; ++round) {
        std::vector<bench::BareStatement> statements;
        double shown = 0;
        QElapsedTimer t;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* b = qobject_cast<TKindChangeBrowser*>(QApplication::activeModalWidget());
            if (!b)
                return;
            shown = ms(t);
            poll.stop();
            rows = b->assets.recordCount();
            addStatements(statements, {&b->assets, &b->qdDMLD, &TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb});
            for (ClientQuery* q : b->tabDatasets())
                addStatements(statements, {q});
            if (b->assetKind() == ChangeKinds::AssetKind::Land)
                addStatements(statements, {&TSDMDF->qdDMTINH, &TSDMDF->qdDMHUYEN, &TSDMDF->qdDMXA});
            b->reject();
        });
        poll.start();
        t.start();
        OpenerRegistry::instance().open(item->opener, item->openerCaption(), item->args);
        const double libpq = bareMs(bare, statements);
        if (round == 0)
            continue;  // the warm-up
        opened.push_back(shown);
        direct.push_back(libpq);
    }
    std::printf("%-7s %s class %d, %d assets: libpq %.1f ms; browser %.1f ms (ratio %.2f) (aim <= 1.5)\n", c.name,
                qPrintable(TSDMDF->M_MA_DV2), assetClass, rows, median(direct), median(opened), median(opened) / median(direct));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 50000;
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
            run(db, bare, c);
        PQfinish(bareConnection);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_change_browsers: %s\n", e.what());
        return 1;
    }
    return 0;
}
