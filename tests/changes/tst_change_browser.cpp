// The other-asset change browser and its search dialog, opened from the main menu's entry
// through the opener registry, against PostgreSQL through the query service.
#include "changes/BD_KHAC.h"
#include "changes/ChangesOpeners.h"
#include "changes/DC.h"
#include "changes/TDHT_KHAC.h"
#include "changes/TG_KHAC.h"
#include "changes/TL.h"
#include "changes/TimBD_KHAC.h"

#include "core/MenuTree.h"
#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "framework/lists/GridView.h"
#include "framework/lookup/ZkLookupForm.h"
#include "framework/messages/MsgBox.h"
#include "framework/navigator/DBZKNavigator.h"

#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/support/Screens.h"

#include "platform/data/widgets/DatasetTableModel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace testsupport;
using namespace ChangeKinds;

namespace {

// Class 3: two other assets in use, one recorded only next year, one other transport
// vehicle; class 2: one other asset. A group code carries an apostrophe.
const char* const AssetSeed =
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, chitiet, loai_ts) VALUES"
    " (3, '50101', 'Máy vi tính', 'C', 5), (3, '50''02', 'Bàn ghế', 'C', 5), (3, '60199', 'Xuồng máy', 'C', 6),"
    " (3, '501', 'Nhóm tổng hợp', 'T', 5) ON CONFLICT DO NOTHING;"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_ts, loai_sl, ngay_ct, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0,"
    " ma_pb, ma_dvsd, hien_trang_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai, tinh_khau_hao) VALUES"
    " (11, 'DV01', 3, 1, 1, DATE '2026-01-10', '50101', 'Máy chủ', 'K01', 1, 'PB01', 'SD01', 3, 5000, 5000, 5000, 0),"
    " (12, 'DV01', 3, 1, 1, NULL, '50''02', 'Bàn họp', 'K02', 2, 'PB01', 'SD01', 3, 800, 800, 800, 0),"
    " (13, 'DV01', 3, 1, 1, DATE '2027-01-05', '50101', 'Máy in', 'K03', 3, 'PB01', 'SD01', 3, 300, 300, 300, 0),"
    " (14, 'DV01', 3, 2, 1, DATE '2026-01-10', '60199', 'Xuồng', 'K04', 4, 'PB01', 'SD01', 3, 900, 900, 900, 0),"
    " (15, 'DV01', 2, 1, 1, DATE '2026-01-10', '50101', 'Máy chiếu', 'K05', 5, 'PB01', 'SD01', 3, 700, 700, 700, 0);";

}  // namespace

// All tests share one session and its seeded assets; only the change rows and the recorded
// messages are cleared between them. A test opens a window through the registry and does its
// checks in a callback that runs while the modal window is up, then asserts that the window was
// seen.
class TestChangeBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The asset seed runs after the register seed, and its catalog insert skips conflicting
        // rows, so a group code that is already there does not stop the setup.
        s = std::make_unique<CoreSession>(QStringLiteral("changes_browser"),
                                          QString::fromUtf8(RegisterSeed) + QString::fromUtf8(AssetSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        // The working year decides what a search lists: K03, dated 05/01/2027, stays out for 2026,
        // while K02, which has no date, is listed.
        s->dm->M_Nam = 2026;
        // The openers have to be registered before the first test, since the tests open the
        // browser by the opener key of a menu item or action and never construct it themselves.
        registerChangesOpeners(OpenerRegistry::instance());
    }
    void cleanupTestCase() { s.reset(); }
    // Qt Test calls this before each row of a data-driven test too, so the increase that
    // searchRangesAndGroups inserts for one row is gone before the next, and the disposal of K01
    // recorded by an earlier test cannot turn up in the searches for a disposal.
    void init()
    {
        s->presenter.clear();
        s->db->exec("DELETE FROM bd_khac");
    }

    void menuEntryOpensTheBrowserEmpty();
    void toolbarActionOpensAsItsMenuItem();
    void searchesBrowseAndRecordEveryChange();
    void searchRangesAndGroups_data();
    void searchRangesAndGroups();
    void dialogRefusesBackwardRanges();
    void transportBrowserOffersItsOwnGroups();

private:
    /// Opens the browser as the main menu's item `key` does; `act` runs while it is shown.
    void withBrowser(int key, const std::function<void(TBD_KHACFORM*)>& act)
    {
        const MenuItemDef* item = MenuTree::mainMenu().find(key);
        QVERIFY(item);
        // The driver must exist before open() is called, because the window is shown and closed
        // within that call. A failed QVERIFY inside `act` leaves only the callback; the lines
        // after open() still run.
        WhenModal<TBD_KHACFORM> driver([&](TBD_KHACFORM* b) { act(b); });
        QVERIFY(OpenerRegistry::instance().open(item->opener, item->openerCaption(), item->args));
        // Without this count a browser that never appeared would pass, as none of the checks in
        // `act` would have run.
        QCOMPARE(driver.seen(), 1);
        // The shared catalogs are closed again.
        QVERIFY(!s->dm->qdDMDVTS.isActive() && !s->dm->qdDmpb.isActive());
    }
    /// Runs the search with the dialog as `fill` leaves it.
    static void search(TBD_KHACFORM* b, const std::function<void(TTimBD_KHACForm*)>& fill = {})
    {
        // The dialog runs inside the click on the search button, so its driver is set up first.
        // Without a `fill` the dialog is accepted as it opens, which is a search with no
        // criterion.
        WhenModal<TTimBD_KHACForm> dialog([&](TTimBD_KHACForm* d) {
            if (fill)
                fill(d);
            d->btChapNhan()->click();
        });
        click(b->DBZKNavigator1(), nbSearch);
        QCOMPARE(dialog.seen(), 1);
        // Makes the browser the active window again once the dialog has closed, for the keyboard
        // input and focus that later steps rely on.
        QApplication::setActiveWindow(b);
    }
    // Presses a button on the bar of one change tab and returns how often the voucher form
    // appeared. The count is returned rather than asserted here because callers expect 1 for a
    // voucher that opens and 0 for one refused beforehand.
    template <class Form>
    int withVoucher(TBD_KHACFORM* b, int change, TZKNavigateBtn button, const std::function<void(Form*)>& act)
    {
        WhenModal<Form> driver([&](Form* v) { act(v); });
        click(b->navigatorOf(change), button);
        QApplication::setActiveWindow(b);
        return driver.seen();
    }
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }

    std::unique_ptr<CoreSession> s;
};

void TestChangeBrowser::menuEntryOpensTheBrowserEmpty()
{
    withBrowser(95, [&](TBD_KHACFORM* b) {
        // The menu item's caption carries the suffix after the dash; the toolbar action, which
        // opens the same window, shows its title without it.
        QCOMPARE(b->windowTitle(), QStringLiteral("Nhập biến động tài sản khác - Tài sản quản lý"));
        // Class 3 and kind 1 come from the arguments of the menu item. They keep K05 (class 2) and
        // K04 (kind 2) out of this browser's searches.
        QCOMPARE(b->lPhan_loai, 3);
        QCOMPARE(b->lLoai_Ts, 1);
        // The query is open but has no rows: nothing is listed until a search has been run, though
        // assets that match are in the database.
        QVERIFY(b->qdTS_KHAC.isActive() && b->qdTS_KHAC.isEmpty());
        for (ClientQuery* q : b->tabDatasets())
            QVERIFY2(q->isActive() && q->isEmpty(), qPrintable(q->objectName()));
        QCOMPARE(b->PageControl1()->tabText(b->PageControl1()->currentIndex()), QStringLiteral("Thay đổi thông tin tài sản"));
        QVERIFY(b->findBox()->isVisible());
        for (int change : {int(Increase), int(Decrease), int(ChangeOfUse), int(Transfer), int(Disposal)}) {
            TDBZKNavigator* bar = b->navigatorOf(change);
            // Insert stays enabled with no asset listed, so the missing asset has to be refused on
            // the click, as checked below. Edit and Delete need a row in the tab and are off.
            QVERIFY(bar->GetButtons(nbInsert)->isEnabled());
            QVERIFY(!bar->GetButtons(nbEdit)->isEnabled());
            QVERIFY(!bar->GetButtons(nbDelete)->isEnabled());
        }
        // Insert without an asset draws no number and opens nothing.
        const QString before = scalar("SELECT last_value FROM g_id");
        // The callback is empty because the form must not appear at all; the returned 0 is the
        // check.
        QCOMPARE(withVoucher<TTG_KHACForm>(b, Increase, nbInsert, [](TTG_KHACForm*) {}), 0);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa chọn tài sản")});
        // A PostgreSQL sequence does not go back on rollback, so comparing last_value would also
        // show a number that was drawn and then thrown away.
        QCOMPARE(scalar("SELECT last_value FROM g_id"), before);
        QVERIFY(b->qdTANG_NG.isEmpty());
        saveScreen(b, QStringLiteral("changes_browser_empty"));
    });
}

void TestChangeBrowser::toolbarActionOpensAsItsMenuItem()
{
    const ActionDef* action = nullptr;
    // The action is looked up by name, and the pointer is used after the loop, so the list that
    // mainActions() gives has to outlive it. No match leaves the pointer null and fails the next
    // check.
    for (const ActionDef& a : MenuTree::mainActions())
        if (a.name == QLatin1String("Action12"))
            action = &a;
    QVERIFY(action);
    QCOMPARE(action->followsKey, 95);
    // The driver is written out here because withBrowser() takes opener, caption and arguments
    // from the menu item, while this test has to use the action's own.
    WhenModal<TBD_KHACFORM> driver([&](TBD_KHACFORM* b) {
        QCOMPARE(b->windowTitle(), QStringLiteral("Nhập biến động tài sản khác"));
        search(b);
        // Three of the five seeded assets drop out: K03 by its date, K04 by its kind, K05 by its
        // class. K02 comes first because its group 50'02 sorts before K01's 50101.
        QCOMPARE(codesOf(b->qdTS_KHAC), (QStringList{QStringLiteral("K02"), QStringLiteral("K01")}));
    });
    QVERIFY(OpenerRegistry::instance().open(action->opener, action->openerCaption, action->args));
    QCOMPARE(driver.seen(), 1);
}

// The steps build on each other: K01 stays the current asset while four vouchers are recorded for
// it, and the refusal, the edit, the deletion and the moves between assets then work on those
// rows. A step added in between changes the counts expected further down.
void TestChangeBrowser::searchesBrowseAndRecordEveryChange()
{
    withBrowser(95, [&](TBD_KHACFORM* b) {
        // No criterion: every asset of class 3 and kind 1 recorded by 31/12/2026 or undated,
        // by group and code, with the group's name.
        search(b);
        QCOMPARE(codesOf(b->qdTS_KHAC), (QStringList{QStringLiteral("K02"), QStringLiteral("K01")}));
        // The search leaves the first row current, which is K02, so the name is that of group
        // 50'02.
        QCOMPARE(b->qdTS_KHAC.fieldByName("TEN_LTS").asString(), QStringLiteral("Bàn ghế"));
        // Makes K01 (id 11) the current asset; the vouchers below are recorded for it, as the
        // query on id_ts = 11 confirms later.
        QVERIFY(b->qdTS_KHAC.locate(QStringLiteral("MA_TAI_SAN"), QStringLiteral("K01")));
        QCOMPARE(b->gridModel()->data(b->gridModel()->index(0, 0)).toString(), QStringLiteral("K02"));

        QCOMPARE(withVoucher<TTG_KHACForm>(b, Increase, nbInsert, [&](TTG_KHACForm* v) {
                     QCOMPARE(v->windowTitle(), QStringLiteral("Thêm mới Tăng nguyên giá"));
                     enterThenTab(v, "txtSo_Ct", QStringLiteral("TG01"));
                     enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
                     enterThenTab(v, "txtNguyen_Gia", QStringLiteral("1.000"));
                     // F2 saves and closes the form. If the save is refused the form stays
                     // visible, and the failure text then lists the messages that were shown.
                     press(Qt::Key_F2);
                     QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
                 }),
                 1);
        QCOMPARE(b->qdTANG_NG.recordCount(), 1);
        // The test types no reason, so this name belongs to the one the form fills in by itself.
        QCOMPARE(b->qdTANG_NG.fieldByName("TEN_LD").asString(), QStringLiteral("Sửa chữa lớn"));
        // The tab now holds a row, which turns on the Edit button that was off in the empty
        // browser.
        QVERIFY(b->navigatorOf(Increase)->GetButtons(nbEdit)->isEnabled());

        QCOMPARE(withVoucher<TTDHT_KHACForm>(b, ChangeOfUse, nbInsert, [&](TTDHT_KHACForm* v) {
                     // Other assets of type 1 have no vehicle data.
                     for (const char* name : {"txtvat_lieu_than_vo", "txtBIEN_KIEM_SOAT", "txtso_may", "txtcong_suat"})
                         QVERIFY2(!edit(v, name)->isEnabled(), name);
                     enterThenTab(v, "txtSo_Ct", QStringLiteral("HT01"));
                     enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
                     press(Qt::Key_F2);
                     QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
                 }),
                 1);
        QCOMPARE(b->qdTHAYDOI_HT.fieldByName("TEN_HT").asString(), QStringLiteral("Hoạt động sự nghệp - không kinh doanh"));

        QCOMPARE(withVoucher<TDC_KHACForm>(b, Transfer, nbInsert, [&](TDC_KHACForm* v) {
                     enterThenTab(v, "txtSo_Ct", QStringLiteral("DC01"));
                     enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
                     // The department is typed without leaving its box, so F2 has to take over the
                     // text of the box that still has the focus.
                     typeInto(edit(v, "txtMa_Pb"), QStringLiteral("PB02"));
                     press(Qt::Key_F2);
                     QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
                 }),
                 1);
        QCOMPARE(b->qdDCTS.fieldByName("TEN_PB").asString(), QStringLiteral("Phòng kế toán"));

        QCOMPARE(withVoucher<TTL_KHACForm>(b, Disposal, nbInsert, [&](TTL_KHACForm* v) {
                     enterThenTab(v, "txtSo_Ct", QStringLiteral("TL01"));
                     // The disposal is dated 20/02/2026, after the 10/02/2026 of the other three
                     // vouchers, since a disposal may not lie before the asset's last change.
                     enterThenTab(v, "txtNgay_Ct", QStringLiteral("20/02/2026"));
                     press(Qt::Key_F2);
                     QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
                 }),
                 1);
        QCOMPARE(b->qdTHANHLY.fieldByName("TEN_LD").asString(), QStringLiteral("Thanh lý"));
        b->PageControl1()->setCurrentIndex(0);
        saveScreen(b, QStringLiteral("changes_browser"));

        // A second disposal is refused before any number is drawn.
        s->presenter.clear();
        const QString before = scalar("SELECT last_value FROM g_id");
        // K01 already has its disposal, so the form must not open a second time and the callback
        // stays empty.
        QCOMPARE(withVoucher<TTL_KHACForm>(b, Disposal, nbInsert, [](TTL_KHACForm*) {}), 0);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Tài sản đã giảm")});
        QCOMPARE(scalar("SELECT last_value FROM g_id"), before);

        // Editing the increase opens it with its caption and the row in edit.
        QCOMPARE(withVoucher<TTG_KHACForm>(b, Increase, nbEdit, [&](TTG_KHACForm* v) {
                     QCOMPARE(v->windowTitle(), QStringLiteral("Sửa Tăng nguyên giá"));
                     // The form edits the browser's own dataset, so the tab's row is in edit mode
                     // for as long as the voucher is open.
                     QVERIFY(b->qdTANG_NG.isEditing());
                     QCOMPARE(edit(v, "txtSo_Ct")->text(), QStringLiteral("TG01"));
                     // The edit is cancelled before the form closes, so the dataset is not left in
                     // edit mode and the stored increase keeps its values.
                     v->changeRow().cancel();
                     v->done(0);
                 }),
                 1);

        // Delete asks first; No keeps the row, Yes removes it from the database.
        s->presenter.clear();
        // The answer has to be queued before the click, because the question is asked while the
        // click is being handled.
        s->presenter.answers << mrNo;
        click(b->navigatorOf(Transfer), nbDelete);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Có chắc chắn xóa không")});
        QCOMPARE(b->qdDCTS.recordCount(), 1);
        s->presenter.answers << mrYes;
        click(b->navigatorOf(Transfer), nbDelete);
        QVERIFY(b->qdDCTS.isEmpty());
        // Reads the table itself, not the tab's dataset. The increase (2), change of use (4) and
        // disposal (5) are left; the transfer (7) is gone.
        QCOMPARE(scalar("SELECT string_agg(loai_bien_dong::text, ',' ORDER BY loai_bien_dong) FROM bd_khac WHERE id_ts = 11"),
                 QStringLiteral("2,4,5"));

        // Moving to the other asset reads its tabs; moving back, this one's again.
        click(b->DBZKNavigator1(), nbFirst);
        // The first row is K02, for which no change was recorded, so rows seen here would be left
        // over from K01.
        QVERIFY(b->qdTANG_NG.isEmpty() && b->qdTHANHLY.isEmpty());
        click(b->DBZKNavigator1(), nbNext);
        QCOMPARE(b->qdTANG_NG.recordCount(), 1);
        QCOMPARE(b->qdTHAYDOI_HT.fieldByName("TEN_HT").asString(), QStringLiteral("Hoạt động sự nghệp - không kinh doanh"));

        // The find box narrows the listed rows.
        typeInto(b->findBox(), QStringLiteral("họp"));
        // "họp" occurs in K02's name, Bàn họp, and not in K01's, Máy chủ. Clearing the box below
        // brings both rows back without a new search.
        QCOMPARE(b->gridModel()->rowCount(), 1);
        typeInto(b->findBox(), QString());
        QCOMPARE(b->gridModel()->rowCount(), 2);
    });
}

// Each row runs against one recorded change, the increase of K01 dated 15/03/2026 that the test
// inserts. Dates are given as typed, and an empty string leaves a field empty.
void TestChangeBrowser::searchRangesAndGroups_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("kind");   // the dialog's row ticked; -1 none
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("found");
    const QStringList both{QStringLiteral("K02"), QStringLiteral("K01")}, k01{QStringLiteral("K01")}, none;
    QTest::newRow("a group code with an apostrophe") << "50'02" << -1 << "" << "" << QStringList{QStringLiteral("K02")};
    QTest::newRow("an increase at any date") << "" << 0 << "" << "" << k01;
    // A to-date on its own does not narrow the search: K01 is found although its increase of
    // 15/03/2026 lies after 01/01/2026.
    QTest::newRow("an increase with only its to-date") << "" << 0 << "" << "01/01/2026" << k01;
    QTest::newRow("an increase inside its range") << "" << 0 << "01/03/2026" << "31/03/2026" << k01;
    // With both dates given the range counts: 15/03/2026 lies before 01/04/2026, so nothing is
    // found, while the March range of the row above includes it.
    QTest::newRow("an increase outside its range") << "" << 0 << "01/04/2026" << "30/04/2026" << none;
    QTest::newRow("a disposal") << "" << 2 << "" << "" << none;
    QTest::newRow("no criterion") << "" << -1 << "" << "" << both;
}

void TestChangeBrowser::searchRangesAndGroups()
{
    QFETCH(QString, group);
    QFETCH(int, kind);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, found);
    // Written straight to the database before the browser opens, so these rows do not depend on
    // the voucher form.
    s->db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns)"
                " VALUES ('DV01', 11, 2, DATE '2026-03-15', 10, 10)");
    withBrowser(95, [&](TBD_KHACFORM* b) {
        search(b, [&](TTimBD_KHACForm* d) {
            if (!group.isEmpty()) {
                enterThenTab(d, "txtMa_Lts", group);
                // Leaving the code box fills in the group's name. The expected name is fixed to
                // that of 50'02, so a data row with another group needs its own name here.
                QCOMPARE(d->txtTen_Lts()->text(), QStringLiteral("Bàn ghế"));
            }
            if (kind >= 0) {
                d->check(kind)->click();
                // Ticking a row moves the focus to its from-date, ready for typing.
                QCOMPARE(QApplication::focusWidget(), d->fromDate(kind));
                typeInto(d->fromDate(kind), from);
                typeInto(d->toDate(kind), to);
            }
        });
        QCOMPARE(s->shown(), QStringList());
        QCOMPARE(codesOf(b->qdTS_KHAC), found);
    });
}

// The dialog is shown without a modal loop, so the test can go on after a refusal and see that it
// is still open and where the focus went.
void TestChangeBrowser::dialogRefusesBackwardRanges()
{
    TTimBD_KHACForm d;
    d.openGroups(3, 5);
    d.show();
    QApplication::setActiveWindow(&d);
    // A lone from-date is refused, the focus on it.
    d.check(1)->click();
    typeInto(d.fromDate(1), QStringLiteral("01/02/2026"));
    // The to-date is still empty, and an empty one counts as earlier than the from-date. The
    // reverse, a lone to-date, is accepted.
    d.btChapNhan()->click();
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Từ ngày không được lớn hơn đến ngày")});
    QTRY_COMPARE(QApplication::focusWidget(), d.fromDate(1));
    QVERIFY(d.isVisible());
    // Equal dates pass that row; a backward pair left in an unticked row still refuses, the
    // focus on its check box.
    typeInto(d.toDate(1), QStringLiteral("01/02/2026"));
    // The first click enables the row's date boxes so that they can be typed into; the second
    // unticks it, which disables them but keeps their text.
    d.check(3)->click();
    typeInto(d.fromDate(3), QStringLiteral("05/02/2026"));
    typeInto(d.toDate(3), QStringLiteral("04/02/2026"));
    d.check(3)->click();
    QVERIFY(!d.fromDate(3)->isEnabled());
    QCOMPARE(d.fromDate(3)->text(), QStringLiteral("05/02/2026"));
    s->presenter.clear();
    d.btChapNhan()->click();
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Từ ngày không được lớn hơn đến ngày")});
    // The from-date box is disabled in an unticked row and cannot take the focus, so the check box
    // gets it. The cast gives both sides of the comparison the same pointer type.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.check(3)));
    // Emptying the from-date is enough: the to-date 04/02/2026 left alone in that row passes, and
    // the dialog is accepted.
    d.fromDate(3)->clear();
    d.btChapNhan()->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The group code is upper case as typed.
    d.show();
    QApplication::setActiveWindow(&d);
    typeInto(d.txtMa_Lts(), QStringLiteral("5x"));
    QCOMPARE(d.txtMa_Lts()->text(), QStringLiteral("5X"));
    d.reject();
}

void TestChangeBrowser::transportBrowserOffersItsOwnGroups()
{
    withBrowser(150, [&](TBD_KHACFORM* b) {
        QCOMPARE(b->lLoai_Ts, 2);
        search(b, [&](TTimBD_KHACForm* d) {
            QStringList groups;
            // Walks the dialog's own group dataset, the one its code box chooses from, to see what
            // is on offer rather than what a search finds.
            for (d->qdDMLTS.first(); !d->qdDMLTS.eof(); d->qdDMLTS.next())
                groups << d->qdDMLTS.fieldByName(QStringLiteral("MA_HIEU")).asString();
            // The detail groups of transport type 6 only (the catalog may hold standard ones).
            QVERIFY2(groups.contains(QStringLiteral("60199")) && !groups.contains(QStringLiteral("50101"))
                         && !groups.contains(QStringLiteral("50'02")),
                     qPrintable(groups.join(',')));
            // F5 in the empty box opens the lookup; the chosen group fills code and name.
            WhenModal<TZkDbLookupForm> pick([](TZkDbLookupForm* w) {
                QVERIFY(w->SrcLookup()->locate(QStringLiteral("MA_HIEU"), QStringLiteral("60199")));
                w->findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
            });
            d->txtMa_Lts()->setFocus();
            press(Qt::Key_F5);
            QCOMPARE(pick.seen(), 1);
            // The lookup had the activation; it goes back to the dialog before its boxes are read
            // and its Accept button is clicked.
            QApplication::setActiveWindow(d);
            QCOMPARE(d->txtMa_Lts()->text(), QStringLiteral("60199"));
            QCOMPARE(d->txtTen_Lts()->text(), QStringLiteral("Xuồng máy"));
            saveScreen(d, QStringLiteral("changes_search_dialog"));
        });
        // The dialog was accepted with group 60199 filled in, and K04 is the seeded asset of kind
        // 2 in that group.
        QCOMPARE(codesOf(b->qdTS_KHAC), QStringList{QStringLiteral("K04")});
    });
}

// The tests show widgets, so this main creates a QApplication. The moc include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestChangeBrowser)
#include "tst_change_browser.moc"
