// The catalogs of departments, using units, budget codes and titles, the asset-type
// catalog, the units catalog and the subordinate-unit list, driven as a user drives them,
// against PostgreSQL through the query service.
#include "register/CHONDVCD.h"
#include "register/DMCDANH.h"
#include "register/DMCLK.h"
#include "register/DMDV.h"
#include "register/DMDVCD.h"
#include "register/DMDVSD.h"
#include "register/DMLTS.h"
#include "register/DMPB.h"
#include "register/RegisterOpeners.h"

#include "framework/navigator/DBZKNavigator.h"
#include "framework/lists/DanhSach.h"
#include "framework/lists/viewTim.h"
#include "platform/data/widgets/DbEdit.h"

#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/support/BoxDriver.h"
#include "tests/support/Screens.h"

#include <QPushButton>
#include <QTest>

using namespace testsupport;

// Drives the real catalog forms with keys and clicks, then checks three places: the form, the
// dataset behind it and the rows in PostgreSQL. One session, logged on as QUANTRI of DV01, serves
// all the tests, so what one test stores is seen by the next; several of them delete their rows or
// restore the unit for that reason. Messages go to the session's presenter, which is given its
// answers in advance and keeps the texts for checking. Modal dialogs are handled by a WhenModal
// driver, set up before the click that opens them.
class TestCatalogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Built once for the whole class. The seed supplies the units, departments and codes whose
        // names and counts the tests below expect.
        s = std::make_unique<CoreSession>(QStringLiteral("register_catalogs"), QString::fromUtf8(RegisterSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
    }
    void cleanupTestCase() { s.reset(); }
    // Runs before every test and every data row, so shown() holds only the messages of the current
    // one.
    void init() { s->presenter.clear(); }

    void departmentsEnableTheirBoxesByTheData();
    void departmentSaveChecks_data();
    void departmentSaveChecks();
    void newDepartmentIsStoredWithItsUnitAndId();
    void f6DeletesOneDepartment_data();
    void f6DeletesOneDepartment();
    void duplicateCodeIsShownAndTheRowKept();
    void codeInUseIsNotDeletedNorRenamed();
    void budgetCodeMessagesAndTabToSave();
    void titlesOnlyShowTheirCatalog();
    void assetTypeRatesOfTheLatestYear();
    void unitTreeAndItsList();
    void subordinateUnitChooser();
    void anOrdinaryUserOfASubordinateUnitKeepsTheCatalogs();

private:
    // Asks the database directly and not through a form's dataset, so it sees what was really
    // stored. Numbers come back as text, which is why counts are compared with strings such as
    // "2".
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }
    std::unique_ptr<CoreSession> s;
};

void TestCatalogs::departmentsEnableTheirBoxesByTheData()
{
    // DV09 has no departments: boxes disabled, moving keeps them so, Insert enables them.
    s->dm->M_MA_DV2 = QStringLiteral("DV09");
    {
        // The form lives in its own block, so it is gone before the unit is switched back and a
        // second form is opened.
        TDMPBFORM form;
        form.show();
        QVERIFY(form.DataSource1()->dataset()->isEmpty());
        QVERIFY(!form.txtMA_HIEU()->isEnabled() && !form.txtTEN_HIEU()->isEnabled());
        click(form.DBZKNavigator1(), nbLast);
        QVERIFY(!form.txtMA_HIEU()->isEnabled());
        click(form.DBZKNavigator1(), nbInsert);
        QVERIFY(form.txtMA_HIEU()->isEnabled() && form.txtTEN_HIEU()->isEnabled());
        // The unit and a positive ID are already in the new row right after Insert, before
        // anything is typed or saved.
        QCOMPARE(s->dm->qdDmpb.fieldByName("MA_DV2").asString(), QStringLiteral("DV09"));
        QVERIFY(s->dm->qdDmpb.fieldByName("ID").asLargeInt() > 0);
        QCOMPARE(QApplication::focusWidget(), form.txtMA_HIEU());
        // Drops the new row, so DV09 still has no departments.
        click(form.DBZKNavigator1(), nbCancel);
    }
    // The tests that follow also count on DV01 being the current unit.
    s->dm->M_MA_DV2 = QStringLiteral("DV01");
    TDMPBFORM form;
    form.show();
    QVERIFY(!form.txtMA_HIEU()->isEnabled());   // until the first action
    // Any navigator action enables the boxes when there are rows; moving to the next one is
    // enough.
    click(form.DBZKNavigator1(), nbNext);
    QVERIFY(form.txtMA_HIEU()->isEnabled());
    QCOMPARE(form.DataSource1()->dataset()->recordCount(), 2);   // DV02's department is not shown
}

void TestCatalogs::departmentSaveChecks_data()
{
    // The last column tells which box must get the focus: true for the code box, false for the
    // name box.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusOnCode");
    QTest::newRow("empty code") << "" << "Tên" << "Chưa vào mã đối tượng quản lý" << true;
    QTest::newRow("code of blanks") << "   " << "Tên" << "Chưa vào mã đối tượng quản lý" << true;
    QTest::newRow("PB1 without a name") << "PB1" << "" << "Chưa vào tên đối tượng quản lý" << false;
    QTest::newRow("name of blanks") << "PB1" << "  " << "Chưa vào tên đối tượng quản lý" << false;
}

void TestCatalogs::departmentSaveChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, focusOnCode);
    TDMPBFORM form;
    form.show();
    // QApplication::focusWidget() answers only for the active window, so the form is activated
    // before any key is pressed or focus is checked.
    QApplication::setActiveWindow(&form);
    // F4 starts a new row and F2 saves it.
    press(Qt::Key_F4);
    typeInto(form.txtMA_HIEU(), code);
    typeInto(form.txtTEN_HIEU(), name);
    press(Qt::Key_F2);
    // Exactly one message: the checks stop at the first fault found. Blanks alone count as empty.
    QCOMPARE(s->shown(), QStringList{message});
    QCOMPARE(QApplication::focusWidget(), focusOnCode ? static_cast<QWidget*>(form.txtMA_HIEU()) : form.txtTEN_HIEU());
    // The database still holds DV01's two departments, so the refused row did not reach it.
    QCOMPARE(scalar("SELECT count(*) FROM dmpb WHERE ma_dv2 = 'DV01'"), QStringLiteral("2"));
    // Closing with "Có" saves again, is refused again and keeps the form open with the row.
    s->presenter.answer({mrYes});
    // Esc on an unsaved row asks whether to save. The save that "Có" starts meets the same
    // refusal, so the form has to stay open or the typed data would be lost.
    press(Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QVERIFY(s->dm->qdDmpb.isEditing());
    // Codes are held in upper case in the row, and the blanks are kept as typed.
    QCOMPARE(s->dm->qdDmpb.fieldByName("MA_HIEU").asString(), code.toUpper());
    // Answering no gives the row up, and only then may the form close.
    s->presenter.answer({mrNo});
    press(Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

void TestCatalogs::newDepartmentIsStoredWithItsUnitAndId()
{
    TDMPBFORM form;
    form.show();
    QApplication::setActiveWindow(&form);
    press(Qt::Key_F4);
    // Typed in lower case on purpose: the row is looked up below as PB03.
    typeInto(form.txtMA_HIEU(), QStringLiteral("pb03"));
    typeInto(form.txtTEN_HIEU(), QStringLiteral("Phòng tài vụ"));
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList());
    QVERIFY(s->presenter.notices.join(' ').contains(QStringLiteral("Đã thực hiện xong")));
    // Joins the name with the result of id > 0, so one comparison proves both: PostgreSQL writes
    // the boolean as "true".
    QCOMPARE(scalar("SELECT ten_hieu || '/' || (id > 0) FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB03'"),
             QStringLiteral("Phòng tài vụ/true"));
    // After a save the focus goes to the Insert button, ready for the next department.
    QCOMPARE(QApplication::focusWidget(), form.DBZKNavigator1()->GetButtons(nbInsert));
    // The shared catalog every lookup uses holds it at once.
    QVERIFY(s->dm->qdDmpb.locate(QStringLiteral("MA_HIEU"), QStringLiteral("PB03")));
    // The answer has to be set before the click, because the question is asked while the click is
    // being handled. The delete also brings DV01 back to its two departments.
    s->presenter.answer({mrYes});
    click(form.DBZKNavigator1(), nbDelete);
    QCOMPARE(scalar("SELECT count(*) FROM dmpb WHERE ma_hieu = 'PB03'"), QStringLiteral("0"));
    QCOMPARE(s->presenter.last().text, QStringLiteral("Có chắc chắn xóa không?"));
}

void TestCatalogs::f6DeletesOneDepartment_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::newRow("Enter") << false;
    QTest::newRow("a click on Có") << true;
}

void TestCatalogs::f6DeletesOneDepartment()
{
    // The real box, answered as a user does; the F6 key is lifted while it is up.
    QFETCH(bool, mouse);
    // Two rows are added so that a second delete caused by the held key would show: PB07 is
    // deleted, and PB06 must survive.
    s->db->exec("INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'PB06', 'Sáu'), ('DV01', 'PB07', 'Bảy')");
    {
        TDMPBFORM form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(s->dm->qdDmpb.locate(QStringLiteral("MA_HIEU"), QStringLiteral("PB07")));
        form.txtTEN_HIEU()->setFocus();
        // The data row decides whether the box is closed with Enter or by a mouse click on "Có".
        BoxDriver driver(mouse ? BoxDriver::Close::Mouse : BoxDriver::Close::Enter);
        driver.clickCaption = QStringLiteral("Có");
        // Takes the place of the session's presenter until the end of the block, so a real message
        // box appears and the driver answers it.
        ScopedDialogPresenter real(&driver);
        // The key goes down on the form and comes up only while the box is open, as with a real
        // keyboard. This must not start another delete or answer the box by itself.
        pressHeld(driver, Qt::Key_F6);
        // One question and no other message: the delete was asked for once and raised no error.
        QCOMPARE(driver.count(QStringLiteral("Có chắc chắn xóa không?")), 1);
        QCOMPARE(driver.messages.size(), 1);
    }
    // string_agg lists the codes that are left, so one comparison shows both that PB07 is gone and
    // that PB06 is still there.
    QCOMPARE(scalar("SELECT string_agg(ma_hieu, ',' ORDER BY ma_hieu) FROM dmpb WHERE ma_hieu IN ('PB06', 'PB07')"),
             QStringLiteral("PB06"));
    // Removes the surviving row, as other tests count the departments of DV01.
    s->db->exec("DELETE FROM dmpb WHERE ma_hieu = 'PB06'");
}

void TestCatalogs::duplicateCodeIsShownAndTheRowKept()
{
    TDMDVSDForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    press(Qt::Key_F4);
    // SD01 already exists in the seed, so the insert breaks the unique code in the database. No
    // check in the form stops it first.
    typeInto(form.txtMA_HIEU(), QStringLiteral("SD01"));
    typeInto(form.txtTEN_HIEU(), QStringLiteral("Trùng mã"));
    press(Qt::Key_F2);
    QCOMPARE(s->shown().size(), 1);
    QVERIFY2(s->shown().first().contains(QStringLiteral("Lỗi: ")), qPrintable(s->shown().first()));
    // The stored row keeps its old name: the refused insert has not overwritten it.
    QCOMPARE(scalar("SELECT ten_hieu FROM dmdvts WHERE ma_hieu = 'SD01'"), QStringLiteral("Bộ phận một"));
    // The row stays as typed, to be mended and saved.
    QCOMPARE(s->dm->qdDMDVTS.fieldByName("TEN_HIEU").asString(), QStringLiteral("Trùng mã"));
    s->presenter.clear();
    // F3 takes the refused row up again. Only the code is changed, and finding the typed name
    // under SD02 proves that the rest of the row was kept.
    press(Qt::Key_F3);
    typeInto(form.txtMA_HIEU(), QStringLiteral("SD02"));
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList());
    QCOMPARE(scalar("SELECT ten_hieu FROM dmdvts WHERE ma_hieu = 'SD02'"), QStringLiteral("Trùng mã"));
    s->db->exec("DELETE FROM dmdvts WHERE ma_hieu = 'SD02'");
}

void TestCatalogs::codeInUseIsNotDeletedNorRenamed()
{
    // An asset that points to PB02 makes the database refuse both the delete and the change of
    // code.
    s->db->exec("INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ma_tai_san, ma_ts0, ma_pb)"
                " VALUES (900, 'DV01', 1, 2, '10101', '1100000900', 900, 'PB02')");
    TDMPBFORM form;
    form.show();
    QVERIFY(s->dm->qdDmpb.locate(QStringLiteral("MA_HIEU"), QStringLiteral("PB02")));
    s->presenter.answer({mrYes});
    click(form.DBZKNavigator1(), nbDelete);
    // Two messages: the question that was answered yes, then the refusal.
    QCOMPARE(s->shown().size(), 2);
    QVERIFY2(s->shown().last().contains(QStringLiteral("không xóa hay đổi mã được")), qPrintable(s->shown().last()));
    // A refused delete must also be undone in the dataset, or the list would lack a department
    // that still exists.
    QVERIFY(s->dm->qdDmpb.locate(QStringLiteral("MA_HIEU"), QStringLiteral("PB02")));   // back in the list
    QCOMPARE(scalar("SELECT count(*) FROM dmpb WHERE ma_hieu = 'PB02'"), QStringLiteral("1"));
    s->presenter.clear();
    QApplication::setActiveWindow(&form);
    press(Qt::Key_F3);
    typeInto(form.txtMA_HIEU(), QStringLiteral("PB22"));
    press(Qt::Key_F2);
    // Saving asks no question, so the error is the only message here.
    QVERIFY(s->shown().size() == 1 && s->shown().first().startsWith(QStringLiteral("Lỗi: ")));
    QCOMPARE(scalar("SELECT count(*) FROM dmpb WHERE ma_hieu = 'PB22'"), QStringLiteral("0"));
    // Gives up the refused edit. Without that the changed code would still be in the row being
    // edited.
    s->presenter.answer({mrNo});
    press(Qt::Key_Escape);
    // What was refused is not left in the shared catalog.
    QVERIFY(!s->dm->qdDmpb.locate(QStringLiteral("MA_HIEU"), QStringLiteral("PB22")));
    // Removes the asset, so PB02 is no longer in use for the tests that follow.
    s->db->exec("DELETE FROM ts_dat WHERE id = 900");
}

void TestCatalogs::budgetCodeMessagesAndTabToSave()
{
    TDMCLKFORM form;
    form.show();
    QApplication::setActiveWindow(&form);
    press(Qt::Key_F4);
    // Only the name is filled in, so the first save must complain about the code and put the focus
    // there.
    typeInto(form.txtTEN_HIEU(), QStringLiteral("Chương 2"));
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào CLK")});
    QCOMPARE(QApplication::focusWidget(), form.txtMA_HIEU());
    typeInto(form.txtMA_HIEU(), QStringLiteral("K02"));
    // Now the code is present and the name empty. The text of the message is the same in both
    // cases, so the focus is what tells them apart.
    typeInto(form.txtTEN_HIEU(), QString());
    press(Qt::Key_F2);
    // shown() still holds the message of the first save, hence last().
    QCOMPARE(s->shown().last(), QStringLiteral("Chưa vào CLK"));
    QCOMPARE(QApplication::focusWidget(), form.txtTEN_HIEU());
    // Tab from the name goes to Save; Shift+Tab from it back to the code.
    typeInto(form.txtTEN_HIEU(), QStringLiteral("Chương 2"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.DBZKNavigator1()->GetButtons(nbPost));
    // Tab has moved the focus to Save, so it is put back on the name before Shift+Tab is tried.
    form.txtTEN_HIEU()->setFocus();
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form.txtMA_HIEU());
    // The row has stayed in edit mode through both refusals and the focus changes, and F2 now
    // stores it under DV01.
    press(Qt::Key_F2);
    QCOMPARE(scalar("SELECT ten_hieu FROM dmclk WHERE ma_dv2 = 'DV01' AND ma_hieu = 'K02'"), QStringLiteral("Chương 2"));
}

void TestCatalogs::titlesOnlyShowTheirCatalog()
{
    TDMCDANHFORM form;
    form.show();
    QApplication::setActiveWindow(&form);
    const int rows = s->dm->qdDMCDANH.recordCount();
    QVERIFY(rows > 0);
    // In the other catalogs these keys insert, edit, delete and save. Here none of them may start
    // an edit or change the number of rows.
    for (int key : {Qt::Key_F4, Qt::Key_F3, Qt::Key_F6, Qt::Key_F2})
        press(key);
    QVERIFY(!s->dm->qdDMCDANH.isEditing());
    QCOMPARE(s->dm->qdDMCDANH.recordCount(), rows);
    click(form.DBZKNavigator1(), nbNext);
    QVERIFY(!form.txtMA_HIEU()->isEnabled() && !form.txtTEN_HIEU()->isEnabled());
    // The driver must exist before the click: the list is modal, so the click returns only after
    // something has closed it.
    WhenModal<TViewTimForm> list([](TViewTimForm* w) { w->reject(); });
    click(form.DBZKNavigator1(), nbList);
    QCOMPARE(list.seen(), 1);
    // Using the list must not enable the boxes, unlike in the departments form, where a navigator
    // action does.
    QVERIFY(!form.txtMA_HIEU()->isEnabled());
}

void TestCatalogs::assetTypeRatesOfTheLatestYear()
{
    // Rates of 2019 and of 2022 for class 1 only: the list shows 2022's whatever the working year.
    s->db->exec("DELETE FROM tlhm;"
                "INSERT INTO tlhm (nam, phan_loai, ma_hieu, ten_hieu, tl_hm) VALUES"
                " (2019, 1, '10101', 'x', 1.5), (2022, 1, '10101', 'x', 4), (2022, 1, 'KHONGCO', 'x', 9)");
    TDMLTSFORM form;
    form.lPhan_loai = 1;
    // The class parameter has to be set before open(), since the query picks its rows by it.
    form.qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(1);
    form.qdDMLTS.open();
    form.show();
    // The values are copied out while the list is open and compared after it has closed, because
    // its dataset is reached through the dialog.
    QString rateOf10101, rateOf10102;
    int rows = 0;
    bool unknownListed = false;
    WhenModal<TDanhSachForm> list([&](TDanhSachForm* w) {
        orv::data::Dataset* ds = w->DataSource1()->dataset();
        rows = ds->recordCount();
        QVERIFY(ds->locate(QStringLiteral("MA_HIEU"), QStringLiteral("10102")));
        // A missing rate is turned into the word "empty", so it cannot be mistaken for a rate of
        // 0.
        rateOf10102 = ds->fieldByName("TL_HM").isNull() ? QStringLiteral("empty") : ds->fieldByName("TL_HM").asString();
        // KHONGCO has a rate but is not an asset type. The list starts from the types, so a rate
        // alone must not add a row.
        unknownListed = ds->locate(QStringLiteral("MA_HIEU"), QStringLiteral("KHONGCO"));
        QVERIFY(ds->locate(QStringLiteral("MA_HIEU"), QStringLiteral("10101")));
        rateOf10101 = ds->fieldByName("TL_HM").asString();
        w->reject();   // closes on 10101
    });
    click(form.DBZKNavigator1(), nbList);
    // 10101 has 1.5 for 2019 and 4 for 2022, so "4" shows that the later year was used. 10102 has
    // no rate and is still listed.
    QCOMPARE(rateOf10101, QStringLiteral("4"));
    QCOMPARE(rateOf10102, QStringLiteral("empty"));
    QVERIFY(!unknownListed);
    QCOMPARE(rows, form.qdDMLTS.recordCount());   // every type of the class, leaf or not
    // The form moves to the row the list was on when it closed, although the list was rejected and
    // not accepted.
    QCOMPARE(form.qdDMLTS.fieldByName("MA_HIEU").asString(), QStringLiteral("10101"));
    // No rates at all: year 0, every type with an empty rate.
    s->db->exec("DELETE FROM tlhm");
    // Starts at -1 so that a list that never opened is not taken for one with 0 rates; the driver
    // sets it to 0 before counting.
    int withRate = -1;
    WhenModal<TDanhSachForm> empty([&](TDanhSachForm* w) {
        orv::data::Dataset* ds = w->DataSource1()->dataset();
        withRate = 0;
        for (ds->first(); !ds->eof(); ds->next())
            withRate += ds->fieldByName("TL_HM").isNull() ? 0 : 1;
        w->reject();
    });
    click(form.DBZKNavigator1(), nbList);
    // With no rates at all the latest year must come out as 0 and not as an empty value, and the
    // list must still open.
    QCOMPARE(form.qMaxNam.fieldByName("NAM").asInteger(), 0);
    QCOMPARE(withRate, 0);
    // The form only shows: its keys do nothing and its boxes stay disabled.
    QApplication::setActiveWindow(&form);
    for (int key : {Qt::Key_F4, Qt::Key_F3, Qt::Key_F6, Qt::Key_F2})
        press(key);
    QVERIFY(!form.qdDMLTS.isEditing());
    saveScreen(&form, QStringLiteral("register_dmlts"));
}

void TestCatalogs::unitTreeAndItsList()
{
    TDMDVFORM form;
    // The unit at the top of the tree is a parameter, set before the query is opened.
    form.qdDMDV.params().param(QStringLiteral("pma_dv2")).setAsString(QStringLiteral("DV01"));
    form.qdDMDV.open();
    form.show();
    QStringList codes;
    for (form.qdDMDV.first(); !form.qdDMDV.eof(); form.qdDMDV.next())
        codes << form.qdDMDV.fieldByName("MA_DV2").asString();
    // The current unit comes first and then the units below it. DV09 is missing because it lies
    // outside this subtree.
    QCOMPARE(codes, (QStringList{"DV01", "DV02", "DV03", "DV04", "DV05"}));
    QVERIFY(!form.qdDMDV.fieldByName("TEN_DV2").visible);
    WhenModal<TViewTimForm> list([&](TViewTimForm* w) {
        // Moves the list to DV04 and then rejects it. The form must follow to that row all the
        // same, which the name "Phòng Ba" proves.
        w->dsSrc1()->dataset()->locate(QStringLiteral("MA_DV2"), QStringLiteral("DV04"));
        w->reject();
    });
    click(form.DBZKNavigator1(), nbList);
    QCOMPARE(form.qdDMDV.fieldByName("TEN2").asString(), QStringLiteral("Phòng Ba"));
    click(form.DBZKNavigator1(), nbFirst);
    // The box is found by its object name. It stays disabled after the list and the navigator have
    // been used, since this form only shows.
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("txtMa_Dv2"))->isEnabled(), false);
}

void TestCatalogs::subordinateUnitChooser()
{
    // Stored before the form is created, so DV02 is already among the chosen units when the form
    // loads its rows.
    s->db->exec("INSERT INTO dmdvcd (ma_dv2, ma_dvcd) VALUES ('DV01', 'DV02')");
    TDMDVCDform form;
    form.show();
    QApplication::setActiveWindow(&form);
    QCOMPARE(form.qdDMDVCD.recordCount(), 1);
    QCOMPARE(form.windowTitle(), QStringLiteral("Danh sách đơn vị cấp dưới"));
    // A unit already chosen: "đã chọn", the dialog stays; Esc then closes it, nothing added.
    // A code of no unit: the name stays empty and accepting says nothing was chosen.
    QStringList names;
    // Both refusals are tried in one opening of the dialog, so the test also shows that it can
    // still be used after the first.
    WhenModal<TChonDvCdForm> chooseTwice([&](TChonDvCdForm* d) {
        typeInto(d->txtMA_DVSD(), QStringLiteral("DV02"));
        press(Qt::Key_Return);   // leaves the code box
        // The name is filled in when the code box is left, so Return has to be pressed before it
        // is read.
        names << d->txtTEN_DVSD()->text();
        d->btChapNhan()->click();
        QVERIFY(d->isVisible());
        typeInto(d->txtMA_DVSD(), QStringLiteral("KHONGCO"));
        press(Qt::Key_Return);
        names << d->txtTEN_DVSD()->text();
        d->btChapNhan()->click();
        QVERIFY(d->isVisible());
        // After the refusal the focus is back in the code box, where the user can correct the
        // code.
        QCOMPARE(QApplication::focusWidget(), d->txtMA_DVSD());
        press(Qt::Key_Escape);
    });
    click(form.DBZKNavigator1(), nbInsert);
    QCOMPARE(chooseTwice.seen(), 1);
    // DV02 was found as "Phòng Một". The unknown code must clear that name, or the old one would
    // stand beside a wrong code.
    QCOMPARE(names, (QStringList{QStringLiteral("Phòng Một"), QString()}));
    QCOMPARE(s->shown(), (QStringList{QStringLiteral("Đơn vị cấp dưới DV02 - Phòng Một đã chọn"),
                                      QStringLiteral("Chưa chọn đơn vị cấp dưới")}));
    QCOMPARE(form.qdDMDVCD.recordCount(), 1);
    // A new unit (outside the subtree too) is stored at once with the current unit.
    s->presenter.clear();
    WhenModal<TChonDvCdForm> chooseNew([&](TChonDvCdForm* d) {
        // DV09 is not in the tree of DV01, yet it may be chosen.
        typeInto(d->txtMA_DVSD(), QStringLiteral("DV09"));
        press(Qt::Key_Return);
        d->btChapNhan()->click();
    });
    click(form.DBZKNavigator1(), nbInsert);
    // Accepting the dialog is enough: no Save is pressed, and the row carries the current unit
    // DV01 beside the chosen one.
    QCOMPARE(scalar("SELECT string_agg(ma_dv2 || ':' || ma_dvcd, ',' ORDER BY ma_dvcd) FROM dmdvcd"),
             QStringLiteral("DV01:DV02,DV01:DV09"));
    QVERIFY(s->presenter.notices.join(' ').contains(QStringLiteral("Đã thực hiện xong")));
    // Asks the form for its own focus widget, which does not depend on which window is active
    // after the dialog.
    QCOMPARE(form.focusWidget(), form.DBZKNavigator1()->GetButtons(nbInsert));
    // Delete asks; No leaves the list as it is, Yes removes the row.
    s->presenter.answer({mrNo});
    click(form.DBZKNavigator1(), nbDelete);
    QCOMPARE(s->presenter.last().text, QStringLiteral("Có chắc chắn xóa không?"));
    QCOMPARE(scalar("SELECT count(*) FROM dmdvcd"), QStringLiteral("2"));
    s->presenter.answer({mrYes});
    click(form.DBZKNavigator1(), nbDelete);
    QCOMPARE(scalar("SELECT count(*) FROM dmdvcd"), QStringLiteral("1"));
    saveScreen(&form, QStringLiteral("register_dmdvcd"));
}

void TestCatalogs::anOrdinaryUserOfASubordinateUnitKeepsTheCatalogs()
{
    // A clerk without any menu right, in DV02 (DV05 below it): the catalogs of his unit, the
    // unit tree and the asset types work for him as for the administrator.
    s->db->exec("INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES"
                " (2, 'DV02', 'KETOAN', 'Kế toán', 'ketoan2026', 0)");
    // Logs on again in the shared session, so the forms below work with the unit and rights of
    // KETOAN.
    s->logOn(QStringLiteral("DV02"), QStringLiteral("KETOAN"), QStringLiteral("ketoan2026"));
    // Cleared once for all the blocks below: the empty list checked at the end covers each of
    // them.
    s->presenter.clear();
    {
        TDMPBFORM form;
        form.show();
        QApplication::setActiveWindow(&form);
        press(Qt::Key_F4);
        typeInto(form.txtMA_HIEU(), QStringLiteral("PB05"));
        typeInto(form.txtTEN_HIEU(), QStringLiteral("Phòng vật tư"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        // The department is stored under DV02, the unit of the user now logged on, and not under
        // DV01.
        QCOMPARE(scalar("SELECT ten_hieu FROM dmpb WHERE ma_dv2 = 'DV02' AND ma_hieu = 'PB05'"), QStringLiteral("Phòng vật tư"));
    }
    {
        TDMDVFORM form;
        form.qdDMDV.params().param(QStringLiteral("pma_dv2")).setAsString(QStringLiteral("DV02"));
        form.qdDMDV.open();
        QStringList codes;
        for (form.qdDMDV.first(); !form.qdDMDV.eof(); form.qdDMDV.next())
            codes << form.qdDMDV.fieldByName("MA_DV2").asString();
        // The tree now starts at the clerk's own unit: DV02 and DV05 below it, with neither DV01
        // above nor the other units beside it.
        QCOMPARE(codes, (QStringList{"DV02", "DV05"}));
    }
    {
        TDMLTSFORM form;
        form.lPhan_loai = 2;
        form.qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(2);
        form.qdDMLTS.open();
        form.show();
        // Starts at -1, so the check for more than 0 rows also fails if the list never opened.
        int rows = -1;
        WhenModal<TDanhSachForm> list([&](TDanhSachForm* w) {
            rows = w->DataSource1()->dataset()->recordCount();
            w->reject();
        });
        click(form.DBZKNavigator1(), nbList);
        QVERIFY(rows > 0);
        QCOMPARE(rows, form.qdDMLTS.recordCount());
    }
    {
        TDMDVCDform form;
        form.show();
        QApplication::setActiveWindow(&form);
        WhenModal<TChonDvCdForm> choose([&](TChonDvCdForm* d) {
            typeInto(d->txtMA_DVSD(), QStringLiteral("DV05"));
            press(Qt::Key_Return);
            d->btChapNhan()->click();
        });
        click(form.DBZKNavigator1(), nbInsert);
        // Limited to DV02, because the table may still hold rows that another test stored for
        // DV01.
        QCOMPARE(scalar("SELECT string_agg(ma_dvcd, ',') FROM dmdvcd WHERE ma_dv2 = 'DV02'"), QStringLiteral("DV05"));
    }
    QCOMPARE(s->shown(), QStringList());
    // Brings back the administrator of DV01, the logon that initTestCase made for the whole class.
    s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
}

// These tests need widgets, focus and key events, so this macro creates a full QApplication.
QTEST_MAIN(TestCatalogs)
#include "tst_catalogs.moc"
