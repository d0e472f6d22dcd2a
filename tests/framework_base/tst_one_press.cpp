// One key press runs its action once, whatever box the action raises and however the user
// closes it. The boxes are the program's real windows, closed by keys and clicks.
#include "framework/forms/BaseDm.h"
#include "framework/forms/baseedit.h"
#include "framework/lists/GridView.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/SilentAbort.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/widgets/DbEdit.h"
#include "tests/framework_base/RecordingTable.h"
#include "tests/support/BoxDriver.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QtTest>

using orv::data::DataSource;
using orv::data::DbEdit;

namespace {

/// A catalog on the data-entry base: its own delete asks "Có chắc chắn xóa không?" (Yes the
/// default), its own save refuses an empty name.
class Catalog : public TbaseEditForm {
public:
    RecordingTable table;
    DataSource source{&table};
    DbEdit* txtTen_Hieu;
    int deletes = 0;

    // With ownActions the form's delete and save replace those of the navigator; without it the
    // navigator's defaults run, including sending deltas and the done notice.
    explicit Catalog(bool ownActions = true)
    {
        auto* layout = new QVBoxLayout(clientArea());
        txtTen_Hieu = new DbEdit(clientArea());
        txtTen_Hieu->setDataSource(&source);
        txtTen_Hieu->setFieldName("TEN_HIEU");
        layout->addWidget(txtTen_Hieu);
        table.openWith(4);
        DBZKNavigator1()->setDataSource(&source);
        if (ownActions) {
            // Yes is the default here, so Enter deletes. The navigator's own question defaults to
            // No, and deleteTakesOneRow relies on this difference.
            DBZKNavigator1()->OnBtnDelete = [this](TDBZKNavigator*) {
                if (MsgBox(MsgDlgBtn::Yes, "Có chắc chắn xóa không?", MsgDlgType::Confirmation,
                           {MsgDlgBtn::Yes, MsgDlgBtn::No}, "Chú ý") != mrYes)
                    return;
                ++deletes;
                table.deleteRecord();
            };
            DBZKNavigator1()->OnBtnPost = [this](TDBZKNavigator*) {
                if (table.fieldByName("TEN_HIEU").asString().trimmed().isEmpty()) {
                    Attention("Chưa vào tên");
                    // The user has already seen the reason in the box above, so the abort only has
                    // to stop the save and must not raise a second box.
                    throw SilentAbort();
                }
                table.post();
            };
        }
        // Called last, when the source is bound and the handlers are in place.
        FormCreate();
    }
};

// A list form whose save always refuses, used to send the save key through a grid instead of an
// edit box.
class GridList : public TBaseDmForm {
public:
    RecordingTable table;
    GridList()
    {
        SrcDm()->setDataset(&table);
        table.openWith(2);
        DBZKNavigator1()->OnBtnPost = [](TDBZKNavigator*) {
            Attention("Chưa vào tên");
            throw SilentAbort();
        };
    }
};

// Key presses go to the active window, so a test has to wait here before it presses anything.
void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Any name other than "Esc" and "mouse" means Enter, so a misspelt name in a data row would
// quietly test Enter.
BoxDriver::Close closeWay(const QString& name)
{
    if (name == "Esc") return BoxDriver::Close::Escape;
    if (name == "mouse") return BoxDriver::Close::Mouse;
    return BoxDriver::Close::Enter;
}

}  // namespace

// Each test holds a function key or Escape down in a real form and counts the boxes and their
// effects. Both must come to one, even where the key that closes the box is also a key the form
// listens to.
class TestOnePress : public QObject {
    Q_OBJECT
private slots:
    void deleteTakesOneRow_data();
    void deleteTakesOneRow();
    void refusedSaveShowsOnce_data();
    void refusedSaveShowsOnce();
    void insertOnChangedRowAsksOnce_data();
    void insertOnChangedRowAsksOnce();
    void goodSaveShowsItsNoticeOnce();
    void closePromptAsksOnce();
};

// Starts from four rows, so 3 means one deletion and 4 none. An empty caption goes with the cases
// closed by a key.
void TestOnePress::deleteTakesOneRow_data()
{
    QTest::addColumn<bool>("ownDelete");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("rowsLeft");
    QTest::newRow("form's delete, Enter") << true << "Enter" << "" << 3;
    QTest::newRow("form's delete, click on Có") << true << "mouse" << "Có" << 3;
    QTest::newRow("form's delete, Esc keeps the row") << true << "Esc" << "" << 4;
    QTest::newRow("navigator's delete, Enter keeps the row") << false << "Enter" << "" << 4;
    QTest::newRow("navigator's delete, click on Có") << false << "mouse" << "Có" << 3;
}

void TestOnePress::deleteTakesOneRow()
{
    QFETCH(bool, ownDelete);
    QFETCH(QString, close);
    QFETCH(QString, caption);
    QFETCH(int, rowsLeft);
    BoxDriver driver(closeWay(close));
    driver.clickCaption = caption;
    ScopedDialogPresenter installed(&driver);
    Catalog form(ownDelete);
    showActive(&form);
    // Row 3 holds M3. After one deletion index 2 must hold M4 and index 1 still M2; a second
    // deletion would also bring the count down to 2.
    form.table.setRecNo(3);
    form.txtTen_Hieu->setFocus();
    pressHeld(driver, Qt::Key_F6);
    QCOMPARE(driver.messages.size(), 1);
    QCOMPARE(form.table.recordCount(), rowsLeft);
    if (rowsLeft == 3) {
        QCOMPARE(form.table.valueAt(2, "MA_HIEU").toString(), QStringLiteral("M4"));
        QCOMPARE(form.table.valueAt(1, "MA_HIEU").toString(), QStringLiteral("M2"));
    }
}

// Three ways of closing the box times two kinds of form give six cases.
void TestOnePress::refusedSaveShowsOnce_data()
{
    QTest::addColumn<bool>("gridList");
    QTest::addColumn<QString>("close");
    for (const char* way : {"Enter", "Esc", "mouse"}) {
        QTest::addRow("data-entry form, %s", way) << false << way;
        QTest::addRow("grid list, %s", way) << true << way;
    }
}

void TestOnePress::refusedSaveShowsOnce()
{
    QFETCH(bool, gridList);
    QFETCH(QString, close);
    BoxDriver driver(closeWay(close));
    ScopedDialogPresenter installed(&driver);
    // Held by the base class the two forms share, so everything after the set-up is the same for
    // both.
    std::unique_ptr<TNavigatorHostForm> form;
    QWidget* target = nullptr;
    if (gridList) {
        auto* list = new GridList;
        form.reset(list);
        list->table.edit();
        target = list->GrdBaseDmView();
    } else {
        auto* catalog = new Catalog;
        form.reset(catalog);
        catalog->table.edit();
        // An empty name is what makes the catalog's own save refuse; GridList refuses whatever the
        // row holds.
        catalog->table.fieldByName("TEN_HIEU").setValue(QString());
        target = catalog->txtTen_Hieu;
    }
    showActive(form.get());
    target->setFocus();
    pressHeld(driver, Qt::Key_F2);
    QCOMPARE(driver.count("Chưa vào tên"), 1);
    // Together with the count above this shows that the refusal is the only box: neither repeated
    // nor followed by one for the abort.
    QCOMPARE(driver.messages.size(), 1);
    QVERIFY(form->isVisible());
}

// Enter takes the default Yes and sends one delta. Esc counts as Cancel and leaves the edit open,
// and Không drops the change before the new row starts.
void TestOnePress::insertOnChangedRowAsksOnce_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<int>("saves");
    QTest::newRow("Enter saves, then a new row") << "Enter" << "" << true << 1;
    QTest::newRow("Esc stays on the row") << "Esc" << "" << false << 0;
    QTest::newRow("click on Không discards, then a new row") << "mouse" << "Không" << true << 0;
}

void TestOnePress::insertOnChangedRowAsksOnce()
{
    QFETCH(QString, close);
    QFETCH(QString, caption);
    QFETCH(bool, inserting);
    QFETCH(int, saves);
    BoxDriver driver(closeWay(close));
    driver.clickCaption = caption;
    ScopedDialogPresenter installed(&driver);
    // Uses the navigator's own save, because the catalog's handler only posts and would leave the
    // number of applied deltas at 0.
    Catalog form(false);
    showActive(&form);
    form.table.edit();
    form.table.fieldByName("TEN_HIEU").setValue("Đổi tên");
    form.txtTen_Hieu->setFocus();
    pressHeld(driver, Qt::Key_F4);
    QCOMPARE(driver.count("Có ghi lại không?"), 1);
    QCOMPARE(driver.messages.size(), 1);
    QCOMPARE(form.table.state() == orv::data::DatasetState::Insert, inserting);
    QCOMPARE(form.table.recordCount(), 4);  // a second Insert would have posted the first
    QCOMPARE(form.table.applied.size(), saves);
}

void TestOnePress::goodSaveShowsItsNoticeOnce()
{
    BoxDriver driver;
    ScopedDialogPresenter installed(&driver);
    Catalog form(false);  // the navigator's own save and its done notice
    showActive(&form);
    form.table.edit();
    form.txtTen_Hieu->setFocus();
    // Put into the edit box and not into the field, so the save also has to pick up text that is
    // still in the focused control.
    form.txtTen_Hieu->setText("Tên mới");
    pressHeld(driver, Qt::Key_F2);
    QCOMPARE(driver.notices, QStringList{" Đã thực hiện xong "});
    QCOMPARE(form.table.applied.size(), 1);
    // The done notice is recorded apart from the messages, so this rules out any question or error
    // beside it.
    QVERIFY(driver.messages.isEmpty());
}

// Escape asks to close the form, and the open edit raises the save question. The box is closed
// with the mouse, so Escape is only ever the key that was held.
void TestOnePress::closePromptAsksOnce()
{
    BoxDriver driver(BoxDriver::Close::Mouse);
    driver.clickCaption = "Hủy bỏ";  // Cancel: the form stays in its edit
    ScopedDialogPresenter installed(&driver);
    Catalog form;
    showActive(&form);
    form.table.edit();
    form.txtTen_Hieu->setFocus();
    pressHeld(driver, Qt::Key_Escape);
    QCOMPARE(driver.count("Có ghi lại không?"), 1);
    // Cancel has to call off the closing as well as the save: the form stays up and the row stays
    // in edit.
    QVERIFY(form.isVisible());
    QVERIFY(form.table.isEditing());
}

QTEST_MAIN(TestOnePress)
#include "tst_one_press.moc"
