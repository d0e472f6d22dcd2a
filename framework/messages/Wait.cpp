#include "framework/messages/Wait.h"

#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"
#include "framework/messages/ServerFaultText.h"
#include "framework/messages/SilentAbort.h"
#include "framework/messages/ZkWait1.h"
#include "framework/messages/ZkWait2.h"
#include "framework/messages/ZkWait3.h"
#include "framework/utility/KeptThreads.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QSemaphore>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <utility>

namespace {

QMutex g_runningMutex;
std::atomic<bool>* g_stop = nullptr;  // the stop request of the operation that runs at present
thread_local std::atomic<bool>* t_stop = nullptr;  // that of the operation on this thread

// Makes `stop` the one a request reaches and gives back the one before it: a run started
// while another one is on hands the requests back to it when it ends.
std::atomic<bool>* setRunning(std::atomic<bool>* stop)
{
    QMutexLocker lock(&g_runningMutex);
    return std::exchange(g_stop, stop);
}

// Runs `call` on the main thread and returns when it has run.
template <typename F>
void onMainThread(QObject* mainObject, F call)
{
    if (QThread::currentThread() == mainObject->thread())
        call();
    else
        QMetaObject::invokeMethod(mainObject, call, Qt::BlockingQueuedConnection);
}

}  // namespace

TWait::TWait(const QString& Content, int Style)
{
    switch (Style) {
    case 1:
        m_style1 = true;
        m_content1 = Content;
        break;
    case 2:
        m_wait2 = new TFrmZkWait2;
        m_wait2->setContent(Content);
        break;
    case 3:
        m_wait3 = new TFrmZkWait3;
        m_wait3->setContent(Content);
        break;
    default:
        break;
    }
}

TWait::~TWait()
{
    delete m_wait1;
    delete m_wait2;
    delete m_wait3;
}

TFrmZkWait1* TWait::window1() const
{
    if (!m_wait1 && m_style1) {
        m_wait1 = new TFrmZkWait1;
        m_wait1->setContent(m_content1);
    }
    return m_wait1;
}

void TWait::SetContent(const QString& Content)
{
    // The window may be made on the main thread at any time: both change there only.
    if (m_style1)
        onMainThread(qApp, [this, Content] {
            m_content1 = Content;
            if (m_wait1)
                m_wait1->setContent(Content);
        });
}

void TWait::SetContent3(const QString& Content)
{
    if (m_wait3)
        onMainThread(m_wait3, [w = m_wait3, Content] { w->setContent(Content); });
}

void TWait::RequestStop()
{
    QMutexLocker lock(&g_runningMutex);
    if (g_stop)
        g_stop->store(true);
}

bool TWait::StopRequested()
{
    return t_stop && t_stop->load();
}

TWait&& TWait::ShowAfter(std::chrono::milliseconds delay) &&
{
    m_showAfter = delay;
    return std::move(*this);
}

void TWait::Start1(std::function<void()> Process) &&
{
    if (!m_style1) {
        m_style1 = true;
        m_content1 = QStringLiteral("Đang thực hiện...");
    }
    // Receives the thread's calls on the main thread; posted calls die with it.
    QObject mainSide;
    QEventLoop loop;
    std::atomic<bool> ended{false};
    std::atomic<bool> stop{false};
    bool failed = false;
    QSemaphore released;  // the run's last use of this frame

    auto run = [&] {
        t_stop = &stop;
        try {
            Process();
        } catch (const SilentAbort&) {
            failed = true;  // already shown by whoever raised it
        } catch (...) {
            failed = true;
            const QString text = WithServerFaultLine(std::current_exception(), ErrorText(std::current_exception()));
            QMetaObject::invokeMethod(&mainSide, [text] {
                ShowPlainMessage(text, QString(), MsgDlgType::Error, {MsgDlgBtn::OK});
            }, Qt::BlockingQueuedConnection);
        }
        t_stop = nullptr;
        ended = true;
        QMetaObject::invokeMethod(&mainSide, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        released.release();
    };
    std::atomic<bool>* const outer = setRunning(&stop);
    const bool delayed = m_showAfter.count() > 0;
    bool shown = false;
    auto show = [&] {
        window1()->setWindowModality(Qt::ApplicationModal);
        m_wait1->show();
        shown = true;
    };
    if (!delayed)
        show();
    keptThreads().start(run);
    if (delayed && !ended) {
        // The thread's end or the delay ends this wait, whichever comes first; the input
        // held meanwhile is delivered by the next loop that takes it.
        QTimer::singleShot(m_showAfter, &mainSide, [&loop] { loop.quit(); });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!ended)
            show();
    }
    if (!ended)
        loop.exec(QEventLoop::DialogExec);
    released.acquire();
    setRunning(outer);
    if (shown)
        m_wait1->hide();
    // The queued quit may still be pending when the loop was never entered.
    QCoreApplication::removePostedEvents(&mainSide);
    if (failed)
        throw SilentAbort();
}
