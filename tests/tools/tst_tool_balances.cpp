// The opening balances of tools driven as a user drives them, against PostgreSQL through the
// query service: rows entered, checked and saved in one request, deleted, searched.
#include "tools/DUCCDC.h"
#include "tools/TimCCDC.h"
#include "tools/ToolsOpeners.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lists/DanhSach2.h"
#include "framework/navigator/DBZKNavigator.h"

#include "tests/support/BoxDriver.h"
#include "tests/support/Screens.h"
#include "tests/tools/ToolsSession.h"

#include <QComboBox>
#include <QTest>

using namespace testsupport;

// Drives the tool balance form by key presses and checks three things: the focus and rows on
// screen, the messages shown, and what the duccdc table holds afterwards. One CoreSession serves
// the whole run; it must exist and be logged on before the openers are registered. Before each
// test the table and the recorded messages are cleared, so a test that needs stored rows inserts
// them before it opens the form. Results are read back from PostgreSQL rather than from the form's
// dataset, so a row that was refused or never sent does not show up there.
class TestToolBalances : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("tool_balances"), QString::fromUtf8(ToolsSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        registerToolsOpeners(OpenerRegistry::instance());
    }
    void cleanupTestCase() { s.reset(); }
    // Qt Test calls this before each test function and also before each data row, so the three
    // closing ways of refusedSaveIsShownOnce all start with an empty table.
    void init()
    {
        s->presenter.clear();
        s->db->exec("DELETE FROM duccdc");
    }

    void menuEntryKeepsTheBalances();
    void aZeroQuantityStopsTheSave();
    void refusedSaveIsShownOnce_data();
    void refusedSaveIsShownOnce();
    void deleteSendsNothingWhileAnotherRowLacksItsTool();
    void searchNarrowsTheRows();

private:
    // The caller owns the form, which closes at the latest when the pointer goes out of scope. It
    // is made the active window because the focus checks rely on QApplication::focusWidget().
    std::unique_ptr<TDUCCDCForm> openForm()
    {
        auto form = std::make_unique<TDUCCDCForm>();
        prepareToolBalances(*form);
        form->show();
        QApplication::setActiveWindow(form.get());
        return form;
    }
    // A null pb leaves both unit fields alone, so a row added with F7 keeps the units copied into
    // it. The test is isNull(), not isEmpty(): an empty literal would still be entered.
    void typeRow(TDUCCDCForm* f, const QString& pb, const QString& tool, const QString& sl, const QString& tien)
    {
        if (!pb.isNull()) {
            enter(f, "txtMa_Pb", pb);
            enter(f, "txtMA_DVSD", QString());
        }
        enter(f, "txtMa_CCDC", tool);
        enter(f, "txtSl", sl);
        enter(f, "txtTien", tien);
    }
    // Gives the stored rows in id order, for example "PB01/-/DC001/1/100". concat_ws drops nulls,
    // so a missing ma_dvsd becomes "-" to keep the later values in their places, and the float8
    // casts remove trailing zeros. With no rows string_agg yields NULL, which arrives as an empty
    // string.
    QString rows() const
    {
        return s->db->scalar("SELECT string_agg(concat_ws('/', ma_pb, coalesce(ma_dvsd, '-'), ma_ccdc, sl::float8, tien::float8),"
                             " ' ; ' ORDER BY id) FROM duccdc").toString();
    }
    std::unique_ptr<CoreSession> s;
};

void TestToolBalances::menuEntryKeepsTheBalances()
{
    QString caption;
    // The driver has to exist before open() below, which returns after the modal form has closed;
    // the lambda runs while the form is up. A failing QVERIFY or QCOMPARE leaves just the lambda,
    // not the test function.
    WhenModal<TDUCCDCForm> driver([&](TDUCCDCForm* f) {
        caption = f->windowTitle();
        QVERIFY(!edit(f, "txtMa_Pb")->isEnabled());
        QVERIFY(!f->DBZKNavigator1()->GetButtons(nbPrint)->isVisible());
        press(Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), edit(f, "txtMa_Pb"));
        QVERIFY(!f->findChild<TDBGridEh*>(QStringLiteral("GrdBaseDm"))->isEnabled());
        enter(f, "txtMa_Pb", QStringLiteral("PB01"));
        enter(f, "txtMA_DVSD", QStringLiteral("SD01"));
        // F5 in the tool code opens the tools list.
        QString listCaption;
        {
            // Set up before F5 because the key press does not return until the list has been
            // answered.
            auto choose = answerLookup(QStringLiteral("DC002"), &listCaption);
            press(Qt::Key_F5);
            QCOMPARE(choose->seen(), 1);
        }
        QApplication::setActiveWindow(f);
        QCOMPARE(listCaption, QStringLiteral("Chọn công cụ, dụng cụ"));
        QCOMPARE(f->qdDuccdc.fieldByName("TEN_CCDC").asString(), QStringLiteral("Ghế xoay"));
        enter(f, "txtMa_CCDC", QStringLiteral("DC002"));
        enter(f, "txtSl", QStringLiteral("-2"));   // a negative quantity is accepted
        enter(f, "txtTien", QStringLiteral("0"));   // and the amount has no rule
        // Polled, since the focus may reach the Save button after pending events have run.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->DBZKNavigator1()->GetButtons(nbPost)));
        // New rows copy the four unit fields and start on the tool; the same tool again is allowed.
        press(Qt::Key_F7);
        QCOMPARE(QApplication::focusWidget(), edit(f, "txtMa_CCDC"));
        QCOMPARE(f->qdDuccdc.fieldByName("TEN_DVSD").asString(), QStringLiteral("Bộ phận một"));
        typeRow(f, QString(), QStringLiteral("DC002"), QStringLiteral("3"), QStringLiteral("450000"));
        // Two rows that hold nothing but blanks vanish at save.
        for (int i = 0; i < 2; ++i) {
            f->qdDuccdc.append();
            f->qdDuccdc.fieldByName("MA_PB").setAsString(QStringLiteral(" "));
        }
        saveScreen(f, QStringLiteral("tool_balances"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        // Four rows were held before F2: two with a tool and two with a single blank as unit.
        QCOMPARE(f->qdDuccdc.recordCount(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->DBZKNavigator1()->GetButtons(nbNewItem)));
        press(Qt::Key_Escape);
    });
    QVERIFY(OpenerRegistry::instance().open(OpenerKey::ToolOpeningBalance, QStringLiteral("Nhập số dư công cụ dụng cụ"), {}));
    QCOMPARE(driver.seen(), 1);
    QCOMPARE(caption, QStringLiteral("Nhập số dư công cụ dụng cụ"));
    QCOMPARE(rows(), QStringLiteral("PB01/SD01/DC002/-2/0 ; PB01/SD01/DC002/3/450000"));
    // bool_and over an empty table would be NULL and so false, but the comparison above has
    // already shown two rows.
    QVERIFY(s->db->scalar("SELECT bool_and(id0 > 0) FROM duccdc").toBool());
    QVERIFY(!s->dm->qdDmCCDC.isActive());
}

void TestToolBalances::aZeroQuantityStopsTheSave()
{
    auto form = openForm();
    TDUCCDCForm* f = form.get();
    press(Qt::Key_F4);
    typeRow(f, QStringLiteral("PB01"), QStringLiteral("DC001"), QStringLiteral("1"), QStringLiteral("100"));
    press(Qt::Key_F7);
    typeRow(f, QString(), QStringLiteral("DC001"), QStringLiteral("0"), QStringLiteral("100"));
    enter(f, "txtMa_Pb", QStringLiteral("PB02"));
    // Puts the cursor on the valid PB01 row, so the save has to find the faulty row itself. The
    // unit PB02 was given to the second row to tell the two apart.
    f->qdDuccdc.first();
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Còn dòng: Chưa vào số lượng")});
    QCOMPARE(f->qdDuccdc.fieldByName("MA_PB").asString(), QStringLiteral("PB02"));
    QTRY_COMPARE(QApplication::focusWidget(), edit(f, "txtSl"));
    QCOMPARE(f->qdDuccdc.recordCount(), 2);
    QVERIFY(!f->pPosting);
    // The valid first row was not sent either: one faulty row holds back the whole request.
    QCOMPARE(rows(), QString());
    // A row holding only a tool code is not blank: it stops at its managing unit.
    s->presenter.clear();
    // Repairs the zero quantity, so the appended row is the one left to stop the save.
    enter(f, "txtSl", QStringLiteral("5"));
    f->qdDuccdc.append();
    f->qdDuccdc.fieldByName("MA_CCDC").setAsString(QStringLiteral("DC002"));
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Còn dòng: Chưa vào đơn vị quản lý")});
    // The answer is queued ahead of the key press because the question comes up while the key is
    // being handled.
    s->presenter.answer({mrNo});
    press(Qt::Key_Escape);
    QCOMPARE(rows(), QString());
}

void TestToolBalances::refusedSaveIsShownOnce_data()
{
    QTest::addColumn<int>("close");
    QTest::newRow("Enter") << int(BoxDriver::Close::Enter);
    QTest::newRow("Esc") << int(BoxDriver::Close::Escape);
    QTest::newRow("mouse") << int(BoxDriver::Close::Mouse);
}

void TestToolBalances::refusedSaveIsShownOnce()
{
    // The real box, closed as a user does, with F2 lifted while it is up.
    QFETCH(int, close);
    auto form = openForm();
    TDUCCDCForm* f = form.get();
    press(Qt::Key_F4);
    typeRow(f, QStringLiteral("PB01"), QStringLiteral("DC001"), QStringLiteral("0"), QStringLiteral("100"));
    {
        BoxDriver driver{BoxDriver::Close(close)};
        // Takes the place of the session's presenter until the block ends, so the messages reach
        // the driver and s->presenter can be used again afterwards.
        ScopedDialogPresenter real(&driver);
        pressHeld(driver, Qt::Key_F2);
        QCOMPARE(driver.count(QStringLiteral("Còn dòng: Chưa vào số lượng")), 1);
        // Together with the count above this proves that the refusal came once and nothing else
        // was shown.
        QCOMPARE(driver.messages.size(), 1);
    }
    QVERIFY(!f->pPosting);
    QCOMPARE(rows(), QString());
    QApplication::setActiveWindow(f);  // as the window manager does once the box is gone
    s->presenter.answer({mrNo});
    press(Qt::Key_Escape);
}

void TestToolBalances::deleteSendsNothingWhileAnotherRowLacksItsTool()
{
    s->db->exec("INSERT INTO duccdc (ma_dv2, id, ma_pb, ma_ccdc, sl, tien) VALUES ('DV01', 10, 'PB01', 'DC001', 1, 100),"
                " ('DV01', 11, 'PB02', 'DC002', 2, 200)");
    auto form = openForm();
    TDUCCDCForm* f = form.get();
    press(Qt::Key_F7);   // the units of the current row, and no tool
    ClientQuery& rowsHeld = f->qdDuccdc;
    rowsHeld.fieldByName("SL").setAsCurrency(orv::data::Currency::fromUnits(4));
    rowsHeld.post();
    // Back to the stored row with id 10, the one to be deleted, while the new row without a tool
    // stays pending.
    rowsHeld.first();
    s->presenter.answer({mrYes});
    press(Qt::Key_F6);
    QCOMPARE(s->shown(), (QStringList{QStringLiteral("Có chắc chắn xóa không?"), QStringLiteral("Còn dòng: Chưa vào mã công cụ, dụng cụ")}));
    QCOMPARE(rows(), QStringLiteral("PB01/-/DC001/1/100 ; PB02/-/DC002/2/200"));
    // With the tool given, the deletion goes together with the new row.
    rowsHeld.last();
    rowsHeld.edit();
    rowsHeld.fieldByName("MA_CCDC").setAsString(QStringLiteral("DC001"));
    rowsHeld.post();
    // The first row is PB01 with id 10 again, because the refused deletion was undone. Had it
    // stayed pending, this F6 would have hit PB02, which the result below still holds.
    rowsHeld.first();
    s->presenter.clear();
    s->presenter.answer({mrYes});
    press(Qt::Key_F6);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Có chắc chắn xóa không?")});
    // The new row took its unit PB01 from the deleted one, has the quantity 4 set above and an
    // amount of 0 that was never entered.
    QCOMPARE(rows(), QStringLiteral("PB02/-/DC002/2/200 ; PB01/-/DC001/4/0"));
    QVERIFY(!edit(f, "txtSl")->isEnabled());
    press(Qt::Key_Escape);
}

void TestToolBalances::searchNarrowsTheRows()
{
    s->db->exec("INSERT INTO duccdc (ma_dv2, id, ma_pb, ma_ccdc, sl, tien) VALUES ('DV01', 10, 'PB01', 'DC001', 1, 100),"
                " ('DV01', 11, 'PB02', 'DC002', 2, 200), ('DV01', 12, 'PB02', 'DC001', 3, 300)");
    auto form = openForm();
    TDUCCDCForm* f = form.get();
    // Runs one search through its two modal windows, criteria first and then the list of hits.
    // Both drivers are in place before the click. seenRows stays at -1 if the list never opens,
    // which is what the search without hits expects.
    const auto search = [&](const QString& tool, int listRows) {
        int seenRows = -1;
        WhenModal<TTimCCDCForm> criteria([&](TTimCCDCForm* d) {
            QVERIFY(!d->txtTu_Ngay()->isEnabled() && !d->txtDen_Ngay()->isEnabled());
            d->txtMa_Ccdc()->setText(tool);
            d->cboLocTien()->setCurrentIndex(4);
            d->accept();
        });
        WhenModal<TDanhSach2Form> list([&](TDanhSach2Form* l) {
            QVERIFY(!l->DBGridEh2()->isVisible() && !l->btExp()->isVisible());
            seenRows = l->DBGridEh1()->model()->rowCount();
        });
        click(f->DBZKNavigator1(), nbSearch);
        QCOMPARE(criteria.seen(), 1);
        QCOMPARE(seenRows, listRows);
        QApplication::setActiveWindow(f);
    };
    search(QStringLiteral("DC001"), 2);
    QCOMPARE(f->qdDuccdc.recordCount(), 2);
    // From then on only the rows found are shown and saved.
    f->qdDuccdc.last();
    press(Qt::Key_F3);
    enter(f, "txtSl", QStringLiteral("7"));
    press(Qt::Key_F2);
    // The cursor was on id 12, so its quantity goes from 3 to 7. PB02 with DC002 was outside the
    // search result and keeps its values.
    QCOMPARE(rows(), QStringLiteral("PB01/-/DC001/1/100 ; PB02/-/DC002/2/200 ; PB02/-/DC001/7/300"));
    // An empty search lists every row again; one that finds nothing leaves the list empty.
    search(QString(), 3);
    // The quote in the code must be taken as plain text: the outcome is the message about no data,
    // not a server error.
    search(QStringLiteral("DC'03"), -1);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Không có dữ liệu cho điều kiện tìm kiếm")});
    QCOMPARE(f->qdDuccdc.recordCount(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->DBZKNavigator1()->GetButtons(nbInsert)));
    press(Qt::Key_Escape);
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(TestToolBalances)
#include "tst_tool_balances.moc"
