// The vehicle card as a user drives it, from its opener, against PostgreSQL through the
// query service: cars and motorbikes, the user-title rule, brand and country, New line
// (F7) after a saved row and on a row that fails its checks, and the money checks.
#include "register/FundingSplitPanel.h"
#include "register/RegisterOpeners.h"
#include "register/TS_OTO.h"

#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/widgets/DbCheckBox.h"

#include "tests/support/PgSession.h"
#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/support/Screens.h"

#include <QGroupBox>
#include <QTest>

using namespace testsupport;

// Opens the real card in its modal loop, works it with keystrokes, then compares three things: the
// card's current dataset row, the messages the presenter has collected, and the row that reached
// ts_oto. A test hands its steps as a lambda to withCard, which opens the card, runs them and
// closes it again. One logged-on session serves the whole class, so init clears messages and table
// before a test or data row starts. The checks of the full saved row wait until withCard has
// returned.
class TestVehicleCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("register_vehicle"), QString::fromUtf8(RegisterSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        // The working year is fixed because expected values depend on it: the estimated residual
        // of 70 counts from 2023 to 2026, and the refusal of a 2027 date names 2026 in its
        // message.
        s->dm->M_Nam = 2026;
    }
    void cleanupTestCase() { s.reset(); }
    void init()
    {
        // Messages pile up until cleared, and the tests compare the whole list, so a message left
        // by an earlier test would fail the next one.
        s->presenter.clear();
        // The queries on ts_oto have no WHERE clause and expect a single saved row, so rows of
        // earlier tests must go first.
        s->db->exec("DELETE FROM ts_oto");
    }

    void carServingATitleIsSavedThenNewLineRepeatsTheVoucher();
    void userTitleRule_data();
    void userTitleRule();
    void motorbikeHasNoSeatsAndItsResidualIsNotLowered();

private:
    // The driver has to exist before the opener is called, because the opener runs the modal loop
    // and the steps can only run inside it. A failed QCOMPARE inside the lambda by default returns
    // from the lambda alone, so the closing code below still runs and the test does not hang on an
    // open card.
    void withCard(int mode, int cls, int car, const std::function<void(TTS_OTOForm*)>& act)
    {
        WhenModal<TTS_OTOForm> driver([&](TTS_OTOForm* card) {
            act(card);
            if (card->isVisible()) {
                // The steps may end in the middle of an unsaved row, as the New line test does.
                // Cancelling the edit first means the card closes with no pending row.
                card->qdTS_OTO.cancel();
                card->done(0);
            }
        });
        RegisterOpeners::OpenOtoCard(QStringLiteral("Nhập tăng mới xe ô tô"), mode, cls, car);
        // If the opener showed no card, the lambda would not run and its checks would be skipped
        // in silence; this count turns that into a failure.
        QCOMPARE(driver.seen(), 1);
    }
    /// Name, brand, country, department and force of a vehicle that passes its checks.
    void fillVehicle(TTS_OTOForm* card)
    {
        typeInto(edit(card, "txtTen_Ts"), QStringLiteral("Xe Camry"));
        enter(card, "txtNHAN_HIEU", QStringLiteral("TOYOTA"));
        // Typed in lower case on purpose: the car test expects the field to hold JP.
        enter(card, "txtNuoc_Sx", QStringLiteral("jp"));
        enter(card, "txtMa_Pb", QStringLiteral("PB01"));
        enter(card, "txtMA_LL", QStringLiteral("101"));
    }
    QString field(TTS_OTOForm* card, const char* name) const
    {
        // Reads the dataset's current row rather than the edit box, so it shows the stored form: a
        // cost typed as 800.000.000 reads 800000000.
        return card->qdTS_OTO.fieldByName(QString::fromLatin1(name)).asString();
    }
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }
    std::unique_ptr<CoreSession> s;
};

void TestVehicleCard::carServingATitleIsSavedThenNewLineRepeatsTheVoucher()
{
    withCard(1, 3, 1, [&](TTS_OTOForm* card) {
        QLineEdit* title = edit(card, "txtCHUC_DANH_ID");
        QVERIFY(!card->DBZKNavigator1()->GetButtons(nbNewItem)->isEnabled());   // nothing to repeat yet
        press(Qt::Key_F4);
        // In mode 1 a new row starts at the voucher number; the tests that open mode 2 land on the
        // asset type instead.
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtSo_Ct"));
        // Three defaults run together: reason 009, state of use 1 and car flag 1.
        QCOMPARE(field(card, "MA_LY_DO") + field(card, "HIEN_TRANG_SU_DUNG") + field(card, "O_TO"),
                 QStringLiteral("00911"));
        QVERIFY(!title->isEnabled());
        enter(card, "txtSo_Ct", QStringLiteral("CT07"));
        enter(card, "txtNgay_Ct", QStringLiteral("20/02/2026"));
        typeInto(edit(card, "txtDien_Giai"), QStringLiteral("Mua xe"));
        // Choosing the type is what unlocks the title box and fills in 045; before this step the
        // box is disabled.
        enter(card, "txtMa_LTS", QStringLiteral("3010101"));
        QVERIFY(title->isEnabled());
        QCOMPARE(field(card, "CHUC_DANH_ID"), QStringLiteral("045"));
        fillVehicle(card);
        QCOMPARE(field(card, "NUOC_SX"), QStringLiteral("JP"));
        QCOMPARE(field(card, "TEN_NHAN_XE"), QStringLiteral("Toyota"));
        enter(card, "txtNguyen_Gia", QStringLiteral("800.000.000"));
        // No residual was typed: the field follows the cost just entered.
        QCOMPARE(field(card, "GIA_TRI_CON_LAI_NS"), QStringLiteral("800000000"));
        // An emptied title is refused at saving (F2 in the box: its exit does not run).
        typeInto(title, QString());
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào chức danh sử dụng xe")});
        // A refused save puts the focus back on the box at fault, so the correction can be typed
        // straight away.
        QCOMPARE(QApplication::focusWidget(), title);
        s->presenter.clear();
        typeInto(title, QStringLiteral("030"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        // New line: the same voucher and department, the reason of a purchase, the type next.
        QVERIFY(card->DBZKNavigator1()->GetButtons(nbNewItem)->isEnabled());
        press(Qt::Key_F7);
        // F7 has to leave the card on a fresh row in new mode; the next checks tell which values
        // it took over and which start empty.
        QVERIFY(card->lIsNew);
        QCOMPARE(field(card, "SO_CT") + " " + field(card, "DIEN_GIAI") + " " + field(card, "MA_PB") + " " +
                     field(card, "MA_LY_DO") + " " + field(card, "HIEN_TRANG_SU_DUNG"),
                 QStringLiteral("CT07 Mua xe PB01 009 1"));
        QCOMPARE(card->qdTS_OTO.fieldByName("NGAY_CT").asDate(), QDate(2026, 2, 20));
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtMa_LTS"));
        // The asset number is not copied with the voucher, since it belongs to the saved row.
        QVERIFY(field(card, "MA_TAI_SAN").isEmpty());
        // A new line on a row that fails its checks stays on that row.
        const int rows = card->qdTS_OTO.recordCount();
        press(Qt::Key_F7);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào loại tài sản")});
        // The two counts differ in what they guard: this one shows that the dataset gained no
        // further line, the next that the table still holds just the saved car.
        QCOMPARE(card->qdTS_OTO.recordCount(), rows);
        QCOMPARE(scalar("SELECT count(*) FROM ts_oto"), QStringLiteral("1"));
        // The card as it stands, the depreciation panel dropped down.
        card->moneyPanel()->chkTINH_KHAU_HAO()->click();
        QVERIFY(card->moneyPanel()->pnlTTKH()->isVisible());
        saveScreen(card, QStringLiteral("register_vehicle_card"));
    });
    // In SQL a NULL operand makes the whole concatenation NULL, so one unfilled column fails the
    // comparison. The title is the typed 030, not the proposed 045, and the date of use, which the
    // test does not enter, equals the voucher date.
    QCOMPARE(scalar("SELECT ma_ts0 || ' ' || ma_tai_san || ' ' || so_ct || ' ' || chuc_danh_id || ' ' || o_to || ' ' || "
                    "hien_trang_su_dung || ' ' || nuoc_sx || ' ' || nhan_hieu || ' ' || ma_ly_do || ' ' || "
                    "round(gia_tri_con_lai) || ' ' || thoi_gian_su_dung FROM ts_oto"),
             QStringLiteral("1 3300000001 CT07 030 1 1 JP TOYOTA 009 800000000 2026-02-20"));
}

void TestVehicleCard::userTitleRule_data()
{
    QTest::addColumn<int>("cls");
    QTest::addColumn<QStringList>("types");   // typed one after the other
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("title");
    QTest::newRow("class 3, a car of a title") << 3 << QStringList{"3010102"} << true << "045";
    // The second type takes back what the first one gave: 3010101 enables the box and proposes
    // 045, then 30102 locks and empties it.
    QTest::newRow("class 3, then another type") << 3 << QStringList{"3010101", "30102"} << false << "";
    QTest::newRow("class 1, a car of a title") << 1 << QStringList{"3010101"} << false << "";
}

void TestVehicleCard::userTitleRule()
{
    QFETCH(int, cls);
    QFETCH(QStringList, types);
    QFETCH(bool, enabled);
    QFETCH(QString, title);
    withCard(2, cls, 1, [&](TTS_OTOForm* card) {
        press(Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtMa_LTS"));
        // Each class starts from the opposite of its expected title. Class 3 starts empty, so 045
        // must come from the type; class 1 starts with 010, so an empty result proves that the
        // type cleared it.
        card->qdTS_OTO.fieldByName("CHUC_DANH_ID").setAsString(cls == 3 ? QString() : QStringLiteral("010"));
        for (const QString& type : types)
            enter(card, "txtMa_LTS", type);
        QCOMPARE(edit(card, "txtCHUC_DANH_ID")->isEnabled(), enabled);
        QCOMPARE(field(card, "CHUC_DANH_ID"), title);
        // Edit enables the box whatever the type.
        if (!enabled) {
            fillVehicle(card);
            press(Qt::Key_F2);
            // With the box locked, an empty title does not block the save, unlike in the car test.
            QCOMPARE(s->shown(), QStringList());
            press(Qt::Key_F3);
            QVERIFY(edit(card, "txtCHUC_DANH_ID")->isEnabled());
        }
    });
}

void TestVehicleCard::motorbikeHasNoSeatsAndItsResidualIsNotLowered()
{
    withCard(2, 1, 0, [&](TTS_OTOForm* card) {
        QVERIFY(!edit(card, "txtSO_CHO_NGOI")->isVisible());
        QVERIFY(!card->DBZKNavigator1()->VisibleButtons().contains(nbNewItem));
        // Opened for motorbikes, the type list is cut down to the single code 40101.
        QCOMPARE(card->qdDMLTS.recordCount(), 1);
        QCOMPARE(card->qdDMLTS.fieldByName("MA_HIEU").asString(), QStringLiteral("40101"));
        press(Qt::Key_F4);
        QCOMPARE(field(card, "O_TO") + " " + field(card, "MA_LY_DO"), QStringLiteral("0 001"));
        enter(card, "txtMa_LTS", QStringLiteral("40101"));
        fillVehicle(card);
        enter(card, "txtNguyen_Gia", QStringLiteral("100"));
        enter(card, "txtGIA_TRI_CON_LAI", QStringLiteral("150"));
        // A residual of 150 over a cost of 100 is kept as typed when the box is left; the refusal
        // comes at saving.
        QCOMPARE(field(card, "GIA_TRI_CON_LAI"), QStringLiteral("150"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Giá trị còn lại lớn hơn nguyên giá")});
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtGIA_TRI_CON_LAI"));
        s->presenter.clear();
        // Put into use three years ago at 10 % a year: the emptied residual is estimated.
        enter(card, "txtGIA_TRI_CON_LAI", QStringLiteral("0"));
        enter(card, "txtTHOI_GIAN_SU_DUNG", QStringLiteral("01/06/2023"));
        // 100 less three years at 10 each gives 70.
        QCOMPARE(field(card, "GIA_TRI_CON_LAI"), QStringLiteral("70"));
        enter(card, "txtTHOI_GIAN_SU_DUNG", QStringLiteral("01/06/2027"));
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Năm đưa vào sử dụng không được lớn hơn năm 2026")});
        s->presenter.clear();
        // Typed without leaving the box, so the save has to take the date from the box itself.
        typeInto(edit(card, "txtTHOI_GIAN_SU_DUNG"), QStringLiteral("01/06/2023"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
    });
    // Both residual columns end at the estimated 70. The asset number starts with 1 here and with
    // 3 in the class 3 test.
    QCOMPARE(scalar("SELECT ma_tai_san || ' ' || o_to || ' ' || loai_sl || ' ' || round(gia_tri_con_lai) || ' ' || "
                    "round(gia_tri_con_lai_ns) FROM ts_oto"),
             QStringLiteral("1300000001 0 2 70 70"));
}

QTEST_MAIN(TestVehicleCard)
#include "tst_vehicle_card.moc"
