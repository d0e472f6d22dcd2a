#pragma once

#include <QtGlobal>

#include <functional>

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

}  // namespace orv::mw
