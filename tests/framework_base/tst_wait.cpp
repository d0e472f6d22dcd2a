/*
 * Exercises a wait helper that runs an operation on a worker thread while the main thread keeps
 * handling events behind a modal window. Start1 returns once the operation has ended, so the
 * lambdas can write to the tests' locals by reference and the tests read them afterwards. A
 * failing operation is reported in one error message, after which the caller is unwound with
 * SilentAbort. Messages go to a shared scripted presenter that records them, except where a real
 * box is wanted. Other tests cover the window's width, its delayed appearance and stop requests.
 */
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/messages/SilentAbort.h"
#include "framework/messages/Wait.h"
#include "framework/messages/ZkWait1.h"
#include "platform/data/DataError.h"
#include "tests/support/Screens.h"

#include <QApplication>
#include <QPushButton>
#include <QLabel>
#include <QMessageBox>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <stdexcept>

class TestWait : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so messages recorded by an earlier one
    // cannot upset the counts.
    void init() { script.clear(); }
    void operationRunsOnWorkerBehindModalWindow();
    void failureShowsOneErrorAndStopsCaller_data();
    void failureShowsOneErrorAndStopsCaller();
    void silentAbortInsideShowsNothing();
    void operationEndingAtOnce();
    void errorBoxAppearsOverWaitWindow();
    void windowWidensForLongText();
    void windowShowsOnlyPastItsDelay_data();
    void windowShowsOnlyPastItsDelay();
    void stopRequestReachesOnlyItsRun();

private:
    ScriptedDialogPresenter script;
};

void TestWait::operationRunsOnWorkerBehindModalWindow()
{
    ScopedDialogPresenter installed(&script);
    QThread* worker = nullptr;
    bool modalSeen = false;
    QString shownText;
    bool after = false;
    TWait("Đang thực hiện .....", 1).Start1([&] {
        worker = QThread::currentThread();
        // A call the operation makes to the main thread is served while the window is up.
        QMetaObject::invokeMethod(qApp, [&] {
            // This lambda runs on the main thread, where widgets may be touched, while the worker
            // waits for it. That it runs at all shows that the main thread's event loop is alive
            // during Start1.
            auto* w = qobject_cast<TFrmZkWait1*>(QApplication::activeModalWidget());
            modalSeen = w && w->isVisible();
            if (w) {
                shownText = w->content()->text();
                testsupport::saveScreen(w, "wait_window");
            }
        }, Qt::BlockingQueuedConnection);
        QThread::msleep(100);
    });
    after = true;
    // The operation must have run, and on a thread other than the caller's.
    QVERIFY(worker && worker != QThread::currentThread());
    QVERIFY(modalSeen);
    QCOMPARE(shownText, QStringLiteral("Đang thực hiện ....."));
    QVERIFY(after);
    QVERIFY(script.messages.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestWait::failureShowsOneErrorAndStopsCaller_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // The message is compared exactly, so the two spaces after "ERROR:" have to survive the trip
    // from worker to box.
    QTest::newRow("data error") << 0 << "ERROR:  relation \"ts_khac\" does not exist";
    QTest::newRow("runtime error") << 1 << "Không kết nối được máy chủ";
    QTest::newRow("not a standard exception") << 2 << "Lỗi không xác định";
}

void TestWait::failureShowsOneErrorAndStopsCaller()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    ScopedDialogPresenter installed(&script);
    bool followingRan = false;
    auto caller = [&] {
        TWait("Đang thực hiện tìm...", 1).Start1([&] {
            if (kind == 0)
                throw orv::data::DataError(message);
            if (kind == 1)
                throw std::runtime_error(message.toStdString());
            // An int carries no text, so the message shown for this kind has to be a general one.
            throw 42;
        });
        followingRan = true;
    };
    // The original exception does not reach the caller. It is turned into SilentAbort after the
    // message, so followingRan stays false.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, caller());
    QVERIFY(!followingRan);
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.last().style, MessageStyle::PlainBox);
    QCOMPARE(script.last().type, MsgDlgType::Error);
    QCOMPARE(script.last().text, message);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestWait::silentAbortInsideShowsNothing()
{
    ScopedDialogPresenter installed(&script);
    // A SilentAbort thrown by the operation itself passes through to the caller without a message.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, TWait("x", 1).Start1([] { throw SilentAbort(); }));
    QVERIFY(script.messages.isEmpty());
}

void TestWait::operationEndingAtOnce()
{
    ScopedDialogPresenter installed(&script);
    int runs = 0;
    // An operation this short may end before the window is up. Repeating it 20 times gives that
    // race a chance to show, either as a hang or as a window left behind.
    for (int i = 0; i < 20; ++i)
        TWait("x", 1).Start1([&] { ++runs; });
    QCOMPARE(runs, 20);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestWait::errorBoxAppearsOverWaitWindow()
{
    // The real error box, clicked by a "user": it must be on top of the wait window, which is
    // still up while the box shows, and it closes with the run.
    bool waitWindowUnderBox = false;
    QString boxText;
    // No scripted presenter is installed here, so a real message box opens and blocks the main
    // thread. The timer plays the user from inside that box's event loop.
    auto* timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [&] {
        // Until the box opens, the active modal widget may be the wait window or none. The cast
        // then gives null and the next tick tries again.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before the click so that no later tick acts on a box that is closing.
            timer->stop();
            boxText = box->text();
            // The wait window is no longer the active modal widget once the box is on top, so it
            // is searched for among the top-level windows.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TFrmZkWait1*>(w) && w->isVisible())
                    waitWindowUnderBox = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer->start();
    QVERIFY_THROWS_EXCEPTION(SilentAbort,
                             TWait("x", 1).Start1([] { throw std::runtime_error("Truy vấn lỗi"); }));
    QCOMPARE(boxText, QStringLiteral("Truy vấn lỗi"));
    QVERIFY(waitWindowUnderBox);
    delete timer;
}

void TestWait::windowWidensForLongText()
{
    TWait shortOne("Đang thực hiện .....", 1);
    // A short text leaves the window at its basic width of 340.
    QCOMPARE(shortOne.window1()->width(), 340);
    const QString longText = "Đang thực hiện sao lưu bảng TS_KHAC và các bảng biến động...";
    TWait longOne(longText, 1);
    const int w = longOne.window1()->content()->fontMetrics().horizontalAdvance(longText);
    // Makes sure the long text really outgrows the basic width with this machine's font: it must
    // be wider than 210 pixels, since 210 + 130 = 340. Without this the next check could fail for
    // the wrong reason.
    QVERIFY(w + 130 > 340);
    QCOMPARE(longOne.window1()->width(), w + 130);
}

void TestWait::windowShowsOnlyPastItsDelay_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("shown");
    // The figures are milliseconds and lie far apart, 0 against 2000 and 400 against 20, so that a
    // slow machine does not flip the outcome.
    QTest::newRow("ends before the delay") << 2000 << 0 << false;
    QTest::newRow("runs past the delay") << 20 << 400 << true;
}

void TestWait::windowShowsOnlyPastItsDelay()
{
    QFETCH(int, delay);
    QFETCH(int, runs);
    QFETCH(bool, shown);
    ScopedDialogPresenter installed(&script);
    // Timers still run while the window is held back: the poll sees whatever is up.
    bool seen = false;
    QString seenText;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* wait = qobject_cast<TFrmZkWait1*>(w); wait && wait->isVisible()) {
                seen = true;
                seenText = wait->content()->text();
            }
    });
    // Started before the run, because Start1 blocks this function until the operation is over.
    poll.start();
    QThread* worker = nullptr;
    TWait("Đang thực hiện tìm...", 1).ShowAfter(std::chrono::milliseconds(delay)).Start1([&] {
        worker = QThread::currentThread();
        QThread::msleep(runs);
    });
    poll.stop();
    // Even when no window appears, the operation is still moved off the main thread.
    QVERIFY(worker && worker != QThread::currentThread());
    QCOMPARE(seen, shown);
    if (shown)
        QCOMPARE(seenText, QStringLiteral("Đang thực hiện tìm..."));
    QVERIFY(!QApplication::activeModalWidget());
    // A failure still reaches the user and stops the caller, window or not.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, TWait("x", 1).ShowAfter(std::chrono::milliseconds(delay)).Start1([&] {
        QThread::msleep(runs);
        throw std::runtime_error("Truy vấn lỗi");
    }));
    // One message for the two runs together: the first succeeded and added none.
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.last().text, QStringLiteral("Truy vấn lỗi"));
}


void TestWait::stopRequestReachesOnlyItsRun()
{
    // The runs' threads are kept: a run started while another one is on must get its own
    // thread, and a stop asked of one run must not reach the next run on the same thread.
    ScopedDialogPresenter installed(&script);
    QThread* outer = nullptr;
    QThread* inner = nullptr;
    // Starts as true so that the later check passes only if the inner run really read false.
    bool innerStopped = true;
    int polls = 0;
    TWait("x", 1).Start1([&] {
        outer = QThread::currentThread();
        // The outer worker blocks here while the main thread starts a second run from within its
        // event handling, so two runs are on at once and the inner one needs a thread of its own.
        QMetaObject::invokeMethod(qApp, [&] {
            TWait("y", 1).Start1([&] {
                inner = QThread::currentThread();
                innerStopped = TWait::StopRequested();
            });
            // By the time this fires the inner run has ended, so the request goes to the outer
            // one. The 10 ms leave the outer loop time to poll at least once, which the polls
            // check relies on.
            QTimer::singleShot(10, qApp, [] { TWait::RequestStop(); });
        }, Qt::BlockingQueuedConnection);
        // Ends only when the stop request arrives; if it were lost, the test would hang here.
        for (; !TWait::StopRequested(); ++polls)
            QThread::msleep(1);
    });
    QVERIFY(outer && inner && outer != inner);
    QVERIFY(!innerStopped);
    QVERIFY(polls > 0);
    // These runs come after a stopped one and must start without its stop request.
    for (int i = 0; i < 3; ++i) {
        bool stopped = true;
        TWait("x", 1).Start1([&] { stopped = TWait::StopRequested(); });
        QVERIFY(!stopped);
    }
    // Outside a run, on the main thread, no stop is reported.
    QVERIFY(!TWait::StopRequested());
    QVERIFY(script.messages.isEmpty());
}

QTEST_MAIN(TestWait)
#include "tst_wait.moc"
