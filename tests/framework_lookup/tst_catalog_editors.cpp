/*
 * Tests the windows that add rows to code catalogs and the tables that send those rows away. Some
 * tests work on a real database through the shared CatalogServer and delete what they added; the
 * others use in-memory tables, with a scripted remote where changes are sent. Editors run modally,
 * so a WhenModal callback is set up before the blocking call and does the typing and saving from
 * inside it. Messages go to a scripted presenter, which lets a test tell a refusal with a message
 * from a silent one.
 */
#include "framework/catalogs/DMPBEdit.h"
#include "framework/client/DMemTable.h"
#include "framework/catalogs/DmCtgsEditOne.h"
#include "framework/catalogs/DmDtttEditOne.h"
#include "framework/catalogs/DmDtttEditTwo.h"
#include "framework/catalogs/DmEditOne.h"
#include "framework/catalogs/DmEditors.h"
#include "framework/lists/EhLibKbmmw.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/client/ZOBMemTable.h"
#include "framework/lookup/ZkLookupForm.h"
#include "framework/client/ZkMemTableEh.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/middleware/RowSetCodec.h"
#include "tests/framework_lookup/CatalogServer.h"
#include "tests/support/WhenModal.h"
#include "tests/support/Screens.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using orv::data::Dataset;
using orv::data::DatasetState;
using orv::data::FieldType;
using orv::data::MemTable;

namespace {

/// The far side of the remote tables' channel: answers as scripted and records the calls.
struct ScriptedRemote : TRtcClientModule {
    // Set by the test before the save and returned for each call until it is changed.
    RtcCallResult answer;
    QList<QVariantMap> calls;
    RtcCallResult Call(const QString& function, const QVariantMap& params) override
    {
        // The function name is stored among the parameters under "function", so that one map
        // describes the whole call.
        QVariantMap c = params;
        c.insert("function", function);
        calls << c;
        return answer;
    }
};

// A template, so that plain, remote and cached tables can be filled alike. The two rows, A1 and
// B2, are the base for the row counts in the tests.
template <typename T>
void fillCodes(T& t)
{
    t.addField("MA_HIEU", FieldType::String, 20);
    t.addField("TEN_HIEU", FieldType::String, 100);
    t.open();
    t.appendValues({"A1", "Một"});
    t.appendValues({"B2", "Hai"});
}

}  // namespace

class TestCatalogEditors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { script.clear(); installed = std::make_unique<ScopedDialogPresenter>(&script); }
    // A modal window left open would block the tests after it, so its presence fails the test that
    // left it.
    void cleanup() { installed.reset(); QVERIFY(!QApplication::activeModalWidget()); }

    void quickEditorRefusedDuplicateStaysOnTheCode();
    void quickEditorEscDiscardsTheNewRow();
    void remoteSave_data();
    void remoteSave();
    void remoteSaveWithoutChangesCallsNothing();
    void remoteSaveNeedsTableAndKeys();
    void postxShowsFailuresAndKeepsChanges();
    void updatesPending_data();
    void updatesPending();
    void sortAdapter();
    void lookupWindowOpensTheEditorOfItsType();
    void duplicateCodeOfTheYearIsRefused();
    void generalVoucherChecksYearAndPosts();
    void genericEditorSendsTheRowAndKeepsARefusedOne();
    void blankParentCodeOpensParentLookup();

private:
    // Created once for all tests, so a test that writes to the database must delete its rows again
    // or later counts and duplicate checks would change.
    std::unique_ptr<CatalogServer> srv;
    ScriptedDialogPresenter script;
    std::unique_ptr<ScopedDialogPresenter> installed;
};

void TestCatalogEditors::initTestCase()
{
    // Must come before a lookup window or RunCatalogEditor() is used, as they find the editor
    // through the lookup type registered here.
    registerCatalogEditors();
    // The payment objects are a catalog of every unit: only an administrator adds to them.
    srv = std::make_unique<CatalogServer>(
        "UPDATE users SET useradmin = 1 WHERE userid = 1;"
        "INSERT INTO dmdttt(nam, ma_hieu, ten_hieu) VALUES (2024, 'DT01', 'Công ty A'), (2023, 'DT02', 'Công ty B');"
        "INSERT INTO dvc_dmkhobac VALUES ('0011', 'KBNN Hà Nội');"
        "INSERT INTO dvc_dmnganhang VALUES ('NH01', 'Ngân hàng một');");
}

void TestCatalogEditors::cleanupTestCase() { srv.reset(); }

void TestCatalogEditors::quickEditorRefusedDuplicateStaysOnTheCode()
{
    auto qdDmpb = srv->departments();
    const int before = qdDmpb->recordCount();
    TDMPBEditForm form;
    form.Ds()->setDataset(qdDmpb.get());
    form.lbMa_Hieu()->setText("Mã phòng ban");
    form.setWindowTitle("Thêm phòng ban mới");
    // The form edits the current row, so the new row is appended before the form is shown.
    qdDmpb->append();
    // Part of the key. The test sets it here and types just the code and the name into the form.
    qdDmpb->fieldByName("MA_DV2").setAsString("X01");
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    testsupport::saveScreen(&form, "quick_catalog_editor");

    form.txtMa_Hieu()->setFocus();
    QTest::keyClicks(form.txtMa_Hieu(), "p01");
    // Typed in lower case and shown in upper case, which is what makes it collide with the stored
    // P01.
    QCOMPARE(form.txtMa_Hieu()->text(), QString("P01"));
    QTest::keyClick(form.txtMa_Hieu(), Qt::Key_Return);  // moves on, presses nothing
    QTRY_VERIFY(form.txtTen_Hieu()->hasFocus());
    QTest::keyClicks(form.txtTen_Hieu(), "Trung");
    form.findChild<QPushButton*>("cxButton1")->click();
    // P01 exists for unit X01, so the save is refused. The form must stay open without a message,
    // with the code selected for overtyping and the row still in edit, so that nothing typed is
    // lost.
    QVERIFY(form.isVisible());
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(form.txtMa_Hieu()->selectedText(), QString("P01"));
    QVERIFY(form.txtMa_Hieu()->hasFocus());
    QVERIFY(qdDmpb->isEditing());

    form.txtMa_Hieu()->selectAll();
    QTest::keyClicks(form.txtMa_Hieu(), "p09");
    form.findChild<QPushButton*>("cxButton1")->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Asks the database directly: the row count of the dataset alone would not show that the
    // insert was sent.
    QCOMPARE(srv->db.scalar("select ten_hieu from dmpb where ma_dv2 = 'X01' and ma_hieu = 'P09'").toString(),
             QString("Trung"));
    QCOMPARE(qdDmpb->recordCount(), before + 1);
    QVERIFY(!qdDmpb->hasChanges());
    // Puts the shared catalog back for the tests that follow.
    srv->db.exec("DELETE FROM dmpb WHERE ma_hieu = 'P09'");
}

void TestCatalogEditors::quickEditorEscDiscardsTheNewRow()
{
    MemTable t;
    fillCodes(t);
    TDMPBEditForm form;
    form.Ds()->setDataset(&t);
    t.append();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.txtMa_Hieu()->setFocus();
    QTest::keyClicks(form.txtMa_Hieu(), "c3");
    QTest::keyClick(form.txtMa_Hieu(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    // The appended row is gone and the table is out of edit mode, not left on a half-filled row.
    QCOMPARE(t.recordCount(), 2);
    QCOMPARE(t.state(), DatasetState::Browse);
}

void TestCatalogEditors::remoteSave_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("isException");
    // Used twice: as the exception text of the scripted answer and as the message expected from
    // SaveData(). Empty means that the save must succeed.
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("status");
    using K = RtcCallResult::Kind;
    QTest::newRow("true") << int(K::Returned) << QVariant(true) << false << "" << 1;
    // A returned boolean means success whatever its value; a value of another type, such as the 3
    // below, counts as a failed update.
    QTest::newRow("false counts as success") << int(K::Returned) << QVariant(false) << false << "" << 1;
    QTest::newRow("server exception") << int(K::Returned) << QVariant() << true << "Bảng bị khóa" << 1;
    QTest::newRow("other answer") << int(K::Returned) << QVariant(3) << false << "Lỗi cập nhật dữ liệu trên server" << 1;
    // The last two rows differ in how no result came back: an aborted call gives the connection
    // message and status -1, a failed wait the general message and status 0.
    QTest::newRow("connection lost") << int(K::Aborted) << QVariant() << false << "Lỗi kết nối với máy chủ." << -1;
    QTest::newRow("no answer") << int(K::WaitFailed) << QVariant() << false << "Lỗi cập nhật dữ liệu trên server" << 0;
}

void TestCatalogEditors::remoteSave()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(bool, isException);
    QFETCH(QString, error);
    QFETCH(int, status);
    ScriptedRemote remote;
    remote.answer.kind = RtcCallResult::Kind(kind);
    remote.answer.value = value;
    remote.answer.isException = isException;
    remote.answer.exceptionText = error;
    TZOBMemTable t;
    fillCodes(t);
    t.RemoteTableName = "dmpb";
    t.KeyString = "MA_HIEU";
    t.ClientModule = &remote;
    int before = 0, after = 0;
    t.BeforeSaveData = [&] { ++before; };
    t.AfterSaveData = [&] { ++after; };
    // Takes the two filled rows out of the change log, so that the edit below is the one change to
    // send.
    t.mergeChangeLog();  // as loaded
    t.first();
    t.edit();
    t.fieldByName("TEN_HIEU").setAsString("Một mới");
    t.post();
    QString raised;
    bool saved = false;
    // SaveData() reports a failed call by throwing, so in that case saved keeps its false and the
    // message is checked through raised.
    try {
        saved = t.SaveData();
    } catch (const orv::data::DataError& e) {
        raised = e.message();
    }
    QCOMPARE(raised, error);
    QCOMPARE(saved, error.isEmpty());
    QCOMPARE(int(t.status()), status);
    QCOMPARE(before, 1);
    // The hook before the save runs in each case, the one after it just on success.
    QCOMPARE(after, error.isEmpty() ? 1 : 0);
    QCOMPARE(t.hasChanges(), !error.isEmpty());  // a failure keeps the changes for the next save
    QCOMPARE(remote.calls.size(), 1);
    const QVariantMap call = remote.calls[0];
    QCOMPARE(call.value("function").toString(), QString("UID"));
    QCOMPARE(call.value("table").toString(), QString("dmpb"));
    QCOMPARE(call.value("KeyFields").toString(), QString("MA_HIEU"));
    // The changes travel as an encoded byte array. Decoding it shows that the delta names the
    // remote table and carries one row, not the full table.
    const orv::data::Delta delta = orv::mw::decodeDelta(call.value("change_data").toByteArray());
    QCOMPARE(delta.tableName, QString("dmpb"));
    QCOMPARE(int(delta.rows.size()), 1);
}

void TestCatalogEditors::remoteSaveWithoutChangesCallsNothing()
{
    ScriptedRemote remote;
    TDMemTable t;
    t.RemoteTableName = "dmpb";
    t.KeyString = "MA_HIEU";
    t.ClientModule = &remote;
    fillCodes(t);
    t.mergeChangeLog();
    int before = 0;
    t.BeforeSaveData = [&] { ++before; };
    // Having nothing to send is not an error: the result is false, with no exception, no call and
    // no BeforeSaveData.
    QVERIFY(!t.SaveData());
    QVERIFY(remote.calls.isEmpty());
    QCOMPARE(before, 0);
}

void TestCatalogEditors::remoteSaveNeedsTableAndKeys()
{
    TDMemTable t;
    fillCodes(t);
    t.RemoteTableName = "dmpb";
    // A key list of blanks counts as not set.
    t.KeyString = "  ";
    QVERIFY_THROWS_EXCEPTION(orv::data::DataError, t.SaveData());
    // The macro above checks the type of the exception; this second call is for its message.
    try { t.SaveData(); } catch (const orv::data::DataError& e) { QCOMPARE(e.message(), QString("Chưa gán KeyString")); }
    t.KeyString = "MA_HIEU";
    t.RemoteTableName = "";
    // No client module is assigned in this test, so the settings must be checked before the
    // channel is used. QFAIL covers the case where nothing is thrown.
    try { t.SaveData(); QFAIL("saved"); } catch (const orv::data::DataError& e) { QCOMPARE(e.message(), QString("Chưa gán RemoteTableName")); }
}

void TestCatalogEditors::postxShowsFailuresAndKeepsChanges()
{
    ScriptedRemote remote;
    remote.answer.kind = RtcCallResult::Kind::Aborted;
    // Both remote table classes are run through their common base and must behave alike.
    for (int variant = 0; variant < 2; ++variant) {
        script.clear();
        std::unique_ptr<RemoteMemTable> t;
        if (variant == 0) t = std::make_unique<TDMemTable>(); else t = std::make_unique<TZOBMemTable>();
        fillCodes(*t);
        t->RemoteTableName = "dmpb";
        t->KeyString = "MA_HIEU";
        t->ClientModule = &remote;
        t->append();
        t->fieldByName("MA_HIEU").setAsString("C3");
        // Posts the open row locally and then sends it. Where SaveData() throws, Postx() shows the
        // failure as a message and returns, so no try block is needed here.
        t->Postx();
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.last().text, QString("Lỗi kết nối với máy chủ."));
        QCOMPARE(script.last().style, MessageStyle::PlainBox);
        QCOMPARE(t->state(), DatasetState::Browse);  // posted locally
        QVERIFY(t->hasChanges());
        // The quick editor closes after Postx showed its own message.
        TDMPBEditForm form;
        form.Ds()->setDataset(t.get());
        t->append();
        t->fieldByName("MA_HIEU").setAsString("D4");
        form.show();
        // The save fails again because the remote still answers Aborted, yet the form closes. The
        // message count goes from 1 to 2: one from the direct Postx() and one from the editor.
        form.cxButton1Click();
        QVERIFY(!form.isVisible());
        QCOMPARE(script.messages.size(), 2);
    }
}

void TestCatalogEditors::updatesPending_data()
{
    // One letter per step, carried out from left to right: e edits the first row without posting,
    // m changes and posts the last row, d deletes the first row.
    QTest::addColumn<QString>("actions");
    QTest::addColumn<bool>("pending");
    QTest::newRow("nothing changed") << "" << false;
    QTest::newRow("row being edited") << "e" << true;
    QTest::newRow("other row changed") << "m" << true;
    QTest::newRow("row deleted") << "d" << true;
    // With both rows deleted the table is empty and the answer is false, although one deletion
    // alone gives true.
    QTest::newRow("all rows deleted") << "dd" << false;
}

void TestCatalogEditors::updatesPending()
{
    QFETCH(QString, actions);
    TZKMemTableEh t;
    fillCodes(t);
    t.setCachedUpdates(true);
    for (QChar a : actions) {
        if (a == 'e') { t.first(); t.edit(); t.fieldByName("TEN_HIEU").setAsString("x"); }
        // Moves back to the first row after posting, so the pending change is on a row that is not
        // current.
        if (a == 'm') { t.last(); t.edit(); t.fieldByName("TEN_HIEU").setAsString("x"); t.post(); t.first(); }
        if (a == 'd') { t.first(); t.deleteRecord(); }
    }
    QTEST(t.UpdatesPending(), "pending");
}

void TestCatalogEditors::sortAdapter()
{
    QString fields, down;
    // True marks a descending field. The first list takes all three names in their order, the
    // second repeats the descending ones.
    TkbmDatasetFeaturesEh::SortLists({{"TEN_HIEU", true}, {"MA_HIEU", false}, {"ID", true}}, &fields, &down);
    QCOMPARE(fields, QString("TEN_HIEU;MA_HIEU;ID"));
    QCOMPARE(down, QString("TEN_HIEU;ID"));

    MemTable t;
    fillCodes(t);
    t.first();
    // Left in edit mode to show that sorting ends the edit first and returns the table to Browse.
    t.edit();
    QVERIFY(TkbmDatasetFeaturesEh::ApplySorting(t, {{"MA_HIEU", true}}));
    QCOMPARE(t.state(), DatasetState::Browse);
    QCOMPARE(t.valueAt(0, "MA_HIEU").toString(), QString("B2"));
    // An empty list removes the sort, so A1, the row appended first, leads again.
    QVERIFY(TkbmDatasetFeaturesEh::ApplySorting(t, {}));
    QCOMPARE(t.valueAt(0, "MA_HIEU").toString(), QString("A1"));

    auto q = srv->departments();  // comes ordered by its statement
    const QString first = q->valueAt(0, "MA_HIEU").toString();
    // A query whose statement sets the order is not sorted locally: the call returns false and the
    // rows stay as they were.
    QVERIFY(!TkbmDatasetFeaturesEh::ApplySorting(*q, {{"MA_HIEU", true}}));
    QCOMPARE(q->valueAt(0, "MA_HIEU").toString(), first);

    TkbmDatasetFeaturesEh::ApplyFilter(t, [](const orv::data::RecordView& r) { return r.value("MA_HIEU") == "A1"; });
    // ApplyFilter() stores the condition without switching it on; the rows narrow to one after
    // setFiltered(true).
    QVERIFY(!t.isFiltered());
    t.setFiltered(true);
    QCOMPARE(t.recordCount(), 1);
}

void TestCatalogEditors::lookupWindowOpensTheEditorOfItsType()
{
    MemTable t;
    t.addField("MA_HIEU", FieldType::String, 20);
    t.addField("TEN_HIEU", FieldType::String, 100);
    t.addField("KB_NH", FieldType::Integer);
    t.open();
    t.appendValues({"DT1", "Một", QVariant()});
    TZkLookup lu;
    lu.setLookupDataSet(&t);
    lu.KeyField = lu.SearchField = "MA_HIEU";
    lu.DataReadOnly = false;
    lu.LookupType = 3;
    QString caption;
    QVariant kbNh;
    // Both callbacks are in place before Execute() blocks. The editor opens from within the F4 key
    // press in the lookup window, so the two windows are nested and this callback runs inside the
    // other one.
    WhenModal<TDmDtttEditOneForm> editor([&](TDmDtttEditOneForm* e) {
        caption = e->windowTitle();
        // Read while the appended row is current. The test sets no value, so the 1 is what the new
        // row was given when the editor opened.
        kbNh = t.fieldByName("KB_NH").value();
        QTest::keyClick(e, Qt::Key_Escape);
    });
    WhenModal<TZkDbLookupForm> window([&](TZkDbLookupForm* w) {
        QTest::keyClick(w->EdtSearch(), Qt::Key_F4);
        QTest::keyClick(w->EdtSearch(), Qt::Key_Escape);  // does nothing
        QVERIFY(w->isVisible());
    });
    lu.Execute();
    QCOMPARE(editor.seen(), 1);
    QCOMPARE(caption, QString("Thêm đối tượng thanh toán mới"));
    QCOMPARE(kbNh, QVariant(1));
    QCOMPARE(t.recordCount(), 1);  // Esc dropped the appended row

    lu.LookupType = 7;  // no editor registered for it: F4 adds nothing
    window.rearm();
    // Armed again although no editor is expected, so that one opening by mistake would raise its
    // count to 2.
    editor.rearm();
    lu.Execute();
    QCOMPARE(window.seen(), 2);
    QCOMPARE(editor.seen(), 1);
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.state(), orv::data::DatasetState::Browse);
}

void TestCatalogEditors::duplicateCodeOfTheYearIsRefused()
{
    ClientQuery dm;
    dm.connection = srv->connection;
    dm.setSql("select * from dmdttt where nam = :PNAM order by ma_hieu");
    dm.params().param("PNAM").setAsInteger(2024);
    dm.updateTableName = "dmdttt";
    dm.keyFields = "nam;ma_hieu";
    dm.open();
    dm.fieldByName("nam").required = false;
    // Tries to add one code and returns whether the editor was still open after saving, so true
    // means refused. The state is read inside the callback, since the window is gone once
    // RunCatalogEditor() returns.
    auto tryCode = [&](const QString& code) {
        CatalogEditRequest r;
        r.lookupType = 10;
        r.catalog = &dm;
        r.editMode = 1;
        bool open = false;
        WhenModal<TDmDtttEditTwoForm> editor([&](TDmDtttEditTwoForm* e) {
            // The editor fills its own treasury list; one row is what initTestCase() inserted.
            QCOMPARE(e->DmKhoBac.recordCount(), 1);
            dm.fieldByName("NAM").setAsInteger(2024);
            dm.fieldByName("MA_HIEU").setAsString(code);
            dm.fieldByName("TEN_HIEU").setAsString("Đơn vị mới");
            e->cxButton1Click();
            open = e->isVisible();
        });
        RunCatalogEditor(r);
        return open;
    };
    QVERIFY(tryCode("DT01"));  // the year already has it
    // The refusal quotes the code and separates its two lines with a carriage return.
    QCOMPARE(script.last().text, QString("Trong danh mục có mã DT01\rMã trùng, không thể ghi được"));
    QCOMPARE(script.last().caption, QString("Chú ý"));
    script.clear();
    // DT02 exists for 2023, so this passes only if the duplicate check takes the year into
    // account.
    QVERIFY(!tryCode("DT02"));   // another year's code is free
    QVERIFY(!tryCode(" DT03 "));  // stored trimmed
    QVERIFY(!tryCode("X' OR '1'='1"));  // the code is a value, never SQL
    QVERIFY(script.messages.isEmpty());
    QVERIFY(dm.locate("MA_HIEU", "DT03"));
    // DT01 from the start plus the three codes accepted above.
    QCOMPARE(dm.recordCount(), 4);
    QVERIFY(!dm.hasChanges());  // sent, not only posted
    QCOMPARE(srv->db.scalar("select string_agg(ma_hieu, ',' order by ma_hieu) from dmdttt where nam = 2024").toString(),
             QString("DT01,DT02,DT03,X' OR '1'='1"));
    // Leaves DT01 as the one row of 2024, as initTestCase() set it up.
    srv->db.exec("DELETE FROM dmdttt WHERE nam = 2024 AND ma_hieu <> 'DT01'");
}

void TestCatalogEditors::genericEditorSendsTheRowAndKeepsARefusedOne()
{
    auto qdDmpb = srv->departments();
    const int before = qdDmpb->recordCount();
    CatalogEditRequest r;
    r.lookupType = 1;
    r.catalog = qdDmpb.get();
    r.editMode = 1;
    bool refusedStaysOpen = false;
    QString selectedAfterRefusal;
    // Goes through a refusal and a successful save in one opening, to show that the editor can be
    // used further after refusing a row.
    WhenModal<TDmEditOneForm> editor([&](TDmEditOneForm* e) {
        qdDmpb->fieldByName("MA_DV2").setAsString("X01");
        qdDmpb->fieldByName("MA_HIEU").setAsString("P01");  // the unit has it already
        qdDmpb->fieldByName("TEN_HIEU").setAsString("Phòng mới");
        e->cxButton1Click();
        refusedStaysOpen = e->isVisible() && qdDmpb->isEditing();
        // Taken before the code is replaced, while the refused P01 is still selected.
        selectedAfterRefusal = e->findChild<QLineEdit*>("txtMA_HIEU")->selectedText();
        qdDmpb->fieldByName("MA_HIEU").setAsString("P10");
        e->cxButton1Click();
    });
    RunCatalogEditor(r);
    QVERIFY(refusedStaysOpen);
    QCOMPARE(selectedAfterRefusal, QString("P01"));
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(srv->db.scalar("select ten_hieu from dmpb where ma_dv2 = 'X01' and ma_hieu = 'P10'").toString(),
             QString("Phòng mới"));
    QCOMPARE(qdDmpb->recordCount(), before + 1);
    QVERIFY(!qdDmpb->hasChanges());

    // A refused row the user then cancels leaves neither the catalog nor the database changed.
    WhenModal<TDmEditOneForm> cancelled([&](TDmEditOneForm* e) {
        // Unit X01 already has KT, so the save is refused, and Escape then has to drop a row that
        // an attempt was made to send.
        qdDmpb->fieldByName("MA_DV2").setAsString("X01");
        qdDmpb->fieldByName("MA_HIEU").setAsString("KT");
        e->cxButton1Click();
        QTest::keyClick(e, Qt::Key_Escape);
    });
    RunCatalogEditor(r);
    QCOMPARE(cancelled.seen(), 1);
    // The extra one is P10 from the first half of the test; the cancelled KT adds nothing here or
    // in the database.
    QCOMPARE(qdDmpb->recordCount(), before + 1);
    QVERIFY(!qdDmpb->hasChanges());
    QCOMPARE(srv->db.scalar("select count(*) from dmpb where ma_dv2 = 'X01'").toInt(), before + 1);
    srv->db.exec("DELETE FROM dmpb WHERE ma_hieu = 'P10'");
}

void TestCatalogEditors::generalVoucherChecksYearAndPosts()
{
    MemTable ctgs;
    ctgs.setSql("select * from dmctgs where nam = :PNAM");
    // 2024 is the year that the refusal message below names.
    ctgs.params().param("PNAM").setAsInteger(2024);
    ctgs.addField("MA_HIEU", FieldType::String, 10);
    ctgs.addField("TEN_HIEU", FieldType::String, 340);
    ctgs.addField("NGAY_CTGS", FieldType::Date);
    ctgs.addField("NOCO", FieldType::String, 1);
    ctgs.addField("TK", FieldType::String, 20);
    ctgs.open();
    ctgs.appendValues({"01", "Chứng từ đầu năm", QDate(2024, 1, 5), "N", ""});
    CatalogEditRequest r;
    r.lookupType = 5;
    r.catalog = &ctgs;
    r.editMode = 1;
    QString carriedName;
    QStringList texts;
    WhenModal<TDmCtgsEditOneForm> editor([&](TDmCtgsEditOneForm* e) {
        // The new row starts with the name of the voucher already in the table, before the test
        // has set anything.
        carriedName = ctgs.fieldByName("TEN_HIEU").asString();
        ctgs.fieldByName("MA_HIEU").setAsString("02");
        // One day before the year begins, so the first save is refused and the editor stays open;
        // 1/2/2024 is then accepted.
        ctgs.fieldByName("NGAY_CTGS").setAsDate(QDate(2023, 12, 31));
        e->cxButton1Click();
        QVERIFY(e->isVisible());
        texts << script.last().text;
        ctgs.fieldByName("NGAY_CTGS").setAsDate(QDate(2024, 2, 1));
        e->cxButton1Click();
    });
    RunCatalogEditor(r);
    QCOMPARE(carriedName, QString("Chứng từ đầu năm"));
    QCOMPARE(texts, QStringList{"Ngày hạch toán không hợp lệ\r ngày hạch toán phải trong năm 2024"});
    QCOMPARE(ctgs.recordCount(), 2);  // posted, not cancelled
    QVERIFY(ctgs.locate("MA_HIEU", "02"));
}

void TestCatalogEditors::blankParentCodeOpensParentLookup()
{
    MemTable items, parents;
    fillCodes(parents);
    items.addField("MA_HIEU", FieldType::String, 20);
    items.addField("TEN_HIEU", FieldType::String, 100);
    items.addField("MA_HIEU1", FieldType::String, 20);
    items.open();
    CatalogEditRequest r;
    r.lookupType = 1;
    r.catalog = &items;
    r.parentCatalog = &parents;
    r.parentSetting = "1";
    int lookups = 0;
    bool focusKept = false;
    QString chosen;
    // One callback serves two openings. The first is cancelled with cxButton2, which leaves the
    // parent code blank; the second selects B2 and confirms it with Return.
    WhenModal<TZkDbLookupForm> parentWindow([&](TZkDbLookupForm* w) {
        ++lookups;
        if (lookups == 1) {
            w->findChild<QPushButton*>("cxButton2")->click();
            return;
        }
        parents.locate("MA_HIEU", "B2");
        QTest::keyClick(w->EdtSearch(), Qt::Key_Return);
    });
    WhenModal<TDmEditOneForm> editor([&](TDmEditOneForm* e) {
        auto* parent = e->findChild<QLineEdit*>("txtMA_HIEU1");
        auto* code = e->findChild<QLineEdit*>("txtMA_HIEU");
        QApplication::setActiveWindow(e);
        QVERIFY(QTest::qWaitForWindowActive(e));
        parent->setFocus();
        QTRY_VERIFY(parent->hasFocus());
        code->setFocus();  // leaving the blank parent code opens the lookup
        // After the cancelled lookup the focus must come back to the blank parent box. Focus moves
        // through the event loop, so it is polled.
        QTRY_COMPARE(e->focusWidget(), static_cast<QWidget*>(parent));
        // Exactly one opening: giving the focus back must not start the lookup again.
        focusKept = lookups == 1;
        QApplication::setActiveWindow(e);
        // Must come before F5, because that key press does not return until the second lookup has
        // closed.
        parentWindow.rearm();
        QTest::keyClick(parent, Qt::Key_F5);
        chosen = items.fieldByName("MA_HIEU1").asString();
        QTest::keyClick(e, Qt::Key_Escape);
    });
    RunCatalogEditor(r);
    QVERIFY(focusKept);
    // One from leaving the blank box and one from F5. Closing the editor with the parent code
    // filled opens no third.
    QCOMPARE(lookups, 2);
    QCOMPARE(chosen, QString("B2"));
    // Escape drops the appended row together with the parent code chosen for it.
    QCOMPARE(items.recordCount(), 0);
}

QTEST_MAIN(TestCatalogEditors)
#include "tst_catalog_editors.moc"
