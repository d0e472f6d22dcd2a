// The change vouchers as a user drives them, opened through the opener routine on the change
// datasets, against PostgreSQL through the query service.
#include "changes/ChangeTabQueries.h"
#include "changes/DC.h"
#include "changes/TDHT_KHAC.h"
#include "changes/TG_KHAC.h"
#include "changes/TL.h"
#include "changes/VoucherOpener.h"

#include "framework/catalogs/DMPBEdit.h"
#include "framework/forms/cxPopupEdit.h"
#include "framework/lookup/ZkLookupForm.h"
#include "framework/messages/MsgBox.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/support/Screens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace testsupport;
using ChangeKinds::AssetKind;

namespace {

// Asset 7 is the one every test works on, and its values return in the expectations: the cost
// 50000000 shows as 50.000.000, department PB01 as the old department, and state 3 as the third
// item of the state group. The string is appended to RegisterSeed, so only the first two inserts
// tolerate a row that is already there; a duplicate in the others fails the setup.
const char* const AssetSeed =
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, chitiet, loai_ts) VALUES (3, '50101', 'Máy vi tính', 'C', 5) ON CONFLICT DO NOTHING;"
    "INSERT INTO dmll (ma_hieu, ten_hieu, chitiet) VALUES ('LL1', 'Lực lượng một', 'C') ON CONFLICT DO NOTHING;"
    "INSERT INTO dmdt1 (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'DT01', 'Theo dõi một');"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0,"
    " nam_sx, thoi_gian_su_dung, ma_pb, ma_dvsd, hien_trang_su_dung, thong_so_kt, tinh_khau_hao, nguyen_gia,"
    " nguyen_gia_ns, gia_tri_con_lai, kh_nguyen_gia, kh_nguyen_gia_ns, kh_gia_tri_con_lai)"
    " VALUES (7, 'DV01', 3, 1, DATE '2026-01-10', '50101', 'Máy chủ', '3400000001', 1, 2025, DATE '2026-01-10', 'PB01',"
    " 'SD01', 3, 'Xeon 16 nhân', 1, 50000000, 50000000, 40000000, 50000000, 50000000, 40000000);";

/// Types into a box and leaves it with Tab, as the vouchers' exit checks expect.
}  // namespace

// All tests share one session and one database, and init() brings asset 7 back to having no
// changes before each of them. A test opens a voucher through withNew() or the opener itself,
// drives it while it is shown, and then compares the messages collected by the presenter and the
// rows stored in bd_khac.
class TestVouchers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("changes_vouchers"),
                                          QString::fromUtf8(RegisterSeed) + QString::fromUtf8(AssetSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        // The working year fixes the limits in the date tests, whose expected messages name
        // 01/01/2026, 31/03/2027 and 2026 literally. Changing it means changing those texts and
        // the dates typed.
        s->dm->M_Nam = 2026;
        // Both catalogs are filtered by unit, so the parameter has to be set before the query is
        // opened.
        for (ClientQuery* q : {&s->dm->qdDmpb, &s->dm->qdDMDVTS}) {
            q->params().param(QStringLiteral("PMA_DV2")).setAsString(QStringLiteral("DV01"));
            q->open();
        }
        // The join needs the class as well as the code, because a type code is looked up within
        // its phan_loai. Being a left join, it keeps an asset whose type is not in dmlts, with an
        // empty ten_lts.
        assets.setSql(QStringLiteral("SELECT t.*, l.ten_hieu AS ten_lts FROM ts_khac t LEFT JOIN dmlts l"
                                     " ON l.phan_loai = t.phan_loai AND l.ma_hieu = t.ma_loai_tai_san WHERE t.ma_dv2 = :PMA_DV2"));
        // Only the SQL is set and the query attached here; init() binds the unit and opens it
        // before each test.
        s->dm->Attach(assets);
        tabs = std::make_unique<ChangeTabQueries>(AssetKind::Other);
    }
    // The tab queries are released before the session they were opened in, the reverse of the
    // order in initTestCase().
    void cleanupTestCase()
    {
        tabs.reset();
        s.reset();
    }
    // The deletions come first so that the asset query and the tabs load the cleaned state. Of the
    // tracked objects only the seeded DT01 is kept, so DT02 can be added anew. Rows of ts_khac are
    // not restored here: a test that updates the asset has to put it back itself.
    void init()
    {
        s->presenter.clear();
        s->db->exec("DELETE FROM bd_khac; DELETE FROM dmdt1 WHERE ma_hieu <> 'DT01'");
        assets.close();
        assets.params().param(QStringLiteral("PMA_DV2")).setAsString(QStringLiteral("DV01"));
        assets.open();
        tabs->openFor(7);
    }

    void saveWindowOfAnUnvisitedDate_data();
    void saveWindowOfAnUnvisitedDate();
    void dateBoxRefusesAnotherYear();
    void closingWithNoDropsOrRestoresTheRow();
    void disposalNotBeforeTheLastChange();
    void secondDisposalIsRefusedByTheOpener();
    void transferSavedFromTheCodeBoxStoresItsDepartment();
    void transferOldDepartmentFollowsTheDate();
    void valueSplits_data();
    void valueSplits();
    void depreciableAmountsKeepTheirFractions();
    void undepreciatedAssetHasNoDepreciationBox();
    void changeOfUseTakesOverTheStateAndAddsATrackedObject();

private:
    /// Opens a new change of `kind` on asset 7; `act` runs while the voucher is shown.
    template <class Form>
    int withNew(int kind, const std::function<void(Form*)>& act, const VoucherOpener::Prepare& prepare = {})
    {
        // The driver must exist before openNew(), which does not return until the voucher has
        // closed. A failed check inside act returns from act alone, so the code after it still
        // runs: a voucher left open by a refused save or a failed check has its row cancelled and
        // is closed, and the test cannot hang in it.
        WhenModal<Form> driver([&](Form* v) {
            act(v);
            if (v->isVisible()) {
                v->changeRow().cancel();
                v->done(0);
            }
        });
        VoucherOpener::openNew(tabs->of(kind), assets, AssetKind::Other, kind, 3, prepare);
        // The count of vouchers shown lets a caller tell an opened voucher (1) from one the opener
        // refused (0).
        return driver.seen();
    }
    // Writes the date straight into the new row, so the date box is never visited and its exit
    // check never runs; only the check at save can then refuse the date. The date is captured by
    // value because the returned function outlives this call.
    static VoucherOpener::Prepare datedOn(const QDate& d)
    {
        return [d](TVoucherForm& v) { v.changeRow().fieldByName(QStringLiteral("NGAY_BIEN_DONG")).setAsDate(d); };
    }
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }

    std::unique_ptr<CoreSession> s;
    ClientQuery assets{QStringLiteral("qdTS_KHAC")};
    std::unique_ptr<ChangeTabQueries> tabs;
};

// The rows sit on both sides of the upper limit for working year 2026: 15/03/2027 is inside,
// 01/04/2027 is the first day after 31/03/2027, and 05/01/2028 lies well beyond it. An empty
// refusal means that the save must succeed.
void TestVouchers::saveWindowOfAnUnvisitedDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("15/03 of the next year") << QDate(2027, 3, 15) << QString();
    QTest::newRow("01/04 of the next year") << QDate(2027, 4, 1)
                                           << "Ngày chứng từ không hợp lệ\rNgày chứng từ phải từ 01/01/2026 đến ngày 31/03/2027";
    QTest::newRow("a date two years on") << QDate(2028, 1, 5)
                                        << "Ngày chứng từ không hợp lệ\rNgày chứng từ phải từ 01/01/2026 đến ngày 31/03/2027";
}

void TestVouchers::saveWindowOfAnUnvisitedDate()
{
    QFETCH(QDate, today);
    QFETCH(QString, refusal);
    QCOMPARE(withNew<TTL_KHACForm>(5, [&](TTL_KHACForm* v) {
                 QCOMPARE(v->windowTitle(), QStringLiteral("Thêm mới thanh lý, ngượng bán, thu hồi...tài sản"));
                 QCOMPARE(QApplication::focusWidget(), edit(v, "txtSo_Ct"));
                 // A new disposal starts with a reason already chosen, so 033 is stored below
                 // although the test never touches the group.
                 QCOMPARE(v->RgLY_DO_TANG->items().at(v->RgLY_DO_TANG->itemIndex()).value.toString(), QStringLiteral("033"));
                 typeInto(edit(v, "txtSo_Ct"), QStringLiteral("TL01"));
                 press(Qt::Key_F2);   // saved without the cursor ever reaching the date
                 QCOMPARE(v->isVisible(), !refusal.isEmpty());
                 // A refused save leaves the voucher open and takes the cursor to the box at
                 // fault, here the date.
                 if (!refusal.isEmpty())
                     QCOMPARE(QApplication::focusWidget(), edit(v, "txtNgay_Ct"));
             }, datedOn(today)),
             1);
    // The messages are compared as a whole list, so a successful save must show none and a refused
    // one exactly its own text.
    QCOMPARE(s->shown(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(scalar("SELECT count(*) FROM bd_khac WHERE so_ct = 'TL01' AND ma_ly_do = '033'"),
             refusal.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestVouchers::dateBoxRefusesAnotherYear()
{
    withNew<TDC_KHACForm>(7, [&](TDC_KHACForm* v) {
        enterThenTab(v, "txtSo_Ct", QStringLiteral("DC01"));
        // Leaving the box applies a narrower rule than saving: the date has to lie in the working
        // year itself, so the day before 01/01/2026 is refused on Tab.
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("31/12/2025"));
        QCOMPARE(s->shown().value(0), QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ phải trong năm 2026"));
        // The comparison is retried because the focus may come back only after the event loop has
        // run.
        QTRY_COMPARE(QApplication::focusWidget(), edit(v, "txtNgay_Ct"));
        // Leaving the number empty is refused at once.
        typeInto(edit(v, "txtNgay_Ct"), QStringLiteral("10/02/2026"));
        // The date is valid again by now, so leaving its box adds no message and the next one can
        // only come from the empty number.
        edit(v, "txtSo_Ct")->setFocus();
        typeInto(edit(v, "txtSo_Ct"), QString());
        press(Qt::Key_Tab);
        QCOMPARE(s->shown().last(), QStringLiteral("Chưa vào số chứng từ"));
    });
}

void TestVouchers::closingWithNoDropsOrRestoresTheRow()
{
    // The reference is used again after openFor(7) further down, so the tab has to keep the same
    // query object when it is reloaded.
    ClientQuery& disposals = tabs->of(5);
    // The answer is queued before the voucher opens, since Escape asks its question while the
    // voucher is still running.
    s->presenter.answers << mrNo;
    withNew<TTL_KHACForm>(5, [&](TTL_KHACForm* v) {
        typeInto(edit(v, "txtSo_Ct"), QStringLiteral("TL09"));
        press(Qt::Key_Escape);
        QVERIFY(!v->isVisible());
    });
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Có ghi lại không?")});
    // Answering No must remove the new row from the dataset too, not just leave it unsaved, or the
    // tab would show a disposal that does not exist.
    QVERIFY(disposals.isEmpty());
    // An existing row edited and closed with No gets its stored values back.
    s->db->exec("INSERT INTO bd_khac (ma_dv2, id0, id_ts, loai_bien_dong, so_ct, ngay_bien_dong, ma_ly_do)"
                " VALUES ('DV01', 900, 7, 5, 'TL01', DATE '2026-06-01', '033')");
    // The row was inserted behind the dataset's back, so the tabs are reloaded to bring it in for
    // editing.
    tabs->openFor(7);
    s->presenter.clear();
    s->presenter.answers << mrNo;
    // withNew() would append a row, so this test arms its own driver and opens the current row of
    // the tab.
    WhenModal<TTL_KHACForm> driver([&](TTL_KHACForm* v) {
        QCOMPARE(v->windowTitle(), QStringLiteral("Sửa thanh lý, ngượng bán, thu hồi...tài sản"));
        typeInto(edit(v, "txtSo_Ct"), QStringLiteral("TL77"));
        v->RgLY_DO_TANG->button(1)->click();   // "Bị thu hồi"
        // The click reaches the dataset at once, before any save, which is why closing with No has
        // real work to undo.
        QCOMPARE(disposals.fieldByName("MA_LY_DO").asString(), QStringLiteral("037"));
        press(Qt::Key_Escape);
    });
    VoucherOpener::openExisting(disposals, assets, AssetKind::Other);
    QCOMPARE(driver.seen(), 1);
    // Both the typed number and the clicked reason return to the stored values, and no pending
    // change remains that a later save could send.
    QCOMPARE(disposals.fieldByName("SO_CT").asString(), QStringLiteral("TL01"));
    QCOMPARE(disposals.fieldByName("MA_LY_DO").asString(), QStringLiteral("033"));
    QVERIFY(!disposals.hasChanges());
}

void TestVouchers::disposalNotBeforeTheLastChange()
{
    // This earlier change of another kind, dated 01/05/2026, sets the lower limit for the
    // disposal.
    s->db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, hien_trang_su_dung)"
                " VALUES ('DV01', 7, 4, DATE '2026-05-01', 2)");
    withNew<TTL_KHACForm>(5, [&](TTL_KHACForm* v) {
        enterThenTab(v, "txtSo_Ct", QStringLiteral("TL02"));
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("30/04/2026"));
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Ngày chứng từ không được nhỏ hơn ngày 01/05/2026")});
        QTRY_COMPARE(QApplication::focusWidget(), edit(v, "txtNgay_Ct"));
        // The limit is inclusive: 30/04/2026 is refused, while 01/05/2026, the day of the last
        // change, passes and leaves the message count at one.
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("01/05/2026"));
        QCOMPARE(s->shown().size(), 1);
        v->RgLY_DO_TANG->button(4)->click();   // "Tiêu hủy"
        saveScreen(v, QStringLiteral("changes_disposal_other"));
        press(Qt::Key_F2);
        QVERIFY(!v->isVisible());
    });
    // In PostgreSQL a null operand makes the whole concatenation null, so this one comparison also
    // proves that both columns were filled. The fifth button stands for reason 039.
    QCOMPARE(scalar("SELECT ngay_bien_dong || ' ' || ma_ly_do FROM bd_khac WHERE loai_bien_dong = 5"),
             QStringLiteral("2026-05-01 039"));
    QVERIFY(s->presenter.notices.join(' ').contains(QStringLiteral("Đã thực hiện xong")));
}

void TestVouchers::secondDisposalIsRefusedByTheOpener()
{
    s->db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('DV01', 7, 5, DATE '2026-06-01')");
    // The disposal is loaded into its tab before a second one is attempted. The opener then
    // refuses without showing a voucher, so the empty act never runs and the count is 0.
    tabs->openFor(7);
    QCOMPARE(withNew<TTL_KHACForm>(5, [](TTL_KHACForm*) {}), 0);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Tài sản đã giảm")});
    // The refusal must come before a row is appended, so the tab still holds the first disposal
    // alone.
    QCOMPARE(tabs->of(5).recordCount(), 1);
}

void TestVouchers::transferSavedFromTheCodeBoxStoresItsDepartment()
{
    withNew<TDC_KHACForm>(7, [&](TDC_KHACForm* v) {
        QCOMPARE(v->windowTitle(), QStringLiteral("Thêm mới Điều chuyển tài sản"));
        // The old department depends on the date of the change, so it stays empty until a date is
        // entered. With no earlier transfer it is then the asset's own, PB01.
        QVERIFY(edit(v, "txtMa_PbOld")->text().isEmpty());
        enterThenTab(v, "txtSo_Ct", QStringLiteral("DC01"));
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
        QCOMPARE(edit(v, "txtMa_PbOld")->text(), QStringLiteral("PB01"));
        QCOMPARE(edit(v, "txtTen_PbOld")->text(), QStringLiteral("Phòng hành chính"));
        // The code is typed without Tab, so the exit check of this box has not run when F2 is
        // pressed. The save itself has to resolve PB02 to its id and name.
        typeInto(edit(v, "txtMa_Pb"), QStringLiteral("PB02"));
        saveScreen(v, QStringLiteral("changes_transfer_other"));
        press(Qt::Key_F2);   // from inside the code box
        QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
    });
    // The second part compares the stored id with the catalog's and prints as true, so a code
    // saved with a missing or stale id would fail here.
    QCOMPARE(scalar("SELECT b.ma_pb || ' ' || (b.id_pb = p.id) FROM bd_khac b JOIN dmpb p ON p.ma_dv2 = 'DV01'"
                    " AND p.ma_hieu = 'PB02' WHERE b.loai_bien_dong = 7"),
             QStringLiteral("PB02 true"));
    // The name has to be current in the tab's dataset as well, without the tab being reloaded.
    QCOMPARE(tabs->of(7).fieldByName("TEN_PB").asString(), QStringLiteral("Phòng kế toán"));
}

void TestVouchers::transferOldDepartmentFollowsTheDate()
{
    // The id is generated by the database, so it is read rather than written into the test.
    const QString pb02 = scalar("SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB02'");
    s->db->exec(QStringLiteral("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb) VALUES"
                               " ('DV01', 7, 7, DATE '2026-03-01', 'PB02', %1), ('DV01', 7, 5, DATE '2026-06-01', NULL, NULL)")
                    .arg(pb02));
    tabs->openFor(7);
    withNew<TDC_KHACForm>(7, [&](TDC_KHACForm* v) {
        enterThenTab(v, "txtSo_Ct", QStringLiteral("DC02"));
        // Refused on the disposal date, but the old department already shows that date's.
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("01/06/2026"));
        QCOMPARE(s->shown(),
                 QStringList{QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ nhỏ hơn ngày ghi giảm tài sản 01/06/2026")});
        // The department is that of the latest transfer before the date. For 01/06/2026 this is
        // the one of 01/03/2026, giving PB02; for 01/03/2026 itself no earlier transfer exists, so
        // the asset's PB01 shows.
        QCOMPARE(edit(v, "txtMa_PbOld")->text(), QStringLiteral("PB02"));
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("01/03/2026"));
        QCOMPARE(edit(v, "txtMa_PbOld")->text(), QStringLiteral("PB01"));   // strictly before the date
        // An empty code opens the lookup; cancelled, the save names the missing department.
        WhenModal<TZkDbLookupForm> cancel([](TZkDbLookupForm* w) { w->reject(); });
        typeInto(edit(v, "txtMa_Pb"), QString());
        press(Qt::Key_Tab);
        QCOMPARE(cancel.seen(), 1);
        // The lookup was the active window; the voucher is activated again so that the next key
        // goes to it.
        QApplication::setActiveWindow(v);
        press(Qt::Key_F2);
        QCOMPARE(s->shown().last(), QStringLiteral("Chưa vào đơn vị quản lý"));
        // Two refusals are told apart at save: an empty code is reported as missing, and a code
        // not in the catalog is reported with the code itself.
        typeInto(edit(v, "txtMa_Pb"), QStringLiteral("PB99"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown().last(), QStringLiteral("Mã đơn vị quản lý không có trong danh mục PB99"));
    });
}

void TestVouchers::valueSplits_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("vienTro");
    QTest::addColumn<QString>("plp");
    QTest::addColumn<QString>("khac");
    QTest::addColumn<QString>("budget");       // after the split
    QTest::addColumn<QString>("refusal");      // at save; empty: saved
    // 150 is above the total of 100, so the other part is cut to 100 and the budget part becomes
    // 100 - 100 = 0, which may be saved.
    QTest::newRow("other part above the total") << "100" << "" << "" << "150" << "0" << "";
    // Each part of 60 fits into 100 by itself, so neither is cut, but together they leave the
    // budget part at 100 - 120 = -20, and the save is refused.
    QTest::newRow("two parts above the total") << "100" << "60" << "60" << "" << "-20" << "Nguyên giá phải >0";
    QTest::newRow("no total") << "0" << "" << "" << "" << "0" << "Chưa vào nguyên giá";
}

void TestVouchers::valueSplits()
{
    QFETCH(QString, total);
    QFETCH(QString, vienTro);
    QFETCH(QString, plp);
    QFETCH(QString, khac);
    QFETCH(QString, budget);
    QFETCH(QString, refusal);
    withNew<TTG_KHACForm>(2, [&](TTG_KHACForm* v) {
        QCOMPARE(v->windowTitle(), QStringLiteral("Thêm mới Tăng nguyên giá"));
        enterThenTab(v, "txtSo_Ct", QStringLiteral("TG01"));
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
        QCOMPARE(edit(v, "txtOld_NGUYEN_GIA")->text(), QStringLiteral("50.000.000"));
        // The total goes in before its parts, since the parts are limited by it and the budget
        // part is what they leave over.
        enterThenTab(v, "txtNguyen_Gia", total);
        for (const auto& [box, value] : {std::pair{"txtNguyen_gia_vien_tro", vienTro}, std::pair{"txtNguyen_gia_plp", plp},
                                         std::pair{"txtNGUYEN_GIA_KHAC", khac}})
            if (!value.isEmpty())
                enterThenTab(v, box, value);
        QCOMPARE(v->changeRow().fieldByName("NGUYEN_GIA_NS").asCurrency(), *orv::data::Currency::parse(budget));
        // Expecting the total here holds because the one data row that fills this part exceeds it;
        // a row with a smaller part would need its own expected value.
        if (!khac.isEmpty())
            QCOMPARE(v->changeRow().fieldByName("NGUYEN_GIA_KHAC").asCurrency(), *orv::data::Currency::parse(total));
        if (refusal.isEmpty())
            saveScreen(v, QStringLiteral("changes_value_other"));
        press(Qt::Key_F2);
        QCOMPARE(v->isVisible(), !refusal.isEmpty());
    });
    QCOMPARE(s->shown(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(scalar("SELECT count(*) FROM bd_khac"), refusal.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestVouchers::depreciableAmountsKeepTheirFractions()
{
    withNew<TTG_KHACForm>(2, [&](TTG_KHACForm* v) {
        enterThenTab(v, "txtSo_Ct", QStringLiteral("TG02"));
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
        enterThenTab(v, "txtNguyen_Gia", QStringLiteral("1.000.001"));
        QTest::mouseClick(v->cxPopupEdit1, Qt::LeftButton);
        QVERIFY(v->cxPopupEdit1->isDroppedDown());
        QVERIFY(!edit(v, "txtkh_nguyen_gia_plp")->isEnabled());   // no cost from that source
        enterThenTab(v, "txtTY_LE_PB_KHAU_HAO", QStringLiteral("33"));
        // 33 percent of 1000001 is 330000.33, so rounding to whole units anywhere on the way would
        // show.
        QCOMPARE(v->changeRow().fieldByName("KH_NGUYEN_GIA").asCurrency(), *orv::data::Currency::parse("330000.33"));
        saveScreen(v->pnlTTKH->window(), QStringLiteral("changes_value_depreciation_box"));
        v->findChild<QPushButton*>(QStringLiteral("btQuay_RaKh"))->click();
        // A depreciable part above its cost part opens the box on that part at save.
        v->changeRow().fieldByName("KH_NGUYEN_GIA_NS").setAsCurrency(orv::data::Currency::fromUnits(2000000));
        // With no other source filled in, the budget part is the full 1000001, so the 2000000 put
        // into its depreciable part is too much. The value is written to the row directly, past
        // any check of its box, which leaves the save to find it.
        QApplication::setActiveWindow(v);
        press(Qt::Key_F2);
        QCOMPARE(s->shown().value(0), QStringLiteral("Nguyên giá ngân sách tính khấu hao lớn hơn nguyên giá ngân sách"));
        QVERIFY(v->cxPopupEdit1->isDroppedDown());
        QCOMPARE(QApplication::focusWidget(), edit(v, "txtKH_NGUYEN_GIA_NS"));
        v->cxPopupEdit1->ClosePopup();
        // The budget is the only source, so its depreciable part has to equal the whole
        // depreciable amount again before the save can pass.
        v->changeRow().fieldByName("KH_NGUYEN_GIA_NS").setAsCurrency(*orv::data::Currency::parse("330000.33"));
        QApplication::setActiveWindow(v);
        press(Qt::Key_F2);
        QVERIFY(!v->isVisible());
    });
    QCOMPARE(scalar("SELECT kh_nguyen_gia || ' ' || kh_nguyen_gia_ns FROM bd_khac"), QStringLiteral("330000.33 330000.33"));
}

void TestVouchers::undepreciatedAssetHasNoDepreciationBox()
{
    // init() does not undo this update, so the flag is set back after the voucher closes. A failed
    // check inside the voucher does not skip that, because it leaves only the lambda.
    s->db->exec("UPDATE ts_khac SET tinh_khau_hao = 0 WHERE id = 7");
    withNew<TTG_KHACForm>(2, [&](TTG_KHACForm* v) {
        enterThenTab(v, "txtSo_Ct", QStringLiteral("TG03"));
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
        enterThenTab(v, "txtNguyen_Gia", QStringLiteral("100"));
        QTest::mouseClick(v->cxPopupEdit1, Qt::LeftButton);
        QVERIFY(!v->cxPopupEdit1->isDroppedDown());
        // The depreciable amounts are not checked for it.
        v->changeRow().fieldByName("KH_NGUYEN_GIA").setAsCurrency(orv::data::Currency::fromUnits(500));
        press(Qt::Key_F2);
        QVERIFY(!v->isVisible());
    });
    s->db->exec("UPDATE ts_khac SET tinh_khau_hao = 1 WHERE id = 7");
    QCOMPARE(s->shown(), QStringList());
    // 500 is above the cost of 100 and is still stored as it stands.
    QCOMPARE(scalar("SELECT nguyen_gia || ' ' || kh_nguyen_gia FROM bd_khac"), QStringLiteral("100 500"));
}

void TestVouchers::changeOfUseTakesOverTheStateAndAddsATrackedObject()
{
    withNew<TTDHT_KHACForm>(4, [&](TTDHT_KHACForm* v) {
        enterThenTab(v, "txtSo_Ct", QStringLiteral("HT01"));
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
        QCOMPARE(v->changeRow().fieldByName("THONG_SO_KT").asString(), QStringLiteral("Xeon 16 nhân"));
        // The voucher starts from the asset's current state: the stored 3 selects the item at
        // index 2, and 3 is saved again at the end because the group is not touched.
        QCOMPARE(v->opHien_Trang->itemIndex(), 2);
        // A code in the catalog typed in lower case: upper case, its name, no window.
        enterThenTab(v, "txtMA_DT1", QStringLiteral("dt01"));
        QCOMPARE(v->changeRow().fieldByName("ten_dt1").asString(), QStringLiteral("Theo dõi một"));
        // An unknown code opens the lookup; F4 there adds a tracked object of the unit.
        WhenModal<TDMPBEditForm> add([&](TDMPBEditForm* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Thêm đối tượng theo dõi 1 mới"));
            typeInto(d->txtMa_Hieu(), QStringLiteral("DT02"));
            typeInto(d->txtTen_Hieu(), QStringLiteral("Theo dõi hai"));
            d->findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
        });
        // Both drivers are armed before the Tab that starts the chain, because the windows nest:
        // the lookup runs inside the exit of the code box, and F4 opens the edit window inside the
        // lookup.
        WhenModal<TZkDbLookupForm> lookup([&](TZkDbLookupForm* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Chọn đối tượng theo dõi 1"));
            QTest::keyClick(w, Qt::Key_F4);
            // The new object must be visible in the lookup's own dataset without reopening it; it
            // is then chosen by the accept button.
            QVERIFY(w->SrcLookup()->locate(QStringLiteral("MA_HIEU"), QStringLiteral("DT02")));
            w->findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
        });
        enterThenTab(v, "txtMA_DT1", QStringLiteral("DT0"));
        QCOMPARE(lookup.seen(), 1);
        QCOMPARE(add.seen(), 1);
        QApplication::setActiveWindow(v);
        QCOMPARE(v->changeRow().fieldByName("ma_dt1").asString(), QStringLiteral("DT02"));
        // A using unit the catalog does not hold is refused at save with its code.
        v->changeRow().fieldByName("MA_DVSD").setAsString(QStringLiteral("SD77"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown().last(), QStringLiteral("Mã đơn vị sử dụng không có trong danh mục SD77"));
        v->changeRow().fieldByName("MA_DVSD").setAsString(QStringLiteral("SD01"));
        saveScreen(v, QStringLiteral("changes_use_other"));
        press(Qt::Key_F2);
        QVERIFY(!v->isVisible());
    });
    // The unit was never typed in the edit window, so DV01 here shows that it was filled in for
    // the new object.
    QCOMPARE(scalar("SELECT ma_dv2 || ' ' || ten_hieu FROM dmdt1 WHERE ma_hieu = 'DT02'"), QStringLiteral("DV01 Theo dõi hai"));
    QCOMPARE(scalar("SELECT ma_dt1 || ' ' || hien_trang_su_dung || ' ' || ma_ly_do FROM bd_khac"), QStringLiteral("DT02 3 047"));
}

QTEST_MAIN(TestVouchers)
#include "tst_vouchers.moc"
