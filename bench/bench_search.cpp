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

#include "bench/BenchDemo.h"
#include "search/AssetSearch.h"
#include "search/KqTimForm.h"
#include "search/TIM_KHAC.h"
#include "search/TIM_OTO.h"

#include "core/TSDMD.h"
#include "core/server/PgTypes.h"
#include "core/server/QueryParams.h"
#include "framework/lists/DBGridEh.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/data/Params.h"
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

volatile unsigned g_sink = 0;  // keeps the bare side's reads from being optimised away

/// The statement as the query service sends it: numbered, prepared once on the connection with
/// the service's parameter types, then run with the same values. A prepared statement's plan
/// may turn generic after a few runs, so the bare side must be prepared as well.
class BareStatement {
public:
    BareStatement(PGconn* c, const AssetSearch::Statement& st) : m_conn(c)
    {
        ClientQuery shape;
        shape.setSql(st.sql);
        st.bind(shape.params());
        const orv::data::PositionalSql positional = orv::data::sql::toPositional(st.sql);
        orv::server::QueryParams params(positional.names);
        for (orv::server::QueryParam& p : params.items()) {
            const orv::data::Param& given = shape.params().param(p.name);
            p.dataType = given.dataType();
            p.value = given.value();
        }
        m_params = orv::server::bindParams(params);
        for (std::size_t k = 0; k < m_params.values.size(); ++k) {
            m_values.push_back(m_params.nulls[k] ? nullptr : m_params.values[k].constData());
            m_lengths.push_back(int(m_params.values[k].size()));
        }
        const int n = int(m_values.size());
        PGresult* r = PQprepare(c, "bench_search", positional.text.toUtf8().constData(), n,
                                n ? m_params.types.data() : nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok)
            throw std::runtime_error(error);
    }
    ~BareStatement() { PQclear(PQexec(m_conn, "DEALLOCATE bench_search")); }

    /// Runs the statement and reads every value of every row; returns the rows.
    int run() const
    {
        const int n = int(m_values.size());
        PGresult* r = PQexecPrepared(m_conn, "bench_search", n, n ? m_values.data() : nullptr,
                                     n ? m_lengths.data() : nullptr, n ? m_params.formats.data() : nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const std::string error = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(error);
        }
        const int rows = PQntuples(r);
        const int fields = PQnfields(r);
        unsigned sum = 0;
        for (int row = 0; row < rows; ++row)
            for (int k = 0; k < fields; ++k) {
                const char* v = PQgetvalue(r, row, k);
                for (int i = 0, len = PQgetlength(r, row, k); i < len; ++i)
                    sum += static_cast<unsigned char>(v[i]);
            }
        g_sink = g_sink + sum;
        PQclear(r);
        return rows;
    }

private:
    PGconn* m_conn;
    orv::server::BoundParams m_params;
    std::vector<const char*> m_values;
    std::vector<int> m_lengths;
};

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
    const BareStatement bareStatement(c, st);
    // Bare and search take turns, so a change of load between them falls on both.
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer t;
        t.start();
        rows = bareStatement.run();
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
