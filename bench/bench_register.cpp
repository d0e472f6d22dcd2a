// The register over a large unit: (a) the lookup window narrowing 50,000 using units, key by
// key; (b) the land card of DV01, class 1, opening balances (10,000 plots): opening it and its
// List against the bare card query through libpq in the same run; (c) 8 workstations saving
// new land cards of one unit at once: every number distinct, none refused; (d) the search of
// the other-asset card of DV01, class 2, opening balances, other assets (8,000 assets) with no
// criterion, OK to the list holding every row, against the same statement and parameters
// through libpq fetched whole; (e) a batch of 1,000 copies on that card against 1,000 rounds
// of the three bare requests a copy costs (a sequence value, the highest number, one insert).
// (d) and (e) are medians of five.
//
// Run (after scripts/pg start):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_register [--only PARTS] [assets [saves]]
// assets: the demo size (default 300000); saves: new cards per workstation (default 50);
// --only: the parts to run, e.g. "b" or "de" (default all), to profile one part alone.

#include "register/NumberedSave.h"
#include "register/AssetNumbering.h"
#include "register/RegisterOpeners.h"
#include "register/NhapLo.h"
#include "register/OtherAssetSearch.h"
#include "register/TIMTS.h"
#include "register/TS_DAT.h"
#include "register/TS_KHAC.h"

#include "core/TSDMD.h"
#include "core/server/SvMain.h"
#include "framework/client/MiddlewareLogon.h"
#include "framework/lists/DanhSach.h"
#include "framework/messages/BusyNotice.h"
#include "framework/lookup/LookupSearch.h"
#include "framework/lookup/ZkLookupForm.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/data/Params.h"
#include "platform/middleware/ClientConnectionPool.h"
#include "bench/BenchDemo.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using bench::boundConnection;
using bench::median;
using bench::ms;

/// Every figure reaches the terminal as soon as it is known, also when a later part hangs.
template <class... Args>
void report(const char* format, Args... args)
{
    std::printf(format, args...);
    std::fflush(stdout);
}

/// Answers the messages as scripted and closes the busy notices at once, noting when the
/// last one appeared: the done notice marks the end of a batch's work (its fixed 300 ms pause
/// on the screen is not part of the figure).
class BenchPresenter : public ScriptedDialogPresenter {
public:
    void noticeShown(const QString& text) override
    {
        ScriptedDialogPresenter::noticeShown(text);
        noticeAt.start();
        QTimer::singleShot(0, [] { HideBusy(); });
    }
    QElapsedTimer noticeAt;
};

const char* CardSql =
    "SELECT ts_dat.*, dmlts.ten_hieu AS ten_lts, dmpb.ten_hieu AS ten_pb, dmdvts.ten_hieu AS ten_dvsd, "
    "dmtinh.ten_tinh, dmhuyen.ten_huyen, dmxa.ten_xa FROM ts_dat "
    "LEFT OUTER JOIN dmlts ON (dmlts.phan_loai = ts_dat.phan_loai AND dmlts.ma_hieu = ts_dat.ma_loai_tai_san) "
    "LEFT OUTER JOIN dmpb ON (dmpb.ma_dv2 = $1 AND dmpb.ma_hieu = ts_dat.ma_pb) "
    "LEFT OUTER JOIN dmdvts ON (dmdvts.ma_dv2 = $1 AND dmdvts.ma_hieu = ts_dat.ma_dvsd) "
    "LEFT OUTER JOIN dmtinh ON dmtinh.ma_tinh = ts_dat.ma_tinh "
    "LEFT OUTER JOIN dmhuyen ON dmhuyen.ma_huyen = ts_dat.ma_huyen "
    "LEFT OUTER JOIN dmxa ON dmxa.ma_xa = ts_dat.ma_dia_ban "
    "WHERE ts_dat.ma_dv2 = $1 AND ts_dat.loai_sl = 2 AND ts_dat.phan_loai = 1 "
    "ORDER BY ts_dat.ngay_ct, ts_dat.ma_tai_san";

/// The bare query: the card's SQL through libpq on a connection bound to DV01, every value read as text.
double bareQueryMs(const testsupport::TestDatabase& db, int& rows)
{
    // Bound to DV01 as the service binds a session's connection: the unit rules apply to both.
    PGconn* c = boundConnection(db);
    const char* unit = "DV01";
    QElapsedTimer t;
    t.start();
    PGresult* r = PQexecParams(c, CardSql, 1, nullptr, &unit, nullptr, nullptr, 0);
    rows = PQntuples(r);
    qint64 bytes = 0;
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < PQnfields(r); ++k)
            bytes += PQgetlength(r, i, k);
    const double elapsed = ms(t);
    PQclear(r);
    PQfinish(c);
    Q_UNUSED(bytes);
    return elapsed;
}

/// (a) Key by key into the search box of the lookup over 50,000 using units; the search runs
/// at once (the window's 100 ms wait after the last key is left out of the figure).
void lookupNarrowing()
{
    ClientQuery& units = TSDMDF->qdDMDVTS;
    units.close();
    units.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    units.open();
    TZkDbLookupForm window;
    window.setSrcLookup(&units);
    window.fillSearchFields(QStringLiteral("MA_HIEU"));
    window.search()->setFocusProbe([] { return true; });
    window.show();
    QApplication::processEvents();
    std::vector<double> perKey;
    QString text;
    const QString keys = QStringLiteral("SDB1234");
    for (int round = 0; round < 5; ++round) {
        for (QChar k : keys) {
            text += k;
            QElapsedTimer t;
            t.start();
            window.EdtSearch()->setText(text);
            window.search()->runSearch();
            QApplication::processEvents();
            perKey.push_back(ms(t));
        }
        while (!text.isEmpty()) {
            text.chop(1);
            QElapsedTimer t;
            t.start();
            window.EdtSearch()->setText(text);
            window.search()->runSearch();
            QApplication::processEvents();
            perKey.push_back(ms(t));
        }
    }
    std::sort(perKey.begin(), perKey.end());
    double sum = 0;
    for (double v : perKey) sum += v;
    report("(a) lookup over %d using units: %zu keys, mean %.1f ms, p50 %.1f ms, max %.1f ms a key (aim <= 50)\n",
                units.recordCount(), perKey.size(), sum / double(perKey.size()), perKey[perKey.size() / 2],
                perKey.back());
}

/// (b) The card as its opener opens it, and its List, against the bare query.
void landCard(const testsupport::TestDatabase& db)
{
    int rows = 0;
    double bare = 1e9;
    for (int i = 0; i < 3; ++i)
        bare = std::min(bare, bareQueryMs(db, rows));
    double open = 1e9, list = 1e9;
    int cardRows = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        QTimer::singleShot(0, [&] {
            auto* card = qobject_cast<TTS_DATForm*>(QApplication::activeModalWidget());
            if (!card)
                return;
            open = std::min(open, ms(t));
            cardRows = card->qdTS_DAT.recordCount();
            QElapsedTimer l;
            l.start();
            QTimer::singleShot(0, [&] {
                if (auto* w = qobject_cast<TDanhSachForm*>(QApplication::activeModalWidget())) {
                    w->repaint();
                    list = std::min(list, ms(l));
                    w->reject();
                }
            });
            card->DBZKNavigator1BtnList();
            card->reject();
        });
        RegisterOpeners::OpenDatCard(QStringLiteral("Nhập số dư tài sản là đất"), 2, 1);
    }
    report("(b) land card of DV01, class 1, opening balances, %d plots (bare query %d rows): bare %.0f ms; "
                "opening %.0f ms (ratio %.2f); List %.0f ms (ratio %.2f) (aim <= 1.5)\n",
                cardRows, rows, bare, open, open / bare, list, list / bare);
}

/// (c) 8 workstations, each with its own connection, saving new land cards of DV01 at once
/// through the cards' numbered save.
void concurrentSaves(int port, int perStation)
{
    constexpr int Stations = 8;
    std::atomic<int> refused{0};
    std::atomic<int> renumbered{0};
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> stations;
    for (int s = 0; s < Stations; ++s) {
        stations.emplace_back([&, s] {
            try {
                orv::mw::ClientOptions o;
                o.port = port;
                o.masterKey = orv::mw::deriveMasterKey("vomp");
                orv::mw::ClientConnectionPool pool(o);
                orv::mw::SimpleClient client;
                client.setPool(&pool);
                QueryConnection connection;
                connection.client = &client;
                MiddlewareLogon::logon(connection, QStringLiteral("DV01"), QStringLiteral("QUANTRI"),
                                       QStringLiteral("quantri2026"));
                ClientQuery card;
                card.connection = connection;
                card.setSql(QStringLiteral("SELECT * FROM ts_dat WHERE id = -1"));
                card.keyFields = QStringLiteral("ID");
                card.updateTableName = QStringLiteral("TS_DAT");
                card.open();
                ClientQuery maxNumber;
                maxNumber.connection = connection;
                maxNumber.setSql(QStringLiteral("SELECT COALESCE(MAX(ma_ts0), 0) AS n FROM ts_dat WHERE ma_dv2 = :pma_dv2"));
                maxNumber.params().param(QStringLiteral("PMA_DV2")).setAsString(QStringLiteral("DV01"));
                ClientQuery nextId;
                nextId.connection = connection;
                nextId.setSql(QStringLiteral("SELECT nextval('g_id') AS id"));
                const auto number = [&] {
                    maxNumber.close();
                    maxNumber.open();
                    const qint64 n = maxNumber.fieldByName(QStringLiteral("N")).asLargeInt() + 1;
                    if (!card.isEditing()) card.edit();
                    card.fieldByName(QStringLiteral("MA_TS0")).setAsInteger(n);
                    card.fieldByName(QStringLiteral("MA_TAI_SAN")).setAsString(AssetNumbering::assetCode(1, 1, n));
                };
                for (int i = 0; i < perStation; ++i) {
                    nextId.close();
                    nextId.open();
                    card.append();
                    card.fieldByName(QStringLiteral("ID")).setAsInteger(nextId.fieldByName(QStringLiteral("ID")).asLargeInt());
                    card.fieldByName(QStringLiteral("MA_DV2")).setAsString(QStringLiteral("DV01"));
                    card.fieldByName(QStringLiteral("PHAN_LOAI")).setAsInteger(1);
                    card.fieldByName(QStringLiteral("LOAI_SL")).setAsInteger(2);
                    card.fieldByName(QStringLiteral("MA_LOAI_TAI_SAN")).setAsString(QStringLiteral("10101"));
                    card.fieldByName(QStringLiteral("TEN_TAI_SAN")).setAsString(QStringLiteral("Khu đất %1-%2").arg(s).arg(i));
                    number();
                    int tries = 0;
                    sendNumbered(card, QStringLiteral("ts_dat"), true, [&] { ++tries; number(); });
                    renumbered += tries;
                }
            } catch (const std::exception& e) {
                ++refused;
                std::fprintf(stderr, "workstation %d: %s\n", s, e.what());
            }
        });
    }
    for (std::thread& th : stations)
        th.join();
    report("(c) %d workstations x %d new cards of DV01 in %.0f ms: %d refused, %d renumbered after a conflict\n",
                Stations, perStation, ms(t), refused.load(), renumbered.load());
}

/// The search's statement with its parameters as text, as the service sends them.
struct BareSearch {
    QByteArray sql;
    std::vector<QByteArray> values;
};

BareSearch bareSearch(const OtherAssetSearch::Scope& scope)
{
    const QString text = OtherAssetSearch::searchSql(scope, OtherAssetSearch::Criteria{});
    ClientQuery shape;
    shape.setSql(text);
    OtherAssetSearch::bind(shape.params(), scope, OtherAssetSearch::Criteria{});
    const orv::data::PositionalSql positional = orv::data::sql::toPositional(text);
    BareSearch b;
    b.sql = positional.text.toUtf8();
    for (const QString& name : positional.names)
        b.values.push_back(shape.params().param(name).value().toString().toUtf8());
    return b;
}

/// (d) The search with no criterion, OK to the list showing every row, against the bare statement.
void otherAssetSearch(const testsupport::TestDatabase& db)
{
    const OtherAssetSearch::Scope scope{QStringLiteral("DV01"), 2, 2, 1};
    const BareSearch b = bareSearch(scope);
    std::vector<const char*> values;
    for (const QByteArray& v : b.values)
        values.push_back(v.constData());
    std::vector<double> bare, search;
    int rows = 0, listed = 0;
    for (int i = 0; i < 5; ++i) {
        PGconn* c = boundConnection(db);
        QElapsedTimer t;
        t.start();
        PGresult* r = PQexecParams(c, b.sql.constData(), int(values.size()), nullptr, values.data(), nullptr,
                                   nullptr, 0);
        rows = PQntuples(r);
        qint64 bytes = 0;
        for (int row = 0; row < rows; ++row)
            for (int k = 0; k < PQnfields(r); ++k)
                bytes += PQgetlength(r, row, k);
        bare.push_back(ms(t));
        Q_UNUSED(bytes);
        PQclear(r);
        PQfinish(c);
    }
    for (int i = 0; i < 5; ++i) {
        QTimer::singleShot(0, [&] {
            auto* card = qobject_cast<TTS_KHACForm*>(QApplication::activeModalWidget());
            if (!card)
                return;
            QElapsedTimer t;
            QTimer::singleShot(0, [&] {
                if (auto* d = qobject_cast<TTimTSForm*>(QApplication::activeModalWidget())) {
                    t.start();
                    d->btChapNhan()->click();
                }
            });
            std::function<void()> waitForList = [&] {
                if (auto* w = qobject_cast<TDanhSachForm*>(QApplication::activeModalWidget())) {
                    w->repaint();
                    search.push_back(ms(t));
                    listed = card->qdTS_KHAC.recordCount();
                    w->reject();
                } else {
                    QTimer::singleShot(1, waitForList);
                }
            };
            QTimer::singleShot(0, waitForList);
            card->DBZKNavigator1BtnSearch();
            card->reject();
        });
        RegisterOpeners::OpenKhacCard(QStringLiteral("Nhập số dư tài sản khác"), 2, 2, 1);
    }
    report("(d) other-asset search of DV01, class 2, opening balances, %d assets (bare %d rows): bare %.0f ms; "
                "OK to the list %.0f ms (ratio %.2f) (aim <= 1.5)\n",
                listed, rows, median(bare), median(search), median(search) / median(bare));
}

/// (e) A batch of `copies` copies on the card against as many rounds of the three bare requests,
/// the batch timed from OK in the quantity dialog to the done notice.
void otherAssetBatch(const testsupport::TestDatabase& db, BenchPresenter& presenter, int copies)
{
    std::vector<double> bare, batch;
    for (int i = 0; i < 5; ++i) {
        PGconn* c = boundConnection(db);
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < copies; ++k) {
            PQclear(PQexec(c, "SELECT nextval('g_id')"));
            const char* unit = "DV01";
            PGresult* m = PQexecParams(c, "SELECT COALESCE(MAX(ma_ts0), 0) + 1 FROM ts_khac WHERE ma_dv2 = $1", 1,
                                       nullptr, &unit, nullptr, nullptr, 0);
            const QByteArray n = PQgetvalue(m, 0, 0);
            PQclear(m);
            const QByteArray code = "24" + n.rightJustified(8, '0');
            const char* values[] = {unit, n.constData(), code.constData()};
            PQclear(PQexecParams(c,
                                 "INSERT INTO ts_khac (ma_dv2, phan_loai, loai_sl, loai_ts, ma_loai_tai_san, ten_tai_san,"
                                 " ma_ts0, ma_tai_san) VALUES ($1, 2, 2, 1, '50101', 'Bản sao', $2, $3)",
                                 3, nullptr, values, nullptr, nullptr, 0));
        }
        bare.push_back(ms(t));
        PQclear(PQexec(c, "DELETE FROM ts_khac WHERE ten_tai_san = 'Bản sao'"));
        PQfinish(c);
    }
    const QString source = db.scalar("SELECT id FROM ts_khac WHERE ma_dv2 = 'DV01' AND phan_loai = 2 AND loai_sl = 2"
                                     " AND loai_ts = 1 ORDER BY id LIMIT 1").toString();
    int saved = 0;
    for (int i = 0; i < 5; ++i) {
        QTimer::singleShot(0, [&] {
            auto* card = qobject_cast<TTS_KHACForm*>(QApplication::activeModalWidget());
            if (!card)
                return;
            // The card on the source asset, as a search brings it.
            ClientQuery& q = card->qdTS_KHAC;
            q.close();
            q.setSql(OtherAssetSearch::singleAssetSql());
            q.params().param(QStringLiteral("PMA_DV2")).setAsString(QStringLiteral("DV01"));
            q.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(2);
            q.params().param(QStringLiteral("PID")).setAsInteger(source.toLongLong());
            q.open();
            QElapsedTimer t;
            bool refused = false;
            QTimer::singleShot(0, [&] {
                if (auto* d = qobject_cast<TNhapLoForm*>(QApplication::activeModalWidget())) {
                    d->txtSL->setText(QString::number(copies + 1));
                    t.start();
                    d->btChapNhan()->click();
                    // A refused quantity keeps the dialog open: end it rather than wait for nobody.
                    if (d->isVisible()) {
                        refused = true;
                        d->reject();
                    }
                }
            });
            presenter.noticeAt.invalidate();
            card->DBZKNavigator1BtnBatch();
            if (refused || !presenter.noticeAt.isValid()) {
                card->reject();
                throw std::runtime_error("(e): the batch was refused or ended without its done notice: "
                                         + presenter.last().text.toStdString());
            }
            // From OK to the moment the done notice appeared.
            batch.push_back(ms(t) - ms(presenter.noticeAt));
            saved = card->qdTS_KHAC.recordCount() - 1;
            card->reject();
        });
        RegisterOpeners::OpenKhacCard(QStringLiteral("Nhập số dư tài sản khác"), 2, 2, 1);
        db.exec(QStringLiteral("DELETE FROM ts_khac WHERE ma_dv2 = 'DV01' AND ma_ts0 > (SELECT ma_ts0 FROM ts_khac"
                               " WHERE id = %1) AND ten_tai_san = (SELECT ten_tai_san FROM ts_khac WHERE id = %1)")
                    .arg(source));
    }
    report("(e) batch of %d copies (%d saved in the last run): bare rounds %.0f ms; batch %.0f ms "
                "(ratio %.2f) (aim <= 1.5)\n",
                copies, saved, median(bare), median(batch), median(batch) / median(bare));
}

const char* Usage =
    "usage: bench_register [--only PARTS] [assets [saves]]\n"
    "  assets   size of the demo installation (default 300000)\n"
    "  saves    new land cards per workstation in (c) (default 50)\n"
    "  --only   the parts to run, among a b c d e (default all of them)\n"
    "Needs scripts/pg start, QT_QPA_PLATFORM=offscreen and ORVAKEZ_PG_ENV; a PG_TEMPLATE holding the\n"
    "demo installation of that size skips the load.\n";

}  // namespace

int main(int argc, char** argv)
{
    // The arguments first: --help needs no display.
    QString parts = QStringLiteral("abcde");
    QStringList sizes;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == QLatin1String("--only") && i + 1 < argc)
            parts = QString::fromLocal8Bit(argv[++i]);
        else if (arg.startsWith(QLatin1Char('-'))) {
            std::fputs(Usage, stderr);
            return 2;
        } else
            sizes.append(arg);
    }
    QApplication app(argc, argv);
    const int assets = sizes.size() > 0 ? sizes[0].toInt() : 300000;
    const int saves = sizes.size() > 1 ? sizes[1].toInt() : 50;
    const auto runs = [&](char part) { return parts.contains(QLatin1Char(part)); };
    try {
        BenchPresenter presenter;
        ScopedDialogPresenter scoped(&presenter);
        testsupport::TestDatabase db(QStringLiteral("bench_register"));
        QElapsedTimer load;
        load.start();
        bench::loadDemo(db, assets);
        // The card of DV01, class 1, opening balances holds 10,000 plots; the lookup 50,000 using units.
        db.exec("INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0,"
                " ma_pb, dia_chi, dien_tich, gia_tri)"
                " SELECT 700000000 + g, 'DV01', 1, 2, '10101', 'Khu đất thêm ' || g, '11' || lpad((500000 + g)::text, 8, '0'),"
                " 500000 + g, 'PB01', 'Số ' || g, 100, 1000000"
                " FROM generate_series(1, greatest(0, 10000 - (SELECT count(*) FROM ts_dat WHERE ma_dv2 = 'DV01'"
                " AND phan_loai = 1 AND loai_sl = 2))) g;"
                "INSERT INTO dmdvts (ma_dv2, ma_hieu, ten_hieu) SELECT 'DV01', 'SDB' || lpad(g::text, 5, '0'),"
                " 'Đơn vị sử dụng ' || g FROM generate_series(1, 50000) g;"
                "ANALYZE");
        report("demo data of %d assets loaded in %.1f s\n", assets, ms(load) / 1000);
        bench::Workstation station(db);
        TTSDMDF& dm = *station.dm;
        if (runs('a'))
            lookupNarrowing();
        if (runs('b'))
            landCard(db);
        if (runs('c'))
            concurrentSaves(dm.fSvr->port(), saves);
        // The other-asset card of DV01, class 2, opening balances, other assets holds 8,000 assets.
        db.exec("INSERT INTO ts_khac (ma_dv2, phan_loai, loai_sl, loai_ts, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0,"
                " ma_pb, ma_ll, nguyen_gia, gia_tri_con_lai)"
                " SELECT 'DV01', 2, 2, 1, '50101', 'Máy thêm ' || g, '24' || lpad((600000 + g)::text, 8, '0'),"
                " 600000 + g, 'PB01', '101', 15000000, 9000000"
                " FROM generate_series(1, greatest(0, 8000 - (SELECT count(*) FROM ts_khac WHERE ma_dv2 = 'DV01'"
                " AND phan_loai = 2 AND loai_sl = 2 AND loai_ts = 1))) g;"
                "ANALYZE ts_khac");
        if (runs('d'))
            otherAssetSearch(db);
        if (runs('e'))
            otherAssetBatch(db, presenter, 1000);
        if (!runs('c'))
            return 0;
        const QString distinct = db.scalar("SELECT count(*) || ' saved, ' || count(DISTINCT ma_ts0) || ' distinct numbers'"
                                           " FROM ts_dat WHERE ma_dv2 = 'DV01' AND ten_tai_san LIKE 'Khu đất %-%'").toString();
        report("    %s\n", qPrintable(distinct));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_register: %s\n", e.what());
        return 1;
    }
    return 0;
}
