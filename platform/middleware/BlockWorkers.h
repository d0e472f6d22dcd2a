#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace orv::mw {

/// Runs `work(0) .. work(count - 1)` on the calling thread and on up to `maxThreads - 1`
/// long-lived workers, made once per process and kept, so that large loads do not pay for fresh
/// threads (their stacks and allocator arenas) on every call. The caller claims items too and
/// waits only for the items of its own call, so two calls from two threads (or a call from
/// inside `work`) never wait on each other. The first exception thrown by `work` stops the
/// claiming of further items and is rethrown once the items already started have ended.
void runOnBlockWorkers(qsizetype count, unsigned maxThreads, const std::function<void(qsizetype)>& work);

/// The number of threads, the caller included, a call may use: the machine's cores.
unsigned blockWorkerThreads();

/// Tasks that run on the same workers while the caller goes on with work of its own (reading or
/// writing a stream in order while the workers transform its pieces), each awaited by its
/// number. A task no worker has taken yet when it is awaited runs on the caller, so the caller
/// never waits for a pool busy with other calls, and tasks may not wait on one another.
class BlockTaskQueue {
public:
    /// At most `maxHelpers` workers take its tasks at once.
    explicit BlockTaskQueue(unsigned maxHelpers = blockWorkerThreads() - 1);
    /// Drops the tasks not yet started and waits for those running (they may use the
    /// caller's buffers).
    ~BlockTaskQueue();
    BlockTaskQueue(const BlockTaskQueue&) = delete;
    BlockTaskQueue& operator=(const BlockTaskQueue&) = delete;

    /// Queues a task; its number is the count of tasks posted before it.
    void post(std::function<void()> task);
    /// Returns once task `n` has run, here if no worker had taken it, rethrowing what it threw.
    /// Tasks are awaited in the order they were posted, each once.
    void await(qsizetype n);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace orv::mw
