#include "platform/middleware/ServerPrivate.h"

#include "platform/middleware/MwError.h"

#include <QReadLocker>
#include <QScopeGuard>

#include <algorithm>
#include <malloc.h>
#include <poll.h>

// The worker threads: a connection's turn from its whole message to its reply (admission to
// its session's request slots, decoding against the value budget, the service's call), and
// the same request path for the local link, served in its caller's thread.

namespace orv::mw {

namespace {

// A worker that has answered a request waits this long for the same client's next one (a
// client sends its next request as soon as it has read a reply) before handing the
// connection back to the poller, at most this many requests in a row.
constexpr int LingerMs = 2;
constexpr int LingerTurns = 64;
// A request that decoded to this many values gives the memory it took back to the system
// when it ends; the allocator would otherwise keep it for the thread that served it.
constexpr qint64 TrimAfterElements = 1 << 20;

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
