// The tool and tool-group catalogs and the one-tool dialog of the voucher lookups, driven as
// a user drives them, against PostgreSQL through the query service.
#include "tools/DMCCDC2.h"
#include "tools/DMCCDCEdit.h"
#include "tools/DMNCCDC.h"
#include "tools/ToolFieldsPanel.h"
#include "tools/ToolsOpeners.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "platform/data/widgets/DbEdit.h"

#include "tests/tools/ToolsSession.h"
#include "tests/support/Screens.h"

#include <QTest>

using namespace testsupport;

// Works through the tool catalog, the group catalog and the dialog that adds one tool, checking
// the messages, the focus, the shared datasets and the stored rows. All tests use one session and
// its data module, whose datasets outlive the forms shown on them. Nothing resets the tables
// between tests; just the recorded messages are cleared. Tests that add or rename catalog rows
// therefore undo it in SQL at their end, and several checks count on exactly three tools in unit
// DV01.
class TestToolCatalogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("tool_catalogs"), QString::fromUtf8(ToolsSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        registerToolsOpeners(OpenerRegistry::instance());
    }
    void cleanupTestCase() { s.reset(); }
    void init() { s->presenter.clear(); }

    void menuEntriesOpenTheCatalogs();
    void newToolIsFiledUnderADetailGroupOnly();
    void toolSaveChecks_data();
    void toolSaveChecks();
    void refusalsShowTheServersText();
    void groupsTakeOnlyDetailOrSummary();
    void dialogCancelAfterARefusedSaveLeavesNoUnsentTool();
    void anOrdinaryUserKeepsHisUnitsCatalogs();

private:
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }
    std::unique_ptr<CoreSession> s;
};

// The captions are copied inside the lambdas and compared after open() has returned, when the
// forms are closed. The short "Nhóm" shows that the title is the text handed to open().
void TestToolCatalogs::menuEntriesOpenTheCatalogs()
{
    QString seenTool, seenGroup;
    WhenModal<TDMCCDC2FORM> tools([&](TDMCCDC2FORM* f) { seenTool = f->windowTitle(); });
    QVERIFY(OpenerRegistry::instance().open(OpenerKey::ToolCatalog, QStringLiteral("Danh mục công cụ, dụng cụ"), {}));
    QCOMPARE(seenTool, QStringLiteral("Danh mục công cụ, dụng cụ"));
    WhenModal<TDMNCCDCFORM> groups([&](TDMNCCDCFORM* f) { seenGroup = f->windowTitle(); });
    QVERIFY(OpenerRegistry::instance().open(OpenerKey::ToolGroupCatalog, QStringLiteral("Nhóm"), {}));
    QCOMPARE(seenGroup, QStringLiteral("Nhóm"));
}

void TestToolCatalogs::newToolIsFiledUnderADetailGroupOnly()
{
    TDMCCDC2FORM form;
    form.show();
    QApplication::setActiveWindow(&form);
    ToolFieldsPanel* f = form.fields();
    QVERIFY(!f->txtMa_nhom()->isEnabled());
    press(Qt::Key_F4);
    QCOMPARE(QApplication::focusWidget(), f->txtMa_nhom());
    // A summary group is no detail group: the lookup opens on it, listing detail groups only.
    QString caption, searched;
    int listed = -1;
    // Has to be waiting before Return is pressed, since the lookup opens and closes within that
    // key press. The search text and row count are read before the search box is cleared, so they
    // describe the list as it opened.
    auto chooser = std::make_unique<WhenModal<TZkDbLookupForm>>([&](TZkDbLookupForm* w) {
        caption = w->windowTitle();
        searched = w->EdtSearch()->text();
        listed = w->SrcLookup()->recordCount();
        w->EdtSearch()->clear();
        QVERIFY(w->SrcLookup()->locate(QStringLiteral("MA_HIEU"), QStringLiteral("CC02")));
        w->findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
    });
    typeInto(f->txtMa_nhom(), QStringLiteral("cc"));
    // Leaving the box checks the code. "cc" becomes "CC", which matches no detail group, so the
    // lookup opens instead of the focus moving on.
    press(Qt::Key_Return);
    QCOMPARE(chooser->seen(), 1);
    QCOMPARE(caption, QStringLiteral("Chọn CCDC"));
    QCOMPARE(searched, QStringLiteral("CC"));
    QCOMPARE(listed, 2);
    // The closed lookup had been the active window; the form must be active again for the focus
    // checks that follow.
    QApplication::setActiveWindow(&form);
    QCOMPARE(f->txtMa_nhom()->text(), QStringLiteral("CC02"));
    QCOMPARE(f->txtTen_Nhom()->text(), QStringLiteral("Thiết bị điện"));
    typeInto(f->txtMA_HIEU(), QStringLiteral("dc010"));
    typeInto(f->txtTEN_HIEU(), QStringLiteral("Bàn là"));
    typeInto(f->txtDvt(), QStringLiteral("Cái"));
    // Leaving the last box forward goes to Save.
    press(Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.DBZKNavigator1()->GetButtons(nbPost)));
    saveScreen(&form, QStringLiteral("tools_catalog"));
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList());
    // The code was typed as dc010 and is stored in capitals. In SQL a NULL in any of the three
    // columns would turn the whole joined text into NULL, so this also proves that all of them
    // were filled.
    QCOMPARE(scalar("SELECT ma_nhom || '|' || ten_hieu || '|' || dvt FROM dmccdc WHERE ma_dv2 = 'DV01' AND ma_hieu = 'DC010'"),
             QStringLiteral("CC02|Bàn là|Cái"));
    // Shift+Tab counts as Up: from the name back to the code.
    press(Qt::Key_F3);
    f->txtTEN_HIEU()->setFocus();
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f->txtMA_HIEU());
    // Ends the edit begun with F3 before the row is deleted behind the form's back.
    click(form.DBZKNavigator1(), nbCancel);
    s->db->exec("DELETE FROM dmccdc WHERE ma_hieu = 'DC010'");
}

void TestToolCatalogs::toolSaveChecks_data()
{
    // Values are in the order MA_NHOM, MA_HIEU, TEN_HIEU, DVT. The focused column is the position
    // of the faulty one, so "no unit" expects box 3.
    QTest::addColumn<QStringList>("values");   // group, code, name, unit; blank: left empty
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focused");
    QTest::newRow("no group") << QStringList{"", "X1", "Tên", "Cái"} << "Chưa vào mã nhóm CCDC" << 0;
    QTest::newRow("no code") << QStringList{"CC01", "", "Tên", "Cái"} << "Chưa vào mã CCDC" << 1;
    QTest::newRow("name of blanks") << QStringList{"CC01", "X1", "  ", "Cái"} << "Chưa vào tên CCDC" << 2;
    QTest::newRow("no unit") << QStringList{"CC01", "X1", "Tên", ""} << "Chưa vào đơn vị tính" << 3;
}

// Each data row leaves one field empty or blank and expects one message, the focus on that field
// and no new row in the table.
void TestToolCatalogs::toolSaveChecks()
{
    QFETCH(QStringList, values);
    QFETCH(QString, message);
    QFETCH(int, focused);
    TDMCCDC2FORM form;
    form.show();
    QApplication::setActiveWindow(&form);
    press(Qt::Key_F4);
    ClientQuery& tools = s->dm->qdDmCCDC;
    const QStringList fields{"MA_NHOM", "MA_HIEU", "TEN_HIEU", "DVT"};
    for (int i = 0; i < fields.size(); ++i)
        tools.fieldByName(fields[i]).setAsString(values[i]);
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList{message});
    QTRY_COMPARE(QApplication::focusWidget(), form.fields()->edits().at(focused));
    QCOMPARE(scalar("SELECT count(*) FROM dmccdc WHERE ma_dv2 = 'DV01'"), QStringLiteral("3"));
    // Queued before Escape, because the question about the unsaved row appears during the key
    // press.
    s->presenter.answer({mrNo});
    press(Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    // The dataset belongs to the session, not to the form, so a dropped row could otherwise linger
    // for the next test.
    QVERIFY(!tools.locate(QStringLiteral("MA_HIEU"), QStringLiteral("X1")));
}

void TestToolCatalogs::refusalsShowTheServersText()
{
    // A voucher with a line that names DC001, which gives the database a reason to refuse deleting
    // that tool further down.
    s->db->exec("INSERT INTO ctpn_h (ma_dv2, id, so_ct, ngay_ct) VALUES ('DV01', 500, 'PN1', CURRENT_DATE);"
                "INSERT INTO ctpn_d (ma_dv2, id, id0, ma_pb, ma_ccdc, sl, tien) VALUES ('DV01', 500, 501, 'PB01', 'DC001', 1, 10)");
    {
        TDMCCDC2FORM form;
        form.show();
        QApplication::setActiveWindow(&form);
        // A duplicate code.
        press(Qt::Key_F4);
        ClientQuery& tools = s->dm->qdDmCCDC;
        for (const auto& [field, value] : QList<QPair<QString, QString>>{
                 {"MA_NHOM", "CC01"}, {"MA_HIEU", "DC002"}, {"TEN_HIEU", "Trùng"}, {"DVT", "Cái"}})
            tools.fieldByName(field).setAsString(value);
        press(Qt::Key_F2);
        QCOMPARE(s->shown().size(), 1);
        // The rest of the text is the server's own, so the test looks for the prefix and the table
        // name rather than a full sentence.
        QVERIFY2(s->shown().first().contains(QStringLiteral("Lỗi: ")) && s->shown().first().contains(QStringLiteral("dmccdc")),
                 qPrintable(s->shown().first()));
        s->presenter.answer({mrNo});
        press(Qt::Key_Escape);   // what was refused is dropped with the form
    }
    {
        // A tool named by a voucher line.
        TDMCCDC2FORM form;
        form.show();
        QApplication::setActiveWindow(&form);
        ClientQuery& tools = s->dm->qdDmCCDC;
        s->presenter.clear();
        QVERIFY(tools.locate(QStringLiteral("MA_HIEU"), QStringLiteral("DC001")));
        // Answers the confirmation; the refusal that follows is the second message.
        s->presenter.answer({mrYes});
        press(Qt::Key_F6);
        QCOMPARE(s->shown().size(), 2);
        QCOMPARE(s->shown().first(), QStringLiteral("Có chắc chắn xóa không?"));
        QVERIFY2(s->shown().last().contains(QStringLiteral("Lỗi: ")) && s->shown().last().contains(QStringLiteral("ctpn_d")),
                 qPrintable(s->shown().last()));
        // The refused deletion must be undone in the dataset too, or the catalog would hide a tool
        // that still exists.
        QVERIFY(tools.locate(QStringLiteral("MA_HIEU"), QStringLiteral("DC001")));
        s->presenter.answer({mrNo});
        press(Qt::Key_Escape);
    }
    QCOMPARE(scalar("SELECT count(*) FROM dmccdc WHERE ma_dv2 = 'DV01'"), QStringLiteral("3"));
    // A group with tools.
    s->presenter.clear();
    TDMNCCDCFORM groups;
    groups.show();
    QApplication::setActiveWindow(&groups);
    // The group form works on qdDmNccdcE, a separate dataset from the qdDmNccdc reopened in the
    // dialog test.
    QVERIFY(s->dm->qdDmNccdcE.locate(QStringLiteral("MA_HIEU"), QStringLiteral("CC01")));
    s->presenter.answer({mrYes});
    press(Qt::Key_F6);
    QVERIFY2(s->shown().last().contains(QStringLiteral("Lỗi: ")), qPrintable(s->shown().last()));
    QCOMPARE(scalar("SELECT count(*) FROM dmnccdc WHERE ma_hieu = 'CC01'"), QStringLiteral("1"));
    // A renamed tool code follows into the lines that name it.
    s->db->exec("UPDATE dmccdc SET ma_hieu = 'DC001A' WHERE ma_dv2 = 'DV01' AND ma_hieu = 'DC001'");
    QCOMPARE(scalar("SELECT ma_ccdc FROM ctpn_d WHERE id0 = 501"), QStringLiteral("DC001A"));
    // The voucher goes and DC001 gets its old code back, as later tests share these tables.
    s->db->exec("DELETE FROM ctpn_h WHERE id = 500; UPDATE dmccdc SET ma_hieu = 'DC001' WHERE ma_hieu = 'DC001A'");
}

void TestToolCatalogs::groupsTakeOnlyDetailOrSummary()
{
    TDMNCCDCFORM form;
    form.show();
    QApplication::setActiveWindow(&form);
    press(Qt::Key_F4);
    typeInto(form.txtMA_HIEU(), QStringLiteral("cc03"));
    typeInto(form.txtTEN_HIEU(), QStringLiteral("Dụng cụ bếp"));
    // The letter is rejected while typing, so the box stays empty and F2 reports a missing value,
    // not a wrong one. A lower-case c is accepted and raised to C.
    typeInto(form.txtChiTiet(), QStringLiteral("x"));
    QCOMPARE(form.txtChiTiet()->text(), QString());
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào chi tiết")});
    typeInto(form.txtChiTiet(), QStringLiteral("c"));
    QCOMPARE(form.txtChiTiet()->text(), QStringLiteral("C"));
    press(Qt::Key_F2);
    QCOMPARE(scalar("SELECT chitiet FROM dmnccdc WHERE ma_dv2 = 'DV01' AND ma_hieu = 'CC03'"), QStringLiteral("C"));
    saveScreen(&form, QStringLiteral("tool_groups_catalog"));
    // The database refuses any other value too.
    bool refused = false;
    // Bypasses the form, so the refusal can come from nowhere but the database; it arrives as an
    // exception.
    try {
        s->db->exec("UPDATE dmnccdc SET chitiet = 'X' WHERE ma_hieu = 'CC03'");
    } catch (const std::exception&) {
        refused = true;
    }
    QVERIFY(refused);
    s->db->exec("DELETE FROM dmnccdc WHERE ma_hieu = 'CC03'");
}

void TestToolCatalogs::dialogCancelAfterARefusedSaveLeavesNoUnsentTool()
{
    ClientQuery& tools = s->dm->qdDmCCDC;
    // Both catalogs are closed and reopened to drop whatever earlier tests left in the shared
    // datasets and read the current rows.
    tools.close();
    tools.open();
    s->dm->qdDmNccdc.close();
    s->dm->qdDmNccdc.open();
    bool stayedOpen = false;
    QString focusedAfterRefusal;
    // What happens while the dialog is up is noted in local variables and checked after it has
    // closed. The Save and Cancel handlers are called directly: the first must leave the dialog
    // open, the second closes it.
    WhenModal<TDMCCDCEditForm> dialog([&](TDMCCDCEditForm* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Thêm CCDC mới"));
        QCOMPARE(QApplication::focusWidget(), d->fields()->txtMa_nhom());
        typeInto(d->fields()->txtMa_nhom(), QStringLiteral("CC01"));
        typeInto(d->fields()->txtMA_HIEU(), QStringLiteral("DC002"));   // taken
        typeInto(d->fields()->txtTEN_HIEU(), QStringLiteral("Ghế"));
        typeInto(d->fields()->txtDvt(), QStringLiteral("Cái"));
        d->cxButton1Click();
        stayedOpen = d->isVisible();
        focusedAfterRefusal = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        d->btHuy_BoClick();
    });
    // Returns once the dialog has been cancelled, so the driver above must already be waiting.
    editToolFromLookup(1, nullptr);
    QCOMPARE(dialog.seen(), 1);
    QVERIFY(stayedOpen);
    QCOMPARE(s->shown(), QStringList());   // refused in silence
    QCOMPARE(focusedAfterRefusal, QStringLiteral("txtMA_HIEU"));
    // The refused row must be gone from the dataset as well. A pending insert left here would be
    // sent with the next save of the catalog.
    QVERIFY(!tools.hasChanges());
    QCOMPARE(tools.recordCount(), 3);
    int duplicates = 0;
    // Counts DC002 across the held rows by index, without moving the cursor. The seeded tool gives
    // 1; a leftover copy of the refused one would make it 2.
    for (int r = 0; r < tools.rowCount(); ++r)
        duplicates += tools.valueAt(r, QStringLiteral("MA_HIEU")).toString() == QStringLiteral("DC002");
    QCOMPARE(duplicates, 1);
}

// Logs the shared session on as a second user and must switch back to QUANTRI at the end, since
// any test after it would otherwise run as the clerk.
void TestToolCatalogs::anOrdinaryUserKeepsHisUnitsCatalogs()
{
    // A clerk without any menu right files a group in his unit's catalog, as the administrator does.
    s->db->exec("INSERT INTO users (userid, ma_dv2, username, userpass, useradmin) VALUES (2, 'DV01', 'KETOAN', 'ketoan2026', 0)");
    s->logOn(QStringLiteral("DV01"), QStringLiteral("KETOAN"), QStringLiteral("ketoan2026"));
    {
        TDMNCCDCFORM form;
        form.show();
        QApplication::setActiveWindow(&form);
        press(Qt::Key_F4);
        typeInto(form.txtMA_HIEU(), QStringLiteral("cc04"));
        typeInto(form.txtTEN_HIEU(), QStringLiteral("Dụng cụ y tế"));
        typeInto(form.txtChiTiet(), QStringLiteral("c"));
        press(Qt::Key_F2);
    }
    QCOMPARE(s->shown(), QStringList());
    QCOMPARE(scalar("SELECT ten_hieu FROM dmnccdc WHERE ma_dv2 = 'DV01' AND ma_hieu = 'CC04'"), QStringLiteral("Dụng cụ y tế"));
    s->db->exec("DELETE FROM dmnccdc WHERE ma_hieu = 'CC04'");
    s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
}

QTEST_MAIN(TestToolCatalogs)
#include "tst_tool_catalogs.moc"
