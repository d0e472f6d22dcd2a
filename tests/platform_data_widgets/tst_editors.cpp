/*
 * Qt Test cases that drive the data-aware editors with simulated keys and clicks, then compare the
 * editor's text with the field behind it. Each test builds its own Form, adds editors bound to one
 * field each and calls show(), since focus changes need an active window. Text typed into a line,
 * number, date or memo editor stays pending until focus leaves, Return is pressed in a line edit,
 * postFocusedEditValue() runs or the table posts. The check box, combo box and radio group write
 * at once. A refused value reaches the Form's error list on focus-out, but comes as a DataError
 * from postFocusedEditValue().
 */
#include "platform/data/DataError.h"
#include "platform/data/widgets/DbCheckBox.h"
#include "platform/data/widgets/DbComboBox.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbLabel.h"
#include "platform/data/widgets/DbMemo.h"
#include "platform/data/widgets/DbNumberEdit.h"
#include "platform/data/widgets/DbRadioGroup.h"
#include "platform/data/MemTable.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace orv::data;

namespace {

/// Types `text` key by key, Vietnamese letters included (QTest::keyClicks takes ASCII only).
void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // A letter such as "ả" has no char for keyClick, so it travels as the text of a key event
        // with an unknown key. This works per UTF-16 unit, which is enough for precomposed
        // Vietnamese letters.
        if (c.unicode() < 128) QTest::keyClick(w, char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

/// A shown window with one table behind a data source and a plain line edit to move the
/// focus to.
struct Form {
    // Members are destroyed in reverse order, so the window and the editors it owns go before the
    // source and table they are bound to. Keep table, source and window in this order.
    MemTable table{"qdTS"};
    DataSource source{&table};
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QLineEdit* other = new QLineEdit(&window);
    // Messages of refused focus-out writes, filled by the handler set in the constructor.
    QStringList errors;

    Form()
    {
        table.addField("MA", FieldType::String, 6).setDisplayLabel("Mã");
        table.addField("TEN", FieldType::String, 50);
        Field& gia = table.addField("NGUYEN_GIA", FieldType::Currency);
        // The part after the semicolon formats negative amounts: -500 shows as "(500)".
        gia.displayFormat = ",0;(,0)";
        table.addField("NGAY", FieldType::Date);
        table.addField("CO", FieldType::String, 1);
        table.addField("LOAI", FieldType::Integer);
        table.addField("GHI_CHU", FieldType::Memo);
        table.open();
        table.appendValues({"A01", "Nhà làm việc", QVariant::fromValue(Currency::fromUnits(1234567)),
                            QDate(2024, 1, 15), "C", 2, "dòng 1"});
        table.appendValues({"A02", "Xe ô tô", QVariant::fromValue(Currency::fromUnits(-500)), QDate(2023, 6, 1), "K", 1, ""});
        // Appending leaves the cursor on the new row. The tests count on starting at A01, with
        // next() leading to A02.
        table.first();
        layout->addWidget(other);
        setEditorErrorHandler([this](QWidget*, const QString& m) { errors << m; });
    }
    // The handler captures this. The destructor body runs before the members are destroyed, so no
    // focus-out during teardown can append to a list that is already gone.
    ~Form() { setEditorErrorHandler({}); }

    // Works for any widget E that takes a parent and has setDataSource and setFieldName. The
    // window owns the result.
    template <typename E>
    E* add(const QString& field)
    {
        auto* e = new E(&window);
        e->setDataSource(&source);
        e->setFieldName(field);
        layout->addWidget(e);
        return e;
    }
    // Callers wrap this in QVERIFY: in a window that never became active, setFocus() would not
    // move the focus and no focus-out write would happen.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

}  // namespace

// The slots share no state, as each has a Form of its own, so they can run singly or in any order.
class TestEditors : public QObject {
    Q_OBJECT
private slots:
    void editFollowsCursorAndWritesOnFocusOut();
    void postEditValueWritesWithoutLeaving();
    void postOfTheDatasetWritesPendingText();
    void enterWritesBack();
    void upperCaseAndLengthLimit();
    void numberEditFormatsAndRefusals();
    void dateEdit();
    void checkBoxAndComboWriteAtOnce();
    void memoAndLabel();
    void radioGroupShowsOnlyItsValuesAndWritesAtOnce();
    void readOnlyDatasetIgnoresTyping();
};

void TestEditors::editFollowsCursorAndWritesOnFocusOut()
{
    Form f;
    auto* ten = f.add<DbEdit>("TEN");
    QVERIFY(f.show());
    QCOMPARE(ten->text(), QString("Nhà làm việc"));
    f.table.next();
    QCOMPARE(ten->text(), QString("Xe ô tô"));
    ten->setFocus();
    ten->selectAll();
    typeText(ten, "Xe tải");
    QCOMPARE(f.table.state(), DatasetState::Edit);  // typing started the edit
    // The row is already in edit, yet the field keeps its old value while the text is pending.
    QCOMPARE(f.table.fieldByName("TEN").asString(), QString("Xe ô tô"));
    // Losing focus writes the text to the field; the post below then stores the row.
    f.other->setFocus();
    QCOMPARE(f.table.fieldByName("TEN").asString(), QString("Xe tải"));
    f.table.post();
    QCOMPARE(f.table.valueAt(1, "TEN").toString(), QString("Xe tải"));
}

void TestEditors::postEditValueWritesWithoutLeaving()
{
    Form f;
    auto* ten = f.add<DbEdit>("TEN");
    QVERIFY(f.show());
    ten->setFocus();
    // End puts the caret behind the text and drops any selection, so the typing appends instead of
    // replacing.
    QTest::keyClick(ten, Qt::Key_End);
    typeText(ten, " mới");
    QVERIFY(ten->hasPendingEdit());
    QVERIFY(postFocusedEditValue());
    QVERIFY(!ten->hasPendingEdit());
    QCOMPARE(f.table.fieldByName("TEN").asString(), QString("Nhà làm việc mới"));
    QVERIFY(ten->hasFocus());
    f.other->setFocus();
    QVERIFY(!postFocusedEditValue());  // a plain line edit is no data-aware editor
}

// Focus never leaves the editor here, so the post itself has to collect the pending text before it
// stores the row.
void TestEditors::postOfTheDatasetWritesPendingText()
{
    Form f;
    auto* ma = f.add<DbEdit>("MA");
    QVERIFY(f.show());
    ma->setFocus();
    ma->selectAll();
    typeText(ma, "B07");
    f.table.post();  // a save that forgot to post the editor first still gets the text
    QCOMPARE(f.table.state(), DatasetState::Browse);
    QCOMPARE(f.table.valueAt(0, "MA").toString(), QString("B07"));
}

void TestEditors::enterWritesBack()
{
    Form f;
    auto* ma = f.add<DbEdit>("MA");
    QVERIFY(f.show());
    ma->setFocus();
    ma->selectAll();
    typeText(ma, "Z9");
    QTest::keyClick(ma, Qt::Key_Return);
    QCOMPARE(f.table.fieldByName("MA").asString(), QString("Z9"));
    // Return has already written "Z9", so Escape must go back to that value and not to the "A01"
    // the row began with.
    typeText(ma, "X");
    QTest::keyClick(ma, Qt::Key_Escape);  // Esc drops what was typed since
    QCOMPARE(ma->text(), QString("Z9"));
    QVERIFY(!ma->hasPendingEdit());
}

void TestEditors::upperCaseAndLengthLimit()
{
    Form f;
    auto* ma = f.add<DbEdit>("MA");
    ma->setUpperCase(true);
    QVERIFY(f.show());
    // The limit comes from the length given to the field MA, not from a call on the editor.
    QCOMPARE(ma->maxLength(), 6);
    ma->setFocus();
    ma->selectAll();
    // Eight characters are typed and six fit: the three letters turn to capitals, "123" follows
    // and "45" is dropped.
    typeText(ma, "đất12345");
    QCOMPARE(ma->text(), QString("ĐẤT123"));
    f.other->setFocus();
    QCOMPARE(f.table.fieldByName("MA").asString(), QString("ĐẤT123"));
}

void TestEditors::numberEditFormatsAndRefusals()
{
    Form f;
    auto* gia = f.add<DbNumberEdit>("NGUYEN_GIA");
    auto* loai = f.add<DbNumberEdit>("LOAI");
    QVERIFY(f.show());
    QCOMPARE(gia->text(), QString("1.234.567"));
    f.table.next();
    QCOMPARE(gia->text(), QString("(500)"));
    // A format set on the editor wins over the field's. In the pattern the comma groups and the
    // dot marks decimals, while the shown text uses them the other way round.
    gia->setDisplayFormat(",0.00;(,0.00)");
    QCOMPARE(gia->text(), QString("(500,00)"));
    gia->setFocus();
    gia->selectAll();
    typeText(gia, "2.500.000,5");
    f.other->setFocus();
    // The scaled form counts ten-thousandths: 2,500,000.5 times 10,000 is 25,000,005,000.
    QCOMPARE(f.table.fieldByName("NGUYEN_GIA").asCurrency(), Currency::fromScaled(25000005000));
    QCOMPARE(gia->text(), QString("2.500.000,50"));
    QVERIFY(f.errors.isEmpty());

    // Text that is no number is refused: reported, the field keeps its value.
    loai->setFocus();
    loai->selectAll();
    typeText(loai, "1.2.3");
    // Leaving the editor triggers the write; the refusal goes to the handler and so into f.errors.
    f.other->setFocus();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY(f.errors[0].contains("1.2.3"));
    QCOMPARE(f.table.fieldByName("LOAI").asInteger(), 1);
    QTRY_VERIFY(loai->hasFocus());  // back to the editor for a correction
    loai->selectAll();
    typeText(loai, "3");
    QVERIFY(postFocusedEditValue());
    QCOMPARE(f.table.fieldByName("LOAI").value(), QVariant(3));
}

void TestEditors::dateEdit()
{
    Form f;
    auto* ngay = f.add<DbDateEdit>("NGAY");
    QVERIFY(f.show());
    QCOMPARE(ngay->text(), QString("15/01/2024"));
    ngay->setFocus();
    ngay->selectAll();
    typeText(ngay, "31/12/2024");
    f.other->setFocus();
    QCOMPARE(f.table.fieldByName("NGAY").asDate(), QDate(2024, 12, 31));
    ngay->setFocus();
    ngay->selectAll();
    typeText(ngay, "31/02/2024");
    // Called directly, the write lets the DataError reach its caller instead of the handler.
    // February has no 31st day, so the text parses into no date.
    try {
        postFocusedEditValue();
        QFAIL("an impossible date was written");
    } catch (const DataError& e) {
        QVERIFY(e.message().contains("31/02/2024"));
    }
    // The refused text leaves the last good value in the field.
    QCOMPARE(f.table.fieldByName("NGAY").asDate(), QDate(2024, 12, 31));
    ngay->selectAll();
    // Empty text is not refused like a wrong date: it writes null.
    QTest::keyClick(ngay, Qt::Key_Delete);
    QVERIFY(postFocusedEditValue());
    QVERIFY(f.table.fieldByName("NGAY").isNull());
}

void TestEditors::checkBoxAndComboWriteAtOnce()
{
    Form f;
    auto* co = f.add<DbCheckBox>("CO");
    co->setValueChecked("C");
    co->setValueUnchecked("K");
    auto* loai = f.add<DbComboBox>("LOAI");
    // Texts and stored values pair up by position, so LOAI 2 shows the second text.
    loai->setItems({"Đặc biệt", "Chuyên dùng", "Quản lý"}, {1, 2, 3});
    QVERIFY(f.show());
    QVERIFY(co->isChecked());
    QCOMPARE(loai->currentText(), QString("Chuyên dùng"));
    co->setText("Còn dùng");
    // The click aims at the box near the left edge; the default, the widget's centre, can miss the
    // clickable part when the layout makes the check box wide.
    QTest::mouseClick(co, Qt::LeftButton, {}, QPoint(6, co->height() / 2));
    QCOMPARE(f.table.state(), DatasetState::Edit);
    QCOMPARE(f.table.fieldByName("CO").asString(), QString("K"));
    loai->setFocus();
    // Down moves from the second item to the third, whose value is 3, and the field has it without
    // a focus change.
    QTest::keyClick(loai, Qt::Key_Down);  // a choice from the list
    QCOMPARE(f.table.fieldByName("LOAI").value(), QVariant(3));
    f.table.post();
    f.table.next();
    QVERIFY(!co->isChecked());
    QCOMPARE(loai->currentText(), QString("Đặc biệt"));
}

void TestEditors::memoAndLabel()
{
    Form f;
    auto* memo = f.add<DbMemo>("GHI_CHU");
    auto* label = new DbLabel(&f.window);
    label->setDataSource(&f.source);
    label->setFieldName("NGUYEN_GIA");
    f.layout->addWidget(label);
    QVERIFY(f.show());
    QCOMPARE(label->text(), QString("1.234.567"));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);  // a new line, not a write
    typeText(memo, "dòng 2");
    QCOMPARE(f.table.fieldByName("GHI_CHU").asString(), QString("dòng 1"));
    f.other->setFocus();
    QCOMPARE(f.table.fieldByName("GHI_CHU").asString(), QString("dòng 1\ndòng 2"));
    // The memo's text had reached the field but the row was not posted, so cancel brings back the
    // old value and the editor must show it again.
    f.table.cancel();
    QCOMPARE(memo->toPlainText(), QString("dòng 1"));
    f.table.next();
    QCOMPARE(label->text(), QString("(500)"));
}

void TestEditors::readOnlyDatasetIgnoresTyping()
{
    Form f;
    auto* ten = f.add<DbEdit>("TEN");
    QVERIFY(f.show());
    f.table.setReadOnly(true);
    ten->setFocus();
    // With the whole table read-only the key must neither change the text nor put the row into
    // edit.
    typeText(ten, "x");
    QCOMPARE(ten->text(), QString("Nhà làm việc"));
    QCOMPARE(f.table.state(), DatasetState::Browse);
    f.table.setReadOnly(false);
    f.table.fieldByName("TEN").readOnly = true;
    // The flag was set on the field alone, so the cursor moves away and back before the editor is
    // checked for it.
    f.table.next();
    f.table.first();
    QVERIFY(ten->isReadOnly());
}

void TestEditors::radioGroupShowsOnlyItsValuesAndWritesAtOnce()
{
    Form f;
    auto* byNumber = f.add<DbRadioGroup>("LOAI");
    byNumber->setItems({{1, "Một"}, {2, "Hai"}, {3, "Ba"}}, 2);
    auto* byCode = f.add<DbRadioGroup>("CO");
    // "K" is left out on purpose, so that the second row holds a code without a button.
    byCode->setItems({{QStringLiteral("C"), "Có"}, {QStringLiteral("X"), "Khác"}}, 2);
    QVERIFY(f.show());
    QCOMPARE(byNumber->itemIndex(), 1);   // LOAI 2
    QCOMPARE(byCode->itemIndex(), 0);
    f.table.next();                       // LOAI 1, CO "K": a code no item stands for
    QCOMPARE(byNumber->itemIndex(), 0);
    QCOMPARE(byCode->itemIndex(), -1);
    f.table.edit();
    f.table.fieldByName("LOAI").clear();
    QCOMPARE(byNumber->itemIndex(), -1);  // null: none chosen
    f.table.cancel();
    // A click puts the row into edit and writes the item's value at once.
    byNumber->button(2)->click();
    QVERIFY(f.table.isEditing());
    QCOMPARE(f.table.fieldByName("LOAI").asInteger(), 3);
    // Cancel takes LOAI from the clicked 3 back to 1, and the group must follow to its first
    // button.
    f.table.cancel();
    QCOMPARE(byNumber->itemIndex(), 0);
}

// The Q_OBJECT class is defined in this source, so its moc output has to be included after it.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
