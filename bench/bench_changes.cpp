// The other-asset change browser over the demo data: (a) the search with no criterion, from OK
// in its dialog to the filled grid, against the same statement and parameters through libpq
// fetched whole; (b) moves to the next asset, each reading the asset's six tabs again, against
// the six tab statements through libpq for the same assets. Both are medians of five runs.
//
// Run (after scripts/pg start):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_changes [assets [moves]]
// assets: the demo size (default 50000); moves: asset moves a run (default 100). The browser is
// the one of the main menu's "Tài sản quản lý" entry (class 3, other assets) of DV01, year 2026.

#include "changes/BD_KHAC.h"
#include "changes/ChangeSearch.h"
#include "changes/ChangesOpeners.h"
#include "changes/TimBD_KHAC.h"

#include "framework/lists/GridView.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/data/Params.h"
#include "bench/BenchDemo.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int AssetClass = 3;
constexpr int OtherKind = 1;
constexpr int Year = 2026;
constexpr int Runs = 5;

using bench::boundConnection;
using bench::median;
using bench::ms;

/// A statement of the application as libpq runs it: positional, its parameters as text.
class BareStatement {
public:
    BareStatement(const QString& text, const orv::data::Params& params)
    {
        const orv::data::PositionalSql positional = orv::data::sql::toPositional(text);
        m_sql = positional.text.toUtf8();
        for (const QString& name : positional.names)
            m_values.push_back(params.param(name).value().toString().toUtf8());
    }
    /// Runs it on `c` and reads every value, as a grid showing the rows would; returns the rows.
    int run(PGconn* c) const
    {
        std::vector<const char*> values;
        for (const QByteArray& v : m_values)
            values.push_back(v.constData());
        PGresult* r = PQexecParams(c, m_sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const std::string error = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(error);
        }
        const int rows = PQntuples(r);
        qint64 bytes = 0;
        for (int row = 0; row < rows; ++row)
            for (int k = 0; k < PQnfields(r); ++k)
                bytes += PQgetlength(r, row, k);
        Q_UNUSED(bytes);
        PQclear(r);
        return rows;
    }

private:
    QByteArray m_sql;
    std::vector<QByteArray> m_values;
};

/// Runs `act` on the modal widget of type `W` once it shows (the wait window may come first).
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

struct Figures {
    std::vector<double> bareSearch, search, bareMoves, moves;
    int bareRows = 0, listed = 0, tabRows = 0, moved = 0;
};

/// (a) in the open browser: OK in the search dialog with no criterion, to the repainted grid.
void searchRuns(TBD_KHACFORM* b, Figures& f)
{
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        whenModal<TTimBD_KHACForm>([&](TTimBD_KHACForm* d) {
            t.start();
            d->btChapNhan()->click();
        });
        b->DBZKNavigator1BtnSearch();
        b->GrdBaseDmView()->repaint();
        f.search.push_back(ms(t));
        f.listed = b->qdTS_KHAC.recordCount();
    }
}

/// (b) in the open browser: `moves` moves to the next asset from the first, the current tab
/// repainted after each; returns the assets moved onto, in order.
std::vector<qint64> moveRuns(TBD_KHACFORM* b, int moves, Figures& f)
{
    std::vector<qint64> visited;
    for (int i = 0; i < Runs; ++i) {
        b->qdTS_KHAC.first();
        QApplication::processEvents();
        visited.clear();
        QWidget* tab = b->PageControl1()->currentWidget();
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < moves && !b->qdTS_KHAC.eof(); ++k) {
            b->qdTS_KHAC.next();
            tab->repaint();
            visited.push_back(b->qdTS_KHAC.fieldByName(QStringLiteral("ID")).asLargeInt());
        }
        f.moves.push_back(ms(t));
    }
    f.moved = int(visited.size());
    return visited;
}

/// The bare search: the browser's statement with no criterion, fetched whole through libpq.
void bareSearchRuns(const testsupport::TestDatabase& db, Figures& f)
{
    ClientQuery shape;
    const ChangeSearch::Criteria none;
    shape.setSql(ChangeSearch::statement(none));
    ChangeSearch::bind(shape.params(), none, {QStringLiteral("DV01"), AssetClass, OtherKind, Year});
    const BareStatement search(ChangeSearch::statement(none), shape.params());
    for (int i = 0; i < Runs; ++i) {
        PGconn* c = boundConnection(db);
        QElapsedTimer t;
        t.start();
        f.bareRows = search.run(c);
        f.bareSearch.push_back(ms(t));
        PQfinish(c);
    }
}

/// The bare moves: for each asset moved onto, the six tab statements of the browser with its
/// parameters, through libpq on one connection.
void bareMoveRuns(const testsupport::TestDatabase& db, TBD_KHACFORM* b, const std::vector<qint64>& visited, Figures& f)
{
    std::vector<std::vector<BareStatement>> perAsset;
    for (qint64 id : visited) {
        std::vector<BareStatement> tabs;
        for (ClientQuery* q : b->tabDatasets()) {
            orv::data::Params params = q->params();
            params.param(QStringLiteral("ID_TS")).setAsLargeInt(id);
            params.param(QStringLiteral("PMA_DV2")).setAsString(QStringLiteral("DV01"));
            tabs.emplace_back(q->sql(), params);
        }
        perAsset.push_back(std::move(tabs));
    }
    for (int i = 0; i < Runs; ++i) {
        PGconn* c = boundConnection(db);
        int rows = 0;
        QElapsedTimer t;
        t.start();
        for (const std::vector<BareStatement>& tabs : perAsset)
            for (const BareStatement& s : tabs)
                rows += s.run(c);
        f.bareMoves.push_back(ms(t));
        f.tabRows = rows;
        PQfinish(c);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int moves = argc > 2 ? std::atoi(argv[2]) : 100;
    try {
        ScriptedDialogPresenter presenter;
        ScopedDialogPresenter scoped(&presenter);
        testsupport::TestDatabase db(QStringLiteral("bench_changes"));
        QElapsedTimer load;
        load.start();
        bench::loadDemo(db, assets);
        db.exec("ANALYZE");
        std::printf("demo data of %d assets loaded in %.1f s\n", assets, ms(load) / 1000);
        bench::Workstation station(db);
        station.dm->M_Nam = Year;

        Figures f;
        bool shown = false;
        whenModal<TBD_KHACFORM>([&](TBD_KHACFORM* b) {
            shown = true;
            try {
                searchRuns(b, f);
                const std::vector<qint64> visited = moveRuns(b, moves, f);
                bareSearchRuns(db, f);
                bareMoveRuns(db, b, visited, f);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "bench_changes: %s\n", e.what());
                f = Figures{};
            }
            b->reject();
        });
        ChangesOpeners::OpenBdKhac(QStringLiteral("Nhập biến động tài sản khác - Tài sản quản lý"), AssetClass, OtherKind);
        if (!shown || f.search.empty() || f.bareMoves.empty())
            throw std::runtime_error("the browser did not run its steps");
        if (f.listed != f.bareRows)
            throw std::runtime_error("the grid and the bare search hold different rows");
        const double search = median(f.search), bareSearch = median(f.bareSearch);
        const double moved = median(f.moves), bareMoves = median(f.bareMoves);
        std::printf("(a) search with no criterion, DV01, class %d, other assets, %d assets (bare %d rows): bare %.1f ms; "
                    "OK to the grid %.1f ms (ratio %.2f) (aim <= 1.5)\n",
                    AssetClass, f.listed, f.bareRows, bareSearch, search, search / bareSearch);
        std::printf("(b) %d moves to the next asset, six tab reads each (%d tab rows): bare %.1f ms (%.2f ms a move); "
                    "browser %.1f ms (%.2f ms a move) (ratio %.2f) (aim <= 1.5)\n",
                    f.moved, f.tabRows, bareMoves, bareMoves / f.moved, moved, moved / f.moved, moved / bareMoves);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_changes: %s\n", e.what());
        return 1;
    }
    return 0;
}
