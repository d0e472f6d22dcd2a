#pragma once

// What the server's poller thread (Server.cpp) and its worker threads (ServerWorkers.cpp)
// share: a connection's state, the registry, the queues between the threads and their lock.

#include "platform/middleware/Server.h"

#include "platform/middleware/FrameChannel.h"
#include "platform/middleware/ListenSocket.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/SessionLoad.h"

#include <QHash>
#include <QReadWriteLock>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <sys/epoll.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace orv::mw {

using Clock = std::chrono::steady_clock;

// A handshake or a frame that has begun must complete within this time (a connection that
// has not shown a session gets its shorter idle time-out instead).
inline constexpr int FrameTimeoutMs = 60000;
// The most bytes the poller reads from one connection at a turn, so that a fast large
// message does not keep it from the others (the socket stays readable, so it comes back).
inline constexpr qsizetype ReadPerTurn = 1024 * 1024;
// The listener's pause after a failed accept, doubled while accepts keep failing.
inline constexpr int AcceptPauseFirstMs = 20;
inline constexpr int AcceptPauseMaxMs = 1000;

inline QString serviceKey(const QString& name, const QString& version) { return name + QLatin1Char('/') + version; }

/// One client connection. The worker serving it owns everything but the poller's fields,
/// which only the poller thread touches.
struct Server::Connection : Server::Peer, std::enable_shared_from_this<Server::Connection> {
    Connection(int fd, qint64 maxFrameBytes) : fd(fd), channel(TcpStream(fd), maxFrameBytes)
    {
        peer = channel.stream().peerName();
    }

    const int fd;
    FrameChannel channel;
    std::vector<QByteArray> replyParts;
    bool handshaken = false;
    /// The poller watches it for the client leaving (as while a request runs), which holds
    /// across requests served in a row; the poller clears it when it arms the socket anew.
    bool watchingHangUp = false;
    /// A request its service held back: served again once `resumeAt` comes, with `waited`.
    std::optional<Request> heldBack;
    std::chrono::milliseconds waited{0};
    Clock::time_point resumeAt{};
    /// The session whose connection count it is under (SessionLoad::bind), and its account.
    QByteArray boundToken;
    QString boundAccount;
    /// A message of a session that ran its most requests already: served, with the slot
    /// passed to it, once one of them ends.
    QByteArray pending, pendingToken;
    /// The session whose request slot the request being served holds.
    QByteArray slotToken;

    // The poller's view.
    bool busy = false;        ///< queued for or served by a worker
    bool shownTrust = false;  ///< `trusted` as of the last hand-back
    bool waiting = false;     ///< holds a held-back request, on no worker
    bool buffersKept = true;  ///< the channel may hold buffers from its last message
    int lastWorker = -1;      ///< the worker that served it last (under the mutex)
    Clock::time_point idleSince = Clock::now();
    /// Since when the frame under way has been coming (part of a message read ahead).
    std::optional<Clock::time_point> frameSince;
    qsizetype framesAhead = 0;
};

struct Server::Private {
    mutable QReadWriteLock registryLock;
    QHash<QString, ServiceFactory> registry;
    QStringList order;

    ListenSocket listener;
    int epollFd = -1;
    int wakeFd = -1;
    std::thread poller;
    std::vector<std::thread> workers;

    // Shared between the poller and the workers.
    std::mutex mutex;
    /// One per worker: a connection handed to it alone, and whether it waits for work.
    struct WorkerSlot {
        std::condition_variable wake;
        std::shared_ptr<Connection> handed;
        bool idle = false;
    };
    std::vector<std::unique_ptr<WorkerSlot>> workerSlots;
    std::deque<std::shared_ptr<Connection>> work;
    std::vector<std::pair<std::shared_ptr<Connection>, bool>> handedBack;   // connection, keep open
    /// Connections a request slot of their session passed to (SessionLoad::finish).
    std::vector<std::shared_ptr<Connection>> admitted;
    bool stopping = false;
    bool workersStop = false;
    std::atomic<int> connections{0};
    std::atomic<int> beforeLogon{0};

    SessionLoad load;
    ElementBudget elements;

    // The poller's own.
    std::unordered_map<int, std::shared_ptr<Connection>> open;
    /// Admitted connections not yet handed back by the worker that made them wait.
    std::vector<std::shared_ptr<Connection>> admittedEarly;
    std::multimap<Clock::time_point, std::weak_ptr<Connection>> resumes;
    Clock::time_point acceptResumeAt{};
    bool acceptPaused = false;
    int acceptPauseMs = AcceptPauseFirstMs;

    void wake() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }
    void arm(int fd, std::uint32_t events, bool add = false) const
    {
        epoll_event ev{};
        ev.events = events | EPOLLONESHOT;
        ev.data.fd = fd;
        ::epoll_ctl(epollFd, add ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &ev);
    }
    void watchListener(bool on) const
    {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = listener.fd();
        ::epoll_ctl(epollFd, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listener.fd(), &ev);
    }
    /// Closes the connection on `fd`, if still open, and gives back what it was counted under.
    void closeConnection(int fd);
    /// The connection without a session that has been idle longest, or -1.
    int oldestIdleBeforeLogon() const;
    /// Hands `c` to the worker that served it last when that one is idle, so its requests
    /// reuse the memory that worker's allocator already holds; otherwise to any worker.
    void queue(const std::shared_ptr<Connection>& c);
};

}  // namespace orv::mw
