// The asset search over the demo data: from the click on "&Chấp nhận" to the result grid
// holding every row, against the same statement and parameters run through libpq and
// fetched whole, in the same run: (a) the other-asset search of DV01 with no criterion,
// (b) a name criterion with one change kind, (c) the car search of DV010201. Medians of five
// after a warm-up.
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

/// The statement through libpq, every value of every row read; returns the rows.
int runBare(PGconn* c, const AssetSearch::Statement& st)
{
    ClientQuery shape;
    shape.setSql(st.sql);
    st.bind(shape.params());
    const orv::data::PositionalSql positional = orv::data::sql::toPositional(st.sql);
    std::vector<QByteArray> texts;
    for (const QString& name : positional.names) {
        const QVariant v = shape.params().param(name).value();
        texts.push_back(v.metaType() == QMetaType::fromType<QDate>() ? v.toDate().toString(Qt::ISODate).toUtf8()
                                                                      : v.toString().toUtf8());
    }
    std::vector<const char*> values;
    for (const QByteArray& t : texts)
        values.push_back(t.constData());
    const QByteArray sql = positional.text.toUtf8();
    PGresult* r = PQexecParams(c, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(r));
    const int rows = PQntuples(r);
    qint64 bytes = 0;
    for (int row = 0; row < rows; ++row)
        for (int k = 0; k < PQnfields(r); ++k)
            bytes += PQgetlength(r, row, k);
    Q_UNUSED(bytes);
    PQclear(r);
    return rows;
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
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer t;
        t.start();
        rows = runBare(c, st);
        if (i > 0)
            bare.push_back(ms(t));
    }
    PQfinish(c);
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer t;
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
