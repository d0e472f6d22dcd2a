// The search of the other-asset card: the statement its criteria make (run against a small
// fixture through the query service), its dialog, and the search as the card runs it.
#include "register/OtherAssetSearch.h"
#include "register/TIMTS.h"
#include "register/TS_KHAC.h"

#include "core/TSDMD.h"
#include "framework/lists/DanhSach.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lookup/ZkLookupForm.h"
#include "framework/navigator/DBZKNavigator.h"

#include "tests/register/OtherCardSession.h"
#include "tests/support/Screens.h"

#include <QComboBox>
#include <QPushButton>
#include <QAbstractItemView>
#include <QTest>

using namespace testsupport;
using OtherAssetSearch::AmountMode;
using OtherAssetSearch::Criteria;

namespace {

// Other assets of DV01, class 1, new acquisitions, unless the row says otherwise.
const char* kFixture =
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'P''B', 'Phòng có dấu nháy');"
    "INSERT INTO ts_khac (ma_dv2, phan_loai, loai_sl, loai_ts, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0,"
    " ma_pb, nguyen_gia, ten_tai_san) VALUES"
    " ('DV01', 1, 1, 1, 'C2', '2026-02-01', '50101', 'A', 1, 'PB01', 10000000, 'Máy A'),"
    " ('DV01', 1, 1, 1, 'C1', '2026-03-01', '50102', 'B', 2, 'PB02', 30000000, 'Máy B'),"
    " ('DV01', 1, 1, 1, 'C0', '2026-03-01', '50101', 'C', 3, 'P''B', 50000000, 'Máy C'),"
    " ('DV01', 1, 1, 1, 'C9', '2025-12-31', '50101', 'D', 4, 'PB01', 20000000, 'Năm trước'),"
    " ('DV01', 1, 1, 2, 'C3', '2026-04-01', '60101', 'E', 5, 'PB01', 20000000, 'Phương tiện'),"
    " ('DV01', 2, 1, 1, 'C4', '2026-04-01', '50101', 'F', 6, 'PB01', 20000000, 'Lớp khác'),"
    " ('DV01', 1, 2, 1, NULL, '2020-01-01', '50101', 'G', 7, 'PB01', 20000000, 'Số dư'),"
    " ('DV02', 1, 1, 1, 'C5', '2026-04-01', '50101', 'H', 8, 'PB01', 20000000, 'Đơn vị khác')";

}  // namespace

class TestOtherSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("register_other_search"),
                                          QString::fromUtf8(RegisterSeed) + QString::fromUtf8(kFixture));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        s->dm->M_Nam = 2026;
    }
    void cleanupTestCase() { s.reset(); }
    void init() { s->presenter.clear(); }

    void statementFinds_data();
    void statementFinds();
    void dialogDefaultsAndExits();
    void dialogCodeBoxes();
    void amountConditionPickedWithTheMouse();
    void cardSearchesShowsTheListAndSurvivesAFailedFetch();
    void searchThatFailsForGoodLeavesTheCardUsable();
    void openingBalancesAndAnEmptyResult();

private:
    std::unique_ptr<CoreSession> s;
};

void TestOtherSearch::statementFinds_data()
{
    QTest::addColumn<int>("loaiSl");
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<QStringList>("found");   // codes, in the search's order
    const QDate from(2026, 1, 1), to(2026, 12, 31);
    const Criteria year{from, to};
    const auto with = [&](auto change) {
        Criteria c = year;
        change(c);
        return c;
    };
    QTest::newRow("defaults: the year, by date, voucher and code") << 1 << year << QStringList{"A", "C", "B"};
    QTest::newRow("opening balances: no dates") << 2 << Criteria{} << QStringList{"G"};
    QTest::newRow("between, both ends included")
        << 1 << with([](Criteria& c) { c.amountMode = AmountMode::Between; c.amount1 = 10000000; c.amount2 = 50000000; })
        << QStringList{"A", "C", "B"};
    QTest::newRow("between, larger first")
        << 1 << with([](Criteria& c) { c.amountMode = AmountMode::Between; c.amount1 = 50000000; c.amount2 = 10000000; })
        << QStringList{};
    QTest::newRow("equal") << 1 << with([](Criteria& c) { c.amountMode = AmountMode::Equal; c.amount1 = 30000000; })
                           << QStringList{"B"};
    QTest::newRow("at least") << 1 << with([](Criteria& c) { c.amountMode = AmountMode::AtLeast; c.amount1 = 30000000; })
                              << QStringList{"C", "B"};
    QTest::newRow("at most") << 1 << with([](Criteria& c) { c.amountMode = AmountMode::AtMost; c.amount1 = 10000000; })
                             << QStringList{"A"};
    QTest::newRow("ignored amounts")
        << 1 << with([](Criteria& c) { c.amountMode = AmountMode::Ignore; c.amount1 = 1; c.amount2 = 2; })
        << QStringList{"A", "C", "B"};
    QTest::newRow("department") << 1 << with([](Criteria& c) { c.maPb = QStringLiteral("PB01"); }) << QStringList{"A"};
    QTest::newRow("group") << 1 << with([](Criteria& c) { c.maLts = QStringLiteral("50102"); }) << QStringList{"B"};
    QTest::newRow("a department with an apostrophe")
        << 1 << with([](Criteria& c) { c.maPb = QStringLiteral("P'B"); }) << QStringList{"C"};
    QTest::newRow("an apostrophe is only text")
        << 1 << with([](Criteria& c) { c.maPb = QStringLiteral("P' OR '1'='1"); }) << QStringList{};
    QTest::newRow("department and group")
        << 1 << with([](Criteria& c) { c.maPb = QStringLiteral("PB01"); c.maLts = QStringLiteral("50102"); })
        << QStringList{};
}

void TestOtherSearch::statementFinds()
{
    QFETCH(int, loaiSl);
    QFETCH(Criteria, criteria);
    QFETCH(QStringList, found);
    const OtherAssetSearch::Scope scope{QStringLiteral("DV01"), loaiSl, 1, 1};
    ClientQuery q;
    s->dm->Attach(q);
    q.setSql(OtherAssetSearch::searchSql(scope, criteria));
    OtherAssetSearch::bind(q.params(), scope, criteria);
    q.open();
    QStringList codes;
    for (q.first(); !q.eof(); q.next())
        codes << q.fieldByName("MA_TAI_SAN").asString();
    QCOMPARE(codes, found);
    // The search brings the card's own columns.
    QVERIFY(q.findField("ten_pb") && q.findField("ten_dt2") && q.findField("so_seri"));
}

void TestOtherSearch::dialogDefaultsAndExits()
{
    TTimTSForm dialog;
    WhenModal<TTimTSForm> driver([&](TTimTSForm* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Tìm chứng từ kế toán"));
        QCOMPARE(d->txtTu_Ngay()->text() + " " + d->txtDen_Ngay()->text(), QStringLiteral("01/01/2026 31/12/2026"));
        QCOMPARE(d->cboLocTien()->currentText(), QStringLiteral("Bỏ qua"));
        QVERIFY(!d->txtTien1()->isEnabled() && !d->txtTien2()->isEnabled());
        // An emptied date is refused as it is left; the cursor stays in it.
        typeInto(d->txtTu_Ngay(), QString());
        press(Qt::Key_Return);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào từ ngày")});
        QTRY_COMPARE(QApplication::focusWidget(), d->txtTu_Ngay());
        typeInto(d->txtTu_Ngay(), QStringLiteral("01/02/2026"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);   // the to-date, left as it is
        QCOMPARE(QApplication::focusWidget(), d->cboLocTien());
        // The amount boxes follow the chosen condition.
        struct Step { int index; bool first, second; };
        for (const Step& step : {Step{3, true, true}, Step{1, true, false}, Step{4, false, false}}) {
            d->cboLocTien()->setFocus();
            d->cboLocTien()->setCurrentIndex(step.index);
            press(Qt::Key_Return);
            QCOMPARE(d->txtTien1()->isEnabled(), step.first);
            QCOMPARE(d->txtTien2()->isEnabled(), step.second);
            QTRY_COMPARE(QApplication::focusWidget(),
                         step.first ? static_cast<QWidget*>(d->txtTien1()) : d->btChapNhan());
        }
        d->cboLocTien()->setCurrentIndex(3);
        d->txtTien1()->setText(QStringLiteral("10.000.000,9"));
        d->txtTien2()->setText(QString());
        saveScreen(d, QStringLiteral("register_other_search_dialog"));
        d->btChapNhan()->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    const Criteria c = dialog.criteria();
    QCOMPARE(c.from, QDate(2026, 2, 1));
    QCOMPARE(c.to, QDate(2026, 12, 31));
    QCOMPARE(int(c.amountMode), int(AmountMode::Between));
    QCOMPARE(c.amount1, qint64(10000000));   // decimals cut off
    QCOMPARE(c.amount2, qint64(0));          // an empty box counts as 0
}

void TestOtherSearch::dialogCodeBoxes()
{
    ClientQuery types;
    s->dm->Attach(types);
    types.setSql(QStringLiteral("SELECT * FROM dmlts WHERE chitiet = 'C' AND phan_loai = 1 AND loai_ts = 5 ORDER BY ma_hieu"));
    types.open();
    s->dm->qdDmpb.close();
    s->dm->qdDmpb.params().param(QStringLiteral("PMA_DV2")).setAsString(QStringLiteral("DV01"));
    s->dm->qdDmpb.open();
    TTimTSForm dialog;
    dialog.LuLTS->setLookupDataSet(&types);
    WhenModal<TTimTSForm> driver([&](TTimTSForm* d) {
        // F5 in the group box opens the whole list of types; the choice fills code and name.
        QString caption, search;
        WhenModal<TZkDbLookupForm> groups([&](TZkDbLookupForm* w) {
            caption = w->windowTitle();
            search = w->EdtSearch()->text();
            QVERIFY(w->SrcLookup()->locate(QStringLiteral("MA_HIEU"), QStringLiteral("50103")));
            w->findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
        });
        typeInto(d->txtMa_Lts(), QStringLiteral("5010"));
        press(Qt::Key_F5);
        QCOMPARE(groups.seen(), 1);
        QApplication::setActiveWindow(d);
        QCOMPARE(caption + "|" + search, QStringLiteral("Chọn nhóm tài sản|"));
        QCOMPARE(d->txtMa_Lts()->text(), QStringLiteral("50103"));
        QCOMPARE(d->txtTen_Lts()->text(), QStringLiteral("Máy điều hòa không khí"));
        // A department found by its code shows its name; an unknown one opens the lookup,
        // and cancelling keeps the cursor in the box.
        enter(d, "txtMa_Pb", QStringLiteral("pb02"));   // typed letters become upper case
        QCOMPARE(d->txtTen_Pb()->text(), QStringLiteral("Phòng kế toán"));
        WhenModal<TZkDbLookupForm> unknown([&](TZkDbLookupForm* w) {
            caption = w->windowTitle();
            w->findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
        });
        typeInto(d->txtMa_Pb(), QStringLiteral("PB77"));
        press(Qt::Key_Return);
        QCOMPARE(unknown.seen(), 1);
        QCOMPARE(caption, QStringLiteral("Chọn phòng ban"));
        QApplication::setActiveWindow(d);
        QTRY_COMPARE(QApplication::focusWidget(), d->txtMa_Pb());
        // Cleared, the code drops its name and opens nothing.
        WhenModal<TZkDbLookupForm> none([](TZkDbLookupForm*) {});
        typeInto(d->txtMa_Pb(), QString());
        press(Qt::Key_Return);
        QTest::qWait(30);
        QCOMPARE(none.seen(), 0);
        QCOMPARE(d->txtTen_Pb()->text(), QString());
        d->btChapNhan()->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.criteria().maPb, QString());
    QCOMPARE(dialog.criteria().maLts, QStringLiteral("50103"));
}

void TestOtherSearch::amountConditionPickedWithTheMouse()
{
    TTimTSForm dialog;
    WhenModal<TTimTSForm> driver([&](TTimTSForm* d) {
        QComboBox* modes = d->cboLocTien();
        modes->setFocus();
        // The list opens over the box; a window manager may take the focus from the box
        // for it, which is not leaving the box.
        modes->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QFocusEvent away(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(modes, &away);
        QTest::qWait(20);
        // No check ran: it would have sent the cursor on to "Chấp nhận" for "Bỏ qua".
        QCOMPARE(d->focusWidget(), static_cast<QWidget*>(modes));
        QVERIFY(!d->txtTien1()->isEnabled());
        QAbstractItemView* list = modes->view();
        const QModelIndex between = list->model()->index(modes->findText(QStringLiteral("Trong khoảng")), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(between).center());
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(modes->currentText(), QStringLiteral("Trong khoảng"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(modes));
        QVERIFY(s->shown().isEmpty());
        // Leaving the box now gives the amounts, and the cursor goes to the first one (the
        // window manager gives the dialog back the active window the list took).
        press(Qt::Key_Tab);
        QVERIFY(d->txtTien1()->isEnabled() && d->txtTien2()->isEnabled());
        QApplication::setActiveWindow(d);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->txtTien1()));
        d->btHuyBo()->click();
    });
    dialog.exec();
    QCOMPARE(driver.seen(), 1);
}

void TestOtherSearch::cardSearchesShowsTheListAndSurvivesAFailedFetch()
{
    // Reading the row of asset A fails, as a broken connection or a database error would.
    s->db->exec("CREATE FUNCTION fail_on_a(code text) RETURNS boolean LANGUAGE plpgsql AS $$ BEGIN "
                        "IF code = 'A' THEN RAISE EXCEPTION 'mất kết nối'; END IF; RETURN true; END $$;"
                        "CREATE POLICY fail_on_a ON ts_khac AS RESTRICTIVE FOR SELECT USING (fail_on_a(ma_tai_san))");
    withOtherCard(1, 1, 1, [&](TTS_KHACForm* card) {
        TDBZKNavigator* bar = card->DBZKNavigator1();
        const auto searchWith = [&](const std::function<void(TTimTSForm*)>& act) {
            WhenModal<TTimTSForm> dialog([&](TTimTSForm* d) { act(d); });
            click(bar, nbSearch);
            QCOMPARE(dialog.seen(), 1);
        };
        // A failed fetch: the error is shown, no list opens, and the card works on.
        {
            WhenModal<TDanhSachForm> list([](TDanhSachForm*) {});
            searchWith([](TTimTSForm* d) { d->btChapNhan()->click(); });
            QTest::qWait(30);
            QCOMPARE(list.seen(), 0);
        }
        QCOMPARE(s->shown().size(), 1);
        QVERIFY2(s->shown().first().contains(QStringLiteral("mất kết nối")), qPrintable(s->shown().first()));
        QVERIFY(card->qdTS_KHAC.isActive());
        QVERIFY(bar->GetButtons(nbSearch)->isEnabled() && bar->GetButtons(nbInsert)->isEnabled());
        s->db->exec("DROP POLICY fail_on_a ON ts_khac; DROP FUNCTION fail_on_a(text)");
        s->presenter.clear();

        // Searching again: the list shows what was found; the row chosen there stays current.
        QStringList listed;
        WhenModal<TDanhSachForm> list([&](TDanhSachForm* w) {
            orv::data::Dataset* ds = w->DBGridEh1()->dataset();
            for (int r = 0; r < ds->rowCount(); ++r)
                listed << ds->valueAt(r, QStringLiteral("MA_TAI_SAN")).toString();
            QVERIFY(ds->locate(QStringLiteral("MA_TAI_SAN"), QStringLiteral("B")));
            saveScreen(w, QStringLiteral("register_other_search_list"));
            w->reject();
        });
        searchWith([](TTimTSForm* d) { d->btChapNhan()->click(); });
        QCOMPARE(list.seen(), 1);
        QCOMPARE(s->shown(), QStringList());
        QCOMPARE(listed, (QStringList{"A", "C", "B"}));
        QCOMPARE(edit(card, "txtMa_Ts")->text(), QStringLiteral("B"));
        for (TZKNavigateBtn b : {nbEdit, nbDelete, nbBatch, nbList})
            QVERIFY(bar->GetButtons(b)->isEnabled());
        // Cancel leaves the rows as they were.
        searchWith([](TTimTSForm* d) { d->btHuyBo()->click(); });
        QCOMPARE(card->qdTS_KHAC.recordCount(), 3);
        QCOMPARE(edit(card, "txtMa_Ts")->text(), QStringLiteral("B"));
    });
}

void TestOtherSearch::searchThatFailsForGoodLeavesTheCardUsable()
{
    withOtherCard(1, 1, 1, [&](TTS_KHACForm* card) {
        // Every read of the table fails from now on, the card's own rows included.
        s->db->exec("ALTER TABLE ts_khac RENAME TO ts_khac_gone");
        WhenModal<TTimTSForm> dialog([](TTimTSForm* d) { d->btChapNhan()->click(); });
        click(card->DBZKNavigator1(), nbSearch);
        QCOMPARE(dialog.seen(), 1);
        s->db->exec("ALTER TABLE ts_khac_gone RENAME TO ts_khac");
        QCOMPARE(s->shown().size(), 1);  // the runner's error box, and no second one
        QVERIFY(card->qdTS_KHAC.isActive());
        // Esc closes the card as before the search.
        card->activateWindow();
        QApplication::setActiveWindow(card);
        press(Qt::Key_Escape);
        QVERIFY(!card->isVisible());
    });
}

void TestOtherSearch::openingBalancesAndAnEmptyResult()
{
    withOtherCard(2, 1, 1, [&](TTS_KHACForm* card) {
        TDBZKNavigator* bar = card->DBZKNavigator1();
        bool datesShown = true;
        int rows = -1;
        WhenModal<TTimTSForm> dialog([&](TTimTSForm* d) {
            datesShown = d->txtTu_Ngay()->isVisible() || d->txtDen_Ngay()->isVisible();
            d->btChapNhan()->click();
        });
        WhenModal<TDanhSachForm> list([&](TDanhSachForm* w) {
            rows = w->DBGridEh1()->dataset()->rowCount();
            w->reject();
        });
        click(bar, nbSearch);
        QVERIFY(!datesShown);
        QCOMPARE(rows, 1);
        QCOMPARE(edit(card, "txtMa_Ts")->text(), QStringLiteral("G"));
        // A search that finds nothing: an empty list, no message, the row buttons off.
        WhenModal<TTimTSForm> none([&](TTimTSForm* d) {
            d->txtMa_Lts()->setText(QStringLiteral("50104"));
            d->btChapNhan()->click();
        });
        list.rearm();
        click(bar, nbSearch);
        QCOMPARE(rows, 0);
        QCOMPARE(s->shown(), QStringList());
        for (TZKNavigateBtn b : {nbEdit, nbDelete, nbBatch, nbList})
            QVERIFY(!bar->GetButtons(b)->isEnabled());
    });
}

QTEST_MAIN(TestOtherSearch)
#include "tst_other_search.moc"
