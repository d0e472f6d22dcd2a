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
                m_queue.push_back([batch] { batch->drain(); });
        }
        if (helpers == 1)
            m_wake.notify_one();
        else
            m_wake.notify_all();
    }

    /// One job for one worker; it must not wait on other jobs.
    void post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                job = std::move(m_queue.front());
                m_queue.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

WorkerThreads& workerThreads()
{
    static WorkerThreads threads(blockWorkerThreads() - 1);
    return threads;
}

}  // namespace

struct BlockTaskQueue::State {
    enum Stage { Queued, Running, Done };
    struct Task {
        std::function<void()> run;
        Stage stage = Queued;
        std::exception_ptr error;
    };

    std::mutex mutex;
    std::condition_variable changed;
    // Tasks posted and not yet awaited, from number `first` on; `next` is the first queued one.
    std::deque<Task> tasks;
    qsizetype first = 0;
    qsizetype next = 0;
    unsigned helpers = 0;
    unsigned maxHelpers = 0;
    int running = 0;

    Task& at(qsizetype n) { return tasks[size_t(n - first)]; }

    // Runs task `n` (taken from the queue under `lock`) with the lock released.
    void run(std::unique_lock<std::mutex>& lock, qsizetype n)
    {
        Task* task = &at(n);
        task->stage = Running;
        ++running;
        std::function<void()> work = std::move(task->run);
        lock.unlock();
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        task = &at(n);   // the deque may have grown meanwhile; its elements stay put, but look again
        task->error = error;
        task->stage = Done;
        --running;
        changed.notify_all();
    }

    // A worker's turn: takes queued tasks in order until none is left.
    void drain()
    {
        std::unique_lock lock(mutex);
        while (next < first + qsizetype(tasks.size()))
            run(lock, next++);
        --helpers;
        changed.notify_all();
    }
};

BlockTaskQueue::BlockTaskQueue(unsigned maxHelpers) : m_state(std::make_shared<State>())
{
    m_state->maxHelpers = std::min(maxHelpers, blockWorkerThreads() - 1);
}

BlockTaskQueue::~BlockTaskQueue()
{
    std::unique_lock lock(m_state->mutex);
    const qsizetype end = m_state->first + qsizetype(m_state->tasks.size());
    for (qsizetype n = m_state->next; n < end; ++n) {
        m_state->at(n).run = nullptr;
        m_state->at(n).stage = State::Done;
    }
    m_state->next = end;
    m_state->changed.wait(lock, [&] { return m_state->running == 0; });
}

void BlockTaskQueue::post(std::function<void()> task)
{
    bool help = false;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->tasks.push_back(State::Task{std::move(task), State::Queued, nullptr});
        if (m_state->helpers < m_state->maxHelpers
            && qsizetype(m_state->helpers) < m_state->first + qsizetype(m_state->tasks.size()) - m_state->next) {
            ++m_state->helpers;
            help = true;
        }
    }
    if (help)
        workerThreads().post([state = m_state] { state->drain(); });
}

void BlockTaskQueue::await(qsizetype n)
{
    State& s = *m_state;
    std::unique_lock lock(s.mutex);
    Q_ASSERT(n == s.first);
    if (s.at(n).stage == State::Queued && s.next == n)
        s.run(lock, s.next++);
    s.changed.wait(lock, [&] { return s.at(n).stage == State::Done; });
    const std::exception_ptr error = s.at(n).error;
    s.tasks.pop_front();
    ++s.first;
    if (error)
        std::rethrow_exception(error);
}

unsigned blockWorkerThreads()
{
    // The count is read from the system's files on each call: every decode asks for it.
    static const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    return count;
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
