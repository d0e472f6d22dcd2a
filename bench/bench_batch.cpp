// The batch disposal of other assets over a large unit: (a) the pick list of DV01 (over
// 10,000 other assets in use) fetched behind the wait window; (b) a voucher of 10,000 lines
// saved, F2 to the notice (header, lines and the change rows the database writes, committed),
// against a bare INSERT ... SELECT of the same header and lines in one transaction through
// libpq, the trigger writing the rows. Medians of three; the voucher is removed between runs.
// With --against FILE, FILE is SQL that installs another variant of the tables' triggers (and
// the functions they call): the rounds then alternate between the triggers as built and those
// FILE leaves, three of each, and (b) is given for both in the same run.
//
// Run (after scripts/pg start):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env ORVAKEZ_SOURCE_DIR=. build/bench/bench_batch
//       [--against FILE] [assets [lines]]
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
#include <QFile>
#include <QMap>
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

/// Every trigger of the user tables as "table|name" to its definition.
QMap<QString, QString> triggers(const testsupport::TestDatabase& db)
{
    QMap<QString, QString> out;
    const QString all = db.scalar("SELECT string_agg(tgrelid::regclass || '|' || tgname || '|' || pg_get_triggerdef(oid),"
                                  " E'\\n' ORDER BY tgrelid::regclass::text, tgname) FROM pg_trigger WHERE NOT tgisinternal")
                            .toString();
    for (const QString& line : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int table = line.indexOf(QLatin1Char('|'));
        const int name = line.indexOf(QLatin1Char('|'), table + 1);
        out.insert(line.left(name), line.mid(name + 1));
    }
    return out;
}

/// Makes the triggers that `from` and `to` hold differently those of `to`.
void switchTriggers(const testsupport::TestDatabase& db, const QMap<QString, QString>& from, const QMap<QString, QString>& to)
{
    QString sql;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (to.value(it.key()) != it.value()) {
            const QStringList tableAndName = it.key().split(QLatin1Char('|'));
            sql += QStringLiteral("DROP TRIGGER %1 ON %2;").arg(tableAndName[1], tableAndName[0]);
        }
    for (auto it = to.begin(); it != to.end(); ++it)
        if (from.value(it.key()) != it.value())
            sql += it.value() + QLatin1Char(';');
    if (!sql.isEmpty())
        db.exec(sql);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString against;
    if (const int at = args.indexOf(QStringLiteral("--against")); at >= 0 && at + 1 < args.size()) {
        against = args.takeAt(at + 1);
        args.removeAt(at);
    }
    const int assets = args.size() > 0 ? args[0].toInt() : 120000;
    const int lineCount = args.size() > 1 ? args[1].toInt() : 10000;
    NoticeClock presenter;
    ScopedDialogPresenter scoped(&presenter);
    try {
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

        // The triggers as built, and those the file to compare with leaves.
        const QMap<QString, QString> built = triggers(db);
        QMap<QString, QString> other;
        if (!against.isEmpty()) {
            QFile file(against);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read " + against.toStdString());
            db.exec(QString::fromUtf8(file.readAll()));
            other = triggers(db);
            switchTriggers(db, other, built);
            std::printf("comparing with %s: %lld trigger(s) differ\n", qPrintable(against),
                        qlonglong(std::count_if(other.keyValueBegin(), other.keyValueEnd(),
                                                [&](const auto& kv) { return built.value(kv.first) != kv.second; })));
        }

        std::vector<double> pick, save, bare, saveOther, bareOther;
        int listed = 0, saved = 0;
        const int rounds = against.isEmpty() ? 3 : 6;
        for (int round = 0; round < rounds; ++round) {
            // Odd rounds run on the compared triggers.
            const bool onOther = round % 2 == 1 && !against.isEmpty();
            if (onOther)
                switchTriggers(db, built, other);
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
            (onOther ? saveOther : save).push_back(presenter.at);
            presenter.clock = nullptr;
            saved = db.scalar("SELECT count(*) FROM bd_khac WHERE ma_dv2 = 'DV01' AND id_tl_lo_h IS NOT NULL").toInt();
            db.exec("DELETE FROM tl_lo_khac WHERE ma_dv2 = 'DV01'");
            (onOther ? bareOther : bare).push_back(bareSave(db, ids.join(QLatin1Char(','))));
            if (onOther)
                switchTriggers(db, other, built);
        }
        std::printf("(a) pick list of DV01: %d assets in %.0f ms\n", listed, median(pick));
        std::printf("(b) %d lines saved (%d change rows): F2 to the notice %.0f ms; bare INSERT ... SELECT %.0f ms;"
                    " ratio %.2f (aim <= 1.5, under 2 s)\n",
                    lineCount, saved, median(save), median(bare), median(save) / median(bare));
        if (!against.isEmpty())
            std::printf("(b) on the triggers of %s: F2 to the notice %.0f ms; bare INSERT ... SELECT %.0f ms;"
                        " as built against them: F2 %.2f, bare %.2f\n",
                        qPrintable(against), median(saveOther), median(bareOther), median(save) / median(saveOther),
                        median(bare) / median(bareOther));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_batch: %s\n", e.what());
        for (const MessageRequest& m : std::as_const(presenter.messages))
            std::fprintf(stderr, "  shown: %s\n", qPrintable(m.text));
        return 1;
    }
    return 0;
}
