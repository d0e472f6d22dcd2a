// The asset state before a date and the change-row rules of the database, on a small fixture:
// one other asset, one vehicle, one house and one plot of unit U1.
#include "tests/support/PgSession.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

#include <thread>

using dbtest::PgSession;
using testsupport::TestDatabase;

namespace {

// The four assets have ids 1 to 4 across the four tables, and the tests call the database
// functions with these ids. The starting amounts are the base of the sums expected below, and
// department PB on the other asset's card is what applies before any transfer.
const char* const Fixture =
    "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('U1', NULL);"
    "INSERT INTO dmpb (id, ma_dv2, ma_hieu, ten_hieu) VALUES (501, 'U1', 'PA', 'Phòng A'), (502, 'U1', 'PB', 'Phòng B');"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, ma_pb, id_pb,"
    " ma_dvsd, hien_trang_su_dung, thong_so_kt, tinh_khau_hao, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai,"
    " kh_nguyen_gia, kh_gia_tri_con_lai)"
    " VALUES (1, 'U1', 3, 1, DATE '2026-01-10', '50101', 'K1', 1, 'PB', 502, 'SD0', 1, 'card', 1, 1000, 1000, 800, 600, 500);"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, bien_kiem_soat,"
    " nguyen_gia, gia_tri_con_lai) VALUES (2, 'U1', 3, 1, DATE '2026-01-10', '30102', 'O1', 1, '29A', 5000, 5000);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, ma_pb,"
    " nguyen_gia, nguyen_gia_ns, gia_tri_con_lai, tong_dien_tich_san, so_tang)"
    " VALUES (3, 'U1', 3, 1, DATE '2026-01-10', '20101', 'N1', 1, 'PA', 9000, 9000, 9000, 100, 2);"
    "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, dia_chi,"
    " gia_tri, dien_tich, lam_tru_so_nn, khac) VALUES (4, 'U1', 1, 1, DATE '2026-01-10', '10101', 'D1', 1, 'Số 1', 700, 50, 40, 10);";

}  // namespace

// Most of the work here is done by the database's functions and row checks; the tests insert rows
// and read results as text. Each test, and each row of a data-driven one, gets its own database,
// so disposals and changed dates do not carry over.
class TestChangeState : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_db;
    QString scalar(const QString& sql) const { return m_db->scalar(sql).toString(); }
    /// A column of the other asset's state before `date` (wear counted before 2026).
    QString khac(const QString& column, const char* date) const
    {
        // The text in `column` goes into the SELECT as it stands, so it can be an expression that
        // joins several columns. The month passed along is that of `date`: for 2026-04-02 it is 4,
        // and depreciation is then counted for the months before April.
        return scalar(QStringLiteral("SELECT %1 FROM pstate_khac('U1', 1, DATE '%2', 2026, %3)")
                          .arg(column, QLatin1String(date)).arg(QDate::fromString(QLatin1String(date), Qt::ISODate).month()));
    }

private slots:
    void init()
    {
        // The old database is released by cleanup() before this one is built, so both can use the
        // same name.
        m_db = std::make_unique<TestDatabase>("changes_state");
        m_db->exec(Fixture);
    }
    void cleanup() { m_db.reset(); }

    void strictStateOfAnOtherAsset()
    {
        // The order of the rows is deliberate: of the two changes of use on 01/05/2026 the one
        // with the higher id0 is inserted first, so a result that followed the insertion order
        // would differ. The wear and depreciation rows lie on both sides of the dates asked for.
        m_db->exec("INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb, hien_trang_su_dung,"
                   " thong_so_kt, nguyen_gia, nguyen_gia_ns, kh_nguyen_gia) VALUES"
                   " (10, 'U1', 1, 2, DATE '2026-03-01', NULL, NULL, NULL, NULL, 300, 300, 100),"
                   " (11, 'U1', 1, 3, DATE '2026-04-01', NULL, NULL, NULL, NULL, 50, 50, 0),"
                   " (20, 'U1', 1, 7, DATE '2026-02-01', 'PA', 501, NULL, NULL, 0, 0, 0),"
                   " (21, 'U1', 1, 7, DATE '2026-02-05', 'PB', 502, NULL, NULL, 0, 0, 0),"
                   " (22, 'U1', 1, 7, DATE '2026-02-09', 'PA', 501, NULL, NULL, 0, 0, 0),"
                   " (31, 'U1', 1, 4, DATE '2026-05-01', NULL, NULL, 5, 'later', 0, 0, 0),"
                   " (30, 'U1', 1, 4, DATE '2026-05-01', NULL, NULL, 2, '   ', 0, 0, 0);"
                   "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('U1', 1, 2025, 40), ('U1', 1, 2026, 7);"
                   "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('U1', 1, 2026, 2, 5), ('U1', 1, 2026, 6, 9)");
        // A change dated on the date is not counted; one the day before is.
        QCOMPARE(khac("nguyen_gia", "2026-03-01"), QStringLiteral("1000"));
        // One day later the increase counts: 1000 + 300 = 1300 for the cost and its budget part,
        // and 600 + 100 = 700 for the depreciable cost.
        QCOMPARE(khac("nguyen_gia || '/' || nguyen_gia_ns || '/' || kh_nguyen_gia", "2026-03-02"),
                 QStringLiteral("1300/1300/700"));
        // Residual: card + increases - decreases - wear of the years before - depreciation of
        // the months before.
        QCOMPARE(khac("gia_tri_con_lai || '/' || kh_gia_tri_con_lai", "2026-04-02"), QStringLiteral("1005/595"));
        // With the last argument true the wear of 2026 is taken off as well. The check above gives
        // 800 + 300 - 50 - 40 - 5 = 1005, with 40 the wear of 2025 and 5 the depreciation of
        // February; here 1005 - 7 = 998. The depreciable residual, 500 + 100 - 5 = 595, has no
        // wear in it.
        QCOMPARE(scalar("SELECT gia_tri_con_lai FROM pstate_khac('U1', 1, DATE '2026-04-02', 2026, 4, true)"),
                 QStringLiteral("998"));
        // A to B and back to A: A; before any transfer the card's department.
        QCOMPARE(khac("ma_pb || '/' || id_pb", "2026-03-01"), QStringLiteral("PA/501"));
        // On 06/02/2026 the latest transfer is that of 05/02/2026, to PB.
        QCOMPARE(khac("ma_pb", "2026-02-06"), QStringLiteral("PB"));
        // The transfer to PA is dated on this very day and does not count yet, so PB here comes
        // from the card.
        QCOMPARE(khac("ma_pb", "2026-02-01"), QStringLiteral("PB"));
        // Two changes of use on one date: the higher ID0; a blank text is no technical data.
        QCOMPARE(khac("hien_trang_su_dung || '/' || thong_so_kt", "2026-05-02"), QStringLiteral("5/later"));
        // Now neither change of use gives a text, one being null and the other blank, so the value
        // falls back to the card's.
        m_db->exec("UPDATE bd_khac SET thong_so_kt = NULL WHERE id0 = 31");
        QCOMPARE(khac("thong_so_kt", "2026-05-02"), QStringLiteral("card"));
        // The residual parts are not part of the state.
        QCOMPARE(khac("coalesce(gia_tri_con_lai_ns::text, 'null')", "2026-05-02"), QStringLiteral("null"));
    }

    void disposedBeforeTheDateGivesNothing()
    {
        m_db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 1, 5, DATE '2026-06-01');"
                   "INSERT INTO bd_oto (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 2, 5, DATE '2026-06-01');"
                   "INSERT INTO bd_nha (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 3, 5, DATE '2026-06-01');"
                   "INSERT INTO bd_dat (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 4, 5, DATE '2026-06-01')");
        // The date is a placeholder, filled in for both days below. The first two functions also
        // take a year and month, the house and land ones take the asset, the date and the unit.
        const char* const counts[] = {"SELECT count(*) FROM pstate_khac('U1', 1, DATE '%1', 2026, 6)",
                                      "SELECT count(*) FROM pstate_oto('U1', 2, DATE '%1', 2026, 6)",
                                      "SELECT count(*) FROM psodu_nha(3, DATE '%1', 'U1')",
                                      "SELECT count(*) FROM psodu_dat(4, DATE '%1', 'U1')"};
        for (const char* sql : counts) {
            // On the day of the disposal the asset still has its state, because changes count from
            // the day after their date; one day later there is no row at all.
            QCOMPARE(scalar(QString::fromLatin1(sql).arg("2026-06-01")), QStringLiteral("1"));
            QCOMPARE(scalar(QString::fromLatin1(sql).arg("2026-06-02")), QStringLiteral("0"));
        }
    }

    void houseAndLandStates()
    {
        // The increase of the house leaves the floors unset, and the transfer has the same date as
        // the increase, so both have to be taken into one state. The land's change of use moves 10
        // from one use to another by a negative and a positive amount.
        m_db->exec("INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns,"
                   " tong_dien_tich_san, ma_pb, id_pb) VALUES"
                   " (40, 'U1', 3, 2, DATE '2026-02-01', 1000, 1000, 20, NULL, NULL),"
                   " (41, 'U1', 3, 7, DATE '2026-02-01', 0, 0, 0, 'PB', 502);"
                   "INSERT INTO bd_dat (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, gia_tri, dien_tich, lam_tru_so_nn,"
                   " khac, dia_chi) VALUES"
                   " (50, 'U1', 4, 2, DATE '2026-02-01', 300, 5, 5, 0, NULL),"
                   " (51, 'U1', 4, 4, DATE '2026-02-02', 0, 0, -10, 10, 'Số 2')");
        QCOMPARE(scalar("SELECT nguyen_gia || '/' || nguyen_gia_ns || '/' || tong_dien_tich_san || '/' || so_tang || '/'"
                        " || ma_pb || '/' || ten_pb FROM psodu_nha(3, DATE '2026-03-01', 'U1')"),
                 QStringLiteral("10000/10000/120/2/PB/Phòng B"));
        // Asked for the day of the transfer itself, the house is still in the card's department.
        QCOMPARE(scalar("SELECT ma_pb || '/' || ten_pb FROM psodu_nha(3, DATE '2026-02-01', 'U1')"),
                 QStringLiteral("PA/Phòng A"));
        // Value 700 + 300 = 1000 and area 50 + 5 = 55. The uses are 40 + 5 - 10 = 35 and 10 + 0 +
        // 10 = 20, which again add up to 55. The address is the one given by the change of use.
        QCOMPARE(scalar("SELECT gia_tri || '/' || dien_tich || '/' || lam_tru_so_nn || '/' || khac || '/' || dia_chi"
                        " FROM psodu_dat(4, DATE '2026-03-01', 'U1')"),
                 QStringLiteral("1000/55/35/20/Số 2"));
        // The new address is dated 02/02/2026 and so does not apply on that date yet.
        QCOMPARE(scalar("SELECT dia_chi FROM psodu_dat(4, DATE '2026-02-02', 'U1')"), QStringLiteral("Số 1"));
    }

    // Without an asset the functions give every plot or house of the unit held before the
    // date, each row as its own call gives it: the per-asset sums (areas by use, floors,
    // documents) follow each row's asset, not the parameter.
    void everyPlotAndHouseAsTheirOwnCalls()
    {
        // Plot 4: 50 + 5 = 55, 40 + 5 - 10 = 35 and 10 + 10 = 20; the blank number in change 61
        // does not count, 62 gives CN-2, and 63 is dated on the limit and stays out. House 13:
        // floors 2 + 1 = 3, area 160 + 20 = 180, uses 160 + 20 - 5 = 175 and 0 + 5 = 5, cost 5000
        // + 1000 = 6000, residual 4000 + 1000 - 250 - 30 = 4720. Its change, wear and depreciation
        // of 2027 are left out.
        m_db->exec(
            "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('U2', NULL);"
            "UPDATE ts_dat SET cn_quyen_sd_dat_so = 'CN-1', cn_quyen_sd_dat_ngay = DATE '2020-01-01',"
            " quyet_dinh_giao_dat_so = 'QĐ-1', quyet_dinh_giao_dat_ngay = DATE '2020-02-02' WHERE id = 4;"
            "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
            " gia_tri, dien_tich, khac) VALUES"
            " (9, 'U1', 1, 1, DATE '2026-12-31', '10101', 'D9', 'Đất cuối năm', 9, 100, 3, 3),"   // held at the end of 31/12
            " (10, 'U1', 1, 1, DATE '2026-02-01', '10101', 'D10', 'Đất bán', 10, 100, 3, 3),"     // disposed on 31/12
            " (11, 'U1', 1, 1, DATE '2027-01-01', '10101', 'D11', 'Đất năm sau', 11, 100, 3, 3),"
            " (12, 'U2', 1, 1, DATE '2026-02-01', '10101', 'D12', 'Đất đơn vị khác', 12, 100, 3, 3);"
            "INSERT INTO bd_dat (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, gia_tri, dien_tich, lam_tru_so_nn, khac,"
            " khac_kd, cn_quyen_sd_dat_so, cn_quyen_sd_dat_ngay, hd_thue_dat_so, hd_thue_dat_ngay) VALUES"
            " (60, 'U1', 4, 2, DATE '2026-02-01', 300, 5, 5, 0, 0, NULL, NULL, NULL, NULL),"
            " (61, 'U1', 4, 4, DATE '2026-03-01', 0, 0, -10, 10, 0, '  ', NULL, '07/HĐ', DATE '2019-08-14'),"
            " (62, 'U1', 4, 4, DATE '2026-12-31', 0, 0, 0, 0, 0, 'CN-2', DATE '2026-12-30', NULL, NULL),"
            " (63, 'U1', 4, 4, DATE '2027-01-01', 0, 0, -1, 1, 0, 'CN-LATE', DATE '2027-01-01', NULL, NULL),"
            " (64, 'U1', 9, 2, DATE '2026-12-31', 50, 2, 0, 0, 2, NULL, NULL, NULL, NULL),"
            " (65, 'U1', 10, 5, DATE '2026-12-31', 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL);"
            "UPDATE ts_nha SET so_tang = 2, lam_tru_so_lv = 100, id_dat = NULL WHERE id = 3;"
            "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
            " id_dat, cap_hang, nam_xay_dung, dien_tich_xd, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai, tong_dien_tich_san,"
            " so_tang, lam_tru_so_lv, hd_sn) VALUES"
            " (13, 'U1', 3, 1, DATE '2026-01-10', '20101', 'N13', 'Nhà A', 13, 4, 'III', 2001, 80, 5000, 3000, 4000, 160, 2, 160, 0),"
            " (14, 'U1', 3, 1, DATE '2026-01-10', '20101', 'N14', 'Nhà B', 14, 4, 'IV', 2010, 40, 700, 700, 700, 40, 1, 0, 40),"
            " (15, 'U1', 3, 1, DATE '2026-01-10', '20101', 'N15', 'Nhà bán', 15, 4, 'IV', 2010, 40, 700, 700, 700, 40, 1, 0, 40),"
            " (16, 'U1', 3, 1, DATE '2027-01-01', '20101', 'N16', 'Nhà năm sau', 16, 4, 'IV', 2010, 40, 700, 700, 700, 40, 1, 0, 40);"
            "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns, so_tang,"
            " tong_dien_tich_san, lam_tru_so_lv, hd_sn) VALUES"
            " (70, 'U1', 13, 2, DATE '2026-04-01', 1000, 1000, 1, 20, 20, 0),"
            " (71, 'U1', 13, 4, DATE '2026-05-01', 0, 0, NULL, NULL, -5, 5),"
            " (72, 'U1', 13, 3, DATE '2027-01-01', 100, 100, 1, 10, 10, 0),"
            " (73, 'U1', 15, 5, DATE '2026-12-31', 0, 0, NULL, NULL, NULL, NULL);"
            "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('U1', 13, 2026, 250), ('U1', 13, 2027, 99);"
            "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('U1', 13, 2026, 12, 30), ('U1', 13, 2027, 1, 7)");
        for (const char* function : {"psodu_dat", "psodu_nha"}) {
            const QString f = QString::fromLatin1(function);
            // The null takes the place of the asset id, and 01/01/2027 as the date gives the state
            // at the end of 2026.
            const QString all = QStringLiteral("%1(NULL, DATE '2027-01-01', 'U1')").arg(f);
            // Plot 10 and house 15 are left out as disposed on 31/12/2026, plot 11 and house 16 as
            // dated on the limit itself, and plot 12 as belonging to another unit.
            QCOMPARE(scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM %1").arg(all)),
                     f == QLatin1String("psodu_dat") ? QStringLiteral("4,9") : QStringLiteral("3,13,14"));
            // Whole rows are compared as text, so a difference in any column shows. The lateral
            // join calls the function again for each id that the list returned, and the order by
            // id lines up the two sides.
            QCOMPARE(scalar(QStringLiteral("SELECT string_agg(a::text, E'\\n' ORDER BY a.id) FROM %1 a").arg(all)),
                     scalar(QStringLiteral("SELECT string_agg(o::text, E'\\n' ORDER BY o.id) FROM %1 a"
                                           " CROSS JOIN LATERAL %2(a.id, DATE '2027-01-01', 'U1') o").arg(all, f)));
        }
        // The plot's areas by use with the moves before the date; each document of the latest
        // change of use that gives its number, else the card's.
        QCOMPARE(scalar("SELECT concat_ws('/', id_ts, ma_tai_san, dien_tich, lam_tru_so_nn, khac, cn_quyen_sd_dat_so,"
                        " cn_quyen_sd_dat_ngay, quyet_dinh_giao_dat_so, quyet_dinh_giao_dat_ngay, hd_thue_dat_so,"
                        " hd_thue_dat_ngay, coalesce(hd_chuyen_nhuong_sd_so, '-'))"
                        " FROM psodu_dat(NULL, DATE '2027-01-01', 'U1') WHERE id = 4"),
                 QStringLiteral("4/D1/55/35/20/CN-2/2026-12-30/QĐ-1/2020-02-02/07/HĐ/2019-08-14/-"));
        // The increase dated 31/12/2026 still counts: the area is 3 + 2 = 5, and the 2 went to the
        // second use.
        QCOMPARE(scalar("SELECT concat_ws('/', ten_tai_san, dien_tich, khac_kd) FROM psodu_dat(NULL, DATE '2027-01-01', 'U1')"
                        " WHERE id = 9"),
                 QStringLiteral("Đất cuối năm/5/2"));
        // The house's floors and uses, its plot and card data, the wear of 2026 and the
        // depreciation of December.
        QCOMPARE(scalar("SELECT concat_ws('/', id_dat, ten_tai_san, cap_hang, nam_xay_dung, dien_tich_xd, so_tang,"
                        " tong_dien_tich_san, lam_tru_so_lv, hd_sn, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
                        " FROM psodu_nha(NULL, DATE '2027-01-01', 'U1') WHERE id = 13"),
                 QStringLiteral("4/Nhà A/III/2001/80/3/180/175/5/6000/4000/4720"));
    }

    void lastChangeDateLeavesTheDisposalOut()
    {
        // With no change recorded the function falls back to the date on the card, here the
        // fixture's 10/01/2026.
        QCOMPARE(scalar("SELECT pmax_ngay_khac(1, 'U1')"), QStringLiteral("2026-01-10"));   // the card's date
        m_db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES"
                   " ('U1', 1, 4, DATE '2026-03-01'), ('U1', 1, 5, DATE '2026-05-01')");
        // The latest row is the disposal of 01/05/2026, yet the answer is the change of use before
        // it. If the disposal counted, it would be its own limit and could not be moved to an
        // earlier date.
        QCOMPARE(scalar("SELECT pmax_ngay_khac(1, 'U1')"), QStringLiteral("2026-03-01"));
        // Moving the disposal earlier, down to the last change, is taken.
        m_db->exec("UPDATE bd_khac SET ngay_bien_dong = DATE '2026-03-01' WHERE loai_bien_dong = 5");
        QVERIFY(!scalar("SELECT pmax_ngay_dat(4, 'U1')").isEmpty());
        // There is no asset 99, so there is no date, which reads as empty text.
        QVERIFY(scalar("SELECT pmax_ngay_oto(99, 'U1')").isEmpty());
    }

    // Each row has an optional statement that prepares the asset, the statement under test, and a
    // piece of the expected error.
    void changeRowRules_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("refusal");   // empty: accepted
        const QString disposedKhac = "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 1, 5, DATE '2026-06-01')";
        const QString disposedNha = "INSERT INTO bd_nha (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 3, 5, DATE '2026-06-01')";
        QTest::newRow("second disposal of an other asset") << disposedKhac << disposedKhac << "Tài sản đã giảm";
        // Houses have their own wording for the second disposal, which is why this case is tested
        // for two tables.
        QTest::newRow("second disposal of a house") << disposedNha << disposedNha << "Tài sản đã thanh lý";
        // For an other asset the disposal date itself is already closed to changes; the next row
        // shows that the day before is open. A house, two rows further down, accepts a change on
        // that date.
        QTest::newRow("other asset changed on its disposal date")
            << disposedKhac
            << "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 1, 4, DATE '2026-06-01')"
            << "ngày chứng từ nhỏ hơn ngày ghi giảm tài sản 01/06/2026";
        QTest::newRow("other asset changed the day before") << disposedKhac
            << "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 1, 4, DATE '2026-05-31')"
            << "";
        QTest::newRow("house changed on its disposal date")
            << disposedNha
            << "INSERT INTO bd_nha (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 3, 4, DATE '2026-06-01')"
            << "";
        // The disposal is one day before the last change and is refused. The row after it has both
        // on 01/04/2026 and is accepted, so the limit date itself is allowed.
        QTest::newRow("disposal before the last change")
            << "INSERT INTO bd_oto (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 2, 2, DATE '2026-04-01')"
            << "INSERT INTO bd_oto (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 2, 5, DATE '2026-03-31')"
            << "Ngày chứng từ không được nhỏ hơn ngày 01/04/2026";
        QTest::newRow("disposal on the last change date")
            << "INSERT INTO bd_oto (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 2, 2, DATE '2026-04-01')"
            << "INSERT INTO bd_oto (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 2, 5, DATE '2026-04-01')"
            << "";
        // 502 is the identifier of PB in the fixture, so it does not match the code PA even though
        // both exist in the catalog.
        QTest::newRow("transfer with another department's identifier") << ""
            << "INSERT INTO bd_dat (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb) VALUES ('U1', 4, 7, DATE '2026-04-01', 'PA', 502)"
            << "không phải của đơn vị quản lý PA";
        QTest::newRow("transfer to a department not in the catalog") << ""
            << "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb) VALUES ('U1', 1, 7, DATE '2026-04-01', 'PX', 502)"
            << "Mã đơn vị quản lý không có trong danh mục PX";
        QTest::newRow("transfer with its department's identifier") << ""
            << "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb) VALUES ('U1', 1, 7, DATE '2026-04-01', 'PA', 501)"
            << "";
        // The inserted transfer breaks two rules at once: it is dated after the disposal of
        // 01/06/2026, and 1 is not the identifier of PA. It passes because the mark is set in the
        // same transaction, which is why the BEGIN, the mark and the insert are sent together.
        QTest::newRow("a restore moves in what a client may not write")
            << disposedKhac
            << "BEGIN; SELECT orv_mark_restore();"
               " INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb) VALUES ('U1', 1, 7, DATE '2026-07-01', 'PA', 1);"
               " COMMIT"
            << "";
    }
    void changeRowRules()
    {
        QFETCH(QString, before);
        QFETCH(QString, statement);
        QFETCH(QString, refusal);
        if (!before.isEmpty())
            m_db->exec(before);
        // The statement runs in a session of its own, whose exec() reports failure by its result
        // and keeps the error text, so that refusals can be checked.
        PgSession owner(m_db->ownerConninfo());
        const bool accepted = owner.exec(statement);
        // The same session is used again at the end: an insert with the wrong identifier has to
        // fail after each row, and after the restore row it shows that the mark did not outlast
        // its transaction.
        if (refusal.isEmpty())
            QVERIFY2(accepted, qPrintable(owner.error()));
        else
            QVERIFY2(!accepted && owner.error().contains(refusal), qPrintable(owner.error()));
        // The restore's marker ends with its transaction.
        QVERIFY(!owner.exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb)"
                            " VALUES ('U1', 1, 7, DATE '2026-04-01', 'PA', 1)"));
    }

    void onlyTheOwnerMarksARestore()
    {
        PgSession app(m_db->appConninfo());
        // The application's role can set the mark neither through the function nor, as tried next,
        // by writing a row for its own process and transaction into the table.
        QVERIFY(!app.exec("SELECT orv_mark_restore()"));
        QVERIFY(!app.exec("INSERT INTO orv_restore_mark VALUES (pg_backend_pid(), pg_current_xact_id())"));
    }

    void secondDisposalFromAnotherConnectionWaitsAndIsRefused()
    {
        PgSession first(m_db->ownerConninfo());
        PgSession second(m_db->ownerConninfo());
        // The placeholder is the last digit of the day, so the two disposals are dated 01/06 and
        // 02/06. They differ in date but concern the same asset, and that is what they have to
        // conflict on.
        const QString dispose = "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 1, 5, DATE '2026-06-0%1')";
        // The transaction stays open after the insert, so the second session meets a disposal that
        // is not committed yet.
        QVERIFY(first.exec("BEGIN; " + dispose.arg(1)));
        // Starts as true, so the check below cannot pass unless the thread has really stored a
        // refusal.
        bool secondAccepted = true;
        // The second insert blocks until the first transaction ends. It needs a thread of its own,
        // because this one has to send the COMMIT that releases it.
        std::thread other([&] { secondAccepted = second.exec(dispose.arg(2)); });
        QTest::qWait(300);   // the second writer now waits for the first one's transaction
        QVERIFY(first.exec("COMMIT"));
        // The result and the second session's error text may be read only after the join, since
        // the thread writes them until then.
        other.join();
        QVERIFY(!secondAccepted);
        QVERIFY2(second.error().contains(QStringLiteral("Tài sản đã giảm")), qPrintable(second.error()));
        // Counted over a third connection, after both sessions are done: the disposal of the first
        // one is the one that stayed.
        QCOMPARE(scalar("SELECT count(*) FROM bd_khac WHERE loai_bien_dong = 5"), QStringLiteral("1"));
    }

    // Every lock held to commit takes a slot of the server's shared lock table: one per
    // disposed asset made a large batch or bulk load run out of shared memory.
    void disposalsOfManyAssetsInOneTransactionHoldOneLock()
    {
        // Adds fifty other assets, with ids 101 to 150, all in the same unit.
        m_db->exec("INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0)"
                   " SELECT 100 + n, 'U1', 3, 1, DATE '2026-01-10', '50101', 'K' || (100 + n), 100 + n"
                   " FROM generate_series(1, 50) AS n");
        PgSession owner(m_db->ownerConninfo());
        // The transaction is left open on purpose: a lock held to commit would be gone before it
        // could be counted.
        QVERIFY(owner.exec("BEGIN; INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong)"
                           " SELECT 'U1', 100 + n, 5, DATE '2026-06-01' FROM generate_series(1, 50) AS n"));
        // Asked through the same session, as pg_backend_pid() has to be the process that holds the
        // locks. Fifty disposals must show as one advisory lock, not fifty.
        QCOMPARE(owner.scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"),
                 QStringLiteral("1"));
        QVERIFY(owner.exec("COMMIT"));
        // Shows that holding one lock did not cost any row: all fifty disposals are stored after
        // the commit.
        QCOMPARE(scalar("SELECT count(*) FROM bd_khac WHERE loai_bien_dong = 5"), QStringLiteral("50"));
    }
};

QTEST_GUILESS_MAIN(TestChangeState)
#include "tst_change_state.moc"
