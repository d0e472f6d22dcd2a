/*
 * One thread runs an epoll loop that owns each connection until its greeting or message is whole,
 * passes it to a worker and later takes it back. The `open` map and the per-connection timers are
 * used here without a lock, because the functions touching them run on that thread; `busy` marks a
 * connection a worker holds. The lists that cross threads (`work`, `handedBack`, `admitted`) and
 * the stop flags are guarded by `mutex` while the threads run. Start-up and shutdown depend on
 * order: threads start after what they use exists, and the poller ends before the workers.
 */
#include "platform/middleware/ServerPrivate.h"

#include "platform/middleware/LocalLink.h"
#include "platform/middleware/MwError.h"

#include <QReadLocker>
#include <QWriteLocker>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <sys/socket.h>

Q_LOGGING_CATEGORY(lcMwServer, "orv.mw.server")

// The server's life and its poller thread: accepting, reading ahead, handing connections with
// a whole message to the workers (ServerWorkers.cpp) and taking them back, time-outs, shutdown.

namespace orv::mw {

namespace {

// How often the poller looks for connections idle past their time-out.
constexpr int SweepMs = 200;
// A connection idle this long lets go of the buffers it keeps between messages.
constexpr int ReleaseBuffersAfterMs = 5000;

// These errors persist while the pending connection stays in the listen queue, so an immediate
// retry would fail the same way. Other accept errors concern one connection and allow the next
// attempt at once.
bool descriptorsExhausted(int err)
{
    return err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM;
}

}  // namespace

// An unknown descriptor is ignored, so closing twice does no harm. The descriptor leaves epoll
// explicitly because another holder of the shared pointer may keep it open after the map entry is
// gone, and epoll would go on reporting it. The entry is erased last, since `it` is used up to
// that point.
void Server::Private::closeConnection(int fd)
{
    const auto it = open.find(fd);
    if (it == open.end())
        return;
    ::epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
    // `beforeLogon` counts connections with `shownTrust` unset; takeHandedBack has already taken
    // this one off if the flag is set.
    if (!it->second->shownTrust)
        --beforeLogon;
    load.unbind(it->second->boundToken);
    it->second->boundToken.clear();
    it->second->boundAccount.clear();
    --connections;
    open.erase(it);   // the descriptor closes with the last reference
}

// Scans all open connections for the smallest `idleSince` among those without a shown session, and
// gives -1 when there is none. Busy ones are passed over because a worker is using them.
int Server::Private::oldestIdleBeforeLogon() const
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

// Prefers the worker that served this connection last, if it is idle and has nothing handed to it
// yet. Otherwise the connection goes to the shared list and the first idle worker is woken; with
// no idle worker nobody is woken and it stays in `work`.
void Server::Private::queue(const std::shared_ptr<Connection>& c)
{
    // Set before the connection is published, as a worker may take it as soon as the mutex is
    // released.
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
        // Cleared here rather than by the woken worker, so that a second call made before that
        // worker runs picks a different one.
        if (woken)
            woken->idle = false;
    }
    if (woken)
        woken->wake.notify_one();
}

Server::Server() : d(std::make_unique<Private>()), m_localGate(std::make_shared<LocalGate>()) {}

// Joins the threads first: destroying a std::thread that is still joinable ends the process.
Server::~Server() { deactivate(); }

bool Server::registerService(const QString& name, const QString& version, ServiceFactory factory)
{
    QWriteLocker lock(&d->registryLock);
    const QString key = serviceKey(name, version);
    if (d->registry.contains(key))
        return false;
    d->registry.insert(key, std::move(factory));
    // Keeps the registration order, which services() returns.
    d->order.append(key);
    return true;
}

QStringList Server::services() const
{
    QReadLocker lock(&d->registryLock);
    return d->order;
}

// The poller reads `m_options` without a lock, and activate() takes the address, limits and worker
// count from it only once. Call this while the server is inactive.
void Server::setOptions(const ServerOptions& options) { m_options = options; }

// The poller thread is started after the workers and joined in deactivate(), so its being joinable
// stands for the whole active period.
bool Server::isActive() const { return d->poller.joinable(); }

quint16 Server::port() const { return isActive() ? d->listener.port() : 0; }

int Server::connectionCount() const { return d->connections.load(); }

int Server::connectionsBeforeLogon() const { return d->beforeLogon.load(); }

qint64 Server::elementsAvailable() const { return d->elements.available(); }

void Server::activate()
{
    if (isActive())
        return;
    // Comes first because it can throw: at this point no thread or descriptor of this activation
    // exists.
    d->listener.listen(m_options.listenAddress, m_options.port);
    d->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    d->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d->epollFd < 0 || d->wakeFd < 0) {
        // Saved at once, since closing the listener may overwrite errno.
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
    // All slots exist before the first thread starts, so the vector never grows while workers use
    // it. A `maxWorkers` of 0 or less still gives one worker.
    for (int i = 0; i < workers; ++i)
        d->workerSlots.push_back(std::make_unique<Private::WorkerSlot>());
    for (int i = 0; i < workers; ++i)
        d->workers.emplace_back([this, i] { workerLoop(i); });
    d->poller = std::thread([this] { pollerLoop(); });
    // Opened last, so a local link is granted only once the server is fully running.
    m_localGate->open(this);
}

// Local links are closed first, then the poller is joined, then the workers. The poller returns
// only when no connection is open, and busy ones reach it only when workers hand them back, so
// stopping the workers earlier would leave it waiting forever.
void Server::deactivate()
{
    if (!isActive())
        return;
    m_localGate->close(m_options.shutdownWaitMs);
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    // Without this the poller would notice `stopping` only when its current sleep ends.
    d->wake();
    d->poller.join();
    {
        // Set under the mutex so that a worker checking the flag under it before going to sleep
        // cannot miss the notification below.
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

std::unique_ptr<LocalLink> Server::connectLocal()
{
    std::shared_lock lock(m_localGate->mutex);
    if (!m_localGate->server)
        throw MwError(ConnectionFailed, QStringLiteral("The server is not running"));
    return std::unique_ptr<LocalLink>(new LocalLink(m_localGate, m_localGate->epoch));
}

void Server::refuse(const QString& peer, const QString& reason)
{
    ++m_refused;
    qCWarning(lcMwServer, "middleware: refused %s: %s", qPrintable(peer), qPrintable(reason));
}

void Server::acceptConnections()
{
    // Accepts until the queue is empty, so one readiness event can bring in many connections.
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
            // Each failure in a row doubles the next pause up to `AcceptPauseMaxMs`; the next
            // successful accept sets it back to `AcceptPauseFirstMs`.
            d->acceptPauseMs = std::min(AcceptPauseMaxMs, d->acceptPauseMs * 2);
            return;
        }
        d->acceptPauseMs = AcceptPauseFirstMs;
        // With a limit of 128 and 128 such connections open, the oldest idle one is closed (127)
        // and the newcomer added (128), so the limit holds.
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

// A busy connection belongs to its worker, and a waiting one is resumed by its timer or by a freed
// slot, so neither is timed here. With the default options the idle limit is 10 seconds before a
// session is shown and 600 seconds after.
void Server::sweepIdle(Clock::time_point now)
{
    // Collected first, because closeConnection erases from the map being walked.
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

// Takes the whole list in one swap to hold the mutex briefly, then decides for each connection:
// close it, let it wait, queue it again for a message already buffered, or watch its socket.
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
        // `shownTrust` is the poller's own copy of what the worker found, so `beforeLogon` drops
        // exactly once per connection.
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
            // Only a held-back request has a due time; one waiting for a request slot is queued
            // again by takeAdmitted.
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

// True means a whole greeting or message is ready. False with `failed` unset means more bytes are
// needed, and the caller arms the socket again.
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
        // A connection that ends between messages is normal and is not logged; one that ends
        // inside a message is.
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
        // Nothing is half received, so no frame time-out runs.
        c.frameSince.reset();
    } else if (!c.frameSince || c.channel.framesReadAhead() != c.framesAhead) {
        c.frameSince = Clock::now();
        // If the count goes from 2 to 3, a frame was completed: the frame timer restarts and the
        // idle time moves too. After -1 there is no earlier count to compare with, so only the
        // frame timer starts.
        if (c.framesAhead >= 0 && c.channel.framesReadAhead() != c.framesAhead)
            c.idleSince = *c.frameSince;   // a large message still coming is no idle connection
        c.framesAhead = c.channel.framesReadAhead();
    }
    return false;
}

// Must run after takeHandedBack in the same pass: that call clears `busy` and sets `waiting` on a
// connection whose slot may have come free already.
void Server::takeAdmitted()
{
    std::vector<std::shared_ptr<Connection>> admitted;
    {
        std::lock_guard lock(d->mutex);
        admitted.swap(d->admitted);
    }
    admitted.insert(admitted.end(), d->admittedEarly.begin(), d->admittedEarly.end());
    d->admittedEarly.clear();
    // Walks by index and copies the pointer because the loop may append to the vector, which can
    // move its elements. A slot released by a departed connection is thus passed on within this
    // call.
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

// The map is ordered by due time, so the loop stops at the first entry still in the future.
// Entries hold weak references, so a timer does not keep a closed connection's descriptor open.
void Server::resumeHeldBack(Clock::time_point now)
{
    while (!d->resumes.empty() && d->resumes.begin()->first <= now) {
        const std::shared_ptr<Connection> c = d->resumes.begin()->second.lock();
        d->resumes.erase(d->resumes.begin());
        // The connection may have been closed or already queued since the timer was set; its entry
        // is then simply dropped.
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
    // Rounded up, so that 0.4 ms left sleeps 1 ms instead of spinning on a wait of 0. A request
    // due in 750 ms gives 200, and one overdue gives 0.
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
                // Reading sets the eventfd's counter back to zero; otherwise epoll would report it
                // again at once.
                [[maybe_unused]] const auto r = ::read(d->wakeFd, &count, sizeof count);
                continue;
            }
            if (fd == d->listener.fd()) {
                if (!stopping)
                    acceptConnections();
                continue;
            }
            const auto it = d->open.find(fd);
            // An earlier event of the same batch may have closed this connection, for instance to
            // make room for a new one.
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
            // Read before the lists are processed, so that connections handed back during shutdown
            // are closed instead of armed again.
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
        // Timed by the clock and not by epoll time-outs, which may never occur while events keep
        // coming.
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
        // The only way out of the loop: no worker holds a connection any more.
        if (d->open.empty())
            return;
        if (now >= *cutAt) {
            qCWarning(lcMwServer, "middleware: cutting %d connection(s) still busy at shutdown", int(d->open.size()));
            // Raises each request's cancel signal and shuts the socket both ways, so a worker
            // blocked on it returns. The entries stay open until their workers hand them back.
            for (const auto& [fd, c] : d->open) {
                c->cancel.cancel();
                ::shutdown(fd, SHUT_RDWR);
            }
            // Moves the deadline out of reach, so the cut and its warning happen once while the
            // loop goes on waiting.
            cutAt = Clock::time_point::max();
        }
    }
}

}  // namespace orv::mw
