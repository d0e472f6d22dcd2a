#include "framework/utility/KeptThreads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>

class TestKeptThreads : public QObject {
    Q_OBJECT
private slots:
    void everyTaskStartsWhileTheOnesBeforeItStillWait();
};

void TestKeptThreads::everyTaskStartsWhileTheOnesBeforeItStillWait()
{
    // More tasks than cores, each waiting until all have started: a pool that queued a task
    // behind busy ones would leave them all waiting.
    const int tasks = 2 * QThread::idealThreadCount() + 2;
    QSemaphore started, allStarted, ended;
    std::atomic<int> timedOut{0};
    for (int k = 0; k < tasks; ++k)
        keptThreads().start([&] {
            started.release();
            if (!allStarted.tryAcquire(1, 10000))
                ++timedOut;
            ended.release();
        });
    const bool allCameUp = started.tryAcquire(tasks, 10000);
    allStarted.release(tasks);
    ended.acquire(tasks);   // the tasks use this frame's semaphores
    QVERIFY(allCameUp);
    QCOMPARE(timedOut.load(), 0);
}

QTEST_GUILESS_MAIN(TestKeptThreads)
#include "tst_kept_threads.moc"
