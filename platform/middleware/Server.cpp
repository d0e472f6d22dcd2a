#include "platform/middleware/Server.h"

#include "platform/middleware/FrameChannel.h"
#include "platform/middleware/ListenSocket.h"
#include "platform/middleware/LocalLink.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/SessionLoad.h"

#include <QHash>
#include <QScopeGuard>
#include <QReadWriteLock>

#include <algorithm>
#include <cstring>
#include <optional>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <malloc.h>
#include <mutex>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

Q_LOGGING_CATEGORY(lcMwServer, "orv.mw.server")

namespace orv::mw {

using Clock = std::chrono::steady_clock;

namespace {

// A handshake or a frame that has begun must complete within this time (a connection that
// has not shown a session gets its shorter idle time-out instead).
constexpr int FrameTimeoutMs = 60000;
// How often the poller looks for connections idle past their time-out.
constexpr int SweepMs = 200;
// A connection idle this long lets go of the buffers it keeps between messages.
constexpr int ReleaseBuffersAfterMs = 5000;
// A worker that has answered a request waits this long for the same client's next one (a
// client sends its next request as soon as it has read a reply) before handing the
// connection back to the poller, at most this many requests in a row.
constexpr int LingerMs = 2;
constexpr int LingerTurns = 64;
// The most bytes the poller reads from one connection at a turn, so that a fast large
// message does not keep it from the others (the socket stays readable, so it comes back).
constexpr qsizetype ReadPerTurn = 1024 * 1024;
// A request that decoded to this many values gives the memory it took back to the system
// when it ends; the allocator would otherwise keep it for the thread that served it.
constexpr qint64 TrimAfterElements = 1 << 20;
// The listener's pause after a failed accept, doubled while accepts keep failing.
constexpr int AcceptPauseFirstMs = 20;
constexpr int AcceptPauseMaxMs = 1000;

QString serviceKey(const QString& name, const QString& version) { return name + QLatin1Char('/') + version; }

bool descriptorsExhausted(int err)
{
    return err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM;
}

}  // namespace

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
    void closeConnection(int fd)
    {
        const auto it = open.find(fd);
        if (it == open.end())
            return;
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
        if (!it->second->shownTrust)
            --beforeLogon;
        load.unbind(it->second->boundToken);
        it->second->boundToken.clear();
        it->second->boundAccount.clear();
        --connections;
        open.erase(it);   // the descriptor closes with the last reference
    }
    /// The connection without a session that has been idle longest, or -1.
    int oldestIdleBeforeLogon() const
    {
        int oldest = -1;
        Clock::time_point since = Clock::time_point::max();
        for (const auto& [fd, c] : open)
            if (!c->busy && !c->shownTrust && c->idleSince < since) {
                since = c->idleSince;
                oldest = fd;
            }
        return oldest;
    }
    /// Hands `c` to the worker that served it last when that one is idle, so its requests
    /// reuse the memory that worker's allocator already holds; otherwise to any worker.
    void queue(const std::shared_ptr<Connection>& c)
    {
        c->busy = true;
        WorkerSlot* woken = nullptr;
        {
            std::lock_guard lock(mutex);
            if (c->lastWorker >= 0 && workerSlots[size_t(c->lastWorker)]->idle && !workerSlots[size_t(c->lastWorker)]->handed) {
                woken = workerSlots[size_t(c->lastWorker)].get();
                woken->handed = c;
            } else {
                work.push_back(c);
                for (const auto& slot : workerSlots)
                    if (slot->idle && !slot->handed) {
                        woken = slot.get();
                        break;
                    }
            }
            if (woken)
                woken->idle = false;
        }
        if (woken)
            woken->wake.notify_one();
    }
};

Server::Server() : d(std::make_unique<Private>()), m_localGate(std::make_shared<LocalGate>()) {}

Server::~Server() { deactivate(); }

bool Server::registerService(const QString& name, const QString& version, ServiceFactory factory)
{
    QWriteLocker lock(&d->registryLock);
    const QString key = serviceKey(name, version);
    if (d->registry.contains(key))
        return false;
    d->registry.insert(key, std::move(factory));
    d->order.append(key);
    return true;
}

QStringList Server::services() const
{
    QReadLocker lock(&d->registryLock);
    return d->order;
}

void Server::setOptions(const ServerOptions& options) { m_options = options; }

bool Server::isActive() const { return d->poller.joinable(); }

quint16 Server::port() const { return isActive() ? d->listener.port() : 0; }

int Server::connectionCount() const { return d->connections.load(); }

int Server::connectionsBeforeLogon() const { return d->beforeLogon.load(); }

qint64 Server::elementsAvailable() const { return d->elements.available(); }

void Server::activate()
{
    if (isActive())
        return;
    d->listener.listen(m_options.listenAddress, m_options.port);
    d->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    d->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d->epollFd < 0 || d->wakeFd < 0) {
        const int err = errno;
        d->listener.close();
        throw MwError(ConnectionFailed, QStringLiteral("Cannot start the server: %1").arg(QString::fromLocal8Bit(strerror(err))));
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = d->wakeFd;
    ::epoll_ctl(d->epollFd, EPOLL_CTL_ADD, d->wakeFd, &ev);
    d->watchListener(true);
    d->stopping = false;
    d->workersStop = false;
    d->acceptPaused = false;
    d->load.clear();
    d->load.setLimits({m_options.maxRequestsPerSession, m_options.maxConnectionsPerSession, m_options.maxRequestsPerAccount,
                       m_options.maxConnectionsPerAccount, m_options.maxFrameElementsPerAccount});
    m_sessions.setMaxSessionsPerAccount(m_options.maxSessionsPerAccount);
    d->elements.reset(m_options.maxFrameElements);
    const int workers = std::max(1, m_options.maxWorkers);
    d->workerSlots.clear();
    for (int i = 0; i < workers; ++i)
        d->workerSlots.push_back(std::make_unique<Private::WorkerSlot>());
    for (int i = 0; i < workers; ++i)
        d->workers.emplace_back([this, i] { workerLoop(i); });
    d->poller = std::thread([this] { pollerLoop(); });
    m_localGate->open(this);
}

void Server::deactivate()
{
    if (!isActive())
        return;
    m_localGate->close(m_options.shutdownWaitMs);
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake();
    d->poller.join();
    {
        std::lock_guard lock(d->mutex);
        d->workersStop = true;
    }
    for (const auto& slot : d->workerSlots)
        slot->wake.notify_all();
    for (auto& t : d->workers)
        t.join();
    d->workers.clear();
    d->work.clear();
    d->handedBack.clear();
    d->admitted.clear();
    d->admittedEarly.clear();
    ::close(d->epollFd);
    ::close(d->wakeFd);
    d->epollFd = d->wakeFd = -1;
    d->listener.close();
    m_sessions.clear();
}

void Server::refuse(const QString& peer, const QString& reason)
{
    ++m_refused;
    qCWarning(lcMwServer, "middleware: refused %s: %s", qPrintable(peer), qPrintable(reason));
}

void Server::acceptConnections()
{
    for (;;) {
        int err = 0;
        const int fd = d->listener.accept(err);
        if (fd < 0) {
            if (err == EAGAIN || err == EWOULDBLOCK)
                return;
            if (!descriptorsExhausted(err))
                continue;   // the peer gave up before we took it
            // Out of descriptors: make room from the idle connections without a session, and
            // pause instead of retrying at once (the socket stays readable).
            if (const int oldest = d->oldestIdleBeforeLogon(); oldest >= 0)
                d->closeConnection(oldest);
            qCWarning(lcMwServer, "middleware: accept failed (%s); pausing %d ms", strerror(err), d->acceptPauseMs);
            d->watchListener(false);
            d->acceptPaused = true;
            d->acceptResumeAt = Clock::now() + std::chrono::milliseconds(d->acceptPauseMs);
            d->acceptPauseMs = std::min(AcceptPauseMaxMs, d->acceptPauseMs * 2);
            return;
        }
        d->acceptPauseMs = AcceptPauseFirstMs;
        if (d->beforeLogon.load() >= m_options.maxConnectionsBeforeLogon) {
            const int oldest = d->oldestIdleBeforeLogon();
            if (oldest < 0) {
                ::close(fd);   // every one of them is being served: no room
                continue;
            }
            d->closeConnection(oldest);
        }
        auto c = std::make_shared<Connection>(fd, query::PreLogonMaxFrameBytes);
        d->open.emplace(fd, c);
        ++d->connections;
        ++d->beforeLogon;
        d->arm(fd, EPOLLIN | EPOLLRDHUP, true);
    }
}

void Server::sweepIdle(Clock::time_point now)
{
    std::vector<int> expired;
    for (const auto& [fd, c] : d->open) {
        if (c->busy || c->waiting)
            continue;
        if (c->buffersKept && now - c->idleSince > std::chrono::milliseconds(ReleaseBuffersAfterMs)) {
            c->channel.releaseBuffers();   // no worker has it: the poller may touch it
            c->replyParts.clear();
            c->buffersKept = false;
        }
        const int limit = c->shownTrust ? m_options.idleMs : m_options.idleBeforeLogonMs;
        if (now - c->idleSince > std::chrono::milliseconds(limit)) {
            expired.push_back(fd);
        } else if (c->frameSince && now - *c->frameSince > std::chrono::milliseconds(FrameTimeoutMs)) {
            qCInfo(lcMwServer, "middleware: connection %s ended: a frame did not come whole in time", qPrintable(c->peer));
            expired.push_back(fd);
        }
    }
    for (const int fd : expired)
        d->closeConnection(fd);
}

void Server::takeHandedBack(bool stopping)
{
    std::vector<std::pair<std::shared_ptr<Connection>, bool>> back;
    {
        std::lock_guard lock(d->mutex);
        back.swap(d->handedBack);
    }
    const auto now = Clock::now();
    for (auto& [c, keep] : back) {
        c->busy = false;
        c->watchingHangUp = false;
        if (c->trusted && !c->shownTrust) {
            c->shownTrust = true;
            --d->beforeLogon;
        }
        if (!keep || stopping) {
            d->closeConnection(c->fd);
            continue;
        }
        c->idleSince = now;
        c->buffersKept = true;
        if (c->heldBack || !c->pending.isEmpty()) {
            // Only the client leaving is watched until the request is served: on its timer,
            // or when its session's running request ends (takeAdmitted).
            c->waiting = true;
            if (c->heldBack)
                d->resumes.emplace(c->resumeAt, c);
            d->arm(c->fd, EPOLLRDHUP);
            continue;
        }
        bool failed = false;
        c->framesAhead = -1;   // the part read ahead starts a frame now
        if (readAhead(*c, 0, failed)) {
            // The client's next request has been read already: the socket will not say so.
            d->queue(c);
            continue;
        }
        if (failed) {
            d->closeConnection(c->fd);
            continue;
        }
        d->arm(c->fd, EPOLLIN | EPOLLRDHUP);
    }
}

bool Server::readAhead(Connection& c, qsizetype readLimit, bool& failed)
{
    failed = false;
    try {
        if (c.channel.readAhead(!c.handshaken, readLimit)) {
            c.frameSince.reset();
            c.framesAhead = 0;
            return true;
        }
    } catch (const MwError& e) {
        if (c.channel.hasBuffered())
            qCInfo(lcMwServer, "middleware: connection %s ended: %s", qPrintable(c.peer), e.what());
        failed = true;
        return false;
    } catch (const WireFormatError& e) {
        refuse(c.peer, QStringLiteral("frame dropped (%1); connection closed").arg(QString::fromUtf8(e.what())));
        failed = true;
        return false;
    }
    // A frame under way must come whole within its time-out; each one that does starts it again.
    if (!c.channel.hasBuffered()) {
        c.frameSince.reset();
    } else if (!c.frameSince || c.channel.framesReadAhead() != c.framesAhead) {
        c.frameSince = Clock::now();
        if (c.framesAhead >= 0 && c.channel.framesReadAhead() != c.framesAhead)
            c.idleSince = *c.frameSince;   // a large message still coming is no idle connection
        c.framesAhead = c.channel.framesReadAhead();
    }
    return false;
}

void Server::finishRequest(const QByteArray& token)
{
    std::shared_ptr<Connection> next = std::static_pointer_cast<Connection>(d->load.finish(token));
    if (!next)
        return;
    {
        std::lock_guard lock(d->mutex);
        d->admitted.push_back(std::move(next));
    }
    d->wake();
}

void Server::takeAdmitted()
{
    std::vector<std::shared_ptr<Connection>> admitted;
    {
        std::lock_guard lock(d->mutex);
        admitted.swap(d->admitted);
    }
    admitted.insert(admitted.end(), d->admittedEarly.begin(), d->admittedEarly.end());
    d->admittedEarly.clear();
    for (std::size_t i = 0; i < admitted.size(); ++i) {
        const std::shared_ptr<Connection> c = admitted[i];
        const auto it = d->open.find(c->fd);
        if (it == d->open.end() || it->second != c) {
            // It left meanwhile: the slot passes on.
            if (auto next = std::static_pointer_cast<Connection>(d->load.finish(c->pendingToken)))
                admitted.push_back(std::move(next));
            continue;
        }
        if (c->busy) {
            d->admittedEarly.push_back(c);   // its worker has not handed it back yet
            continue;
        }
        c->waiting = false;
        d->queue(c);
    }
}

void Server::resumeHeldBack(Clock::time_point now)
{
    while (!d->resumes.empty() && d->resumes.begin()->first <= now) {
        const std::shared_ptr<Connection> c = d->resumes.begin()->second.lock();
        d->resumes.erase(d->resumes.begin());
        if (!c || !c->waiting || !d->open.count(c->fd))
            continue;
        c->waiting = false;
        d->queue(c);
    }
}

int Server::pollWaitMs(Clock::time_point now) const
{
    if (d->resumes.empty())
        return SweepMs;
    const auto until = std::chrono::ceil<std::chrono::milliseconds>(d->resumes.begin()->first - now).count();
    return int(std::clamp<qint64>(until, 0, SweepMs));
}

void Server::pollerLoop()
{
    std::vector<epoll_event> events(256);
    auto lastSweep = Clock::now();
    std::optional<Clock::time_point> cutAt;
    bool stopping = false;
    for (;;) {
        const int n = ::epoll_wait(d->epollFd, events.data(), int(events.size()), pollWaitMs(Clock::now()));
        for (int i = 0; i < n; ++i) {
            const int fd = events[size_t(i)].data.fd;
            if (fd == d->wakeFd) {
                std::uint64_t count;
                [[maybe_unused]] const auto r = ::read(d->wakeFd, &count, sizeof count);
                continue;
            }
            if (fd == d->listener.fd()) {
                if (!stopping)
                    acceptConnections();
                continue;
            }
            const auto it = d->open.find(fd);
            if (it == d->open.end())
                continue;
            const std::shared_ptr<Connection> c = it->second;
            if (c->busy) {
                c->cancel.cancel();   // the client left while its request runs
                continue;
            }
            if (c->waiting) {
                d->closeConnection(fd);   // the client left while its request waited
                continue;
            }
            bool failed = false;
            if (readAhead(*c, ReadPerTurn, failed))
                d->queue(c);
            else if (failed)
                d->closeConnection(fd);
            else
                d->arm(fd, EPOLLIN | EPOLLRDHUP);
        }
        {
            std::lock_guard lock(d->mutex);
            stopping = d->stopping;
        }
        takeHandedBack(stopping);
        if (!stopping)
            takeAdmitted();
        const auto now = Clock::now();
        if (!stopping)
            resumeHeldBack(now);
        if (d->acceptPaused && now >= d->acceptResumeAt && !stopping) {
            d->acceptPaused = false;
            d->watchListener(true);
        }
        if (now - lastSweep >= std::chrono::milliseconds(SweepMs)) {
            sweepIdle(now);
            lastSweep = now;
        }
        if (!stopping)
            continue;
        // Stopping: no more accepts, idle connections end, busy ones finish their request.
        if (!cutAt) {
            if (!d->acceptPaused)
                d->watchListener(false);
            d->acceptPaused = true;
            cutAt = now + std::chrono::milliseconds(m_options.shutdownWaitMs);
        }
        std::vector<int> idle;
        for (const auto& [fd, c] : d->open)
            if (!c->busy)
                idle.push_back(fd);
        for (const int fd : idle)
            d->closeConnection(fd);
        if (d->open.empty())
            return;
        if (now >= *cutAt) {
            qCWarning(lcMwServer, "middleware: cutting %d connection(s) still busy at shutdown", int(d->open.size()));
            for (const auto& [fd, c] : d->open) {
                c->cancel.cancel();
                ::shutdown(fd, SHUT_RDWR);
            }
            cutAt = Clock::time_point::max();
        }
    }
}

bool Server::nextRequestSoon(Connection& c, bool& keep)
{
    // Only a logged-on connection between requests, and only while no other one waits; and
    // only a message that has come whole: a part read here goes back to the poller.
    if (!c.handshaken || c.heldBack || !c.trusted || !c.pending.isEmpty())
        return false;
    bool failed = false;
    if (readAhead(c, 0, failed))
        return true;
    if (failed) {
        keep = false;
        return false;
    }
    {
        std::lock_guard lock(d->mutex);
        if (!d->work.empty() || d->stopping)
            return false;
    }
    pollfd p{c.fd, POLLIN, 0};
    if (::poll(&p, 1, LingerMs) <= 0 || !(p.revents & POLLIN))
        return false;
    const bool whole = readAhead(c, ReadPerTurn, failed);
    keep = !failed;
    return whole;
}

void Server::workerLoop(int index)
{
    Private::WorkerSlot& slot = *d->workerSlots[size_t(index)];
    for (;;) {
        std::shared_ptr<Connection> c;
        {
            std::unique_lock lock(d->mutex);
            while (!slot.handed && d->work.empty() && !d->workersStop) {
                slot.idle = true;
                slot.wake.wait(lock);
                slot.idle = false;
            }
            if (slot.handed) {
                c = std::move(slot.handed);
            } else if (!d->work.empty()) {
                c = std::move(d->work.front());
                d->work.pop_front();
            } else {
                return;
            }
            c->lastWorker = index;
        }
        bool keep = serveTurn(*c);
        for (int turns = 1; keep && turns < LingerTurns && nextRequestSoon(*c, keep); ++turns)
            keep = serveTurn(*c);
        {
            std::lock_guard lock(d->mutex);
            d->handedBack.emplace_back(std::move(c), keep);
        }
        d->wake();
    }
}

namespace {

// Encodes and sends one reply; a reply too large for the frame limit becomes an error the
// client is told, instead of leaving it waiting. The reply's values are let go once sent;
// its large values go out from where they are, in frames, without a copy of the whole.
void sendReply(FrameChannel& channel, Reply&& reply, std::vector<QByteArray>& parts)
{
    encodeReplyParts(std::move(reply), parts);
    try {
        channel.send(parts.data(), qsizetype(parts.size()), FrameTimeoutMs);
    } catch (const MwError& e) {
        parts.clear();
        if (e.code() != Failed)
            throw;
        channel.send(encodeReply(Reply::failure(Failed, e.message())), FrameTimeoutMs);
    }
    parts.clear();
}

}  // namespace

Server::Admission Server::admit(Connection& c, QByteArray& message, std::optional<Reply>& refusal)
{
    QByteArray token;
    try {
        token = requestSessionToken(message);
    } catch (const WireFormatError&) {
        return Admission::Serve;   // decode refuses it
    }
    const std::optional<QString> account = token.isEmpty() ? std::nullopt : m_sessions.accountOf(token);
    if (!account)
        return Admission::Serve;   // only a logon or a refusal: no session to count it under
    if (c.boundToken != token) {
        switch (d->load.bind(token, *account, c.boundToken)) {
        case SessionLoad::Bind::Bound:
            break;
        case SessionLoad::Bind::SessionFull:
            refuse(c.peer, QStringLiteral("a session on more connections than allowed"));
            refusal = Reply::failure(Busy, QStringLiteral("Máy chủ đang bận: phiên làm việc đã mở đủ %1 kết nối")
                                               .arg(d->load.maxConnections()));
            return Admission::Refuse;
        case SessionLoad::Bind::AccountFull:
            refuse(c.peer, QStringLiteral("an account on more connections than allowed"));
            refusal = Reply::failure(Busy, QStringLiteral("Máy chủ đang bận: người sử dụng này đã mở đủ %1 kết nối")
                                               .arg(d->load.limits().connectionsPerAccount));
            return Admission::Refuse;
        }
        c.boundToken = token;
        c.boundAccount = *account;
    }
    if (!d->load.start(token, c.boundAccount, c.weak_from_this())) {
        c.pending = std::move(message);
        c.pendingToken = token;
        return Admission::Wait;
    }
    c.slotToken = token;
    return Admission::Serve;
}

bool Server::serveTurn(Connection& c)
{
    const int frameMs = c.trusted ? FrameTimeoutMs : std::min(FrameTimeoutMs, m_options.idleBeforeLogonMs);
    // The request slot its session lent the request goes back however the turn ends.
    const auto slotBack = qScopeGuard([&] {
        if (!c.slotToken.isEmpty())
            finishRequest(std::exchange(c.slotToken, QByteArray()));
    });
    try {
        if (c.heldBack) {
            Request request = std::move(*c.heldBack);
            c.heldBack.reset();
            serveAndReply(c, std::move(request), nullptr);
            return true;
        }
        if (!c.handshaken) {
            // The poller has read the greeting; the answer fits in the socket's buffer.
            c.channel.handshakeAsServer(m_options.masterKey, frameMs);
            c.handshaken = true;
            return true;
        }
        QByteArray message;
        if (!c.pending.isEmpty()) {
            // A slot of its session has passed to it.
            message = std::exchange(c.pending, QByteArray());
            c.slotToken = std::exchange(c.pendingToken, QByteArray());
        } else {
            try {
                message = c.channel.receive(frameMs, frameMs);   // whole in the buffer: no wait
            } catch (const MwError& e) {
                if (!c.channel.closedBeforeData())
                    qCInfo(lcMwServer, "middleware: connection %s ended: %s", qPrintable(c.peer), e.what());
                return false;
            } catch (const WireFormatError& e) {
                refuse(c.peer, QStringLiteral("frame dropped (%1); connection closed").arg(QString::fromUtf8(e.what())));
                return false;
            }
            std::optional<Reply> refusal;
            switch (admit(c, message, refusal)) {
            case Admission::Serve:
                break;
            case Admission::Wait:
                return true;
            case Admission::Refuse:
                sendReply(c.channel, std::move(*refusal), c.replyParts);
                return false;
            }
        }
        // A request of a session draws on its account's share of the values too.
        ElementLease lease(&d->elements, c.slotToken.isEmpty() ? nullptr : d->load.valueShare(c.boundAccount));
        // What a large request took goes back to the system once it is answered or refused.
        const auto trim = qScopeGuard([&] {
            lease.release();
            if (lease.most() >= TrimAfterElements)
                ::malloc_trim(0);
        });
        std::optional<Reply> refusal;
        std::optional<Request> request = decode(c, std::move(message), refusal, lease);
        if (c.trusted)
            c.channel.setMaxFrameBytes(m_options.maxFrameBytes);
        if (!request) {
            if (!refusal)
                return false;
            sendReply(c.channel, std::move(*refusal), c.replyParts);
            return true;
        }
        c.waited = std::chrono::milliseconds(0);
        serveAndReply(c, std::move(*request), &lease);
        return true;
    } catch (const WireFormatError& e) {
        refuse(c.peer, QStringLiteral("handshake failed (%1)").arg(QString::fromUtf8(e.what())));
    } catch (const MwError& e) {
        qCInfo(lcMwServer, "middleware: connection %s ended: %s", qPrintable(c.peer), e.what());
    } catch (const std::exception& e) {
        qCWarning(lcMwServer, "middleware: connection %s failed: %s", qPrintable(c.peer), e.what());
    }
    return false;
}

void Server::serveAndReply(Connection& c, Request&& request, ElementLease* lease)
{
    std::chrono::milliseconds deferFor{0};
    // While the request runs, the poller watches only for the client leaving.
    Reply reply = serve(c, request, c.waited, deferFor, [&] {
        if (!c.watchingHangUp) {
            d->arm(c.fd, EPOLLRDHUP);
            c.watchingHangUp = true;
        }
    }, lease);
    if (deferFor.count() > 0) {
        c.waited += deferFor;
        c.resumeAt = Clock::now() + deferFor;
        c.heldBack = std::move(request);
        return;
    }
    sendReply(c.channel, std::move(reply), c.replyParts);
}

std::optional<Request> Server::decode(Peer& c, QByteArray&& message, std::optional<Reply>& refusal, ElementLease& lease)
{
    Request request;
    try {
        request = decodeRequest(message, m_options.maxFrameElements, &lease);
    } catch (const WireLimitError&) {
        // An intact frame: the stream is still in step, so the client is told why.
        lease.release();
        if (lease.byOthers()) {
            refuse(c.peer, QStringLiteral("request above the values left to decode"));
            refusal = Reply::failure(Busy, QStringLiteral("Máy chủ đang bận: đang giữ quá nhiều giá trị của các yêu cầu khác; "
                                                          "xin thử lại sau giây lát"));
        } else {
            refuse(c.peer, QStringLiteral("request above the value limit"));
            refusal = Reply::failure(BadRequest, QStringLiteral("The request holds more than %1 values").arg(lease.room()));
        }
        return std::nullopt;
    } catch (const WireTextError&) {
        refuse(c.peer, QStringLiteral("request with a text that is not valid UTF-8"));
        refusal = Reply::failure(BadRequest, QStringLiteral("The request holds a text that is not valid UTF-8"));
        return std::nullopt;
    } catch (const WireFormatError& e) {
        refuse(c.peer, QStringLiteral("malformed request (%1); connection closed").arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
    message = QByteArray();
    if (!c.trusted && !request.sessionToken.isEmpty() && m_sessions.find(request.sessionToken))
        c.trusted = true;
    return request;
}

Reply Server::serve(Peer& c, Request& request, std::chrono::milliseconds waited, std::chrono::milliseconds& deferFor,
                    const std::function<void()>& running, ElementLease* lease)
{
    c.cancel.reset();
    running();
    Reply reply;
    if (request.service.isEmpty())
        reply = c.trusted ? Reply::success(QVariant())
                          : Reply::failure(NotLoggedOn, QStringLiteral("Request refused: not logged on"));
    else
        reply = dispatch(request, c, waited, deferFor, lease);
    c.cancel.reset();
    if (deferFor.count() > 0)
        return Reply();
    request = Request();
    ++m_served;
    return reply;
}

std::optional<Reply> Server::answer(Peer& c, QByteArray&& message, const std::function<void()>& running)
{
    std::optional<Reply> refusal;
    ElementLease lease(&d->elements);
    std::optional<Request> request = decode(c, std::move(message), refusal, lease);
    if (!request)
        return refusal;
    std::chrono::milliseconds waited{0};
    for (;;) {
        std::chrono::milliseconds deferFor{0};
        Reply reply = serve(c, *request, waited, deferFor, running, &lease);
        if (deferFor.count() <= 0)
            return reply;
        // The caller's own thread waits, so no worker is held; its time-out still ends the wait.
        const auto due = Clock::now() + deferFor;
        while (Clock::now() < due) {
            if (c.cancel.isCancelled())
                return Reply::failure(Failed, QStringLiteral("The request was cancelled"));
            std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(20)));
        }
        waited += deferFor;
    }
}

std::unique_ptr<LocalLink> Server::connectLocal()
{
    std::shared_lock lock(m_localGate->mutex);
    if (!m_localGate->server)
        throw MwError(ConnectionFailed, QStringLiteral("The server is not running"));
    return std::unique_ptr<LocalLink>(new LocalLink(m_localGate, m_localGate->epoch));
}

Reply Server::dispatch(const Request& request, Peer& c, std::chrono::milliseconds waited, std::chrono::milliseconds& deferFor,
                       ElementLease* lease)
{
    const QString key = serviceKey(request.service, request.version);
    ServiceFactory factory;
    {
        QReadLocker lock(&d->registryLock);
        factory = d->registry.value(key);
    }
    if (!factory) {
        refuse(c.peer, QStringLiteral("unknown service %1 version %2").arg(request.service, request.version));
        return Reply::failure(UnknownService, QStringLiteral("Service %1 version %2 is not available")
                                                  .arg(request.service, request.version));
    }
    auto& instance = c.instances[key];
    if (!instance)
        instance = factory();

    std::optional<QVariantMap> session;
    if (instance->requiresSession(request.function)) {
        session = m_sessions.find(request.sessionToken);
        if (!session) {
            refuse(c.peer, QStringLiteral("request without logon"));
            return Reply::failure(NotLoggedOn, QStringLiteral("Request refused: not logged on"));
        }
    }
    CallContext context{session.value_or(QVariantMap()), m_sessions, c.peer, request.sessionToken,
                        &c.cancel, m_options.maxFrameElements, lease, waited};
    context.parts = c.parts;
    try {
        QVariant value = instance->call(context, request.function, request.args);
        deferFor = context.deferFor;
        return Reply::success(std::move(value));
    } catch (const MwError& e) {
        Reply reply = Reply::failure(e.code(), e.message());
        reply.value = e.wireDetail();
        return reply;
    } catch (const std::exception& e) {
        return Reply::failure(Failed, QString::fromUtf8(e.what()));
    }
}

}  // namespace orv::mw
