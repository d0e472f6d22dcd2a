// The change browsers of vehicles, houses and land opened from their menu entries, and the
// change-of-use vouchers they open, against PostgreSQL through the query service.
#include "changes/BD_DAT.h"
#include "changes/BD_NHA.h"
#include "changes/BD_OTO.h"
#include "changes/ChangesOpeners.h"
#include "changes/TDHT_DAT.h"
#include "changes/TDHT_NHA.h"
#include "changes/TDHT_OTO.h"
#include "changes/TG_DAT.h"
#include "changes/TG_KHAC.h"
#include "changes/TL.h"

#include "core/MenuTree.h"
#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "framework/lists/GridView.h"
#include "framework/lookup/ZkLookupForm.h"
#include "framework/messages/MsgBox.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/middleware/MwError.h"
#include "platform/data/widgets/DatasetTableModel.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/support/Screens.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace testsupport;
using namespace ChangeKinds;

namespace {

// Class 3 of DV01: a house in use and one recorded only next year, a house of the unit below
// (DV02); a car, a car recorded next year, a motorbike; two plots, one dated next year.
const char* const AssetSeed =
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, chitiet, loai_ts) VALUES"
    " (3, '20101', 'Nhà làm việc', 'C', 2), (3, '30101', 'Xe con', 'C', 3), (3, '40101', 'Xe máy', 'C', 4),"
    " (3, '10101', 'Đất trụ sở', 'C', 1) ON CONFLICT DO NOTHING;"
    "INSERT INTO dmdvts (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'SD02', 'Bộ phận hai');"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0,"
    " tong_dien_tich_san, lam_tru_so_lv, hd_sn, khac_kd, khac_cho_thue, khac_ldlk, khac_honhop, khac,"
    " nguyen_gia, nguyen_gia_ns, gia_tri_con_lai, tinh_khau_hao) VALUES"
    " (21, 'DV01', 3, 1, DATE '2026-01-10', '20101', 'Trụ sở chính', 'N01', 1, 500, 300, 100, 50, 50, 0, 0, 0, 1000, 1000, 1000, 0),"
    " (22, 'DV01', 3, 1, DATE '2027-02-01', '20101', 'Nhà kho mới', 'N02', 2, 100, 100, 0, 0, 0, 0, 0, 0, 10, 10, 10, 0),"
    " (23, 'DV02', 3, 1, NULL, '20101', 'Nhà của DV02', 'N03', 3, 80, 80, 0, 0, 0, 0, 0, 0, 10, 10, 10, 0);"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0, o_to,"
    " bien_kiem_soat, so_khung, so_may, so_cho_ngoi, dungtich_xilanh, hien_trang_su_dung, ma_dvsd,"
    " nguyen_gia, nguyen_gia_ns, gia_tri_con_lai, tinh_khau_hao) VALUES"
    " (31, 'DV01', 3, 1, DATE '2026-01-10', '30101', 'Xe chở khách', 'X01', 1, 1, '29A-001', 'K1', 'M1', 5, 1500, 1, 'SD01', 900, 900, 900, 0),"
    " (32, 'DV01', 3, 1, DATE '2027-01-05', '30101', 'Xe mới', 'X02', 2, 1, '29A-002', 'K2', 'M2', 7, 2000, 1, 'SD01', 900, 900, 900, 0),"
    " (33, 'DV01', 3, 1, NULL, '40101', 'Xe máy công vụ', 'X03', 3, 0, '29B-003', 'K3', 'M3', 2, 110, 1, 'SD01', 30, 30, 30, 0);"
    "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0,"
    " dien_tich, lam_tru_so_nn, lam_co_so_hd_sn, khac_kd, khac_cho_thue, khac_ldlk, khac, gia_tri) VALUES"
    " (41, 'DV01', 3, 1, DATE '2027-05-01', '10101', 'Khu đất mới', 'D01', 1, 1000, 800, 200, 0, 0, 0, 0, 5000),"
    " (42, 'DV01', 3, 1, NULL, '10101', 'Khu trụ sở', 'D02', 2, 1000, 800, 200, 0, 0, 0, 0, 5000);";

/// Class 3's change entries of the main menu.
enum MenuKey { LandKey = 91, HouseKey = 92, CarKey = 93, MotorbikeKey = 94 };

}  // namespace

// All tests share one seeded database and one logged-on session, so they depend on each other's
// leftovers. Only the three change tables are emptied between runs; a test that alters a unit,
// renames a table or writes wear rows must restore that itself or tolerate finding it again on the
// next run.
class TestKindChanges : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test. The session has to exist before the logon, and the openers
    // have to be registered before a menu entry can be opened through the registry.
    void initTestCase()
    {
        // The server's request trace shows what an opening reads.
        s = std::make_unique<CoreSession>(QStringLiteral("changes_kinds"),
                                          QString::fromUtf8(RegisterSeed) + QString::fromUtf8(AssetSeed),
                                          QStringLiteral("trace=true\n"));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        // The working year decides what the house and car lists show: with 2026, N02 (01/02/2027)
        // and X02 (05/01/2027) stay out. Changing it would break the expected codes and the
        // expected number of wear rows.
        s->dm->M_Nam = 2026;
        registerChangesOpeners(OpenerRegistry::instance());
    }
    void cleanupTestCase() { s.reset(); }
    void init()
    {
        // Messages shown so far are dropped, because several tests compare the whole list of shown
        // messages and not just the last one.
        s->presenter.clear();
        // Qt calls init before each data row as well as before each plain test, so every row
        // starts from the seeded cards alone. Counts such as "SELECT count(*) FROM bd_oto" need no
        // further condition because of this.
        s->db->exec("DELETE FROM bd_nha; DELETE FROM bd_oto; DELETE FROM bd_dat");
    }

    // Qt runs private slots in the order they are declared. A slot ending in _data is not a test:
    // it is called to fill the table for the slot of the same name without the suffix.
    void houseStateCounts_data();
    void houseStateCounts();
    void writersMeetTheChangeOfUseRules_data();
    void writersMeetTheChangeOfUseRules();
    void houseVoucherBalancesItsMoves_data();
    void houseVoucherBalancesItsMoves();
    void houseVoucherShowsTheStateBeforeItsRow();
    void vehicleVoucherChangesOnlyWhatIsTyped();
    void landVoucherBalancesItsMoves_data();
    void landVoucherBalancesItsMoves();
    void landAddressFollowsTheRowsOwnParents();
    void browsersListTheirClassFromTheMenu_data();
    void browsersListTheirClassFromTheMenu();
    void browsersReadEachStatementOnce_data();
    void aFailedOpeningReadReachesTheCaller_data();
    void aFailedOpeningReadReachesTheCaller();
    void browsersReadEachStatementOnce();
    void browserRecordsAndDeletesThroughTheVouchers();
    void landTabNamesRowsOfTwoProvinces();

private:
    /// Opens the browser of menu entry `key`; `act` runs while it is shown.
    template <class Browser>
    void withBrowser(int key, const std::function<void(Browser*)>& act)
    {
        // The menu entry supplies the opener, the caption and the arguments, so the test takes the
        // same route as a user's click. A failed check here returns from this helper only; the
        // calling test goes on, already marked as failed.
        const MenuItemDef* item = MenuTree::mainMenu().find(key);
        QVERIFY(item);
        // The driver is set up before the open call because the browser is shown during that call.
        // What the browser leaves behind can only be checked after open has returned.
        WhenModal<Browser> driver([&](Browser* b) { act(b); });
        QVERIFY(OpenerRegistry::instance().open(item->opener, item->openerCaption(), item->args));
        QCOMPARE(driver.seen(), 1);
        // The catalogs the opener opened are closed again.
        for (ClientQuery* q : {&s->dm->qdDMDVTS, &s->dm->qdDmpb, &s->dm->qdDMTINH, &s->dm->qdDMHUYEN, &s->dm->qdDMXA})
            QVERIFY2(!q->isActive(), qPrintable(q->objectName()));
    }
    /// Runs `act` on the voucher `button` of `change`'s tab opens; the voucher is closed after
    /// it if it is still shown. Returns how many vouchers were shown.
    template <class Form>
    int withVoucher(TKindChangeBrowser* b, int change, TZKNavigateBtn button, const std::function<void(Form*)>& act)
    {
        // The callback returns void, which lets the checks inside act use the Qt macros; they
        // could not be used directly in this function, which returns a number. A voucher that
        // saved and closed itself is left alone. One still on screen first gives up its pending
        // row and is then ended, so nothing half-entered reaches the later checks.
        WhenModal<Form> driver([&](Form* v) {
            act(v);
            if (v->isVisible()) {
                v->changeRow().cancel();
                v->done(0);
            }
        });
        // The voucher is shown within this click, so act has finished by the time the click
        // returns.
        click(b->navigatorOf(change), button);
        QApplication::setActiveWindow(b);
        // Zero is a meaningful answer: callers expect it when the browser refuses to open a
        // voucher, for instance without an asset or for an asset already disposed of.
        return driver.seen();
    }
    /// Selects the asset `code` in the browser's list.
    static void choose(TKindChangeBrowser* b, const char* code)
    {
        // A missing code fails the test at this point, but the check leaves only this function, so
        // later failures in the same test may be mere consequences of it.
        QVERIFY(b->assets.locate(QStringLiteral("MA_TAI_SAN"), QString::fromLatin1(code)));
    }
    // A query that yields no row comes back as an empty string. The house state test relies on
    // this to tell "no such house" from a house with zero areas, which would read 0|0|0.
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }

    // Owns the session for the whole run. It is released in cleanupTestCase, while the test object
    // still exists, and not in a destructor after the tests.
    std::unique_ptr<CoreSession> s;
};

// --- the database -----------------------------------------------------------------------------

void TestKindChanges::houseStateCounts_data()
{
    // Each value is a list of SQL tuples placed after VALUES. The second item is the kind of
    // change: 2 increase, 3 decrease, 4 change of use, 5 disposal.
    QTest::addColumn<QString>("rows");    // bd_nha rows of house 21 (ngay, kind, tong, lam_tru_so_lv, khac)
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");  // tong, lam_tru_so_lv, khac as of 01/03/2026; empty: no row
    QTest::newRow("the card") << "" << "DV01" << "500|300|0";
    // Increases are included on the very date asked for: 500 + 20 = 520 in total and 300 + 20 =
    // 320 for the office.
    QTest::newRow("an increase on the date counts") << "('2026-03-01', 2, 20, 20, 0)" << "DV01" << "520|320|0";
    QTest::newRow("a decrease on the date counts") << "('2026-03-01', 3, 20, 20, 0)" << "DV01" << "480|280|0";
    // A change of use moves area without changing the total: the office falls to 300 - 30 = 270,
    // the last use rises from 0 to 30, and the NULL total leaves 500 as it was.
    QTest::newRow("a change of use before the date counts") << "('2026-02-28', 4, NULL, -30, 30)" << "DV01" << "500|270|30";
    // The same row one day later has no effect on 01/03/2026. The vouchers depend on this
    // difference: they show the state before a change of use while still counting the increases of
    // that day.
    QTest::newRow("a change of use on the date does not") << "('2026-03-01', 4, NULL, -30, 30)" << "DV01" << "500|300|0";
    // A disposal takes effect on its own date and removes the house from the result altogether, so
    // the expectation is no row and not a row of zeros.
    QTest::newRow("a disposal on the date leaves nothing") << "('2026-03-01', 5, NULL, NULL, NULL)" << "DV01" << "";
    QTest::newRow("a disposal after the date does not") << "('2026-03-02', 5, NULL, NULL, NULL)" << "DV01" << "500|300|0";
    QTest::newRow("a unit beside it does not") << "" << "DV09" << "";
}

void TestKindChanges::houseStateCounts()
{
    QFETCH(QString, rows);
    QFETCH(QString, unit);
    QFETCH(QString, expected);
    // A VALUES list without tuples is not valid SQL, so the plain card inserts nothing. The casts
    // in the statement are needed because a column holding only NULLs, as in the disposal rows,
    // would otherwise be typed as text and not fit the numeric columns.
    if (!rows.isEmpty())
        s->db->exec(QStringLiteral("INSERT INTO bd_nha (ma_dv2, id_ts, ngay_bien_dong, loai_bien_dong, tong_dien_tich_san,"
                                   " lam_tru_so_lv, khac) SELECT 'DV01', 21, d::date, k, t::numeric, l::numeric, o::numeric FROM (VALUES %1) v(d, k, t, l, o)")
                        .arg(rows));
    // The areas are cast to int so that they print without decimals. The date and the unit are
    // filled in together in one pass, after the id.
    const auto state = [&](int id, const QString& date, const QString& of) {
        return scalar(QStringLiteral("SELECT concat_ws('|', tong_dien_tich_san::int, lam_tru_so_lv::int, khac::int)"
                                     " FROM psodu_nha_ht(%1, DATE '%2', '%3')")
                          .arg(id)
                          .arg(date, of));
    };
    // This is the comparison that varies with the data row; the two after it concern houses
    // without changes and give the same result for each row.
    QCOMPARE(state(21, QStringLiteral("2026-03-01"), unit), expected);
    // A house of a unit below is in scope; one recorded after the date is not.
    QCOMPARE(state(23, QStringLiteral("2026-03-01"), QStringLiteral("DV01")), QStringLiteral("80|80|0"));
    // House 22 is recorded on 01/02/2027, eleven months after the date asked for, so the function
    // must return no row for it.
    QCOMPARE(state(22, QStringLiteral("2026-03-01"), QStringLiteral("DV01")), QString());
}

void TestKindChanges::writersMeetTheChangeOfUseRules_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("refusal");  // a part of the server's text; empty: stored
    // The placeholder takes three values: the kind, the office move and the renting move. The
    // columns left out stay unset, so just these two moves have to balance.
    const QString nha = "INSERT INTO bd_nha (ma_dv2, id_ts, ngay_bien_dong, loai_bien_dong, lam_tru_so_lv, khac_cho_thue)"
                        " VALUES ('DV01', 21, DATE '2026-03-01', %1)";
    // The placeholder takes six values: the kind, two area moves and then province, district and
    // commune. The address cases use zero moves so that the balance rule cannot be what refuses
    // them.
    const QString dat = "INSERT INTO bd_dat (ma_dv2, id_ts, ngay_bien_dong, loai_bien_dong, lam_tru_so_nn, khac_kd,"
                        " ma_tinh, ma_huyen, ma_dia_ban) VALUES ('DV01', 42, DATE '2026-03-01', %1)";
    QTest::newRow("a house's balanced move") << nha.arg("4, -50, 50") << "";
    // The moves add up to -50 + 40 = -10. The text searched for is the name of the rule, which the
    // server includes in its message.
    QTest::newRow("a house's unbalanced move") << nha.arg("4, -50, 40") << "bd_nha_use_moves_balance";
    // Kind 2 adds up to 50 and is still stored: the balance is demanded of changes of use, whereas
    // an increase is meant to alter the total.
    QTest::newRow("a house's increase need not balance") << nha.arg("2, 50, 0") << "";
    QTest::newRow("a plot's unbalanced move") << dat.arg("4, -200, 150, NULL, NULL, NULL") << "bd_dat_use_moves_balance";
    QTest::newRow("a plot's address of one line") << dat.arg("4, 0, 0, 'T02', 'H02', 'X02'") << "";
    // H02 lies in T02, as the accepted row before this one shows, so pairing it with T01 is
    // refused with both codes named.
    QTest::newRow("a district of another province") << dat.arg("4, 0, 0, 'T01', 'H02', NULL") << "Mã huyện H02 không thuộc tỉnh T01";
    // With no province there is no code to name, so the expected text stops after the word for
    // province. The commune without a district is handled the same way.
    QTest::newRow("a district without a province") << dat.arg("4, 0, 0, NULL, 'H01', NULL") << "Mã huyện H01 không thuộc tỉnh";
    QTest::newRow("a commune of another district") << dat.arg("4, 0, 0, 'T01', 'H01', 'X02'") << "Mã xã X02 không thuộc huyện H01";
    QTest::newRow("a commune without a district") << dat.arg("4, 0, 0, 'T01', NULL, 'X01'") << "Mã xã X01 không thuộc huyện";
}

void TestKindChanges::writersMeetTheChangeOfUseRules()
{
    QFETCH(QString, insert);
    QFETCH(QString, refusal);
    // The application's own role writes through the query service as a client would.
    ClientQuery q(QStringLiteral("qdWrite"));
    // The query is tied to the session's data module before it runs. The seeding statements
    // elsewhere use s->db instead and do not take this path.
    s->dm->Attach(q);
    QString error;
    // Both outcomes are turned into a string: empty when the row was stored, otherwise the
    // server's message. The row can then be judged in one place below.
    try {
        q.setSql(insert);
        q.execSQL();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // A refusal is matched by a part of the text, since the server's message can hold more around
    // it. An expected success prints the unexpected message when it fails.
    if (refusal.isEmpty())
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.contains(refusal), qPrintable(error));
}

// --- the vouchers -------------------------------------------------------------------------------

void TestKindChanges::houseVoucherBalancesItsMoves_data()
{
    QTest::addColumn<QString>("office");
    QTest::addColumn<QString>("rented");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("saves");
    // The moves are -50 + 50 = 0, so the voucher saves and one row of kind 4 is stored.
    QTest::newRow("50 m2 from the office to renting") << "-50" << "50" << "" << true;
    QTest::newRow("50 out, 40 in") << "-50" << "40" << "" << false;
    // Empty boxes count as no move, the sum is zero and the voucher is still stored: a change of
    // use need not move any area.
    QTest::newRow("seven empty boxes") << "" << "" << "" << true;
    // The comma is the decimal sign. In binary floating point 0.1 + 0.2 - 0.3 leaves a tiny
    // remainder, so this row would be refused if the sum were compared with zero in that form.
    QTest::newRow("0,10 + 0,20 - 0,30 exactly") << "0,10" << "0,20" << "-0,30" << true;
}

void TestKindChanges::houseVoucherBalancesItsMoves()
{
    QFETCH(QString, office);
    QFETCH(QString, rented);
    QFETCH(QString, other);
    QFETCH(bool, saves);
    // The voucher is filled in the order a user would follow, because the old areas depend on the
    // date: they can be checked only once the date box has been left.
    withBrowser<TBD_NHAFORM>(HouseKey, [&](TBD_NHAFORM* b) {
        choose(b, "N01");
        QCOMPARE(withVoucher<TTDHT_NHAForm>(b, ChangeOfUse, nbInsert, [&](TTDHT_NHAForm* v) {
                     QCOMPARE(v->windowTitle(), QStringLiteral("Thêm mới Thay đổi hiện trạng"));
                     enterThenTab(v, "txtSo_Ct", QStringLiteral("HT01"));
                     enterThenTab(v, "txtNgay_Ct", QStringLiteral("01/03/2026"));
                     // House 21 has no changes here, so the state on 01/03/2026 is that of its
                     // card: 500 in total and 300 for the office.
                     QCOMPARE(edit(v, "txtTONG_DIEN_TICH_SAN_OLD")->text(), QStringLiteral("500,00"));
                     QCOMPARE(edit(v, "txtTRu_SO_NN_OLD")->text(), QStringLiteral("300,00"));
                     typeInto(edit(v, "txtTRu_SO_NN"), office);
                     typeInto(edit(v, "txtCho_Thue"), rented);
                     typeInto(edit(v, "txtKhac"), other);
                     press(Qt::Key_F2);
                     // F2 saves. A successful save closes the voucher by itself; if it stays open,
                     // the messages shown are printed as the reason.
                     if (saves) {
                         QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
                     } else {
                         QCOMPARE(s->shown().last(), QStringLiteral("Tổng diện tích thay đổi trong hiện trạng sử dụng phải bằng 0"));
                         // The focus may move only after pending events have run, so the check is
                         // repeated until it holds or times out. The refused voucher is still open
                         // here and withVoucher cancels it.
                         QTRY_COMPARE(QApplication::focusWidget(), edit(v, "txtTRu_SO_NN"));
                     }
                 }),
                 1);
        // Counted after the voucher is gone, which also proves that cancelling the refused voucher
        // left no row behind.
        QCOMPARE(scalar("SELECT count(*) FROM bd_nha WHERE loai_bien_dong = 4"), saves ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void TestKindChanges::houseVoucherShowsTheStateBeforeItsRow()
{
    // An increase dated on the row's date counts, the row itself and another change of use
    // of that day do not. The unit catalog loops through DV05 back to DV01.
    s->db->exec("INSERT INTO bd_nha (ma_dv2, id_ts, ngay_bien_dong, loai_bien_dong, so_ct, tong_dien_tich_san, lam_tru_so_lv,"
                " khac_cho_thue) VALUES ('DV01', 21, DATE '2026-03-01', 2, 'TG1', 20, 20, 0),"
                " ('DV01', 21, DATE '2026-03-01', 4, 'HT0', NULL, -5, 5), ('DV01', 21, DATE '2026-03-01', 4, 'HT1', NULL, -50, 50);"
                "UPDATE dmdv SET ma_me = 'DV05' WHERE ma_dv2 = 'DV01'");
    withBrowser<TBD_NHAFORM>(HouseKey, [&](TBD_NHAFORM* b) {
        choose(b, "N01");
        // Three rows were inserted, but the increase TG1 belongs to another tab, leaving the two
        // changes of use HT0 and HT1.
        QCOMPARE(b->qdTHAYDOI_HT.recordCount(), 2);
        // Edit works on the current row, so the cursor has to be put on HT1 before the navigator
        // button is clicked.
        QVERIFY(b->qdTHAYDOI_HT.locate(QStringLiteral("SO_CT"), QStringLiteral("HT1")));
        QCOMPARE(withVoucher<TTDHT_NHAForm>(b, ChangeOfUse, nbEdit, [&](TTDHT_NHAForm* v) {
                     QCOMPARE(v->windowTitle(), QStringLiteral("Sửa Thay đổi hiện trạng"));
                     // The card's 500 plus the increase of 20 on the same day.
                     QCOMPARE(edit(v, "txtTONG_DIEN_TICH_SAN_OLD")->text(), QStringLiteral("520,00"));
                     // 300 + 20 = 320. Had the edited row been counted the box would show 270, and
                     // with HT0 as well 265.
                     QCOMPARE(edit(v, "txtTRu_SO_NN_OLD")->text(), QStringLiteral("320,00"));
                     // The card's own 50 for renting; the +5 of HT0 and the +50 of HT1 are both
                     // left out.
                     QCOMPARE(edit(v, "txtCho_Thue_OLD")->text(), QStringLiteral("50,00"));
                     // The box displays a negative move in parentheses, while the same move is
                     // typed with a minus sign in the balancing test.
                     QCOMPARE(edit(v, "txtTRu_SO_NN")->text(), QStringLiteral("(50,00)"));
                     // The using unit's name follows the chosen code and goes with a blank one.
                     enterThenTab(v, "txtMA_DVSD", QStringLiteral("SD02"));
                     QCOMPARE(edit(v, "txtTEN_DVSD")->text(), QStringLiteral("Bộ phận hai"));
                     enterThenTab(v, "txtMA_DVSD", QString());
                     QCOMPARE(edit(v, "txtTEN_DVSD")->text(), QString());
                     saveScreen(v, QStringLiteral("changes_use_house"));
                 }),
                 1);
    });
    // init does not touch the unit table, so the loop has to be undone here. Failed checks inside
    // the browser leave only their own lambdas, so this line is still reached after them.
    s->db->exec("UPDATE dmdv SET ma_me = NULL WHERE ma_dv2 = 'DV01'");
}

void TestKindChanges::vehicleVoucherChangesOnlyWhatIsTyped()
{
    // This earlier change sets the engine and the state of use and leaves plate, chassis, seats
    // and cylinder capacity NULL, which the last comparison of the test relies on.
    s->db->exec("INSERT INTO bd_oto (ma_dv2, id_ts, ngay_bien_dong, loai_bien_dong, so_may, hien_trang_su_dung)"
                " VALUES ('DV01', 31, DATE '2026-02-01', 4, 'M1B', 2)");
    withBrowser<TBD_OTOFORM>(CarKey, [&](TBD_OTOFORM* b) {
        choose(b, "X01");
        QCOMPARE(withVoucher<TTDHT_OTOForm>(b, ChangeOfUse, nbInsert, [&](TTDHT_OTOForm* v) {
                     QCOMPARE(v->windowTitle(), QStringLiteral("Thêm mới Thay đổi thông tin tài sản"));
                     // Without a date there is no moment to show a state for, so the old boxes
                     // start empty.
                     QCOMPARE(edit(v, "txtso_may_old")->text(), QString());
                     enterThenTab(v, "txtSo_Ct", QStringLiteral("HT01"));
                     // The state as of the day before: the engine of the February change.
                     enterThenTab(v, "txtNgay_Ct", QStringLiteral("15/01/2026"));
                     // 15/01/2026 lies after the card's date of 10/01 and before the change of
                     // 01/02, so the engine is still the card's M1.
                     QCOMPARE(edit(v, "txtso_may_old")->text(), QStringLiteral("M1"));
                     enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/03/2026"));
                     // Entering a later date must refresh the old boxes: 10/03/2026 is past the
                     // February change, so the engine is now M1B while the plate is still the
                     // card's.
                     QCOMPARE(edit(v, "txtso_may_old")->text(), QStringLiteral("M1B"));
                     QCOMPARE(edit(v, "txtBIEN_KIEM_SOATold")->text(), QStringLiteral("29A-001"));
                     QCOMPARE(edit(v, "txtso_cho_ngoi_old")->text(), QStringLiteral("5"));
                     // The point groups thousands: this is the card's 1500.
                     QCOMPARE(edit(v, "txtdungtich_xilanh_old")->text(), QStringLiteral("1.500"));
                     QVERIFY(!v->opHien_TrangOld->isEnabled());
                     // Nothing is copied into the new boxes.
                     QCOMPARE(edit(v, "txtso_khung")->text(), QString());
                     // The plate is the only vehicle datum typed; the other new boxes stay empty
                     // and must not overwrite anything when the voucher is saved.
                     enterThenTab(v, "txtBIEN_KIEM_SOAT", QStringLiteral("29A-999"));
                     saveScreen(v, QStringLiteral("changes_use_vehicle"));
                     press(Qt::Key_F2);
                     QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
                 }),
                 1);
        // The seeded February change and the one just saved, without reopening the browser.
        QCOMPARE(b->qdTHAYDOI_HT.recordCount(), 2);
    });
    // Later, the plate is the new one and every other datum stays as it was.
    QCOMPARE(scalar("SELECT concat_ws('|', bien_kiem_soat, so_khung, so_may, so_cho_ngoi::int, dungtich_xilanh::int,"
                    " hien_trang_su_dung) FROM pstate_oto('DV01', 31, DATE '2026-12-31', 2026, 12)"),
             QStringLiteral("29A-999|K1|M1B|5|1500|2"));
}

void TestKindChanges::landVoucherBalancesItsMoves_data()
{
    QTest::addColumn<QString>("office");
    QTest::addColumn<QString>("business");
    QTest::addColumn<bool>("saves");
    QTest::newRow("200 m2 from the office to business") << "-200" << "200" << true;
    // -200 + 150 = -50, so the voucher must refuse to save.
    QTest::newRow("200 out, 150 in") << "-200" << "150" << false;
    QTest::newRow("six empty boxes") << "" << "" << true;
}

void TestKindChanges::landVoucherBalancesItsMoves()
{
    QFETCH(QString, office);
    QFETCH(QString, business);
    QFETCH(bool, saves);
    withBrowser<TBD_DATFORM>(LandKey, [&](TBD_DATFORM* b) {
        choose(b, "D02");
        QCOMPARE(withVoucher<TTDHT_DATForm>(b, ChangeOfUse, nbInsert, [&](TTDHT_DATForm* v) {
                     QCOMPARE(v->windowTitle(), QStringLiteral("Thêm mới Thay đổi hiện trạng"));
                     // One band holds the voucher and the plot's general boxes.
                     QStringList bands;
                     // The labels are looked up by name and only visible ones are collected, so a
                     // label that is absent or hidden passes, while a second visible band makes
                     // the lists differ.
                     for (const char* name : {"lbChungTu", "lbThongTin"})
                         if (auto* band = v->findChild<QLabel*>(QString::fromLatin1(name)); band && band->isVisible())
                             bands << band->text();
                     QCOMPARE(bands, QStringList{QStringLiteral("Chứng từ, thông tin chung")});
                     enterThenTab(v, "txtSo_Ct", QStringLiteral("HT01"));
                     enterThenTab(v, "txtNgay_Ct", QStringLiteral("01/03/2026"));
                     // Plot 42 has no recording date and still counts on the entered date, with
                     // the 1000 and 800 of its card.
                     QCOMPARE(edit(v, "txtDien_Tich")->text(), QStringLiteral("1.000,00"));
                     QCOMPARE(edit(v, "txtTRu_SO_NN_OLD")->text(), QStringLiteral("800,00"));
                     typeInto(edit(v, "txtTRu_SO_NN"), office);
                     typeInto(edit(v, "txtKD"), business);
                     press(Qt::Key_F2);
                     if (saves) {
                         QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
                     } else {
                         // The text ends in a space and the comparison is exact, so trimming the
                         // message on either side would fail this check.
                         QCOMPARE(s->shown().last(), QStringLiteral("Tổng diện tích thay đổi trong hiện trạng sử dụng đất phải bằng 0 "));
                         QTRY_COMPARE(QApplication::focusWidget(), edit(v, "txtTRu_SO_NN"));
                     }
                 }),
                 1);
        QCOMPARE(scalar("SELECT count(*) FROM bd_dat WHERE loai_bien_dong = 4"), saves ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void TestKindChanges::landAddressFollowsTheRowsOwnParents()
{
    // An existing change of the plot moved it to T02 / H02; the province catalog stands on T01.
    s->db->exec("INSERT INTO bd_dat (ma_dv2, id_ts, ngay_bien_dong, loai_bien_dong, so_ct, ma_tinh, ma_huyen, ma_dia_ban)"
                " VALUES ('DV01', 42, DATE '2026-03-01', 4, 'HT1', 'T02', 'H02', 'X02')");
    withBrowser<TBD_DATFORM>(LandKey, [&](TBD_DATFORM* b) {
        choose(b, "D02");
        QCOMPARE(withVoucher<TTDHT_DATForm>(b, ChangeOfUse, nbEdit, [&](TTDHT_DATForm* v) {
                     // The catalog's current row is deliberately not the province of the edited
                     // row. A lookup relying on the catalog's position would search the districts
                     // of T01 and miss H02.
                     QCOMPARE(s->dm->qdDMTINH.fieldByName("MA_TINH").asString(), QStringLiteral("T01"));
                     // The name belonging to H02, found through the row's own codes despite the
                     // catalog standing elsewhere.
                     QCOMPARE(edit(v, "txtTen_Huyen")->text(), QStringLiteral("Phú Vang"));
                     // The district box, left without visiting the province, finds its own
                     // province's district and opens no lookup.
                     {
                         // The driver dismisses a lookup that appears against expectation, so the
                         // test fails on the count instead of waiting for a dialog nobody closes.
                         // The inner block ends its watch before the next driver, for the same
                         // class, is created.
                         WhenModal<TZkDbLookupForm> none([](TZkDbLookupForm* w) { w->reject(); });
                         enterThenTab(v, "txtMa_Huyen", QStringLiteral("H02"));
                         QCOMPARE(none.seen(), 0);
                     }
                     // A commune of another district is not found: the lookup opens on it.
                     WhenModal<TZkDbLookupForm> foreign([](TZkDbLookupForm* w) {
                         w->findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
                     });
                     // X01 lies in district H01 of T01, while the row is in H02, so the code
                     // cannot be accepted as typed.
                     enterThenTab(v, "txtMa_DB", QStringLiteral("X01"));
                     QCOMPARE(foreign.seen(), 1);
                     // Once the lookup has closed, the voucher is made the active window again; Qt
                     // reports a focus widget only for the active window.
                     QApplication::setActiveWindow(v);
                     QTRY_COMPARE(QApplication::focusWidget(), edit(v, "txtMa_DB"));
                     // The foreign commune is removed first, so that the next step is about the
                     // blank district alone.
                     typeInto(edit(v, "txtMa_DB"), QString());
                     // A commune with the district blank sends the cursor to the district.
                     typeInto(edit(v, "txtMa_Huyen"), QString());
                     // The next comparison takes the full list of messages, so anything shown by
                     // the earlier steps must go first.
                     s->presenter.clear();
                     edit(v, "txtMa_DB")->setFocus();
                     enterThenTab(v, "txtMa_DB", QStringLiteral("X02"));
                     QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào mã huyện")});
                     QApplication::setActiveWindow(v);
                     QTRY_COMPARE(QApplication::focusWidget(), edit(v, "txtMa_Huyen"));
                     saveScreen(v, QStringLiteral("changes_use_land"));
                     // Saved with the district blank, the row keeps no commune.
                     press(Qt::Key_F2);
                     QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
                 }),
                 1);
    });
    // The table holds this one row only, so no condition is needed. concat_ws skips NULLs, hence
    // the dashes that make the missing district and commune visible. The province T02 is kept.
    QCOMPARE(scalar("SELECT concat_ws('|', ma_tinh, coalesce(ma_huyen, '-'), coalesce(ma_dia_ban, '-')) FROM bd_dat"),
             QStringLiteral("T02|-|-"));
}

// --- the browsers -------------------------------------------------------------------------------

void TestKindChanges::browsersListTheirClassFromTheMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("tabs");
    // N02 is left out because it is recorded in 2027, and N03 because it belongs to DV02: the list
    // shows the unit's own assets, although the state function also accepts those of units below.
    QTest::newRow("houses by the year's end") << int(HouseKey) << "Nhập biến động tài sản là nhà - Tài sản quản lý"
                                              << QStringList{"N01"} << 6;
    QTest::newRow("cars by the year's end") << int(CarKey) << "Nhập biến động tài sản là ô tô - Tài sản quản lý"
                                            << QStringList{"X01"} << 6;
    // X03 has no date and is listed, so a missing date does not exclude an asset.
    QTest::newRow("motorbikes only") << int(MotorbikeKey) << "Nhập biến động tài sản là mô tô, xe máy - Tài sản quản lý"
                                     << QStringList{"X03"} << 6;
    // Unlike houses and cars, plots are not cut off at the year's end: D01 is dated 01/05/2027 and
    // still appears.
    QTest::newRow("land of every date") << int(LandKey) << "Nhập biến động tài sản là đất - Tài sản quản lý"
                                        << QStringList{"D01", "D02"} << 5;
    // This entry opens the house browser for a class without assets, which covers the empty list
    // and the refusal to insert.
    QTest::newRow("another class has none") << 77 << "Nhập biến động tài sản là nhà - Tài sản đặc biệt" << QStringList{} << 6;
}

void TestKindChanges::browsersListTheirClassFromTheMenu()
{
    QFETCH(int, key);
    QFETCH(QString, caption);
    QFETCH(QStringList, codes);
    QFETCH(int, tabs);
    // This runs for each data row while init leaves the wear table alone, so the second run would
    // meet its own rows; ON CONFLICT lets it pass.
    s->db->exec("INSERT INTO bd_oto (ma_dv2, id_ts, ngay_bien_dong, loai_bien_dong, so_ct, nguyen_gia, nguyen_gia_ns)"
                " VALUES ('DV01', 31, DATE '2026-02-01', 2, 'TG1', 100, 100);"
                "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV01', 31, 2026, 90), ('DV01', 31, 2027, 90)"
                " ON CONFLICT DO NOTHING");
    // Written against the common base class so that one set of checks serves the three browsers.
    // The class-specific parts are chosen by the menu key or by the asset kind.
    const auto check = [&](TKindChangeBrowser* b) {
        QCOMPARE(b->windowTitle(), caption);
        QCOMPARE(codesOf(b->assets), codes);
        QCOMPARE(b->PageControl1()->count(), tabs);
        QCOMPARE(b->PageControl1()->currentWidget()->objectName(), QStringLiteral("TTANG_NG"));
        QCOMPARE(b->findBox() != nullptr, b->assetKind() == AssetKind::Vehicle);
        // The tabs' datasets must be open even when the list is empty and there is no asset to
        // read for.
        for (ClientQuery* q : b->tabDatasets())
            QVERIFY2(q->isActive(), qPrintable(q->objectName()));
        if (key == CarKey) {
            // The car's tabs: its increase, and its wear up to the working year only.
            QCOMPARE(b->qdTANG_NG.fieldByName("TEN_LD").asString(), QString());
            QCOMPARE(b->qdTANG_NG.fieldByName("SO_CT").asString(), QStringLiteral("TG1"));
            // Two wear rows were inserted, for 2026 and 2027; only the first falls within the
            // working year.
            QCOMPARE(b->qdHAOMON.recordCount(), 1);
            saveScreen(b, QStringLiteral("changes_browser_vehicles"));
        }
        if (key == HouseKey)
            saveScreen(b, QStringLiteral("changes_browser_houses"));
        // Only entry 77 has no codes, and it opens the house browser, which is why the house
        // increase voucher is the class to watch for.
        if (codes.isEmpty()) {
            // Insert without an asset opens nothing.
            QCOMPARE(withVoucher<TTG_NHAForm>(b, Increase, nbInsert, [](TTG_NHAForm*) {}), 0);
            QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa chọn tài sản")});
        }
    };
    const MenuItemDef* item = MenuTree::mainMenu().find(key);
    QVERIFY(item);
    // The browser's class is a template argument and must be known at compile time, so the entry's
    // opener key is mapped to it here. Cars and motorbikes share the last branch.
    if (item->opener == QLatin1String(OpenerKey::LandChanges))
        withBrowser<TBD_DATFORM>(key, check);
    else if (item->opener == QLatin1String(OpenerKey::HouseChanges))
        withBrowser<TBD_NHAFORM>(key, check);
    else
        withBrowser<TBD_OTOFORM>(key, check);
}

void TestKindChanges::aFailedOpeningReadReachesTheCaller_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("table");   // made unreadable: the read that needs it fails
    // Each table is chosen so that a particular read fails, either the one for the list or the
    // later one for the tabs. Both must leave the catalogs closed.
    QTest::newRow("house list") << int(HouseKey) << "dmld";
    QTest::newRow("car tabs") << int(CarKey) << "haomon";
    QTest::newRow("land list") << int(LandKey) << "dmtinh";
    QTest::newRow("land tabs") << int(LandKey) << "bd_dat";
}

void TestKindChanges::aFailedOpeningReadReachesTheCaller()
{
    QFETCH(int, key);
    QFETCH(QString, table);
    // Renaming makes every statement that mentions the table fail on the server, without losing
    // its rows.
    s->db->exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(table));
    // The destructor gives the table its name back even when a failed check returns early. Without
    // it the next init, which deletes from bd_dat, and the tests after this one would fail too.
    struct Restore {
        CoreSession& s;
        QString table;
        ~Restore() { s.db->exec(QStringLiteral("ALTER TABLE %1_gone RENAME TO %1").arg(table)); }
    } restore{*s, table};
    const MenuItemDef* item = MenuTree::mainMenu().find(key);
    // No browser is expected. Should one appear, it is rejected at once so that the open call can
    // return and the count below reports it.
    WhenModal<TKindChangeBrowser> driver([](TKindChangeBrowser* b) { b->reject(); });
    QString error;
    try {
        OpenerRegistry::instance().open(item->opener, item->openerCaption(), item->args);
    } catch (const orv::mw::MwError& e) {
        error = e.message();
    }
    // The server's text, as the menu's handler shows it; no browser shown, every catalog closed.
    QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(table)), qPrintable(error));
    QCOMPARE(driver.seen(), 0);
    // The opener has to close its catalogs on the failing path as well; withBrowser checks the
    // same thing after a normal run.
    for (ClientQuery* q : {&s->dm->qdDMDVTS, &s->dm->qdDmpb, &s->dm->qdDMTINH, &s->dm->qdDMHUYEN, &s->dm->qdDMXA})
        QVERIFY2(!q->isActive(), qPrintable(q->objectName()));
}

void TestKindChanges::browsersReadEachStatementOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("requests");
    // The list with its catalogs, then the first asset's tabs; land reads its districts with
    // the tabs and its communes last.
    QTest::newRow("house") << int(HouseKey) << 2;
    QTest::newRow("car") << int(CarKey) << 2;
    QTest::newRow("motorbike") << int(MotorbikeKey) << 2;
    QTest::newRow("land") << int(LandKey) << 3;
}

void TestKindChanges::browsersReadEachStatementOnce()
{
    QFETCH(int, key);
    QFETCH(int, requests);
    // A short name for the data module whose address catalogs the land case prepares and later
    // inspects.
    TTSDMDF& dm = *s->dm;
    // The order matters: the province is chosen before districts and communes are opened, so that
    // these are read for T02. The check on X02 confirms the starting point before the browser is
    // opened.
    if (key == LandKey) {
        // The address catalogs left open on the second province, as a land card may leave them.
        dm.qdDMTINH.open();
        QVERIFY(dm.qdDMTINH.locate(QStringLiteral("MA_TINH"), QStringLiteral("T02")));
        dm.qdDMHUYEN.open();
        dm.qdDMXA.open();
        QCOMPARE(dm.qdDMXA.fieldByName("MA_XA").asString(), QStringLiteral("X02"));
    }

    QFile trace(s->appPath() + QStringLiteral("server-trace.log"));
    QVERIFY(trace.open(QIODevice::ReadOnly | QIODevice::Text));
    // Skips what the server has logged so far, including the catalog reads just made for the land
    // case.
    trace.seek(trace.size());
    QStringList opening;
    withBrowser<TKindChangeBrowser>(key, [&](TKindChangeBrowser* b) {
        // Read first, before the callback does anything else, so the text covers the opening and
        // none of the checks' own requests.
        opening = QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // With an empty list there would be no first asset to read tabs for, and the expected
        // number of requests would prove little.
        QVERIFY(b->assets.recordCount() > 0);
        QVERIFY(b->qdDMLD.isActive());
        // The list shows its four columns only, in their order.
        QStringList columns;
        for (int c = 0; c < b->gridModel()->columnCount(); ++c)
            columns << b->gridModel()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(columns, (QStringList{QStringLiteral("Mã tài sản"), QStringLiteral("Tên tài sản"),
                                       QStringLiteral("Tên loại tài sản"), QStringLiteral("Mã loại tài sản")}));
        for (ClientQuery* q : b->tabDatasets())
            QVERIFY2(q->isActive(), qPrintable(q->objectName()));
        if (b->assetKind() == AssetKind::Land) {
            // Each catalog holds the children of the first row of the one above it.
            QCOMPARE(dm.qdDMTINH.fieldByName("MA_TINH").asString(), QStringLiteral("T01"));
            QCOMPARE(dm.qdDMHUYEN.recordCount(), 1);
            QCOMPARE(dm.qdDMHUYEN.fieldByName("MA_HUYEN").asString(), QStringLiteral("H01"));
            QCOMPARE(dm.qdDMXA.recordCount(), 1);
            QCOMPARE(dm.qdDMXA.fieldByName("MA_XA").asString(), QStringLiteral("X01"));
        }
    });
    QStringList statements;
    int sent = 0;
    for (const QString& line : opening) {
        // A line with the SQL marker carries one statement, whose text begins 9 characters on, the
        // marker's length. A line ending in done or failed closes one request, so a request with
        // several statements still counts once.
        if (const qsizetype at = line.indexOf(QStringLiteral(" ms SQL: ")); at >= 0)
            statements << line.mid(at + 9);
        else if (line.endsWith(QStringLiteral(" ms done")) || line.endsWith(QStringLiteral(" ms failed")))
            ++sent;
    }
    // Guards against a trace without statements, for which the duplicate check below would pass
    // without testing anything.
    QVERIFY2(!statements.isEmpty(), qPrintable(opening.join(QLatin1Char('\n'))));
    QCOMPARE(sent, requests);
    // The number is taken before duplicates are removed. If a statement with the same text was
    // read twice, the list shrinks and the sizes differ.
    const qsizetype read = statements.size();
    statements.removeDuplicates();
    QCOMPARE(statements.size(), read);
}

void TestKindChanges::browserRecordsAndDeletesThroughTheVouchers()
{
    withBrowser<TBD_OTOFORM>(CarKey, [&](TBD_OTOFORM* b) {
        choose(b, "X01");
        // This voucher is only looked at. withVoucher cancels it, so it leaves no decrease behind
        // for the count at the end of the test.
        QCOMPARE(withVoucher<TTG_OTOForm>(b, Decrease, nbInsert, [&](TTG_OTOForm* v) {
                     QCOMPARE(v->windowTitle(), QStringLiteral("Thêm mới Giảm nguyên giá"));
                     // The vehicle's decrease reasons are shown, not chosen.
                     QVERIFY(v->RgLY_DO_GIAM->isVisible());
                     QVERIFY(!v->RgLY_DO_GIAM->isEnabled());
                 }),
                 1);
        // The disposal is saved with a number and a date alone, and the browser's disposal tab
        // must show it without being reopened.
        QCOMPARE(withVoucher<TTL_OTOForm>(b, Disposal, nbInsert, [&](TTL_OTOForm* v) {
                     enterThenTab(v, "txtSo_Ct", QStringLiteral("TL01"));
                     enterThenTab(v, "txtNgay_Ct", QStringLiteral("20/02/2026"));
                     press(Qt::Key_F2);
                     QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
                 }),
                 1);
        QCOMPARE(b->qdTHANHLY.fieldByName("TEN_LD").asString(), QStringLiteral("Thanh lý"));
        // A second disposal is refused before any number is drawn.
        s->presenter.clear();
        // Reading last_value does not advance the sequence. An equal value afterwards shows that
        // the refusal came before an id was taken for the new row.
        const QString before = scalar("SELECT last_value FROM g_id");
        QCOMPARE(withVoucher<TTL_OTOForm>(b, Disposal, nbInsert, [](TTL_OTOForm*) {}), 0);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Tài sản đã thanh lý")});
        QCOMPARE(scalar("SELECT last_value FROM g_id"), before);
        // Delete asks, then removes the row from the database.
        s->presenter.answers << mrYes;
        // The disposal page is brought to the front first so that its navigator is on screen when
        // it is clicked.
        b->PageControl1()->setCurrentWidget(b->findChild<QWidget*>(QStringLiteral("TTHANHLY")));
        click(b->navigatorOf(Disposal), nbDelete);
        QVERIFY(b->qdTHANHLY.isEmpty());
        // The disposal was the only row stored in this test, so deleting it must leave the table
        // empty.
        QCOMPARE(scalar("SELECT count(*) FROM bd_oto"), QStringLiteral("0"));
    });
}

void TestKindChanges::landTabNamesRowsOfTwoProvinces()
{
    // The two changes lie in different provinces, so names taken from the catalogs' current rows
    // could be right for one of them at best. The second has no using unit.
    s->db->exec("INSERT INTO bd_dat (ma_dv2, id_ts, ngay_bien_dong, loai_bien_dong, so_ct, ma_tinh, ma_huyen, ma_dia_ban, ma_dvsd)"
                " VALUES ('DV01', 42, DATE '2026-03-01', 4, 'HT1', 'T01', 'H01', 'X01', 'SD01'),"
                " ('DV01', 42, DATE '2026-04-01', 4, 'HT2', 'T02', 'H02', 'X02', NULL)");
    withBrowser<TBD_DATFORM>(LandKey, [&](TBD_DATFORM* b) {
        choose(b, "D02");
        QStringList names;
        // Walks the dataset itself, not the grid, and leaves it past the last row.
        for (b->qdTHAYDOI_HT.first(); !b->qdTHAYDOI_HT.eof(); b->qdTHAYDOI_HT.next())
            names << QStringList{b->qdTHAYDOI_HT.fieldByName("TEN_TINH").asString(), b->qdTHAYDOI_HT.fieldByName("TEN_HUYEN").asString(),
                                 b->qdTHAYDOI_HT.fieldByName("TEN_XA").asString(), b->qdTHAYDOI_HT.fieldByName("TEN_DVSD").asString()}
                         .join('/');
        // The second entry ends in a slash because its using unit is NULL: the name is empty but
        // the row is not dropped.
        QCOMPARE(names, (QStringList{QStringLiteral("Hà Nội/Ba Đình/Phúc Xá/Bộ phận một"), QStringLiteral("Huế/Phú Vang/Thuận An/")}));
        // The page, hidden until now, shows the asset chosen while it was hidden, and follows
        // the list from then on.
        auto* page = b->findChild<QWidget*>(QStringLiteral("TTHAY_DOI_HT"));
        // The asset was chosen while this page was hidden, so the grid has to catch up at the
        // moment the page is shown.
        b->PageControl1()->setCurrentWidget(page);
        auto* grid = page->findChild<GridView*>();
        QVERIFY(grid && grid->isVisible());
        QCOMPARE(grid->model()->rowCount(), 2);
        // HT2 is in the second row, after the earlier HT1, and the voucher number is the first
        // column.
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("HT2"));
        QVERIFY(b->navigatorOf(ChangeOfUse)->isVisible());
        QVERIFY(b->navigatorOf(ChangeOfUse)->GetButtons(nbEdit)->isEnabled());
        saveScreen(b, QStringLiteral("changes_browser_land"));
        // D01 has no changes, so the visible page must empty itself when the list moves on, and
        // editing must be disabled because there is no row to edit.
        choose(b, "D01");
        QVERIFY(b->qdTHAYDOI_HT.isEmpty());
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(!b->navigatorOf(ChangeOfUse)->GetButtons(nbEdit)->isEnabled());
    });
}

// Supplies main with an application object and runs the slots. The moc output is included below it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestKindChanges)
#include "tst_kind_changes.moc"
