// The house card as a user drives it, from its opener, against PostgreSQL through the query
// service: the money block balancing as the cursor leaves its editors, the new-acquisition
// cost rule, the depreciation panel, the floor-area split, numbering, and the search-result
// mode that edits one house and closes after saving it.
#include "register/FundingSplitPanel.h"
#include "register/RegisterOpeners.h"
#include "register/TS_NHA.h"

#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/widgets/DbCheckBox.h"

#include "tests/support/PgSession.h"
#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/support/Screens.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

const char* HouseSeed =
    "INSERT INTO dmdt1 (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'A1', 'Theo dõi A');"
    "INSERT INTO dmdt2 (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'B1', 'Theo dõi B');";

/// Clicks a widget in its middle, as the mouse does.
void clickOn(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

}  // namespace

class TestHouseCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("register_house"),
                                          QString::fromUtf8(RegisterSeed) + QString::fromUtf8(HouseSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        s->dm->M_Nam = 2026;
    }
    void cleanupTestCase() { s.reset(); }
    void init()
    {
        s->presenter.clear();
        s->db->exec("DELETE FROM ts_nha");
    }

    void newHouseIsBalancedNumberedAndStored();
    void floorAreaSplitIsCheckedExactly();
    void savingFromInsideAMoneyEditorDoesNotRebalance();
    void depreciationPanelOpensOnlyWhenTickedAndFollowsTheRow();
    void searchResultEditsTheHouseAndCloses();
    void openingBalanceTakesItsShowStepOff();

private:
    void withCard(int mode, const std::function<void(TTS_NHAForm*)>& act)
    {
        WhenModal<TTS_NHAForm> driver([&](TTS_NHAForm* card) {
            act(card);
            if (card->isVisible()) {
                card->qdTS_NHA.cancel();
                card->done(0);
            }
        });
        RegisterOpeners::OpenNhaCard(QStringLiteral("Nhập tăng mới nhà - Tài sản đặc biệt"), mode, 1);
        QCOMPARE(driver.seen(), 1);
    }
    /// The fields every saved house needs (after Insert); mode 1 fills the voucher too.
    void fillHouse(TTS_NHAForm* card, int mode)
    {
        if (mode == 1) {
            enter(card, "txtSo_Ct", QStringLiteral("CT01"));
            enter(card, "txtNgay_Ct", QStringLiteral("15/03/2026"));
        }
        enter(card, "txtMa_LTS", QStringLiteral("20101"));
        typeInto(edit(card, "txtTen_Ts"), QStringLiteral("Nhà làm việc"));
        enter(card, "txtMa_Pb", QStringLiteral("PB01"));
        enter(card, "txtMA_LL", QStringLiteral("101"));
    }
    QString field(TTS_NHAForm* card, const char* name) const
    {
        return card->qdTS_NHA.fieldByName(QString::fromLatin1(name)).asString();
    }
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }
    std::unique_ptr<CoreSession> s;
};

void TestHouseCard::newHouseIsBalancedNumberedAndStored()
{
    withCard(1, [&](TTS_NHAForm* card) {
        press(Qt::Key_F4);
        QCOMPARE(field(card, "MA_LY_DO"), QStringLiteral("006"));
        fillHouse(card, 1);
        // The voucher date became the in-use date: a house put into use this year.
        QCOMPARE(card->qdTS_NHA.fieldByName("THOI_GIAN_SU_DUNG").asDate(), QDate(2026, 3, 15));
        enter(card, "txtNguyen_Gia", QStringLiteral("900"));
        // Leaving the cost of a new acquisition of this year: residual = cost, all central budget.
        QCOMPARE(field(card, "GIA_TRI_CON_LAI"), QStringLiteral("900"));
        QCOMPARE(field(card, "GIA_TRI_CON_LAI_NS"), QStringLiteral("900"));
        enter(card, "txtnguyen_gia_nsdp", QStringLiteral("300"));
        enter(card, "txtNguyen_gia_vien_tro", QStringLiteral("200"));
        QCOMPARE(edit(card, "txtNGUYEN_GIA_NS")->text(), QStringLiteral("400"));
        QVERIFY(!edit(card, "txtNGUYEN_GIA_NS")->isEnabled());
        // The residual split follows the cost's sources only as the user types them.
        enter(card, "txtGIA_TRI_CON_LAI", QStringLiteral("1.000"));   // above the cost: lowered to it
        QCOMPARE(field(card, "GIA_TRI_CON_LAI"), QStringLiteral("900"));
        enter(card, "txtgia_tri_con_lai_nsdp", QStringLiteral("300"));
        enter(card, "txtgia_tri_con_lai_vien_tro", QStringLiteral("200"));
        QCOMPARE(field(card, "GIA_TRI_CON_LAI_NS"), QStringLiteral("400"));
        // The floor area: the office area is what the other six leave of the total.
        enter(card, "txtTHD_SN", QStringLiteral("100"));
        enter(card, "txtKD", QStringLiteral("50"));
        enter(card, "txtKhac", QStringLiteral("20"));
        enter(card, "txtTONG_DIEN_TICH_SAN", QStringLiteral("500"));
        QCOMPARE(field(card, "LAM_TRU_SO_LV"), QStringLiteral("330"));
        saveScreen(card, QStringLiteral("register_house_card"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        QCOMPARE(QApplication::focusWidget(), card->DBZKNavigator1()->GetButtons(nbInsert));
    });
    QCOMPARE(scalar("SELECT ma_ts0 || ' ' || ma_tai_san || ' ' || ma_ly_do || ' ' || round(nguyen_gia_ns) || ' ' || "
                    "round(gia_tri_con_lai) || ' ' || round(gia_tri_con_lai_ns) || ' ' || round(lam_tru_so_lv) || ' ' || "
                    "thoi_gian_su_dung || ' ' || tinh_khau_hao || ' ' || phuong_phap_khau_hao || ' ' || "
                    "(id_pb IS NOT NULL) FROM ts_nha"),
             QStringLiteral("1 1200000001 006 400 900 400 330 2026-03-15 0 1 true"));
}

void TestHouseCard::floorAreaSplitIsCheckedExactly()
{
    withCard(2, [&](TTS_NHAForm* card) {
        QVERIFY(!card->opNgay->isVisible());
        press(Qt::Key_F4);
        QCOMPARE(field(card, "MA_LY_DO"), QStringLiteral("001"));
        fillHouse(card, 2);
        enter(card, "txtTHD_SN", QStringLiteral("100"));
        enter(card, "txtKD", QStringLiteral("50"));
        enter(card, "txtKhac", QStringLiteral("20"));
        enter(card, "txtTONG_DIEN_TICH_SAN", QStringLiteral("500,25"));
        QCOMPARE(field(card, "LAM_TRU_SO_LV"), QStringLiteral("330,25"));
        // Changing a use afterwards computes nothing; the save refuses on "Khác".
        enter(card, "txtKD", QStringLiteral("50,01"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Tổng diện tích hiện trạng sử dụng khác với tổng diện tích sản")});
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtKhac"));
        QCOMPARE(field(card, "MA_TAI_SAN"), QStringLiteral("1200000001"));   // the number stays in the row
        // A total below the other uses makes the office area negative: refused on its box.
        s->presenter.clear();
        enter(card, "txtKD", QStringLiteral("50"));
        enter(card, "txtTONG_DIEN_TICH_SAN", QStringLiteral("100"));
        QCOMPARE(field(card, "LAM_TRU_SO_LV"), QStringLiteral("-70"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Diện tích hiện trạng sử dụng không được nhỏ hơn 0")});
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtTRu_SO_NN"));
        QCOMPARE(scalar("SELECT count(*) FROM ts_nha"), QStringLiteral("0"));
        // Uses that add up to the total, the office typed by hand, save as they stand.
        s->presenter.clear();
        enter(card, "txtTRu_SO_NN", QStringLiteral("0"));
        enter(card, "txtTHD_SN", QStringLiteral("30"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
    });
    QCOMPARE(scalar("SELECT loai_sl || ' ' || ma_ly_do || ' ' || round(tong_dien_tich_san) || ' ' || "
                    "round(lam_tru_so_lv) || ' ' || round(hd_sn) FROM ts_nha"),
             QStringLiteral("2 001 100 0 30"));
}

void TestHouseCard::savingFromInsideAMoneyEditorDoesNotRebalance()
{
    withCard(2, [&](TTS_NHAForm* card) {
        press(Qt::Key_F4);
        fillHouse(card, 2);
        enter(card, "txtNguyen_Gia", QStringLiteral("900"));
        typeInto(edit(card, "txtnguyen_gia_nsdp"), QStringLiteral("300"));
        press(Qt::Key_F2);   // still in the editor: the central budget is still 900
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Tổng các nguyên giá chia ra khác nguyên giá")});
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtNguyen_Gia"));
        // Leaving the editor (the check sent the cursor away) balanced the split.
        QCOMPARE(field(card, "NGUYEN_GIA_NS"), QStringLiteral("600"));
        s->presenter.clear();
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
    });
    QCOMPARE(scalar("SELECT round(nguyen_gia_ns) || ' ' || round(nguyen_gia_nsdp) FROM ts_nha"), QStringLiteral("600 300"));
}

void TestHouseCard::depreciationPanelOpensOnlyWhenTickedAndFollowsTheRow()
{
    withCard(2, [&](TTS_NHAForm* card) {
        FundingSplitPanel* money = card->moneyPanel();
        QGroupBox* panel = money->pnlTTKH();
        press(Qt::Key_F4);
        fillHouse(card, 2);
        enter(card, "txtNguyen_Gia", QStringLiteral("1.000"));
        enter(card, "txtnguyen_gia_bhyt", QStringLiteral("100"));
        // Not ticked: the drop-down field opens nothing.
        clickOn(money->cxPopupEdit1());
        QVERIFY(!panel->isVisible());
        clickOn(money->chkTINH_KHAU_HAO());
        QCOMPARE(field(card, "TINH_KHAU_HAO"), QStringLiteral("1"));
        QVERIFY(panel->isVisible());
        // Sources without cost are locked; the rate fills the depreciable cost of a new row.
        QVERIFY(!edit(card, "txtkh_nguyen_gia_plp")->isEnabled());
        QVERIFY(edit(card, "txtkh_nguyen_gia_bhyt")->isEnabled());
        enter(card, "txtTY_LE_PB_KHAU_HAO", QStringLiteral("50"));
        QCOMPARE(field(card, "KH_NGUYEN_GIA"), QStringLiteral("500"));
        QCOMPARE(field(card, "KH_NGUYEN_GIA_NS"), QStringLiteral("450"));
        QCOMPARE(field(card, "KH_NGUYEN_GIA_BHYT"), QStringLiteral("50"));
        saveScreen(card, QStringLiteral("register_house_card_depreciation"));
        clickOn(money->btQuay_RaKh());
        QVERIFY(!panel->isVisible());
        // A cost given to a locked source unlocks it at the next opening.
        enter(card, "txtNguyen_gia_plp", QStringLiteral("100"));
        clickOn(money->cxPopupEdit1());
        QVERIFY(edit(card, "txtkh_nguyen_gia_plp")->isEnabled());
        clickOn(money->btQuay_RaKh());
        // A negative depreciable BHYT residual: the save opens the panel on that editor.
        card->qdTS_NHA.fieldByName("KH_GIA_TRI_CON_LAI_BHYT").setAsInteger(-10);
        card->qdTS_NHA.fieldByName("KH_GIA_TRI_CON_LAI_KHAC").setAsInteger(10);
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Giá trị còn lại khấu hao không được nhỏ hơn 0")});
        QVERIFY(panel->isVisible());
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtkh_gia_tri_con_lai_bhyt"));
        QVERIFY(!card->FocusControl);
        // Unticked, the depreciable amounts are not looked at.
        s->presenter.clear();
        clickOn(money->btQuay_RaKh());
        clickOn(money->chkTINH_KHAU_HAO());
        QVERIFY(!panel->isVisible());
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
    });
    QCOMPARE(scalar("SELECT tinh_khau_hao || ' ' || round(ty_le_pb_khau_hao) || ' ' || round(kh_nguyen_gia) || ' ' || "
                    "round(kh_gia_tri_con_lai_bhyt) FROM ts_nha"),
             QStringLiteral("0 50 500 -10"));
}

void TestHouseCard::searchResultEditsTheHouseAndCloses()
{
    s->db->exec("INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ma_tai_san, ma_ts0, ten_tai_san,"
                " ma_pb, ma_ll, nguyen_gia, nguyen_gia_ns) VALUES"
                " (71, 'DV01', 1, 2, '20101', '1200000005', 5, 'Nhà kho', 'PB01', '101', 100, 100),"
                " (72, 'DV01', 1, 2, '20102', '1200000006', 6, 'Nhà khác', 'PB01', '101', 0, 0)");
    TTS_NHAForm card;
    card.openSearchResult(71, 1);
    QCOMPARE(card.qdTS_NHA.recordCount(), 1);
    QCOMPARE(card.lLoai_Nhap, qint16(2));
    const TButtonSet shown = card.DBZKNavigator1()->VisibleButtons();
    QVERIFY(shown.contains(nbPost) && shown.contains(nbClose));
    QVERIFY(!shown.contains(nbInsert) && !shown.contains(nbList) && !shown.contains(nbNext));
    bool editing = false;
    WhenModal<TTS_NHAForm> driver([&](TTS_NHAForm* c) {
        QTRY_VERIFY(c->qdTS_NHA.isEditing());   // Edit by itself, once shown
        editing = true;
        QCOMPARE(QApplication::focusWidget(), edit(c, "txtMa_LTS"));
        typeInto(edit(c, "txtTen_Ts"), QStringLiteral("Nhà kho số 2"));
        press(Qt::Key_F2);
    });
    QCOMPARE(card.exec(), int(QDialog::Accepted));   // closed by the save
    QVERIFY(editing);
    QCOMPARE(s->shown(), QStringList());
    QCOMPARE(scalar("SELECT string_agg(ten_tai_san, ', ' ORDER BY id) FROM ts_nha"),
             QStringLiteral("Nhà kho số 2, Nhà khác"));
}

void TestHouseCard::openingBalanceTakesItsShowStepOff()
{
    // Showing hides the voucher and reason groups and takes 55 px off, down to what the rows
    // left need: the groups just hidden no longer hold the window up.
    withCard(2, [&](TTS_NHAForm* card) {
        QVERIFY(!card->RgLY_DO_TANG->isVisible());
        const int spare = card->height() - card->minimumSizeHint().height();
        QVERIFY2(spare >= 0 && spare < 55, qPrintable(QStringLiteral("%1 px to spare").arg(spare)));
    });
}

QTEST_MAIN(TestHouseCard)
#include "tst_house_card.moc"
