// The batch disposal of other assets over a large unit: (a) the pick list of DV01 (over
// 10,000 other assets in use) fetched behind the wait window; (b) a voucher of 10,000 lines
// saved, F2 to the notice (header, lines and the change rows the database writes, committed),
// against a bare INSERT ... SELECT of the same header and lines in one transaction through
// libpq, the trigger writing the rows. Medians of three; the voucher is removed between runs.
//
// Run (after scripts/pg start):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env ORVAKEZ_SOURCE_DIR=. build/bench/bench_batch [assets [lines]]
// assets: the demo size (default 120000); lines: the voucher's lines (default 10000).

#include "bench/BenchDemo.h"
#include "batch/BatchPick.h"
#include "batch/TL_LO_KHAC.h"

#include "core/TSDMD.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/data/Field.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::loadDemo;
using bench::median;
using bench::ms;

/// Notes when the done notice shows, which ends the save the user waits for.
class NoticeClock : public ScriptedDialogPresenter {
public:
    QElapsedTimer* clock = nullptr;
    double at = 0;
    void noticeShown(const QString& text) override
    {
        ScriptedDialogPresenter::noticeShown(text);
        if (clock)
            at = ms(*clock);
    }
};

const QDate VoucherDate(2026, 12, 15);

/// The bare statements: one header and `lines` lines of the first assets of the pick list,
/// in one transaction on a connection bound to DV01.
double bareSave(const testsupport::TestDatabase& db, const QString& ids)
{
    PGconn* c = bench::boundConnection(db);
    const QByteArray sql = QStringLiteral(
        "BEGIN;"
        "INSERT INTO tl_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong, ma_ly_do, tien_ban) VALUES ('DV01', 990000001, 'BARE',"
        " DATE '2026-12-15', '033', 0);"
        "INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts, phan_loai, ma_loai_tai_san, ma_tai_san, ten_tai_san, nguyen_gia,"
        " gia_tri_con_lai, nam_sd)"
        " SELECT t.ma_dv2, 990000001, nextval('g_id'), t.id, t.phan_loai, t.ma_loai_tai_san, t.ma_tai_san, t.ten_tai_san,"
        " t.nguyen_gia, t.gia_tri_con_lai, extract(year FROM t.thoi_gian_su_dung)::integer"
        " FROM ts_khac t WHERE t.ma_dv2 = 'DV01' AND t.id = ANY ('{%1}'::bigint[]);"
        "COMMIT").arg(ids).toUtf8();
    QElapsedTimer t;
    t.start();
    PGresult* r = PQexec(c, sql.constData());
    const double elapsed = ms(t);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        throw std::runtime_error(PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    db.exec("DELETE FROM tl_lo_khac WHERE id = 990000001");
    return elapsed;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 120000;
    const int lineCount = argc > 2 ? std::atoi(argv[2]) : 10000;
    try {
        NoticeClock presenter;
        ScopedDialogPresenter scoped(&presenter);
        testsupport::TestDatabase db(QStringLiteral("bench_batch"));
        QElapsedTimer load;
        load.start();
        loadDemo(db, assets);
        db.exec("ANALYZE");
        std::printf("demo data of %d assets loaded in %.1f s; DV01 has %s other assets\n", assets, ms(load) / 1000,
                    qPrintable(db.scalar("SELECT count(*) FROM ts_khac WHERE ma_dv2 = 'DV01'").toString()));
        QTemporaryDir dir;
        const QString appPath = dir.path() + QLatin1Char('/');
        TTSDMDF dm(appPath, db.writeSettingsFile(appPath + QStringLiteral("orvakez.conf")));
        dm.Logon(QString(), QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        dm.M_MA_DV2 = QStringLiteral("DV01");
        dm.M_Nam = 2026;

        std::vector<double> pick, save, bare;
        int listed = 0, saved = 0;
        for (int round = 0; round < 3; ++round) {
            TTL_LO_KHACForm form;
            form.NewBatchVoucher();
            form.qdTL_H.fieldByName(QStringLiteral("SO_CT")).setAsString(QStringLiteral("LO%1").arg(round));
            form.qdTL_H.fieldByName(QStringLiteral("NGAY_BIEN_DONG")).setAsDate(VoucherDate);
            form.qdTL_H.fieldByName(QStringLiteral("MA_LY_DO")).setAsString(QStringLiteral("033"));
            QElapsedTimer t;
            t.start();
            BatchPick::fetch(form);
            pick.push_back(ms(t));
            listed = form.qDu.recordCount();
            QVector<orv::data::Bookmark> chosen;
            QStringList ids;
            for (int row = 0; row < std::min(lineCount, form.qDu.rowCount()); ++row) {
                chosen.append(form.qDu.bookmarkAt(row));
                ids << form.qDu.valueAt(row, QStringLiteral("id_ts")).toString();
            }
            BatchPick::appendLines(form, chosen);
            QElapsedTimer f2;
            presenter.clock = &f2;
            f2.start();
            if (!form.DBZKNavigator1BtnPost())
                throw std::runtime_error("the voucher was not saved");
            save.push_back(presenter.at);
            presenter.clock = nullptr;
            saved = db.scalar("SELECT count(*) FROM bd_khac WHERE ma_dv2 = 'DV01' AND id_tl_lo_h IS NOT NULL").toInt();
            db.exec("DELETE FROM tl_lo_khac WHERE ma_dv2 = 'DV01'");
            bare.push_back(bareSave(db, ids.join(QLatin1Char(','))));
        }
        std::printf("(a) pick list of DV01: %d assets in %.0f ms\n", listed, median(pick));
        std::printf("(b) %d lines saved (%d change rows): F2 to the notice %.0f ms; bare INSERT ... SELECT %.0f ms;"
                    " ratio %.2f (aim <= 1.5, under 2 s)\n",
                    lineCount, saved, median(save), median(bare), median(save) / median(bare));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_batch: %s\n", e.what());
        return 1;
    }
    return 0;
}
