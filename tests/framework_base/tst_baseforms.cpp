/*
 * Drives the entry card, list and dialog base forms with key and mouse events and checks where
 * focus, dataset state and window end up. Keys go to the focused widget, so a test shows and
 * activates its form first. Saves reach a RecordingTable, which keeps the deltas for inspection,
 * while prompts and errors reach a scripted presenter that needs its answers queued before the key
 * that raises the prompt. Further tests cover form ownership, event filtering after a form closes,
 * and drawing under the skin.
 */
#include "framework/forms/Base.h"
#include "framework/forms/BaseDm.h"
#include "framework/navigator/DBZKNavigator.h"
#include "framework/lists/GridView.h"
#include "framework/forms/MySkin_McSkin.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/forms/baseedit.h"
#include "framework/forms/cxZkLabel.h"
#include "platform/data/widgets/DbEdit.h"
#include "tests/framework_base/RecordingTable.h"
#include "tests/support/Screens.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

using orv::data::DataSource;
using orv::data::DatasetState;
using orv::data::DbEdit;

namespace {

/// A catalog card the way a business form builds on the data-entry base.
class CatalogCard : public TbaseEditForm {
public:
    // Declared before the source, which takes its address; members are destroyed in reverse order,
    // so the table outlives the source.
    RecordingTable table;
    DataSource source{&table};
    DbEdit* txtMa_Hieu;
    DbEdit* txtTen_Hieu;
    GridView* grid;

    // Builds the card in dependency order: bound controls first, then the open table, then the
    // navigator's links, and FormCreate() once all of them exist. The controls are created as
    // code, name, grid, the same order in which the focus tests expect Enter to walk them.
    CatalogCard()
    {
        setWindowTitle("Danh mục bộ phận sử dụng");
        auto* layout = new QFormLayout(clientArea());
        auto* lbMa = new TcxZkLabel(clientArea());
        lbMa->setText("Mã bộ phận");
        txtMa_Hieu = new DbEdit(clientArea());
        txtMa_Hieu->setObjectName("txtMa_Hieu");
        txtMa_Hieu->setDataSource(&source);
        txtMa_Hieu->setFieldName("MA_HIEU");
        // Typed "bp09" therefore reaches the table as "BP09", which the save test looks for in the
        // delta.
        txtMa_Hieu->setUpperCase(true);
        auto* lbTen = new TcxZkLabel(clientArea());
        lbTen->setText("Tên bộ phận");
        txtTen_Hieu = new DbEdit(clientArea());
        txtTen_Hieu->setObjectName("txtTen_Hieu");
        txtTen_Hieu->setDataSource(&source);
        txtTen_Hieu->setFieldName("TEN_HIEU");
        grid = new GridView(clientArea());
        // The grid has its own 3 by 2 model, unconnected to the table, so moving in it does not
        // change the current record.
        grid->setModel(new QStandardItemModel(3, 2, grid));
        layout->addRow(lbMa, txtMa_Hieu);
        layout->addRow(lbTen, txtTen_Hieu);
        layout->addRow(grid);
        // Fills the key, which has no control on the card; 100 stays clear of the IDs 1 to 3 that
        // openWith(3) creates.
        table.on.onNewRecord = [](orv::data::Dataset& ds) { ds.fieldByName("ID").setValue(100); };
        table.openWith(3);
        DBZKNavigator1()->setDataSource(&source);
        // The control that receives the cursor when F4 or F3 starts editing, wherever the focus
        // was before.
        DBZKNavigator1()->setFocusControl(txtMa_Hieu);
        FormCreate();
    }
};

// The base supplies the grid, navigator and source, so a table is all this form adds. Grid columns
// follow the field order: column 1 is MA_HIEU, which the cell editing test relies on.
class UnitList : public TBaseDmForm {
public:
    RecordingTable table;
    UnitList()
    {
        SrcDm()->setDataset(&table);
        table.openWith(3);
    }
};

// Activation matters because QApplication::focusWidget() is null while no window of the
// application is active, and key() sends its keys there. A failed wait ends this helper and marks
// the test failed, but the calling test runs on.
void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Types text as a user would, one key a character (Vietnamese letters included).
void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // The letter travels as the event's text with no real key code, since letters such as "ò"
        // have no simple ASCII key to click.
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Sends the key to whatever has the focus at that moment, as a keyboard would, so a test follows
// the focus from key to key without naming the target.
void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(k), mods);
    QCoreApplication::processEvents();  // the focus moves after the key
}

/// The dark pixels of each row of `area` in `image`, as the first and last column of the row;
/// a row whose dark pixels are not side by side gives {-1, -1}.
QList<QPair<int, int>> darkRowsOf(const QImage& image, const QRect& area)
{
    QList<QPair<int, int>> rows;
    // QRect's bottom() and right() are the last row and column inside the area, hence the
    // inclusive loops. Rows without dark pixels are left out, so an index in the result is not a y
    // coordinate.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QList<int> dark;
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 150)
                dark << x;
        if (dark.isEmpty())
            continue;
        // Columns were collected in ascending order, so an unbroken run spans exactly its count:
        // 4, 5, 6 gives 6 - 4 + 1 = 3, while 4, 6 gives 3 for two pixels and is marked broken.
        const bool together = dark.last() - dark.first() + 1 == dark.size();
        rows << (together ? qMakePair(dark.first(), dark.last()) : qMakePair(-1, -1));
    }
    return rows;
}


/// A form whose destructor frees the state its eventFilter reads (as a form's `ui`) and then
/// lets a control send an event, as its datasets do when they go; each event the filter sees
/// once the state is gone counts in `lateEvents`.
class FormFreeingItsState : public TModalForm {
public:
    // Static so that the count can still be read after the form is destroyed; a test must reset it
    // first.
    static inline int lateEvents = 0;
    QLineEdit* box = new QLineEdit(this);
    int presses = 0;

    // While this body runs, virtual calls still reach this class's eventFilter and `box` is still
    // alive, as child widgets go later in the base destructor. sendEvent delivers at once, so a
    // filter still installed would see the event with the state already null.
    ~FormFreeingItsState() override
    {
        delete m_state;
        m_state = nullptr;
        QEvent change(QEvent::EnabledChange);
        QCoreApplication::sendEvent(box, &change);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_state)
            ++lateEvents;
        return TModalForm::eventFilter(watched, event);
    }
    bool FormKeyDown(QKeyEvent* key) override
    {
        // The comparison adds 1 for F9 and 0 for other keys, so a key previewed twice would show
        // up as an extra press.
        presses += key->key() == Qt::Key_F9;
        return false;
    }

private:
    int* m_state = new int(0);
};

}  // namespace

class TestBaseForms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test and each data row, so messages and answers of one case do
    // not leak into the next. The forms are locals of the tests and are gone before cleanup()
    // releases the presenter.
    void init() { script.clear(); installed = std::make_unique<ScopedDialogPresenter>(&script); }
    void cleanup() { installed.reset(); }

    void editFormDrivenByKeys();
    void closePromptAnswers_data();
    void closePromptAnswers();
    void closeYesWithRefusedSaveStaysOpen();
    void enterAndArrowsMoveTheFocus();
    void hiddenOrDisabledButtonsIgnoreTheirKeys();
    void keyErrorsReachTheErrorDisplay();
    void escOnClosedDatasetDoesNothing();
    void gridListClosesWithoutPrompt();
    void newItemRowClicksInsert();
    void newItemRowWithoutInsertDoesNothing();
    void enterGoesToTheNextCell();
    void dialogKeys();
    void ownerRule();
    void closedFormWatchesNothing();
    void renders();
    void skinDrawsSpinArrowsAsTriangles();

private:
    ScriptedDialogPresenter script;
    std::unique_ptr<ScopedDialogPresenter> installed;
};

void TestBaseForms::editFormDrivenByKeys()
{
    CatalogCard card;
    showActive(&card);
    // Starts on the name field so that the jump to the code field after F4 is a real move.
    card.txtTen_Hieu->setFocus();
    key(Qt::Key_F4);  // new record, the cursor goes to the code
    QCOMPARE(card.table.state(), DatasetState::Insert);
    QCOMPARE(QApplication::focusWidget(), card.txtMa_Hieu);
    QTest::keyClicks(card.txtMa_Hieu, "bp09");
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), card.txtTen_Hieu);
    typeText(card.txtTen_Hieu, "Phòng Tài vụ");
    key(Qt::Key_F2);  // saved without leaving the field
    QCOMPARE(card.table.state(), DatasetState::Browse);
    QCOMPARE(card.table.applied.size(), 1);
    const orv::data::DeltaRow& row = card.table.applied.first().rows.first();
    QCOMPARE(row.kind, orv::data::DeltaRow::Kind::Insert);
    // The delta is searched for the values, not read at fixed positions, so the check does not
    // depend on field order.
    QVERIFY(row.values.contains(QVariant(QStringLiteral("BP09"))));
    QVERIFY(row.values.contains(QVariant(QStringLiteral("Phòng Tài vụ"))));
    // The success text is kept among the notices, apart from `messages`, which is why `messages`
    // can still be empty at the end of this test.
    QCOMPARE(script.notices, QStringList{" Đã thực hiện xong "});
    QCOMPARE(QApplication::focusWidget(), card.DBZKNavigator1()->GetButtons(nbInsert));

    // Steps back from the newly saved fourth record to the third.
    key(Qt::Key_PageUp);
    QCOMPARE(card.table.recNo(), 3);
    key(Qt::Key_F3);
    QCOMPARE(card.table.state(), DatasetState::Edit);
    QCOMPARE(QApplication::focusWidget(), card.txtMa_Hieu);
    QVERIFY(script.messages.isEmpty());
}

void TestBaseForms::closePromptAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("deltas");
    // The stored text of this row is not compared, because the record is still being edited when
    // the test looks.
    QTest::newRow("Cancel stays in edit") << int(mrCancel) << true << "Tên 1" << 0;
    QTest::newRow("No discards and closes") << int(mrNo) << false << "Tên 1" << 0;
    QTest::newRow("Yes saves and closes") << int(mrYes) << false << "Tên 1 sửa" << 1;
}

void TestBaseForms::closePromptAnswers()
{
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(QString, stored);
    QFETCH(int, deltas);
    CatalogCard card;
    showActive(&card);
    card.txtTen_Hieu->setFocus();
    key(Qt::Key_F3);
    // F3 has moved the cursor to the code field, so the name is focused again. end(false) puts the
    // caret behind the text without selecting it, and typing turns "Tên 1" into "Tên 1 sửa".
    card.txtTen_Hieu->setFocus();
    card.txtTen_Hieu->end(false);
    typeText(card.txtTen_Hieu, " sửa");
    card.txtMa_Hieu->setFocus();  // leaving the field writes the text
    QCoreApplication::processEvents();
    // Queued before Escape, because the prompt is raised and answered while that key is being
    // handled.
    script.answer({answer});
    key(Qt::Key_Escape);
    QCOMPARE(script.messages.size(), 1);
    const MessageRequest& prompt = script.messages.first();
    QCOMPARE(prompt.style, MessageStyle::MsgBox);
    QCOMPARE(prompt.text, QStringLiteral("Có ghi lại không?"));
    QCOMPARE(prompt.caption, QStringLiteral("Chú ý"));
    QCOMPARE(prompt.defaultButton, MsgDlgBtn::Yes);
    QCOMPARE(prompt.type, MsgDlgType::Confirmation);
    QCOMPARE(card.isVisible(), open);
    QCOMPARE(card.table.isEditing(), answer == mrCancel);
    if (!card.table.isEditing())
        QCOMPARE(card.table.valueAt(0, "TEN_HIEU").toString(), stored);
    QCOMPARE(card.table.applied.size(), deltas);
    // Closing by Escape gives Rejected even when the answer was Yes and the record was saved.
    if (!open)
        QCOMPARE(card.result(), int(QDialog::Rejected));
}

void TestBaseForms::closeYesWithRefusedSaveStaysOpen()
{
    CatalogCard card;
    showActive(&card);
    card.table.edit();
    card.table.fieldByName("TEN_HIEU").setValue("Đổi");
    // Refuses one save and then clears itself, so the refusal must come from the first Yes and a
    // later save would be accepted.
    card.table.refuseWith = "ERROR: value too long";
    script.answer({mrYes});
    key(Qt::Key_Escape);
    QVERIFY(card.isVisible());
    QCOMPARE(script.messages.size(), 2);  // the prompt, then the refusal
    QCOMPARE(script.last().text, QStringLiteral("ERROR: value too long"));
    // Post hidden: Yes closes without saving.
    TButtonSet visible = card.DBZKNavigator1()->VisibleButtons();
    card.DBZKNavigator1()->setVisibleButtons(visible.remove(nbPost));
    script.answer({mrYes});
    key(Qt::Key_Escape);
    QVERIFY(!card.isVisible());
    // The table would have accepted a save by now, so an empty list shows that the second Yes sent
    // none.
    QVERIFY(card.table.applied.isEmpty());
}

void TestBaseForms::enterAndArrowsMoveTheFocus()
{
    CatalogCard card;
    showActive(&card);
    card.txtMa_Hieu->setFocus();
    key(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), card.txtTen_Hieu);
    key(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), card.txtMa_Hieu);
    key(Qt::Key_Return, Qt::ControlModifier);  // Ctrl+Enter stays
    QCOMPARE(QApplication::focusWidget(), card.txtMa_Hieu);
    key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);  // Ctrl+Shift+Enter moves
    QCOMPARE(QApplication::focusWidget(), card.txtTen_Hieu);
    // The keypad's Enter has a key code of its own, apart from Return, and must move the focus in
    // the same way.
    key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), card.grid);
    // Inside a grid the keys are the grid's.
    card.grid->setCurrentIndex(card.grid->model()->index(0, 0));
    key(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), card.grid);
    QCOMPARE(card.grid->currentIndex().row(), 1);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), card.grid);
}

void TestBaseForms::hiddenOrDisabledButtonsIgnoreTheirKeys()
{
    CatalogCard card;
    showActive(&card);
    int newItems = 0;
    // Counts the calls: F7 must leave it at 0 while the button is hidden and bring it to 1 once
    // the button is shown.
    card.DBZKNavigator1()->OnBtnNewItem = [&](TDBZKNavigator*) { ++newItems; };
    card.txtMa_Hieu->setFocus();
    key(Qt::Key_F7);  // NewItem is not shown on this card
    QCOMPARE(newItems, 0);
    TButtonSet visible = card.DBZKNavigator1()->VisibleButtons();
    card.DBZKNavigator1()->setVisibleButtons(visible.insert(nbNewItem));
    key(Qt::Key_F7);
    QCOMPARE(newItems, 1);
    card.DBZKNavigator1()->setDeleteDisabled(true);  // also disables Post, Edit and NewItem
    // F6, F3 and F2 must all be dead here: a working F6 would raise its confirmation, and a
    // working F3 would leave Browse.
    key(Qt::Key_F6);
    key(Qt::Key_F3);
    key(Qt::Key_F2);
    QCOMPARE(card.table.recordCount(), 3);
    QCOMPARE(card.table.state(), DatasetState::Browse);
    QVERIFY(script.messages.isEmpty());
    card.DBZKNavigator1()->setDeleteDisabled(false);
    key(Qt::Key_F6);  // the delete confirmation, answered by its default No
    QCOMPARE(script.last().text, QStringLiteral("Có chắc chắn xóa không?"));
    QCOMPARE(card.table.recordCount(), 3);
}

void TestBaseForms::keyErrorsReachTheErrorDisplay()
{
    CatalogCard card;
    showActive(&card);
    // The exception has to be caught inside the key handling and shown as a message, since Qt does
    // not support exceptions passing out of event handlers.
    card.DBZKNavigator1()->OnBtnEdit = [](TDBZKNavigator*) { throw orv::data::DataError("Tài sản đã thanh lý"); };
    card.txtMa_Hieu->setFocus();
    key(Qt::Key_F3);
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.last().text, QStringLiteral("Tài sản đã thanh lý"));
    QVERIFY(card.isVisible());
    // A value the field refuses stops F2 before the save.
    card.table.fieldByName("MA_HIEU").onValidate = [](orv::data::Field& f) {
        // Compares with "XX" although the test types "xx", because the edit turns the text to
        // upper case before the field receives it.
        if (f.asString() == QLatin1String("XX"))
            throw orv::data::DataError("Mã không hợp lệ");
    };
    key(Qt::Key_F4);
    QTest::keyClicks(card.txtMa_Hieu, "xx");
    key(Qt::Key_F2);
    QVERIFY(card.table.isEditing());
    QVERIFY(card.table.applied.isEmpty());
    QCOMPARE(script.last().text, QStringLiteral("Mã không hợp lệ"));
}

void TestBaseForms::escOnClosedDatasetDoesNothing()
{
    CatalogCard card;
    showActive(&card);
    // With no open dataset Escape is ignored, so the form stays, while close() still works and
    // needs no prompt.
    card.table.close();
    card.txtMa_Hieu->setFocus();
    key(Qt::Key_Escape);
    QVERIFY(card.isVisible());
    card.close();  // the window's own close box still closes it
    QVERIFY(!card.isVisible());
}

void TestBaseForms::gridListClosesWithoutPrompt()
{
    UnitList list;
    showActive(&list);
    QCOMPARE(list.GrdBaseDmView()->model()->rowCount(), 3);
    // Focus on a navigator button keeps the grid from receiving the keys, so the move to record 2
    // comes from the form's own PageDown.
    list.DBZKNavigator1()->GetButtons(nbNext)->setFocus();
    key(Qt::Key_F3);  // not a key of the grid list
    QCOMPARE(list.table.state(), DatasetState::Browse);
    key(Qt::Key_PageDown);
    QCOMPARE(list.table.recNo(), 2);
    // An unsaved change that would make the entry card ask; the list must close without a message.
    list.table.edit();
    list.table.fieldByName("TEN_HIEU").setValue("Đổi");
    key(Qt::Key_Escape);
    QVERIFY(!list.isVisible());
    QVERIFY(script.messages.isEmpty());
}

namespace {

/// Clicks the point of the grid at `at` (the grid's own coordinates) on whatever child is there.
void clickGridAt(GridView* grid, QPoint at)
{
    // Mouse events must go to the child that covers the point, such as the viewport or a header,
    // in that child's own coordinates. childAt() is null where no child lies, which fails the
    // check.
    QWidget* target = grid->childAt(at);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(grid, at));
    QCoreApplication::processEvents();
}

}  // namespace

void TestBaseForms::newItemRowClicksInsert()
{
    UnitList list;
    showActive(&list);
    GridView* grid = list.GrdBaseDmView();
    QCOMPARE(grid->newItemText(), QStringLiteral("Kích chuột vào đây để nhập mới"));
    const QRect row = grid->newItemRowRect();
    QVERIFY(!row.isEmpty());
    // Between the column titles and the first data row, across the grid.
    const int firstRowTop = grid->viewport()->mapTo(grid, QPoint(0, grid->rowViewportPosition(0))).y();
    QVERIFY(row.bottom() < firstRowTop);
    QVERIFY(row.top() > grid->horizontalHeader()->mapTo(grid, QPoint(0, 0)).y());
    // Starts in column 2 so that ending in column 0 after the insert proves the current cell was
    // moved.
    grid->setCurrentIndex(grid->model()->index(1, 2));

    // A click on a column title is no new row.
    clickGridAt(grid, QPoint(grid->columnViewportPosition(1) + grid->verticalHeader()->width() + 5, row.top() - 6));
    QCOMPARE(list.table.state(), DatasetState::Browse);

    clickGridAt(grid, row.center());
    QCOMPARE(list.table.state(), DatasetState::Insert);
    // Retries while events are processed, so the grid may follow the dataset's new record a little
    // later.
    QTRY_COMPARE(grid->currentIndex().row(), list.table.currentRow());
    QCOMPARE(grid->currentIndex().column(), 0);  // a new row starts on its first cell
}

void TestBaseForms::newItemRowWithoutInsertDoesNothing()
{
    UnitList list;
    // Two separate cases: here Insert is missing from the bar. Later the default buttons return
    // and Insert is merely disabled, so each condition is tested alone.
    list.DBZKNavigator1()->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbClose});
    showActive(&list);
    clickGridAt(list.GrdBaseDmView(), list.GrdBaseDmView()->newItemRowRect().center());
    QCOMPARE(list.table.state(), DatasetState::Browse);
    QCOMPARE(list.table.recordCount(), 3);
    list.DBZKNavigator1()->setVisibleButtons(TDBZKNavigator::defaultVisibleButtons());
    list.DBZKNavigator1()->setInsertDisabled(true);
    clickGridAt(list.GrdBaseDmView(), list.GrdBaseDmView()->newItemRowRect().center());
    QCOMPARE(list.table.recordCount(), 3);
}

void TestBaseForms::enterGoesToTheNextCell()
{
    UnitList list;
    showActive(&list);
    GridView* grid = list.GrdBaseDmView();
    grid->setColumnHidden(0, true);  // hidden columns are passed over
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // Row and column of the current cell; from (0, 1) the two keys must give (0, 2) and then (1,
    // 1), as column 0 is hidden. Rows count from 0 and recNo() from 1, so row 1 is record 2.
    auto at = [grid] { return qMakePair(grid->currentIndex().row(), grid->currentIndex().column()); };
    key(Qt::Key_Return);
    QCOMPARE(at(), qMakePair(0, 2));
    key(Qt::Key_Enter);  // from the last column to the first visible one of the next row
    QCOMPARE(at(), qMakePair(1, 1));
    QCOMPARE(list.table.recNo(), 2);
    QCOMPARE(QApplication::focusWidget(), grid);  // Enter stays in the grid

    // A value being typed is written, then the next cell opens for typing.
    grid->edit(grid->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // Selected so that the typed "m9" replaces the old value instead of being added to it.
    editor->selectAll();
    typeText(editor, "m9");
    key(Qt::Key_Return);
    QTRY_COMPARE(at(), qMakePair(1, 2));
    QCOMPARE(list.table.fieldByName("MA_HIEU").asString(), QString("m9"));
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QVERIFY(grid->viewport()->isAncestorOf(QApplication::focusWidget()));  // its editor is open

    grid->setCurrentIndex(grid->model()->index(2, 2));  // leaving the row posts it
    QTRY_COMPARE(list.table.state(), DatasetState::Browse);
    QCoreApplication::processEvents();
    // Set again after the post and its events have run, so that the last Enter starts from the
    // final cell whatever the post did to the current one.
    grid->setCurrentIndex(grid->model()->index(2, 2));
    grid->setFocus();
    key(Qt::Key_Return);  // the last cell of the last row: nowhere further
    QCOMPARE(at(), qMakePair(2, 2));
}

// A tree list treats the keys differently from a grid: Down moves inside it, but Enter passes the
// focus to the next control. From the line edit, Up goes back to the tree.
void TestBaseForms::dialogKeys()
{
    TBaseForm dialog;
    auto* layout = new QVBoxLayout(dialog.clientArea());
    auto* tree = new QTreeView(dialog.clientArea());
    auto* model = new QStandardItemModel(3, 1, tree);
    tree->setModel(model);
    auto* after = new QLineEdit(dialog.clientArea());
    layout->addWidget(tree);
    layout->addWidget(after);
    QCOMPARE(dialog.btChapNhan()->text(), QStringLiteral("&Chấp nhận"));
    QCOMPARE(dialog.btHuyBo()->text(), QStringLiteral("&Quay ra"));
    showActive(&dialog);
    tree->setFocus();
    tree->setCurrentIndex(model->index(0, 0));
    key(Qt::Key_Down);  // stays in the tree list
    QCOMPARE(QApplication::focusWidget(), tree);
    QCOMPARE(tree->currentIndex().row(), 1);
    key(Qt::Key_Return);  // Enter leaves it
    QCOMPARE(QApplication::focusWidget(), after);
    key(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), tree);
    key(Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// A form built without a parent takes the active window as its owner, but not one that is disabled
// or minimized. Each form lives in its own block, so it is gone before the main window changes for
// the next case.
void TestBaseForms::ownerRule()
{
    QWidget main;
    showActive(&main);
    {
        TBaseForm owned;
        QCOMPARE(owned.parentWidget(), &main);
    }
    main.setEnabled(false);
    {
        TBaseForm orphan;
        QCOMPARE(orphan.parentWidget(), nullptr);
    }
    // Enabled again so that being minimized is the sole reason the last form gets no owner.
    main.setEnabled(true);
    main.showMinimized();
    {
        TBaseForm orphan;
        QCOMPARE(orphan.parentWidget(), nullptr);
    }
}

void TestBaseForms::closedFormWatchesNothing()
{
    FormFreeingItsState::lateEvents = 0;
    {
        FormFreeingItsState form;
        showActive(&form);
        form.box->setFocus();
        QTest::keyClick(form.box, Qt::Key_F9);
        form.close();
        // Shown again, it previews its keys again.
        showActive(&form);
        form.box->setFocus();
        QTest::keyClick(form.box, Qt::Key_F9);
        // One press for each showing: 1 would mean the reopened form no longer previews keys, 3
        // that it previews them twice.
        QCOMPARE(form.presses, 2);
        form.close();
    }
    QCOMPARE(FormFreeingItsState::lateEvents, 0);
}

void TestBaseForms::renders()
{
    RegisterMySkin(*qApp);
    CatalogCard card;
    showActive(&card);
    card.table.setRecNo(2);
    QCoreApplication::processEvents();
    // The bar as wide as its captions need, on the form.
    QCOMPARE(card.DBZKNavigator1()->width(), card.DBZKNavigator1()->sizeHint().width());
    QVERIFY(card.DBZKNavigator1()->geometry().right() < card.width());
    QVERIFY(!testsupport::saveScreen(&card, "baseedit_catalog_card").isEmpty());
    UnitList list;
    showActive(&list);
    QVERIFY(!testsupport::saveScreen(&list, "basedm_unit_list").isEmpty());
    UnregisterMySkin(*qApp);
}

void TestBaseForms::skinDrawsSpinArrowsAsTriangles()
{
    RegisterMySkin(*qApp);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* year = new QSpinBox(&dialog);
    year->setRange(1900, 2100);
    year->setValue(2026);
    layout->addWidget(year);
    showActive(&dialog);
    const QImage image = year->grab().toImage();
    QStyleOptionSpinBox option;
    // The option is filled by hand to describe the spin box as drawn, with its frame and both
    // steps enabled, so that the style can report where each arrow button lies.
    option.initFrom(year);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.frame = true;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    // Each arrow is one triangle: every row of it a single run of pixels about one middle,
    // widening towards the base (down for the up arrow, up for the down arrow).
    for (const auto sub : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
        const QRect button = year->style()->subControlRect(QStyle::CC_SpinBox, &option, sub, year);
        QVERIFY(!button.isEmpty());
        // One pixel is trimmed from each side so that the button's edge is not taken for part of
        // the arrow.
        QList<QPair<int, int>> rows = darkRowsOf(image, button.adjusted(1, 1, -1, -1));
        if (sub == QStyle::SC_SpinBoxDown)
            std::reverse(rows.begin(), rows.end());
        QVERIFY2(rows.size() >= 3, qPrintable(QStringLiteral("%1 dark rows").arg(rows.size())));
        // Twice the middle column, which avoids halves: runs 4-6 and 3-7 both give 10. The
        // tolerance of 2 below therefore allows a shift of one pixel.
        const int middle2 = rows.first().first + rows.first().second;
        for (int i = 0; i < rows.size(); ++i) {
            QVERIFY2(rows[i].first >= 0, qPrintable(QStringLiteral("row %1 is broken").arg(i)));
            QVERIFY2(qAbs(rows[i].first + rows[i].second - middle2) <= 2,
                     qPrintable(QStringLiteral("row %1 (%2-%3) off the middle").arg(i).arg(rows[i].first).arg(rows[i].second)));
            if (i > 0)
                QVERIFY(rows[i].second - rows[i].first >= rows[i - 1].second - rows[i - 1].first);
        }
        // Neighbouring rows may be equally wide, so the base must also be wider than the tip;
        // otherwise a straight bar would pass.
        QVERIFY(rows.last().second - rows.last().first > rows.first().second - rows.first().first);
    }
    testsupport::saveScreen(&dialog, "skin_spin_box");
    UnregisterMySkin(*qApp);
}

// Widgets need a QApplication, which this macro creates when GUI widgets are in use.
QTEST_MAIN(TestBaseForms)
#include "tst_baseforms.moc"
