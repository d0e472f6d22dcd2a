// The state of assets as of a date (orv_asset_state), the unit set of a report, the roll-up
// over the asset groups and the reader's unit rules, on units TOP > U > A > A1 and TOP > X.
// The written queries that vouchers and reports have used before are kept here as oracles:
// the core agrees with each except on the one row where the rules of the two differ.
#include "tests/support/PgSession.h"
#include "tests/support/ReportFixture.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using dbtest::PgSession;
using testsupport::TestDatabase;
using testsupport::ReportFixture;

namespace {

// The year-end cut of the inventory record: changes on or before 31/12/2025, the wear of 2025
// and the depreciation of its twelve months.
const char* const YearEnd = "DATE '2025-12-31', true, NULL, 2025, NULL, 2025 * 12 + 12";

}  // namespace

// Checks orv_asset_state and the functions around it by building SQL text, running it on a test
// database and comparing the results as strings. Small helpers turn a unit set and a cut into one
// scalar; two tables of cases pin the cut's bounds and the choice of assets, and three comparisons
// run a written query beside the core and list the rows on which they part. The database and its
// fixture are set up once and shared, so a case that adds rows deletes them again before the next
// one counts. The roll-up and access cases open sessions of their own, because they depend on a
// transaction and on a backend.
class TestAssetState : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_db;
    // Reads one value as text. A null QVariant becomes an empty string, which compares equal to
    // "": the cases that expect no assets rely on this, since string_agg over no rows is NULL.
    QString scalar(const QString& sql) const { return m_db->scalar(sql).toString(); }
    /// The codes of the assets orv_asset_state gives for `units` and `cut`, in order.
    QString assets(const QString& units, const QString& cut, const QString& tail = {}) const
    {
        // The arguments are spliced in as SQL, not quoted as values: `units` is an array
        // expression, `cut` the six arguments from the date to the last month, and `tail` must
        // bring its own leading comma, as in ", 4, 4".
        return scalar(QStringLiteral("SELECT string_agg(ma_tai_san, ',' ORDER BY ma_tai_san) FROM orv_asset_state(%1, %2%3)")
                          .arg(units, cut, tail));
    }
    /// The leading identifiers of the rows ("id|...") one query gives and the other does not,
    /// both ways: an asset the two value differently appears twice.
    QString difference(const QString& a, const QString& b) const
    {
        // EXCEPT ALL keeps duplicates, so a row given twice by one query and once by the other
        // still shows. Both queries must give one text column. A nullable field has to be
        // coalesced there: NULL in a || chain makes the whole row NULL, and string_agg would skip
        // it and hide the difference. The rows are compared as text, so 0 and 0.00 count as
        // different.
        return scalar(QStringLiteral("SELECT coalesce(string_agg(split_part(r, '|', 1), ',' ORDER BY r), '') FROM ("
                                     " ((%1) EXCEPT ALL (%2)) UNION ALL ((%2) EXCEPT ALL (%1))) d(r)")
                          .arg(a, b));
    }

private slots:
    void initTestCase()
    {
        // Runs once before the first case. The fixture must be loaded here, as the expected codes
        // and amounts below are those of its rows.
        m_db = std::make_unique<TestDatabase>("asset_state");
        m_db->exec(QString::fromUtf8(ReportFixture));
    }
    void cleanupTestCase() { m_db.reset(); }

    void stateOfOneAssetByCut_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("state");   // cost / residual / department / wear / depreciation
        // The base case: the residual is the cost less wear and depreciation, 145000000 - 14000000
        // - 1000000 = 130000000.
        QTest::newRow("on or before 31/12, wear and months through December")
            << YearEnd << "145000000/130000000/PB03:903/14000000/1000000";
        // Months are counted as year * 12 + month, so 2025 * 12 + 12 = 24312 is December and 24311
        // November. Ending one month earlier drops 500000 of depreciation and raises the residual
        // by as much.
        QTest::newRow("months before December") << "DATE '2025-12-31', true, NULL, 2025, NULL, 2025 * 12 + 11"
                                                << "145000000/130500000/PB03:903/14000000/500000";
        // The false flag leaves out changes dated on the cut's own day: the cost falls from
        // 145000000 to 140000000, so the 5000000 belongs to 31/12 itself. With wear ended at 2024
        // and months at November, the residual is 140000000 - 0 - 500000.
        QTest::newRow("before 31/12, wear before 2025 (a voucher)")
            << "DATE '2025-12-31', false, NULL, 2024, NULL, 2025 * 12 + 11" << "140000000/139500000/PB03:903/0/500000";
        // The date bounds the changes and transfers but not the depreciation: with no month bound
        // both months count, although the date is in July, and 140000000 - 1000000 = 139000000.
        // The department is still the first one.
        QTest::newRow("before the transfers") << "DATE '2025-07-01', false, NULL, 2024, NULL, NULL"
                                              << "140000000/139000000/PB01:901/0/1000000";
        // The third and fifth arguments are lower bounds for wear years and for months. Wear from
        // 2026 leaves out the 14000000 of 2025, and months from December leave 500000, so the
        // residual is 145000000 - 500000.
        QTest::newRow("lower bounds of a period book") << "DATE '2025-12-31', true, 2026, NULL, 2025 * 12 + 12, NULL"
                                                       << "145000000/144500000/PB03:903/0/500000";
    }
    void stateOfOneAssetByCut()
    {
        QFETCH(QString, cut);
        QFETCH(QString, state);
        // One string holds the five figures, so a NULL in any of them would make the whole value
        // NULL and fail the comparison.
        const QString columns = "nguyen_gia || '/' || gia_tri_con_lai || '/' || ma_pb || ':' || id_pb || '/' || so_hm || '/' || so_kh";
        QCOMPARE(scalar(QStringLiteral("SELECT %1 FROM orv_asset_state(ARRAY['U'], %2) WHERE id_ts = 1").arg(columns, cut)), state);
        // Asked for the asset alone, the same state.
        QCOMPARE(scalar(QStringLiteral("SELECT %1 FROM orv_asset_state(ARRAY['U'], %2, 4, 1)").arg(columns, cut)), state);
    }

    void whichAssetsAreIn_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("codes");
        QTest::newRow("U's subtree at 31/12") << "orv_report_units('U')" << YearEnd << "D01,K,KA,KA1,ND";
        // D31 is present here and absent in the row above: a disposal on the cut's own day takes
        // the asset out only when that day is included.
        QTest::newRow("the day before, strict") << "orv_report_units('U')" << "DATE '2025-12-31', false, NULL, NULL, NULL, NULL"
                                                << "D01,D31,K,KA,KA1,ND";
        // D01 leaves one day later than the year-end cut, so its disposal is dated 01/01/2026. The
        // pair of rows fixes the boundary to the day.
        QTest::newRow("01/01/2026") << "orv_report_units('U')" << "DATE '2026-01-01', true, NULL, NULL, NULL, NULL"
                                    << "K,KA,KA1,ND";
        QTest::newRow("after the 2026 card") << "orv_report_units('U')" << "DATE '2026-02-01', true, NULL, NULL, NULL, NULL"
                                             << "C26,K,KA,KA1,ND";
        // Naming a subordinate gives that unit's own cards without those below it: KA but not KA1,
        // which belongs to A1. Compare "A's subtree" below, where A is the first argument and both
        // appear.
        QTest::newRow("the subordinate unit A") << "orv_report_units('U', 'A')" << YearEnd << "KA";
        // X exists but lies beside U, not under it, so the result is empty and does not fall back
        // to U's subtree.
        QTest::newRow("a unit outside the subtree") << "orv_report_units('U', 'X')" << YearEnd << "";
        // Empty and NULL both mean that no subordinate was chosen, and give the whole subtree.
        // Were they taken as a code, the report would come out empty.
        QTest::newRow("an empty subordinate code") << "orv_report_units('U', '')" << YearEnd << "D01,K,KA,KA1,ND";
        QTest::newRow("a NULL subordinate code") << "orv_report_units('U', NULL)" << YearEnd << "D01,K,KA,KA1,ND";
        // Naming the unit itself is not the same as naming none: KA and KA1 drop out, and only the
        // cards held by U remain.
        QTest::newRow("the unit itself: its own cards") << "orv_report_units('U', 'U')" << YearEnd << "D01,K,ND";
        QTest::newRow("a unit two levels down: its own cards") << "orv_report_units('U', 'A1')" << YearEnd << "KA1";
        QTest::newRow("the code in another case") << "orv_report_units('U', 'a')" << YearEnd << "";
        QTest::newRow("A's subtree") << "orv_report_units('A')" << YearEnd << "KA,KA1";
        QTest::newRow("an unknown unit") << "orv_report_units('NONE')" << YearEnd << "";
    }
    void whichAssetsAreIn()
    {
        QFETCH(QString, units);
        QFETCH(QString, cut);
        QFETCH(QString, codes);
        // For the rows that expect "", the query returns NULL and the helper turns it into an
        // empty string.
        QCOMPARE(assets(units, cut), codes);
    }

    void oneAssetIsReadWhateverItsCardDate()
    {
        // Asking by id lifts the test of the card's date alone: C26 is dated after the cut, yet it
        // is returned. The three checks that follow show that disposal, class and unit still
        // decide.
        QCOMPARE(assets("ARRAY['U']", YearEnd, ", 4, 4"), QString("C26"));
        QCOMPARE(assets("ARRAY['U']", YearEnd, ", 4, 2"), QString());      // disposed
        QCOMPARE(assets("ARRAY['U']", YearEnd, ", 3, 1"), QString());      // not a vehicle
        QCOMPARE(assets("ARRAY['A']", YearEnd, ", 4, 1"), QString());      // not A's
    }

    void disposedAssetKeptWithItsStateAtTheDisposal()
    {
        // A house may change after its disposal: the kept state stops at the disposal's date.
        m_db->exec("INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, ma_pb,"
                   " nguyen_gia, gia_tri_con_lai, tong_dien_tich_san) VALUES"
                   " (30, 'U', 3, 1, DATE '2025-01-05', '20101', 'H', 30, 'PB01', 500, 500, 80);"
                   "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, tong_dien_tich_san, ma_ly_do) VALUES"
                   " (31, 'U', 30, 2, DATE '2025-03-01', 100, 20, NULL),"
                   " (32, 'U', 30, 2, DATE '2025-06-30', 7, 0, NULL),"
                   " (33, 'U', 30, 5, DATE '2025-06-30', 0, 0, 'LD9'),"
                   " (34, 'U', 30, 2, DATE '2025-08-01', 50, 5, NULL)");
        // khoi_luong is the measured quantity of the asset; for these houses it is filled from
        // tong_dien_tich_san, so it must add up over the changes as the cost does.
        const QString columns = "SELECT nguyen_gia || '/' || khoi_luong || '/' || ngay_giam || '/' || ly_do_giam FROM ";
        // The last argument, true, keeps disposed assets. Cost is 500 + 100 + 7 = 607 and area 80
        // + 20 + 0 = 100: the increase on the disposal's own day counts, the 50 and 5 of August do
        // not, although the cut runs to December.
        QCOMPARE(scalar(columns + "orv_asset_state(ARRAY['U'], DATE '2025-12-31', true, NULL, NULL, NULL, NULL, 2, NULL, true)"),
                 QString("607/100/2025-06-30/LD9"));
        // Without that argument the house is gone, and the count of 0 also shows that the fixture
        // has no other house of U at this cut. The scalar reads around it, which name no id, rely
        // on that.
        QCOMPARE(scalar("SELECT count(*) FROM orv_asset_state(ARRAY['U'], DATE '2025-12-31', true, NULL, NULL, NULL, NULL, 2)"),
                 QString("0"));
        // Before its disposal it is an ordinary asset.
        QCOMPARE(scalar("SELECT nguyen_gia || '/' || coalesce(ngay_giam::text, '-') FROM orv_asset_state(ARRAY['U'],"
                        " DATE '2025-06-29', true, NULL, NULL, NULL, NULL, 2, NULL, true)"),
                 QString("600/-"));
        // Leaves the tables as the fixture made them; the inventory comparison that follows
        // expects exactly five rows.
        m_db->exec("DELETE FROM bd_nha WHERE id_ts = 30; DELETE FROM ts_nha WHERE id = 30");
    }

    // The inventory record's query as written: the units under U, changes, wear and months
    // through the year end, the latest transfer on or before it, cards dated up to it.
    void agreesWithTheInventoryQuery()
    {
        // Each sum is grouped to one row per unit and asset before it is joined. Joining the raw
        // changes, wear and months together would multiply the amounts. For the department,
        // transfers without one are skipped, and of two on the same day the higher id0 wins.
        const QString written =
            "WITH RECURSIVE dvfull(ma_dv2) AS (SELECT ma_dv2 FROM dmdv WHERE ma_dv2 = 'U' OR ma_me = 'U'"
            "   UNION SELECT d.ma_dv2 FROM dmdv d JOIN dvfull f ON d.ma_me = f.ma_dv2),"
            " bdt AS (SELECT ma_dv2, id_ts, sum(khoi_luong) kl, sum(nguyen_gia) ng FROM bd_all"
            "   WHERE loai_bien_dong = 2 AND ngay_bien_dong <= DATE '2025-12-31' GROUP BY 1, 2),"
            " bdg AS (SELECT ma_dv2, id_ts, sum(khoi_luong) kl, sum(nguyen_gia) ng FROM bd_all"
            "   WHERE loai_bien_dong = 3 AND ngay_bien_dong <= DATE '2025-12-31' GROUP BY 1, 2),"
            " hm AS (SELECT ma_dv2, id_ts, sum(so_hm) v FROM haomon WHERE nam <= 2025 GROUP BY 1, 2),"
            " kh AS (SELECT ma_dv2, id_ts, sum(so_kh) v FROM khauhao WHERE nam * 12 + thang <= 2025 * 12 + 12 GROUP BY 1, 2),"
            " dc AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, ma_pb FROM bd_all"
            "   WHERE loai_bien_dong = 7 AND ma_pb IS NOT NULL AND ngay_bien_dong <= DATE '2025-12-31'"
            "   ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC)"
            " SELECT t.id_ts || '|' || (coalesce(t.nguyen_gia, 0) + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0))"
            "   || '|' || (coalesce(t.gia_tri_con_lai, 0) + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0) - coalesce(hm.v, 0) - coalesce(kh.v, 0))"
            "   || '|' || coalesce(dc.ma_pb, t.ma_pb, '')"
            "   || '|' || ((CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 0 END) + coalesce(bdt.kl, 0) - coalesce(bdg.kl, 0))"
            " FROM ts_all t"
            " LEFT JOIN bdt ON bdt.ma_dv2 = t.ma_dv2 AND bdt.id_ts = t.id_ts LEFT JOIN bdg ON bdg.ma_dv2 = t.ma_dv2 AND bdg.id_ts = t.id_ts"
            " LEFT JOIN hm ON hm.ma_dv2 = t.ma_dv2 AND hm.id_ts = t.id_ts LEFT JOIN kh ON kh.ma_dv2 = t.ma_dv2 AND kh.id_ts = t.id_ts"
            " LEFT JOIN dc ON dc.ma_dv2 = t.ma_dv2 AND dc.id_ts = t.id_ts"
            " WHERE t.ma_dv2 IN (SELECT ma_dv2 FROM dvfull) AND (t.ngay_ct IS NULL OR t.ngay_ct <= DATE '2025-12-31')"
            "   AND NOT EXISTS (SELECT 1 FROM bd_all z WHERE z.ma_dv2 = t.ma_dv2 AND z.id_ts = t.id_ts AND z.loai_bien_dong = 5"
            "                   AND z.ngay_bien_dong <= DATE '2025-12-31')";
        // The fields stand in the same order and form as in the written query, and the department
        // is coalesced to '' on both sides so that an asset without one still yields a comparable
        // row.
        const QString coreRows = QStringLiteral("SELECT id_ts || '|' || nguyen_gia || '|' || gia_tri_con_lai || '|' || coalesce(ma_pb, '')"
                                                " || '|' || khoi_luong FROM orv_asset_state(orv_report_units('U'), %1)").arg(YearEnd);
        // Guards the comparison below: two empty results would agree too. The five are D01, K, KA,
        // KA1 and ND.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM (%1) w").arg(written)), QString("5"));
        QCOMPARE(difference(written, coreRows), QString());
    }

    // The vehicle summary's query as written: the unit's own vehicles, wear through the year,
    // the months before the as-of month, and no test of the card's date. A vehicle whose card
    // is dated after the as-of date is the one row where the two differ: the core drops it.
    void agreesWithTheVehicleSummaryQueryButForALaterCard()
    {
        // Vehicle 40 carries a change of each kind that the core must place in time: an increase,
        // a new plate, a transfer, and a second plate dated after the cut. Vehicle 41 has the
        // later card, and 42 belongs to A, so neither query may give it.
        m_db->exec("INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, o_to, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0,"
                   " bien_kiem_soat, ma_pb, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
                   " (40, 'U', 3, 1, 1, DATE '2025-01-01', '30102', 'O1', 40, '29A', 'PB01', 900, 600, 900),"
                   " (41, 'U', 3, 1, 1, DATE '2026-03-01', '30102', 'O2', 41, '29B', 'PB01', 800, 800, 800),"
                   " (42, 'A', 3, 1, 1, DATE '2025-01-01', '30102', 'O3', 42, '29C', NULL, 700, 700, 700);"
                   "INSERT INTO bd_oto (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns, ma_pb, id_pb,"
                   " bien_kiem_soat) VALUES (43, 'U', 40, 2, DATE '2025-05-01', 100, 40, NULL, NULL, NULL),"
                   " (44, 'U', 40, 4, DATE '2025-06-01', 0, 0, NULL, NULL, '30A'),"
                   " (45, 'U', 40, 7, DATE '2025-07-01', 0, 0, 'PB02', 902, NULL),"
                   " (46, 'U', 40, 4, DATE '2026-01-01', 0, 0, NULL, NULL, '31A');"
                   "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('U', 40, 2025, 90);"
                   "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('U', 40, 2025, 11, 3), ('U', 40, 2025, 12, 4)");
        const QString written =
            "WITH bdt AS (SELECT ma_dv2, id_ts, sum(nguyen_gia) ng, sum(nguyen_gia_ns) ns FROM bd_oto"
            "   WHERE loai_bien_dong = 2 AND ngay_bien_dong <= DATE '2025-12-31' GROUP BY 1, 2),"
            " bdg AS (SELECT ma_dv2, id_ts, sum(nguyen_gia) ng, sum(nguyen_gia_ns) ns FROM bd_oto"
            "   WHERE loai_bien_dong = 3 AND ngay_bien_dong <= DATE '2025-12-31' GROUP BY 1, 2),"
            " dc AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, ma_pb FROM bd_oto WHERE loai_bien_dong = 7"
            "   AND ma_pb IS NOT NULL AND ngay_bien_dong <= DATE '2025-12-31' ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC),"
            " bks AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, bien_kiem_soat FROM bd_oto WHERE loai_bien_dong = 4"
            "   AND bien_kiem_soat IS NOT NULL AND ngay_bien_dong <= DATE '2025-12-31' ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC),"
            " hm AS (SELECT ma_dv2, id_ts, sum(so_hm) v FROM haomon WHERE nam <= 2025 GROUP BY 1, 2),"
            " kh AS (SELECT ma_dv2, id_ts, sum(so_kh) v FROM khauhao WHERE nam * 12 + thang < 2025 * 12 + 12 GROUP BY 1, 2)"
            " SELECT t.id || '|' || (t.nguyen_gia + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0))"
            "   || '|' || (t.nguyen_gia_ns + coalesce(bdt.ns, 0) - coalesce(bdg.ns, 0))"
            "   || '|' || (t.gia_tri_con_lai + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0) - coalesce(hm.v, 0) - coalesce(kh.v, 0))"
            "   || '|' || coalesce(dc.ma_pb, t.ma_pb) || '|' || coalesce(bks.bien_kiem_soat, t.bien_kiem_soat)"
            " FROM ts_oto t"
            " LEFT JOIN bdt ON bdt.ma_dv2 = t.ma_dv2 AND bdt.id_ts = t.id LEFT JOIN bdg ON bdg.ma_dv2 = t.ma_dv2 AND bdg.id_ts = t.id"
            " LEFT JOIN dc ON dc.ma_dv2 = t.ma_dv2 AND dc.id_ts = t.id LEFT JOIN bks ON bks.ma_dv2 = t.ma_dv2 AND bks.id_ts = t.id"
            " LEFT JOIN hm ON hm.ma_dv2 = t.ma_dv2 AND hm.id_ts = t.id LEFT JOIN kh ON kh.ma_dv2 = t.ma_dv2 AND kh.id_ts = t.id"
            " WHERE t.ma_dv2 = 'U' AND t.o_to = 1 AND NOT EXISTS (SELECT 1 FROM bd_oto z WHERE z.ma_dv2 = t.ma_dv2"
            "   AND z.id_ts = t.id AND z.loai_bien_dong = 5 AND z.ngay_bien_dong <= DATE '2025-12-31')";
        // The written query takes months strictly before December, the core takes an inclusive
        // last month, hence + 11 here against + 12 there.
        const QString core =
            "SELECT id_ts || '|' || nguyen_gia || '|' || nguyen_gia_ns || '|' || gia_tri_con_lai || '|' || ma_pb || '|' || bien_kiem_soat"
            " FROM orv_asset_state(ARRAY['U'], DATE '2025-12-31', true, NULL, 2025, NULL, 2025 * 12 + 11, 3) WHERE o_to = 1";
        // Cost 900 + 100 = 1000 and its nguyen_gia_ns part 600 + 40 = 640. The residual is 1000 -
        // 90 - 3 = 907, as December's 4 falls outside the months. The plate is 30A, because 31A
        // starts on 01/01/2026.
        QCOMPARE(scalar(core), QString("40|1000|640|907|PB02|30A"));
        // The code 41 appears once, since only the written query has the row; an asset valued
        // differently by the two would appear twice.
        QCOMPARE(difference(written, core), QString("41"));
        // Empties both vehicle tables outright, so a vehicle added to the fixture would be missing
        // for the cases that run after this one.
        m_db->exec("DELETE FROM haomon WHERE id_ts = 40; DELETE FROM khauhao WHERE id_ts = 40;"
                   "DELETE FROM bd_oto; DELETE FROM ts_oto");
    }

    // The decrease list's query as written: disposals within the period, every value change and
    // transfer of any date, all wear and depreciation. A house changed after its disposal is the
    // one row where the two differ: the core stops at the disposal.
    void agreesWithTheDecreaseListButAfterTheDisposal()
    {
        // House 50 changes only before its disposal, so both queries must agree on it. House 51
        // gets an increase of 40 a month after its disposal, which the written query adds and the
        // core leaves out.
        m_db->exec("INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, ma_pb,"
                   " nguyen_gia, gia_tri_con_lai) VALUES (50, 'U', 3, 1, DATE '2025-01-05', '20101', 'H1', 50, 'PB01', 500, 500),"
                   " (51, 'U', 3, 1, DATE '2025-01-05', '20101', 'H2', 51, 'PB01', 300, 300);"
                   "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, ma_pb, id_pb) VALUES"
                   " (52, 'U', 50, 2, DATE '2025-02-01', 100, NULL, NULL), (53, 'U', 50, 7, DATE '2025-03-01', 0, 'PB02', 902),"
                   " (54, 'U', 50, 5, DATE '2025-04-01', 0, NULL, NULL),"
                   " (55, 'U', 51, 5, DATE '2025-04-01', 0, NULL, NULL), (56, 'U', 51, 2, DATE '2025-05-01', 40, NULL, NULL);"
                   "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('U', 50, 2025, 60)");
        const QString written =
            "WITH bdt AS (SELECT ma_dv2, id_ts, sum(nguyen_gia) ng FROM bd_all WHERE loai_bien_dong = 2 GROUP BY 1, 2),"
            " bdg AS (SELECT ma_dv2, id_ts, sum(nguyen_gia) ng FROM bd_all WHERE loai_bien_dong = 3 GROUP BY 1, 2),"
            " dc AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, ma_pb FROM bd_all WHERE loai_bien_dong = 7 AND ma_pb IS NOT NULL"
            "   ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC),"
            " hm AS (SELECT ma_dv2, id_ts, sum(so_hm) v FROM haomon GROUP BY 1, 2),"
            " kh AS (SELECT ma_dv2, id_ts, sum(so_kh) v FROM khauhao GROUP BY 1, 2)"
            " SELECT b.id_ts || '|' || (t.nguyen_gia + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0))"
            "   || '|' || (t.gia_tri_con_lai + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0) - coalesce(hm.v, 0) - coalesce(kh.v, 0))"
            "   || '|' || coalesce(dc.ma_pb, t.ma_pb) || '|' || b.ngay_bien_dong"
            " FROM bd_all b LEFT JOIN ts_all t ON t.ma_dv2 = b.ma_dv2 AND t.id_ts = b.id_ts"
            " LEFT JOIN bdt ON bdt.ma_dv2 = b.ma_dv2 AND bdt.id_ts = b.id_ts LEFT JOIN bdg ON bdg.ma_dv2 = b.ma_dv2 AND bdg.id_ts = b.id_ts"
            " LEFT JOIN dc ON dc.ma_dv2 = b.ma_dv2 AND dc.id_ts = b.id_ts"
            " LEFT JOIN hm ON hm.ma_dv2 = b.ma_dv2 AND hm.id_ts = b.id_ts LEFT JOIN kh ON kh.ma_dv2 = b.ma_dv2 AND kh.id_ts = b.id_ts"
            " WHERE b.ma_dv2 = 'U' AND b.loai_bien_dong = 5 AND b.ngay_bien_dong BETWEEN DATE '2025-01-01' AND DATE '2025-12-31'";
        // Keeping disposed assets also returns the live ones, with a NULL ngay_giam. The
        // comparison in the WHERE is not true for NULL, so it drops them as well as disposals
        // before the period.
        const QString core =
            "SELECT id_ts || '|' || nguyen_gia || '|' || gia_tri_con_lai || '|' || ma_pb || '|' || ngay_giam"
            " FROM orv_asset_state(ARRAY['U'], DATE '2025-12-31', true, NULL, NULL, NULL, NULL, NULL, NULL, true)"
            " WHERE ngay_giam >= DATE '2025-01-01'";
        // House 50 is 500 + 100 = 600, less wear of 60 gives 540, in PB02 after its transfer.
        // House 51 stays at 300. Asset 2 comes from the fixture, disposed on the last day of the
        // period.
        QCOMPARE(scalar("SELECT string_agg(r, ',' ORDER BY r) FROM (" + core + ") c(r)"),
                 QString("2|1000|1000|PB01|2025-12-31,50|600|540|PB02|2025-04-01,51|300|300|PB01|2025-04-01"));
        // Listed twice because each side has its own version of the row: 340 in the written query,
        // 300 in the core.
        QCOMPARE(difference(written, core), QString("51,51"));
        // Started from the period's disposals, the same rows; a period is bounded at both ends.
        const QString fromDisposals =
            "SELECT id_ts || '|' || nguyen_gia || '|' || gia_tri_con_lai || '|' || ma_pb || '|' || ngay_giam"
            " FROM orv_asset_state(ARRAY['U'], DATE '%1', true, NULL, NULL, NULL, NULL, NULL, NULL, true, DATE '%2')";
        // The further date argument is the first day of the period. It does the work of the WHERE
        // in `core`, live assets included, so no filter is needed here.
        QCOMPARE(difference(core, fromDisposals.arg("2025-12-31", "2025-01-01")), QString());
        // Both ends count: the disposals of 01/04 fall on the first day and are in, while asset 2,
        // disposed on 31/12, is past the end.
        QCOMPARE(scalar("SELECT string_agg(split_part(r, '|', 1), ',' ORDER BY r) FROM ("
                        + fromDisposals.arg("2025-06-30", "2025-04-01") + ") c(r)"),
                 QString("50,51"));
        // Moved in by one day at each end, the period misses the disposals of 01/04 and of 31/12,
        // and nothing is left.
        QCOMPARE(scalar("SELECT count(*) FROM (" + fromDisposals.arg("2025-12-30", "2025-04-02") + ") c"), QString("0"));
        m_db->exec("DELETE FROM haomon WHERE id_ts = 50; DELETE FROM bd_nha; DELETE FROM ts_nha");
    }

    void rollUpOverTheGroupTree()
    {
        // 50101 K and KA, KA1 (units of U's subtree), 50102 D01, 60101 ND: the seeded tree of
        // class 3 has 501 > 50101, 50102 and 601 > 60101; a type code 709 no group takes.
        m_db->exec("INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0,"
                   " nguyen_gia, gia_tri_con_lai) VALUES (60, 'U', 3, 1, NULL, '709', 'Z', 60, 9, 8)");
        // A session of its own holds the transaction open over several statements; the two tables
        // exist only until its COMMIT. Setting so_hm to 1 on every asset turns the summed wear
        // into a count of assets, which shows one counted twice or lost.
        PgSession s(m_db->ownerConninfo());
        QVERIFY2(s.exec(QStringLiteral("BEGIN; SELECT orv_state_table('tmp_state', orv_report_units('U'), %1, 4);"
                                       " UPDATE tmp_state SET so_hm = 1;"
                                       " SELECT orv_group_rollup('tmp_state', 'tmp_groups', 2, ARRAY['nguyen_gia', 'gia_tri_con_lai', 'so_hm'])")
                             .arg(YearEnd)),
                 qPrintable(s.error()));
        // Collation "C" puts the empty code first whatever the database's locale, so the rows can
        // be compared in a fixed order.
        const QStringList rows = s.column(
            "SELECT bac || ' ' || ma_lts || ' ' || nguyen_gia || '/' || gia_tri_con_lai || '/' || so_hm FROM tmp_groups"
            " WHERE phan_loai = 3 AND ma_lts IN ('', '501', '50101', '50102', '601', '60101', '101')"
            " ORDER BY bac, ma_lts COLLATE \"C\"");
        // Group 501 is 145011000 + 2000 = 145013000 over 3 + 1 = 4 assets. Z, whose type code fits
        // no group, stands under the empty code at level 1 and has no level-2 row. Group 101 has
        // no assets and is still listed, with zeros.
        QCOMPARE(rows, QStringList({"1  9/8/1", "1 101 0/0/0", "1 501 145013000/130013000/4", "1 601 4000/4000/1",
                                    "2 50101 145011000/130011000/3", "2 50102 2000/2000/1", "2 60101 4000/4000/1"}));
        // The level-1 rows hold every asset; no level deeper than asked.
        QCOMPARE(s.scalar("SELECT (SELECT sum(nguyen_gia) FROM tmp_groups WHERE bac = 1) = (SELECT sum(nguyen_gia) FROM tmp_state)"),
                 QString("t"));
        QCOMPARE(s.scalar("SELECT max(bac) FROM tmp_groups"), QString("2"));
        // Per key: the groups again for each department the assets carry.
        QVERIFY2(s.exec("SELECT orv_group_rollup('tmp_state', 'tmp_groups', 1, ARRAY['nguyen_gia'], 'ma_pb', 3)"),
                 qPrintable(s.error()));
        // The second roll-up replaced tmp_groups. Groups without an amount are filtered out here,
        // as they would otherwise appear with zeros.
        QStringList keyed = s.column("SELECT coalesce(ma_pb, '-') || ' ' || ma_lts || ' ' || nguyen_gia FROM tmp_groups"
                                     " WHERE nguyen_gia <> 0");
        // Sorted here by character code and not in the query, so the order does not depend on the
        // database's collation.
        keyed.sort();
        // The departments' parts of 501 add up to its total above: 11000 + 2000 + 145000000 =
        // 145013000. Assets without a department form a key of their own, shown as "-".
        QCOMPARE(keyed, QStringList({"-  9", "- 501 11000", "PB01 501 2000", "PB01 601 4000", "PB03 501 145000000"}));
        QVERIFY(s.exec("COMMIT"));
        // Both tables went with the transaction.
        QCOMPARE(s.scalar("SELECT count(*) FROM pg_class WHERE relname IN ('tmp_state', 'tmp_groups')"), QString("0"));
        m_db->exec("DELETE FROM ts_khac WHERE id = 60");
    }

    void amountsAddUpWhereEitherSideIsMissing()
    {
        // Y1: amounts on the card only, with their scale; Y2: none on the card, an increase and a
        // decrease; Y3: neither, but a change whose amounts are missing.
        m_db->exec("INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('Y', 'TOP');"
                   "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0,"
                   " nguyen_gia, nguyen_gia_ns, nguyen_gia_nsdp) VALUES"
                   " (71, 'Y', 3, 1, DATE '2025-02-01', '50101', 'Y1', 71, 1000.50, NULL, 0.000),"
                   " (72, 'Y', 3, 1, DATE '2025-02-01', '50101', 'Y2', 72, NULL, NULL, NULL),"
                   " (73, 'Y', 3, 1, DATE '2025-02-01', '50101', 'Y3', 73, NULL, NULL, NULL);"
                   "INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns,"
                   " nguyen_gia_nsdp) VALUES"
                   " (74, 'Y', 72, 2, DATE '2025-03-01', 300.25, NULL, 7),"
                   " (75, 'Y', 72, 3, DATE '2025-04-01', 100, NULL, 2.5),"
                   " (76, 'Y', 73, 2, DATE '2025-03-01', NULL, NULL, NULL);");
        // Y1 keeps the scale of its card, 1000.50 and 0.000. Y2 is 300.25 - 100 = 200.25 and 7 -
        // 2.5 = 4.5. Amounts missing on both sides must come out as 0: a NULL would make the
        // asset's whole entry vanish from the list.
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(ma_tai_san || ' ' || nguyen_gia || ' ' || nguyen_gia_ns || ' '"
                                       " || nguyen_gia_nsdp, ', ' ORDER BY ma_tai_san) FROM orv_asset_state(ARRAY['Y'], %1)")
                            .arg(YearEnd)),
                 QString("Y1 1000.50 0 0.000, Y2 200.25 0 4.5, Y3 0 0 0"));
        m_db->exec("DELETE FROM bd_khac WHERE ma_dv2 = 'Y'; DELETE FROM ts_khac WHERE ma_dv2 = 'Y';"
                   " DELETE FROM dmdv WHERE ma_dv2 = 'Y'");
    }

    void aSiblingReadsNothingOfTheUnit()
    {
        // With security_invoker a view reads its tables with the rights and row policies of the
        // caller. Without it the view owner's would apply, and the checks below could see other
        // units' rows.
        QCOMPARE(scalar("SELECT string_agg(c.relname || ':' || array_to_string(c.reloptions, ','), ' ' ORDER BY c.relname)"
                        " FROM pg_class c WHERE c.relname IN ('ts_all', 'bd_all')"),
                 QString("bd_all:security_invoker=true ts_all:security_invoker=true"));
        // These use the application's connection, not the owner's, so that the row rules apply to
        // them.
        PgSession sibling(m_db->appConninfo());
        PgSession unit(m_db->appConninfo());
        // Each session is tied to a unit by its backend's process id. The binding is made from the
        // main session and has to come before the reads; a reconnected session would have another
        // pid.
        m_db->exec(QStringLiteral("SELECT orv_bind_backend(%1, 'X', 2); SELECT orv_bind_backend(%2, 'U', 1)")
                       .arg(sibling.backendPid()).arg(unit.backendPid()));
        const QString codes = "SELECT coalesce(string_agg(ma_tai_san, ',' ORDER BY ma_tai_san), '') FROM ";
        QCOMPARE(sibling.scalar(codes + "ts_all"), QString("KX"));
        QCOMPARE(sibling.scalar("SELECT count(*) FROM bd_all"), QString("0"));
        // Naming U's units in the call gives X nothing: the unit argument can narrow what a
        // session sees, not widen it.
        QCOMPARE(sibling.scalar(codes + QStringLiteral("orv_asset_state(orv_report_units('U'), %1)").arg(YearEnd)), QString());
        QCOMPARE(unit.scalar(codes + QStringLiteral("orv_asset_state(orv_report_units('U'), %1)").arg(YearEnd)),
                 QString("D01,K,KA,KA1,ND"));
        // Asked for the whole tree from TOP, U's session still gets only its own subtree, without
        // KX.
        QCOMPARE(unit.scalar(codes + QStringLiteral("orv_asset_state(orv_report_units('TOP'), %1)").arg(YearEnd)),
                 QString("D01,K,KA,KA1,ND"));
    }
};

// Supplies main() with a core application and no GUI. The .moc include after it is needed because
// the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestAssetState)
#include "tst_asset_state.moc"
