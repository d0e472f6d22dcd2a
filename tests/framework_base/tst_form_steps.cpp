/*
 * Checks the FormSteps helpers a form uses to refuse input, ask yes or no, report that work is
 * done and move the cursor. Where a test expects a message, it installs a ScriptedDialogPresenter
 * first, so requests are recorded in `script` and answered without a user, and then reads that
 * record back. The focus tests work on a real active window and separate what happens inside the
 * call from what happens once processEvents() has run the queued work.
 */
#include "framework/messages/BusyNotice.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/NoticeWindow.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/messages/SilentAbort.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

/// A shown window with three boxes, the first of them focused.
struct Boxes {
    // Must stay the first member: members initialise in declaration order, and the boxes below
    // take its address as their parent. As their parent it also deletes the boxes still in it, so
    // the struct needs no destructor.
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    QLineEdit* third = new QLineEdit(&window);

    Boxes()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QLineEdit* box : {first, second, third})
            layout->addWidget(box);
        window.show();
        window.activateWindow();
        first->setFocus();
    }
    // Call this before any focus check: QApplication::focusWidget() is null until one of the
    // application's windows is active, so the wait has to come before the comparison.
    bool ready() { return QTest::qWaitForWindowActive(&window) && QApplication::focusWidget() == first; }
};

}  // namespace

class TestFormSteps : public QObject {
    Q_OBJECT
private slots:
    void refusalShowsOneBoxMovesTheFocusAndEndsSilently();
    void refusalKeepsTheFocusOnceAnExitHasMovedIt();
    void refusalLeavesTheFocusWhereTheTargetCannotTakeIt_data();
    void refusalLeavesTheFocusWhereTheTargetCannotTakeIt();
    void confirmIsYesOrNoWithYesDefault();
    void doneNoticeShowsForItsTime_data();
    void doneNoticeShowsForItsTime();
    void focusLaterWaitsForTheEventsUnderWay();
};

void TestFormSteps::refusalShowsOneBoxMovesTheFocusAndEndsSilently()
{
    ScriptedDialogPresenter script;
    // Takes the address of `script`, so it is declared after it and goes out of scope before it.
    ScopedDialogPresenter installed(&script);
    Boxes b;
    QVERIFY(b.ready());
    bool aborted = false;
    try {
        FormSteps::refuse(QStringLiteral("Chưa vào mã"), b.second);
    } catch (const SilentAbort&) {
        aborted = true;
    }
    QVERIFY(aborted);
    QCOMPARE(script.messages.size(), 1);
    // Used only up to the attention() call below, which adds another message; after that call
    // last() is asked again.
    const MessageRequest& box = script.last();
    QCOMPARE(box.style, MessageStyle::MsgBox);
    QCOMPARE(box.text, QStringLiteral("Chưa vào mã"));
    QCOMPARE(box.caption, QStringLiteral("Chú ý"));
    QCOMPARE(box.type, MsgDlgType::Warning);
    QCOMPARE(box.buttons, (MsgDlgButtons{MsgDlgBtn::OK}));
    QCOMPARE(QApplication::focusWidget(), b.second);   // at once, before any event is handled
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), b.second);
    QCOMPARE(script.messages.size(), 1);   // silently: no second message follows

    // The attention box alone is the same box, and moves no focus.
    FormSteps::attention(QStringLiteral("Đã thực hiện xong"));
    QCOMPARE(script.messages.size(), 2);
    QCOMPARE(script.last().caption, QStringLiteral("Chú ý"));
    QCOMPARE(script.last().buttons, (MsgDlgButtons{MsgDlgBtn::OK}));
    QCOMPARE(QApplication::focusWidget(), b.second);
}

void TestFormSteps::refusalKeepsTheFocusOnceAnExitHasMovedIt()
{
    // A check run as the cursor leaves a box refuses while the focus is still on its way to
    // the next box: the refusal's target must have the focus once that move has ended.
    ScriptedDialogPresenter script;
    ScopedDialogPresenter installed(&script);
    Boxes b;
    QVERIFY(b.ready());
    // The throw is swallowed so that the test can go on and play the rest of the interrupted focus
    // move.
    try {
        FormSteps::refuse(QStringLiteral("Mã không có trong danh mục "), b.first);
    } catch (const SilentAbort&) {
    }
    b.third->setFocus();   // the move the key had started
    QCOMPARE(QApplication::focusWidget(), b.third);
    // The refusal left a second focus attempt in the event queue. Running it now brings the cursor
    // back from `third` to `first`.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), b.first);
}

void TestFormSteps::refusalLeavesTheFocusWhereTheTargetCannotTakeIt_data()
{
    // The test body turns each of these words into a state of the second box. "none" passes a null
    // target, while "deleted" starts with a usable box that is destroyed later.
    QTest::addColumn<QString>("target");
    QTest::newRow("disabled") << "disabled";
    QTest::newRow("hidden") << "hidden";
    QTest::newRow("takes no focus") << "nofocus";
    QTest::newRow("none") << "none";
    QTest::newRow("deleted before the events run") << "deleted";
}

void TestFormSteps::refusalLeavesTheFocusWhereTheTargetCannotTakeIt()
{
    QFETCH(QString, target);
    ScriptedDialogPresenter script;
    ScopedDialogPresenter installed(&script);
    Boxes b;
    QVERIFY(b.ready());
    // A QPointer turns null by itself when the box is deleted, so it does not dangle in the
    // "deleted" row.
    QPointer<QLineEdit> box = b.second;
    if (target == "disabled")
        box->setEnabled(false);
    else if (target == "hidden")
        box->hide();
    else if (target == "nofocus")
        box->setFocusPolicy(Qt::NoFocus);
    QWidget* focus = target == "none" ? nullptr : box.data();
    QVERIFY_THROWS_EXCEPTION(SilentAbort, FormSteps::refuse(QStringLiteral("Chưa vào tên"), focus));
    if (target == "deleted") {
        // It took the focus; the cursor moves on and the box goes before the second try runs.
        QCOMPARE(QApplication::focusWidget(), box.data());
        b.first->setFocus();
        // Deleting a child also takes it out of its parent, so `window` will not delete it again.
        // The queued focus attempt now has a target that no longer exists and must do nothing.
        delete box;
    }
    // Compared before and after the events run, so that neither the immediate attempt nor the
    // queued one may move the cursor.
    QCOMPARE(QApplication::focusWidget(), b.first);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), b.first);
    QCOMPARE(script.messages.size(), 1);
}

void TestFormSteps::confirmIsYesOrNoWithYesDefault()
{
    ScriptedDialogPresenter script;
    ScopedDialogPresenter installed(&script);
    // Answers are used up in order: the first confirm() gets mrYes and returns true, the second
    // gets mrNo and returns false.
    script.answer({mrYes, mrNo});
    QVERIFY(FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không?")));
    QVERIFY(!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không?")));
    QCOMPARE(script.unscripted, 0);
    const MessageRequest& asked = script.last();
    QCOMPARE(asked.text, QStringLiteral("Có chắc chắn xóa không?"));
    QCOMPARE(asked.caption, QStringLiteral("Chú ý"));
    QCOMPARE(asked.type, MsgDlgType::Confirmation);
    QCOMPARE(asked.buttons, (MsgDlgButtons{MsgDlgBtn::Yes, MsgDlgBtn::No}));
    QCOMPARE(asked.defaultButton, MsgDlgBtn::Yes);
    // Enter at once takes Yes.
    QVERIFY(FormSteps::confirm(QStringLiteral("Có ghi lại không?")));
    // Both scripted answers are spent by the third question, so the default button answers it and
    // the count goes from 0 to 1.
    QCOMPARE(script.unscripted, 1);
}

void TestFormSteps::doneNoticeShowsForItsTime_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("byDefault");
    // With `byDefault` set, doneNotice() is called without an argument, so 300 is the default time
    // the test expects, not a value it passes.
    QTest::newRow("a save: 300 ms") << 300 << true;
    QTest::newRow("told: 100 ms") << 100 << false;
}

void TestFormSteps::doneNoticeShowsForItsTime()
{
    QFETCH(int, ms);
    QFETCH(bool, byDefault);
    ScriptedDialogPresenter script;
    ScopedDialogPresenter installed(&script);
    // Probes just before the end: the notice must still be up then.
    bool shownNearTheEnd = false;
    // Fires at 260 ms for the 300 ms row and at 60 ms for the 100 ms row. It can run only if
    // doneNotice() handles events while it waits; a plain sleep would leave the flag false.
    QTimer::singleShot(ms - 40, [&] { shownNearTheEnd = busyNotice() && busyNotice()->isVisible(); });
    QElapsedTimer clock;
    clock.start();
    if (byDefault)
        FormSteps::doneNotice();
    else
        FormSteps::doneNotice(ms);
    QVERIFY2(clock.elapsed() >= ms, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(shownNearTheEnd);
    QVERIFY(!busyNotice());
    QVERIFY(!QApplication::overrideCursor());
    // Notices are recorded apart from message boxes, and the text carries a blank on either side.
    QCOMPARE(script.notices, QStringList{QStringLiteral(" Đã thực hiện xong ")});
    QVERIFY(script.messages.isEmpty());
}

void TestFormSteps::focusLaterWaitsForTheEventsUnderWay()
{
    Boxes b;
    QVERIFY(b.ready());
    FormSteps::focusLater(b.third);
    QCOMPARE(QApplication::focusWidget(), b.first);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), b.third);

    // A disabled box and a null target are both accepted by focusLater(), and the cursor stays on
    // `third` after the events have run.
    b.second->setEnabled(false);
    FormSteps::focusLater(b.second);
    FormSteps::focusLater(nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), b.third);

    // focusIfPossible acts at once, and only on a box that can take the focus.
    FormSteps::focusIfPossible(b.second);
    QCOMPARE(QApplication::focusWidget(), b.third);
    FormSteps::focusIfPossible(b.first);
    QCOMPARE(QApplication::focusWidget(), b.first);
}

QTEST_MAIN(TestFormSteps)
#include "tst_form_steps.moc"
