#include "platform/middleware/BlockWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orv::mw {
namespace {

// One call's items. Workers hold it by shared_ptr: a worker that picks it up after the call has
// returned finds nothing left to claim and never touches the caller's `work`.
struct Batch {
    std::mutex mutex;
    std::condition_variable idle;
    const std::function<void(qsizetype)>* work = nullptr;
    qsizetype next = 0;
    qsizetype count = 0;
    int running = 0;
    std::exception_ptr error;

    // Claims and runs items until none is left; returns when this thread has nothing more to do.
    void drain()
    {
        std::unique_lock lock(mutex);
        while (next < count) {
            const qsizetype item = next++;
            ++running;
            lock.unlock();
            std::exception_ptr failure;
            try {
                (*work)(item);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            --running;
            if (failure) {
                if (!error)
                    error = failure;
                next = count;
            }
        }
        if (running == 0)
            idle.notify_all();
    }
};

class WorkerThreads {
public:
    explicit WorkerThreads(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { loop(); });
    }

    ~WorkerThreads()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
    }

    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    void post(const std::shared_ptr<Batch>& batch, unsigned helpers)
    {
        {
            std::lock_guard lock(m_mutex);
            for (unsigned i = 0; i < helpers; ++i)
                m_queue.push_back(batch);
        }
        if (helpers == 1)
            m_wake.notify_one();
        else
            m_wake.notify_all();
    }

private:
    void loop()
    {
        for (;;) {
            std::shared_ptr<Batch> batch;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
            }
            batch->drain();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Batch>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

WorkerThreads& workerThreads()
{
    static WorkerThreads threads(blockWorkerThreads() - 1);
    return threads;
}

}  // namespace

unsigned blockWorkerThreads()
{
    // Asked once: glibc reads /sys for it on every call, and every decode asks.
    static const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    return threads;
}

void runOnBlockWorkers(qsizetype count, unsigned maxThreads, const std::function<void(qsizetype)>& work)
{
    const qsizetype threads = std::min<qsizetype>({count, qsizetype(maxThreads), qsizetype(blockWorkerThreads())});
    if (threads <= 1) {
        for (qsizetype i = 0; i < count; ++i)
            work(i);
        return;
    }
    auto batch = std::make_shared<Batch>();
    batch->work = &work;
    batch->count = count;
    workerThreads().post(batch, unsigned(threads - 1));
    batch->drain();
    std::unique_lock lock(batch->mutex);
    batch->idle.wait(lock, [&] { return batch->running == 0; });
    if (batch->error)
        std::rethrow_exception(batch->error);
}

}  // namespace orv::mw
