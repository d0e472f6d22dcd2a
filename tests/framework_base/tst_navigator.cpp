/*
 * Runs a TDBZKNavigator against an in-memory RecordingTable and checks which buttons are enabled,
 * which questions are asked and what reaches the table. Most tests build a fresh Bar, press
 * buttons through BtnClick and then read back the table's state, row number and applied deltas.
 * Boxes never wait for a user: a scripted presenter is installed around each test, hands out
 * queued answers and records messages and notices. Answers have to be queued before the click,
 * because the question is asked inside BtnClick. Form handlers such as OnBtnPost stand in for the
 * built-in actions where a test needs to tell the two apart.
 */
#include "framework/navigator/DBZKNavigator.h"
#include "framework/navigator/RowSend.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/messages/SilentAbort.h"
#include "platform/data/DataError.h"
#include "tests/framework_base/RecordingTable.h"
#include "tests/support/Screens.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

using orv::data::DataSource;
using orv::data::DatasetState;

// Needed so that the button enum fits in a QVariant, which addColumn and QFETCH use in
// buttonsThatNeverPrompt.
Q_DECLARE_METATYPE(TZKNavigateBtn)

namespace {

// A form with an edit box, a navigator and its table. The edit box and the navigator are children
// of the form, which deletes them.
struct Bar {
    QWidget form;
    RecordingTable table;
    DataSource source{&table};
    TDBZKNavigator* nav;
    QLineEdit* editor;

    // A negative count leaves the table closed, 0 opens it empty, and the default gives three rows
    // with the cursor on the first.
    explicit Bar(int rows = 3)
    {
        auto* layout = new QVBoxLayout(&form);
        editor = new QLineEdit(&form);
        layout->addWidget(editor);
        nav = new TDBZKNavigator(&form);
        // layoutFitsTheCaptions depends on both numbers: it expects 506 to hold the default
        // buttons without overflow, and each button to be 50 high.
        nav->setFixedSize(506, 50);
        layout->addWidget(nav);
        // Bound before the table opens, so the button states a test starts with come from the
        // navigator reacting to the opening.
        nav->setDataSource(&source);
        if (rows >= 0)
            table.openWith(rows);
    }
    // The button's own state (a disabled bar greys all its buttons on screen).
    bool enabled(TZKNavigateBtn b) const { return nav->GetButtons(b)->isEnabledTo(nav); }
    // Reads the current row, so it tells which record the cursor is on even when row numbers have
    // shifted.
    QString name() const { return table.fieldByName("TEN_HIEU").asString(); }
};

}  // namespace

class TestNavigator : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test and each data row. Clearing the script first keeps
    // answers and recorded messages of one run out of the next.
    void init() { script.clear(); installed = std::make_unique<ScopedDialogPresenter>(&script); }
    void cleanup() { installed.reset(); }

    void captionsAndGlyphs();
    void captionOverrides();
    void layoutFitsTheCaptions();
    void enablingOnClosedDataset();
    void enablingOnEmptyDataset();
    void enablingWhileEditing();
    void enablingReadOnlyAndFlags();
    void promptBeforeLeavingEditedRecord_data();
    void promptBeforeLeavingEditedRecord();
    void promptAnswersWithFormHandlers();
    void buttonsThatNeverPrompt_data();
    void buttonsThatNeverPrompt();
    void defaultSaveAppliesBeforeDoneNotice();
    void refusedSaveKeepsTheChanges();
    void deleteConfirmationDefaultsToNo();
    void refusedDeleteBringsTheRowBack();
    void refusedSendGoesBackIntoEdit();
    void closedDatasetRunsOnlyOnClick();
    void eventsReplaceDefaultsAndFlowOrder();
    void failingEventEndsTheFlow();
    void searchWithoutEventOnlyPrompts();
    void bookmarks();
    void arrowKeysMoveAlongTheBar();

private:
    // Declared before the installer that points to it, so it is destroyed after it.
    ScriptedDialogPresenter script;
    std::unique_ptr<ScopedDialogPresenter> installed;
};

// Pins the texts, glyphs and default visible set of an untouched navigator.
void TestNavigator::captionsAndGlyphs()
{
    Bar bar;
    // Listed in enum order and read by index, so a button added or moved in the enum needs its
    // caption at the same position here.
    const QStringList expected{"Phụ cấp", "Giảm trừ", "T.nhập khác", "Đầ&u", "&Trước", "&Sau", "&Cuối", "&Chép",
                               "Theo Lô", "&Mới (F4)", "&Dòng Ctừ", "Sửa (F3)", "&Xóa", "&Ghi (F2)", "Phục hồi",
                               "Làm mới", "Danh sách", "Tìm", "Xem", "In", "Kết xuất XML", "Thoát", "Đánh dấu",
                               "Di chuyển"};
    for (int i = 0; i < kNavButtonCount; ++i)
        QCOMPARE(bar.nav->GetButtons(TZKNavigateBtn(i))->text(), expected[i]);
    // No image for the five buttons without one; every other button has its glyph.
    const QList<int> withoutGlyph{nbPhuCap, nbGiamTru, nbTNKhac, nbBatch, nbExpXML};
    for (int i = 0; i < kNavButtonCount; ++i)
        QCOMPARE(bar.nav->GetButtons(TZKNavigateBtn(i))->icon().isNull(), withoutGlyph.contains(i));
    QCOMPARE(bar.nav->hintOf(nbSetBookmark), QStringLiteral("Set bookmark"));
    QCOMPARE(bar.nav->VisibleButtons(), TDBZKNavigator::defaultVisibleButtons());
}

// Overrides are matched to buttons by index, an empty entry keeps the default, and entries beyond
// the last button are dropped.
void TestNavigator::captionOverrides()
{
    Bar bar;
    // Starts as 25 empty strings, one more than the 24 captions listed in captionsAndGlyphs, so
    // index 24 belongs to no button.
    QStringList captions(25);
    captions[nbPost] = "Lưu";
    captions[24] = "ignored";
    bar.nav->setCaptions(captions);
    QCOMPARE(bar.nav->GetButtons(nbPost)->text(), QStringLiteral("Lưu"));
    QCOMPARE(bar.nav->GetButtons(nbEdit)->text(), QStringLiteral("Sửa (F3)"));  // empty line: default
    // Hiding captions wins over an override as well: the button that just read "Lưu" becomes
    // blank.
    bar.nav->setShowCaption(false);
    QVERIFY(bar.nav->GetButtons(nbPost)->text().isEmpty());
}

// Takes the bar through four situations: full width, fewer buttons, too narrow twice, and full
// width again. The check lambda verifies the geometry each time against the set of buttons
// expected in the menu.
void TestNavigator::layoutFitsTheCaptions()
{
    Bar bar;
    // Children of a window that is not shown report isVisible() as false, so the checks below need
    // a real, exposed window.
    bar.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar.form));
    // Buttons side by side without a gap over the whole bar, each showing its caption whole;
    // in a bar too narrow for them, the buttons of `moved` stand in the menu of "Khác", last.
    auto check = [&](TButtonSet moved) {
        // Running left edge of the next button. With widths 40 and 50, the second button must
        // start at 40, and x stands at 90 after it.
        int x = 0;
        QList<QWidget*> onBar;
        for (int i = 0; i < kNavButtonCount; ++i)
            if (bar.nav->VisibleButtons().contains(TZKNavigateBtn(i)) && !moved.contains(TZKNavigateBtn(i)))
                onBar << bar.nav->GetButtons(TZKNavigateBtn(i));
        // The menu button counts as part of the row only when something has moved, and it then has
        // to come last.
        if (moved.bits())
            onBar << bar.nav->moreButton();
        QCOMPARE(bar.nav->overflowButtons(), moved);
        QCOMPARE(bar.nav->moreButton()->isVisible(), moved.bits() != 0);
        // Covers the opposite case too: buttons switched off or moved to the menu must not be left
        // showing.
        for (int i = 0; i < kNavButtonCount; ++i)
            QCOMPARE(bar.nav->GetButtons(TZKNavigateBtn(i))->isVisible(), onBar.contains(bar.nav->GetButtons(TZKNavigateBtn(i))));
        for (QWidget* w : onBar) {
            // The list holds navigator buttons together with the menu button, hence the plain
            // QWidget type; the cast relies on both being tool buttons.
            auto* b = static_cast<QToolButton*>(w);
            QCOMPARE(b->x(), x);
            QCOMPARE(b->height(), 50);
            x += b->width();
            // The ampersand marks the shortcut letter and is not drawn, so it must not count
            // towards the caption's width.
            const QString caption = b->text().remove(QLatin1Char('&'));
            QVERIFY(!caption.isEmpty());
            QVERIFY(b->toolButtonStyle() != Qt::ToolButtonIconOnly);
            // Four pixels beyond the bare text are the least that counts as showing the caption
            // whole.
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(caption) + 4, qPrintable(caption));
        }
        // After the last button x is the sum of the widths, so any space left over at the right
        // end fails here.
        QCOMPARE(x, bar.nav->width());
    };
    check({});
    // Hiding buttons lays the rest out again; the room they leave is shared out.
    TButtonSet fewer = bar.nav->VisibleButtons();
    // Last and Delete stay hidden for the rest of this test, which is why only First is expected
    // in the menu among the two end moves.
    fewer.remove(nbDelete).remove(nbLast);
    bar.nav->setVisibleButtons(fewer);
    QVERIFY(!bar.nav->GetButtons(nbDelete)->isVisible());
    check({});
    // The bar asks for what its captions need, and no more than its glyphs at the least.
    QVERIFY(bar.nav->sizeHint().width() <= 506);
    QVERIFY(bar.nav->minimumSizeHint().width() < bar.nav->sizeHint().width());
    // One pixel short: the least used buttons go to the menu, First (Last is hidden) at the
    // head of them, the ones most used staying.
    bar.nav->setFixedSize(bar.nav->sizeHint().width() - 1, 50);
    // The new size takes effect through queued layout and resize events, so these must run before
    // the overflow is read.
    QCoreApplication::processEvents();
    const TButtonSet fewMoved = bar.nav->overflowButtons();
    QVERIFY(fewMoved.contains(nbFirst) && !fewMoved.contains(nbInsert) && !fewMoved.contains(nbPost));
    // Two are allowed although only one pixel is missing, since the menu button needs room of its
    // own.
    QVERIFY(fewMoved.count() <= 2);
    check(fewMoved);
    // Far too narrow: more of them, in their order of use, the most used staying.
    bar.nav->setFixedSize(260, 50);
    QCoreApplication::processEvents();
    const TButtonSet moved = bar.nav->overflowButtons();
    QVERIFY(moved.contains(nbFirst) && moved.contains(nbPrior) && !moved.contains(nbInsert));
    check(moved);
    // The menu names each moved button by its caption and runs it, enabled as the button is;
    // the keys reach a moved button as before.
    bar.table.last();
    QMenu* menu = bar.nav->moreButton()->menu();
    // Emitted by hand in place of popping the menu up, as the entries are read straight
    // afterwards.
    emit menu->aboutToShow();
    QStringList entries;
    for (QAction* a : menu->actions()) {
        entries << a->text();
        // An entry carries the object name of its button, which is the only link used here to get
        // from the one to the other.
        auto* button = bar.nav->findChild<TZKNavButton*>(a->objectName());
        QVERIFY2(button && moved.contains(button->index()), qPrintable(a->objectName()));
        QCOMPARE(a->isEnabled(), button->isEnabled());
    }
    QVERIFY2(entries.contains(bar.nav->GetButtons(nbPrior)->text()), qPrintable(entries.join(',')));
    for (QAction* a : menu->actions())
        if (a->objectName() == "nbPrior")
            a->trigger();
    // Lets anything the entry has queued run before the row number is read.
    QCoreApplication::processEvents();
    QCOMPARE(bar.table.recNo(), 2);
    QVERIFY(bar.nav->ClickIfAvailable(nbPrior));
    QCOMPARE(bar.table.recNo(), 1);
    // Back at the first width the menu has to empty itself again, without the visible buttons
    // being set anew.
    bar.nav->setFixedSize(506, 50);
    QCoreApplication::processEvents();
    check({});
}

// Closing the table later must give the same result as never having opened it.
void TestNavigator::enablingOnClosedDataset()
{
    Bar bar(-1);  // never opened
    // NewItem is left out because a closed dataset does not decide it; tst_navigator_rules.cpp
    // states the same rule.
    for (int i = 0; i < kNavButtonCount; ++i)
        if (i != nbClose && i != nbNewItem)
            QVERIFY2(!bar.enabled(TZKNavigateBtn(i)), navButtonInfo(TZKNavigateBtn(i)).name);
    QVERIFY(bar.enabled(nbClose));
    bar.table.openWith(2);
    QVERIFY(bar.enabled(nbNext));
    QVERIFY(bar.enabled(nbPost));
    // Nothing is called on the navigator here: the closing alone must switch the buttons off, and
    // Close must stay on.
    bar.table.close();
    QVERIFY(!bar.enabled(nbNext));
    QVERIFY(!bar.enabled(nbPost));
    QVERIFY(bar.enabled(nbClose));
}

// An open table without rows still offers Insert, Search and Close, while whatever needs a record
// is off.
void TestNavigator::enablingOnEmptyDataset()
{
    Bar bar(0);
    QVERIFY(bar.enabled(nbInsert));
    QVERIFY(bar.enabled(nbClose));
    QVERIFY(bar.enabled(nbSearch));
    for (TZKNavigateBtn b : {nbDelete, nbPost, nbEdit, nbList, nbPrint, nbFirst, nbNext})
        QVERIFY2(!bar.enabled(b), navButtonInfo(b).name);
    // The built-in Insert puts the table into the Insert state, and that alone must switch on Post
    // and Cancel although no row has been stored yet.
    bar.nav->BtnClick(nbInsert);
    QCOMPARE(bar.table.state(), DatasetState::Insert);
    QVERIFY(bar.enabled(nbPost));
    QVERIFY(bar.enabled(nbCancel));
}

// Cancel and Refresh trade places: Refresh is available while browsing, Cancel while editing.
void TestNavigator::enablingWhileEditing()
{
    Bar bar;
    QVERIFY(!bar.enabled(nbFirst));  // on the first row just after opening
    QVERIFY(!bar.enabled(nbPrior));
    QVERIFY(bar.enabled(nbNext));
    QVERIFY(bar.enabled(nbRefresh));
    QVERIFY(!bar.enabled(nbCancel));
    bar.nav->BtnClick(nbEdit);
    QCOMPARE(bar.table.state(), DatasetState::Edit);
    QVERIFY(bar.enabled(nbCancel));
    QVERIFY(!bar.enabled(nbRefresh));
    QVERIFY(bar.enabled(nbPost));
    bar.nav->BtnClick(nbCancel);
    QVERIFY(!bar.enabled(nbCancel));
    // Moving the table directly, not through the bar, must update the buttons as well.
    bar.table.last();
    QVERIFY(!bar.enabled(nbNext));
    QVERIFY(!bar.enabled(nbLast));
    QVERIFY(bar.enabled(nbFirst));
}

// Read-only tables and the two Disabled flags each hold buttons off, and a later change of state
// must not undo that.
void TestNavigator::enablingReadOnlyAndFlags()
{
    Bar bar;
    bar.table.setReadOnly(true);
    // Assigning the same source again makes the bar work out its buttons anew, so the test does
    // not depend on setReadOnly announcing itself.
    bar.nav->setDataSource(&bar.source);
    for (TZKNavigateBtn b : {nbInsert, nbDelete, nbPost, nbEdit, nbCancel, nbRefresh})
        QVERIFY2(!bar.enabled(b), navButtonInfo(b).name);
    QVERIFY(bar.enabled(nbNext));
    bar.table.setReadOnly(false);
    bar.nav->setDataSource(&bar.source);
    bar.nav->setDeleteDisabled(true);
    QVERIFY(!bar.enabled(nbDelete));
    QVERIFY(!bar.enabled(nbPost));  // Post and Edit follow Delete
    bar.nav->setDeleteDisabled(false);
    bar.nav->setInsertDisabled(true);
    QVERIFY(!bar.enabled(nbInsert));
    bar.nav->BtnClick(nbEdit);  // a state change must not bring Insert back
    QVERIFY(!bar.enabled(nbInsert));
    // A disabled bar follows the rule of a closed dataset, with Close alone left on. This is
    // visible only because enabled() asks for the state relative to the bar, leaving out the bar's
    // own disabled state.
    bar.nav->setEnabled(false);
    QVERIFY(!bar.enabled(nbNext));
    QVERIFY(bar.enabled(nbClose));
}

// One row for each answer to the save question, raised by pressing Next on row 1 after its name
// was changed.
void TestNavigator::promptBeforeLeavingEditedRecord_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QString>("savedName");
    QTest::addColumn<int>("deltas");
    QTest::newRow("Yes saves then moves") << int(mrYes) << 2 << "Đổi" << 1;
    QTest::newRow("No cancels then moves") << int(mrNo) << 2 << "Tên 1" << 0;
    // The changed name is expected here although nothing was sent, because the edit is still open
    // and shows what was typed.
    QTest::newRow("Cancel stays") << int(mrCancel) << 1 << "Đổi" << 0;
}

// Checks the wording and buttons of the question as well as its outcome, since Enter takes the
// default and a changed default would change what users save.
void TestNavigator::promptBeforeLeavingEditedRecord()
{
    QFETCH(int, answer);
    QFETCH(int, recNo);
    QFETCH(QString, savedName);
    QFETCH(int, deltas);
    Bar bar;
    bar.nav->BtnClick(nbEdit);
    bar.table.fieldByName("TEN_HIEU").setValue("Đổi");
    script.answer({answer});
    bar.nav->BtnClick(nbNext);
    QCOMPARE(script.messages.size(), 1);
    const MessageRequest& prompt = script.messages.first();
    QCOMPARE(prompt.style, MessageStyle::NavigatorDialog);
    QCOMPARE(prompt.text, QStringLiteral("Có ghi lại không?"));
    QCOMPARE(prompt.caption, QStringLiteral("Chú ý"));
    QCOMPARE(prompt.defaultButton, MsgDlgBtn::Yes);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(prompt.buttons, (MsgDlgButtons{MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel}));
    QCOMPARE(bar.table.recNo(), recNo);
    QCOMPARE(bar.table.isEditing(), answer == mrCancel);
    // Row index 0 is read rather than the current row, because after Yes or No the cursor has
    // already gone on to row 2.
    QCOMPARE(bar.table.valueAt(0, "TEN_HIEU").toString(), savedName);
    QCOMPARE(bar.table.applied.size(), deltas);
    QCOMPARE(bar.nav->lastPromptAnswer(), answer);
}

// The answers Yes and No must go through the form's own save and cancel when it has set them, and
// the move follows only if they return normally.
void TestNavigator::promptAnswersWithFormHandlers()
{
    Bar bar;
    int posts = 0, cancels = 0;
    // Only posts and never sends, which is how the empty list of applied deltas further down
    // proves that the built-in save did not run.
    bar.nav->OnBtnPost = [&](TDBZKNavigator*) { ++posts; bar.table.post(); };
    // This is the handler behind the answer No; the Cancel button itself runs OnBtnCancel, as
    // buttonsThatNeverPrompt shows.
    bar.nav->OnDataCancel = [&](TDBZKNavigator*) { ++cancels; bar.table.cancel(); };
    bar.nav->BtnClick(nbEdit);
    script.answer({mrYes});
    bar.nav->BtnClick(nbLast);
    QCOMPARE(posts, 1);
    QCOMPARE(bar.table.recNo(), 3);
    QVERIFY(bar.table.applied.isEmpty());  // the form's own save, not the default one
    bar.nav->BtnClick(nbInsert);
    script.answer({mrNo});
    bar.nav->BtnClick(nbFirst);  // leaving the new row: the form's cancel runs
    QCOMPARE(cancels, 1);
    // Still three, so the new row was dropped by the cancel and not stored before the move to the
    // first row.
    QCOMPARE(bar.table.recordCount(), 3);
    QCOMPARE(bar.table.recNo(), 1);
    // A check of the form's save that refuses: the move does not happen.
    bar.nav->OnBtnPost = [](TDBZKNavigator*) { throw SilentAbort(); };
    bar.nav->BtnClick(nbEdit);
    script.answer({mrYes});
    // The abort must come out of BtnClick unchanged. Swallowed inside, it would let the move to
    // row 2 go ahead with the edit still open.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, bar.nav->BtnClick(nbNext));
    QCOMPARE(bar.table.recNo(), 1);
    QVERIFY(bar.table.isEditing());
}

// Each button listed needs its event set in the test below; without one its default would run and
// the flag would stay false.
void TestNavigator::buttonsThatNeverPrompt_data()
{
    QTest::addColumn<TZKNavigateBtn>("button");
    QTest::newRow("Edit") << nbEdit;
    QTest::newRow("Delete") << nbDelete;
    QTest::newRow("Post") << nbPost;
    QTest::newRow("Cancel") << nbCancel;
    QTest::newRow("Refresh") << nbRefresh;
    QTest::newRow("NewItem") << nbNewItem;
}

void TestNavigator::buttonsThatNeverPrompt()
{
    QFETCH(TZKNavigateBtn, button);
    Bar bar;
    bool ran = false;
    // One handler serves the six events. It leaves the table alone, so the changed row is still
    // being edited when Insert is pressed afterwards.
    bar.nav->OnBtnDelete = bar.nav->OnBtnEdit = bar.nav->OnBtnPost = bar.nav->OnBtnCancel = bar.nav->OnBtnRefresh =
        bar.nav->OnBtnNewItem = [&](TDBZKNavigator*) { ran = true; };
    bar.table.edit();
    bar.table.fieldByName("TEN_HIEU").setValue("x");
    bar.nav->BtnClick(button);
    QVERIFY(ran);
    QVERIFY(script.messages.isEmpty());
    // Insert does ask.
    script.answer({mrCancel});
    bar.nav->BtnClick(nbInsert);
    QCOMPARE(script.messages.size(), 1);
}

// The whole built-in save: post, send the delta, show the notice, move the focus on. The row is a
// new one, so the delta has to be of kind Insert.
void TestNavigator::defaultSaveAppliesBeforeDoneNotice()
{
    Bar bar;
    bar.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar.form));
    bar.nav->BtnClick(nbInsert);
    bar.table.fieldByName("ID").setValue(9);
    bar.table.fieldByName("MA_HIEU").setValue("M9");
    bar.table.fieldByName("TEN_HIEU").setValue("Nhà kho số 9");
    QElapsedTimer clock;
    clock.start();
    bar.nav->BtnClick(nbPost);
    // BtnClick returns only once the notice has had its time, so code after a successful save
    // starts that much later.
    QVERIFY(clock.elapsed() >= TDBZKNavigator::doneNoticeMs());
    QCOMPARE(bar.table.state(), DatasetState::Browse);
    QCOMPARE(bar.table.applied.size(), 1);
    const orv::data::Delta& delta = bar.table.applied.first();
    QCOMPARE(delta.tableName, QStringLiteral("DMTEST"));
    QCOMPARE(delta.rows.size(), 1);
    QCOMPARE(delta.rows.first().kind, orv::data::DeltaRow::Kind::Insert);
    QVERIFY(delta.rows.first().values.contains(QVariant(QStringLiteral("Nhà kho số 9"))));
    // Once accepted, the change must no longer be pending, or the next save would send it a second
    // time.
    QVERIFY(!bar.table.hasChanges());
    QCOMPARE(script.notices, QStringList{" Đã thực hiện xong "});
    // After a save the focus goes to Insert, ready for the next record.
    QCOMPARE(bar.form.focusWidget(), bar.nav->GetButtons(nbInsert));
    // No busy cursor may be left behind, as override cursors pile up and each has to be restored.
    QVERIFY(!QApplication::overrideCursor());
}

// A refusal by the database must reach the caller with its own message and must not cost the user
// the change.
void TestNavigator::refusedSaveKeepsTheChanges()
{
    Bar bar;
    bar.nav->BtnClick(nbEdit);
    bar.table.fieldByName("TEN_HIEU").setValue("Đổi");
    // Holds for one send only: the second Post below succeeds without this being cleared.
    bar.table.refuseWith = "ERROR: duplicate key value violates unique constraint";
    try {
        bar.nav->BtnClick(nbPost);
        // Reached only if BtnClick returns normally, which would mean that the refusal was lost on
        // the way.
        QFAIL("the refusal must reach the caller");
    } catch (const orv::data::DataError& e) {
        QCOMPARE(e.message(), QStringLiteral("ERROR: duplicate key value violates unique constraint"));
    }
    QVERIFY(script.notices.isEmpty());  // no success notice for a failed save
    QVERIFY(bar.table.hasChanges());    // the change is still there to be saved again
    // Pressed again with nothing retyped, so the delta that now goes through is the one kept from
    // the refused attempt.
    bar.nav->BtnClick(nbPost);
    QCOMPARE(bar.table.applied.size(), 1);
    QVERIFY(!bar.table.hasChanges());
}

// The row count goes from 3 to 3, 2 and 1: the unanswered question keeps the row, Yes deletes it,
// and with ConfirmDelete off the next one goes without a question.
void TestNavigator::deleteConfirmationDefaultsToNo()
{
    Bar bar;
    bar.nav->BtnClick(nbDelete);  // unscripted: Enter at once takes the default
    QCOMPARE(script.last().text, QStringLiteral("Có chắc chắn xóa không?"));
    QCOMPARE(script.last().defaultButton, MsgDlgBtn::No);
    QCOMPARE(script.last().buttons, (MsgDlgButtons{MsgDlgBtn::Yes, MsgDlgBtn::No}));
    QCOMPARE(bar.table.recordCount(), 3);
    script.answer({mrYes});
    bar.nav->BtnClick(nbDelete);
    QCOMPARE(bar.table.recordCount(), 2);
    QCOMPARE(bar.table.applied.size(), 1);
    QCOMPARE(bar.table.applied.first().rows.first().kind, orv::data::DeltaRow::Kind::Delete);
    bar.nav->ConfirmDelete = false;
    // Remembered so that a further question would show up as a higher count, whatever was asked
    // earlier in the test.
    const int before = script.messages.size();
    bar.nav->BtnClick(nbDelete);
    QCOMPARE(bar.table.recordCount(), 1);
    QCOMPARE(script.messages.size(), before);
}

// Unlike a refused save, a refused delete leaves nothing pending: the row returns and the deletion
// is forgotten.
void TestNavigator::refusedDeleteBringsTheRowBack()
{
    Bar bar;
    bar.table.refuseWith = "ERROR: update or delete violates foreign key constraint";
    // A middle row, so that landing on either neighbour after the row is restored would be
    // noticed.
    bar.table.setRecNo(2);
    const QString refused = bar.name();
    script.answer({mrYes});
    QVERIFY_THROWS_EXCEPTION(orv::data::DataError, bar.nav->BtnClick(nbDelete));
    QCOMPARE(bar.table.recordCount(), 3);
    QCOMPARE(bar.name(), refused);  // still on the refused row, not its neighbour
    QVERIFY(!bar.table.hasChanges());
}

// Exercises sendOrEditAgain directly, without a navigator: when the send throws, the error is
// passed on and the row is open for editing again with the typed values.
void TestNavigator::refusedSendGoesBackIntoEdit()
{
    RecordingTable table;
    table.openWith(3);
    table.setRecNo(2);
    table.edit();
    table.fieldByName("TEN_HIEU").setValue("Đã sửa");
    table.refuseWith = "ERROR: duplicate key value";
    // The way of sending is handed in as a function, so the helper only has to deal with what
    // happens when it throws.
    auto send = [&] { table.applyUpdates(); };
    QVERIFY_THROWS_EXCEPTION(orv::data::DataError, sendOrEditAgain(table, send));
    QCOMPARE(table.state(), orv::data::DatasetState::Edit);  // the same row, as typed
    QCOMPARE(table.recNo(), 2);
    QCOMPARE(table.fieldByName("TEN_HIEU").asString(), QString("Đã sửa"));
    // The refusal is used up by now, so the same call succeeds and leaves the table browsing with
    // a single delta.
    sendOrEditAgain(table, send);
    QCOMPARE(table.state(), orv::data::DatasetState::Browse);
    QCOMPARE(table.applied.size(), 1);
    QVERIFY(!table.hasChanges());
}

// With a closed dataset BtnClick skips BeforeAction, the button's own event and its default, and
// goes straight to OnClick. Pressing Close therefore does not close the form by itself.
void TestNavigator::closedDatasetRunsOnlyOnClick()
{
    Bar bar(-1);
    bar.form.show();
    QList<TZKNavigateBtn> clicks;
    bool before = false, eventRan = false;
    bar.nav->OnClick = [&](TDBZKNavigator*, TZKNavigateBtn b) { clicks << b; };
    bar.nav->BeforeAction = [&](TDBZKNavigator*, TZKNavigateBtn) { before = true; };
    bar.nav->OnBtnClose = [&](TDBZKNavigator*) { eventRan = true; };
    bar.nav->BtnClick(nbClose);
    bar.nav->BtnClick(nbInsert);
    QCOMPARE(clicks, (QList<TZKNavigateBtn>{nbClose, nbInsert}));
    QVERIFY(!before);
    QVERIFY(!eventRan);
    QVERIFY(bar.form.isVisible());
}

// BeforeAction, the button's event, AfterAction and OnClick run in this order, and the event takes
// the place of the default action.
void TestNavigator::eventsReplaceDefaultsAndFlowOrder()
{
    Bar bar;
    QStringList order;
    bar.nav->BeforeAction = [&](TDBZKNavigator*, TZKNavigateBtn) { order << "before"; };
    bar.nav->OnBtnNext = [&](TDBZKNavigator*) { order << "event"; };
    bar.nav->AfterAction = [&](TDBZKNavigator*, TZKNavigateBtn) { order << "after"; };
    bar.nav->OnClick = [&](TDBZKNavigator*, TZKNavigateBtn) { order << "click"; };
    bar.nav->BtnClick(nbNext);
    QCOMPARE(order, (QStringList{"before", "event", "after", "click"}));
    // Row 1 is where the table opened; the built-in Next would have left it on row 2.
    QCOMPARE(bar.table.recNo(), 1);  // the event replaced the move
    bar.nav->setFocusControl(bar.editor);
    bar.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar.form));
    // Insert has no event of its own here, so the default runs and then puts the focus on the
    // control set above.
    bar.nav->BtnClick(nbInsert);
    QCOMPARE(bar.table.state(), DatasetState::Insert);
    QCOMPARE(bar.form.focusWidget(), bar.editor);
}

// An exception from a button's event stops everything after it, so AfterAction and OnClick can
// count on the action having succeeded.
void TestNavigator::failingEventEndsTheFlow()
{
    Bar bar;
    bool after = false, click = false;
    bar.nav->OnBtnEdit = [](TDBZKNavigator*) { throw orv::data::DataError("Chưa vào mã"); };
    bar.nav->AfterAction = [&](TDBZKNavigator*, TZKNavigateBtn) { after = true; };
    bar.nav->OnClick = [&](TDBZKNavigator*, TZKNavigateBtn) { click = true; };
    QVERIFY_THROWS_EXCEPTION(orv::data::DataError, bar.nav->BtnClick(nbEdit));
    QVERIFY(!after);
    QVERIFY(!click);
    // Clicked by the user, the error reaches the error display and nothing breaks.
    bar.nav->GetButtons(nbEdit)->click();
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.last().text, QStringLiteral("Chưa vào mã"));
}

// Search has no built-in action: without an event it only settles the open edit, here by
// discarding it, and stays on row 1.
void TestNavigator::searchWithoutEventOnlyPrompts()
{
    Bar bar;
    bar.table.edit();
    bar.table.fieldByName("TEN_HIEU").setValue("x");
    script.answer({mrNo});
    bar.nav->BtnClick(nbSearch);
    QCOMPARE(script.messages.size(), 1);
    QVERIFY(!bar.table.isEditing());
    QCOMPARE(bar.table.recNo(), 1);
}

// A bookmark serves once: going to it uses it up and switches its button off again. Closing the
// table drops it too.
void TestNavigator::bookmarks()
{
    Bar bar;
    bar.table.setRecNo(2);
    QVERIFY(!bar.enabled(nbGotoBookMark));
    bar.nav->BtnClick(nbSetBookmark);
    QVERIFY(bar.nav->hasBookmark());
    QVERIFY(bar.enabled(nbGotoBookMark));
    // Leaves row 2 first, so that being back on it can only come from the bookmark.
    bar.table.last();
    bar.nav->BtnClick(nbGotoBookMark);
    QCOMPARE(bar.table.recNo(), 2);
    QVERIFY(!bar.nav->hasBookmark());
    QVERIFY(!bar.enabled(nbGotoBookMark));
    bar.nav->BtnClick(nbSetBookmark);
    bar.table.close();
    bar.table.openWith(3);
    // The table is open again with the same number of rows, yet the old bookmark must not be
    // carried over.
    QVERIFY(!bar.nav->hasBookmark());
    QVERIFY(!bar.enabled(nbGotoBookMark));
}

// Left and Right move the focus to the next visible button and pass over hidden ones in both
// directions.
void TestNavigator::arrowKeysMoveAlongTheBar()
{
    Bar bar;
    bar.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar.form));
    bar.nav->GetButtons(nbNext)->setFocus();
    QTest::keyClick(bar.nav->GetButtons(nbNext), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), bar.nav->GetButtons(nbLast));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);  // PhuCap...Batch are hidden
    QCOMPARE(bar.form.focusWidget(), bar.nav->GetButtons(nbInsert));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), bar.nav->GetButtons(nbLast));
    // Space presses the focused button, which is Last, so the table goes from row 1 to row 3. The
    // arrow keys alone have moved no record.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(bar.table.recNo(), 3);
}

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
