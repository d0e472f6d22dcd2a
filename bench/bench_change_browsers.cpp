// The change browsers of houses, cars and land over the demo installation: each opened from its
// menu entry (through the opener registry, as the main window does) until it shows its first
// page with the first asset's tabs, against the same statements with the same values sent
// through libpq on a connection bound as the service binds a session's, every row fetched and
// every value read. Each browser is opened on the unit and class holding most assets of its
// kind. Medians of five after a warm-up.
//
// Run (after scripts/pg start):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_change_browsers [assets]
// assets: the demo size (default 50000).

#include "bench/BenchDemo.h"
#include "changes/ChangesOpeners.h"
#include "changes/KindChangeBrowser.h"

#include "core/MenuTree.h"
#include "core/OpenerRegistry.h"
#include "core/TSDMD.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/data/Params.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::loadDemo;
using bench::median;
using bench::ms;

/// One statement as a dataset sent it: the text with its `:name` parameters numbered, and
/// their values as text (null stays null).
struct Statement {
    QByteArray text;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};

Statement statementOf(ClientQuery& q)
{
    Statement s;
    QHash<QString, int> index;
    static const QRegularExpression name(QStringLiteral("(?<![:\\w]):(\\w+)"));
    QString text = q.sql();
    QString out;
    qsizetype last = 0;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString key = m.captured(1).toUpper();
        if (!index.contains(key)) {
            index.insert(key, int(s.values.size()) + 1);
            const orv::data::Param* p = q.params().find(key);
            const QVariant v = p ? p->value() : QVariant();
            s.nulls.push_back(v.isNull());
            s.values.push_back(v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8() : v.toString().toUtf8());
        }
        out += text.mid(last, m.capturedStart() - last) + QLatin1Char('$') + QString::number(index.value(key));
        last = m.capturedEnd();
    }
    out += text.mid(last);
    s.text = out.toUtf8();
    return s;
}

/// Sends every statement through libpq on `c`, reading every value; returns the time taken.
double bareMs(PGconn* c, const std::vector<Statement>& statements)
{
    QElapsedTimer t;
    t.start();
    qint64 bytes = 0;
    for (const Statement& s : statements) {
        std::vector<const char*> values;
        for (std::size_t i = 0; i < s.values.size(); ++i)
            values.push_back(s.nulls[i] ? nullptr : s.values[i].constData());
        PGresult* r = PQexecParams(c, s.text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQresultErrorMessage(r));
        for (int i = 0; i < PQntuples(r); ++i)
            for (int k = 0; k < PQnfields(r); ++k)
                bytes += PQgetlength(r, i, k);
        PQclear(r);
    }
    Q_UNUSED(bytes);
    return ms(t);
}

struct Case {
    const char* name;
    const char* table;
    const char* where;
    int keys[3];  // the menu entries of classes 1 to 3
};

void run(const testsupport::TestDatabase& db, PGconn* bare, const Case& c)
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
        std::vector<Statement> statements;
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
            for (ClientQuery* q : {&b->assets, &b->qdDMLD})
                statements.push_back(statementOf(*q));
            for (ClientQuery* q : b->tabDatasets())
                statements.push_back(statementOf(*q));
            for (ClientQuery* q : {&TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb})
                statements.push_back(statementOf(*q));
            if (b->assetKind() == ChangeKinds::AssetKind::Land)
                for (ClientQuery* q : {&TSDMDF->qdDMTINH, &TSDMDF->qdDMHUYEN, &TSDMDF->qdDMXA})
                    statements.push_back(statementOf(*q));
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
        PGconn* bare = bench::boundConnection(db);
        const Case cases[] = {{"houses", "ts_nha", "true", {77, 108, 92}},
                              {"cars", "ts_oto", "o_to = 1", {78, 109, 93}},
                              {"land", "ts_dat", "true", {76, 107, 91}}};
        for (const Case& c : cases)
            run(db, bare, c);
        PQfinish(bare);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_change_browsers: %s\n", e.what());
        return 1;
    }
    return 0;
}
