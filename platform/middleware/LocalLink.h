#pragma once

#include "platform/middleware/Server.h"

#include <QByteArray>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace orv::mw {

/// Raises the cancel signal of local requests still running at their deadline, as a TCP
/// client's closing its socket does. One thread, started with the first request.
class DeadlineWatch {
public:
    DeadlineWatch() = default;
    ~DeadlineWatch();
    DeadlineWatch(const DeadlineWatch&) = delete;
    DeadlineWatch& operator=(const DeadlineWatch&) = delete;

    struct Watched;
    using Entries = std::multimap<std::chrono::steady_clock::time_point, Watched*>;
    /// One request under watch, from watch() to unwatch().
    struct Watched {
        CancelSignal* signal = nullptr;
        Entries::iterator entry;
        bool raised = false;   ///< raised at its deadline, and out of the watch
    };
    void watch(std::chrono::steady_clock::time_point deadline, Watched& watched);
    void unwatch(Watched& watched);
    /// Raises every watched signal now (the server is stopping).
    void cancelAll();

private:
    void run();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Entries m_entries;
    std::thread m_thread;
    bool m_stop = false;
};

/// What a server shares with its local links: the server while it is active (null
/// otherwise) and how often it was activated, so a link made before a restart reads as
/// closed. Local requests hold it shared while they run; deactivation takes it whole.
struct LocalGate {
    std::shared_timed_mutex mutex;
    Server* server = nullptr;
    quint64 epoch = 0;
    DeadlineWatch deadlines;

    void open(Server* s)
    {
        std::unique_lock lock(mutex);
        server = s;
        ++epoch;
    }
    /// Waits up to `waitMs` for the running requests, then cancels them and waits for them
    /// to end, as deactivating the server does with its TCP connections.
    void close(int waitMs)
    {
        std::unique_lock lock(mutex, std::defer_lock);
        if (!lock.try_lock_for(std::chrono::milliseconds(waitMs))) {
            deadlines.cancelAll();
            lock.lock();
        }
        server = nullptr;
    }
};

/// A connection to a Server from its own process: request bytes go to the server's
/// dispatch in the caller's thread and the reply bytes come back, with no socket, cipher or
/// compression between them. The server answers it as it answers a TCP connection: the
/// same session checks, frame limits (pre-logon and full), value budget, error codes and
/// texts. Not thread-safe: one request at a time, as a pooled connection is used.
class LocalLink {
public:
    ~LocalLink();
    LocalLink(const LocalLink&) = delete;
    LocalLink& operator=(const LocalLink&) = delete;

    /// Answers one request message. `sent` turns true once the server has taken it. Throws
    /// MwError: ConnectionFailed when the server was stopped or restarted since the link was
    /// made or the request is over the frame limit before logon (the link is then closed),
    /// Failed for a request over the full limit, Timeout when the answer came after
    /// `timeoutMs` (the request was cancelled at that time). `parts`, when set, takes the
    /// parts of the result that the function hands over while it runs (CallContext::parts),
    /// each within the frame limit as a reply is.
    QByteArray exchange(const QByteArray& request, int timeoutMs, bool& sent, const ReplyParts& parts = {});
    bool isOpen() const { return m_open; }

private:
    friend class Server;
    LocalLink(std::shared_ptr<LocalGate> gate, quint64 epoch);

    std::shared_ptr<LocalGate> m_gate;
    const quint64 m_epoch;
    Server::Peer m_peer;
    bool m_open = true;
};

}  // namespace orv::mw
