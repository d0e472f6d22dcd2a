/*
 * Carries request messages to one server over a bounded set of reusable connections and brings
 * back the replies. A call borrows an idle connection, or a slot for a new one, under the mutex,
 * then runs its exchange without the lock on its own copy of the options. Connecting happens
 * inside that exchange, so a slow handshake does not block other callers. Afterwards the call
 * hands the connection back, either for reuse or to free its slot for a waiting thread.
 */
#include "platform/middleware/ClientConnectionPool.h"

#include "platform/middleware/LocalLink.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"

#include <QDeadlineTimer>

namespace orv::mw {

ClientOptions ClientOptions::fromSettings(const MiddlewareSettings& s)
{
    ClientOptions o;
    o.port = quint16(s.port);
    o.masterKey = deriveMasterKey(s.passphrase);
    o.connectTimeoutMs = s.connectTimeoutSeconds * 1000;
    o.requestTimeoutMs = s.requestTimeoutSeconds * 1000;
    // A little beyond the server's own limit, so that its error arrives rather than ours.
    o.procedureTimeoutMs = (s.procedureTimeoutSeconds + 5) * 1000;
    o.maxFrameBytes = s.maxFrameBytes;
    return o;
}

ClientConnection::ClientConnection() = default;
ClientConnection::~ClientConnection() = default;

bool ClientConnection::isOpen() const
{
    return m_local ? m_local->isOpen() : m_channel && m_channel->isOpen();
}

void ClientConnection::close()
{
    m_channel.reset();
    m_local.reset();
}

void ClientConnection::connect(const ClientOptions& options)
{
    // Trust belongs to one transport connection, so a new one starts without it and large requests
    // need the session check again.
    m_trusted = false;
    close();
    if (options.localServer) {
        m_local = options.localServer->connectLocal();
        return;
    }
    m_channel = std::make_unique<FrameChannel>(
        TcpStream::connectTo(options.host, options.port, options.connectTimeoutMs), options.maxFrameBytes);
    // A channel whose handshake failed is dropped, so isOpen() is false and the next use connects
    // afresh.
    try {
        m_channel->handshakeAsClient(options.masterKey, options.connectTimeoutMs);
    } catch (...) {
        m_channel.reset();
        throw;
    }
}

QByteArray ClientConnection::exchange(const QByteArray& request, const ClientOptions& options, int timeoutMs,
                                      bool& sent, const ReplyParts& parts)
{
    // No frame is sent on this path, so the size limit that FrameChannel::send applies is checked
    // here, with the same error text.
    if (m_local) {
        if (request.size() > options.maxFrameBytes)
            throw MwError(Failed, frameLimitText(options.maxFrameBytes));
        return m_local->exchange(request, timeoutMs, sent, parts);
    }
    m_channel->send(request, timeoutMs);
    // Set only once the whole message is written; when send throws, the flag keeps its value for
    // closedBeforeRequest.
    sent = true;
    return m_channel->receive(timeoutMs, timeoutMs, true);
}

QByteArray ClientConnection::roundTrip(const QByteArray& request, const ClientOptions& options,
                                       const QByteArray& sessionToken, int timeoutMs, const ReplyParts& parts)
{
    if (timeoutMs <= 0)
        timeoutMs = options.requestTimeoutMs;
    // Room for the frame's own bytes within the server's pre-logon limit.
    constexpr qsizetype PreLogonRequestBytes = query::PreLogonMaxFrameBytes - 64;
    // Makes at most two passes: the second always follows close(), so it connects anew, has
    // `reused` false and cannot retry again.
    for (int attempt = 0;; ++attempt) {
        const bool reused = isOpen();
        if (!reused)
            connect(options);
        bool sent = false;
        try {
            // The check carries nothing but the session token, so it fits the pre-logon limit that
            // the real request would exceed.
            if (!m_trusted && !sessionToken.isEmpty() && request.size() > PreLogonRequestBytes) {
                const QByteArray check = encodeRequest(Request{{}, {}, {}, sessionToken, {}});
                // Uses the ordinary request time-out, so a long `timeoutMs` meant for a procedure
                // does not stretch the check.
                QByteArray answer = exchange(check, options, options.requestTimeoutMs, sent, {});
                if (!replySucceeded(answer))
                    return answer;
                m_trusted = true;
            }
            // Only the check proves the session: a function that needs none succeeds without it.
            return exchange(request, options, timeoutMs, sent, parts);
        } catch (const MwError& e) {
            // Repeating is limited to a kept connection that the server had closed before taking
            // the request. A Timeout, for instance, is not repeated, because the server may
            // already be carrying the request out.
            const bool staleConnection =
                reused && attempt == 0 && e.code() == ConnectionFailed && closedBeforeRequest(sent);
            // Closing matters even when the error is passed on: a late reply left in the stream
            // would be read as the answer to the next request.
            close();
            if (staleConnection)
                continue;
            throw;
        } catch (const WireFormatError& e) {
            close();
            throw MwError(ProtocolError, QStringLiteral("Invalid reply from the server: %1")
                                             .arg(QString::fromUtf8(e.what())));
        }
    }
}

bool ClientConnection::closedBeforeRequest(bool sent) const
{
    return !sent || (m_channel && m_channel->closedBeforeData());
}

ClientConnectionPool::ClientConnectionPool(const ClientOptions& options) : m_options(options)
{
    // With a limit of zero, acquire() could neither create a connection nor find an idle one, and
    // each call would wait until its time-out.
    if (m_options.maxConnections < 1)
        m_options.maxConnections = 1;
}

ClientConnectionPool::~ClientConnectionPool() = default;

void ClientConnectionPool::setServer(const QString& host, quint16 port)
{
    QMutexLocker lock(&m_mutex);
    m_options.host = host;
    m_options.port = port;
    // connect() prefers a local server, so host and port take effect only once this is null.
    m_options.localServer = nullptr;
    ++m_generation;
    // Only idle connections leave the count here; busy ones keep their slots until released. With
    // 3 connections, 2 of them idle, the count falls to 1.
    m_count -= int(m_idle.size());
    m_idle.clear();
    m_freed.wakeAll();
}

void ClientConnectionPool::setLocalServer(Server* server)
{
    QMutexLocker lock(&m_mutex);
    // A null server makes later connections use host and port again.
    m_options.localServer = server;
    ++m_generation;
    m_count -= int(m_idle.size());
    m_idle.clear();
    m_freed.wakeAll();
}

ClientOptions ClientConnectionPool::options() const
{
    QMutexLocker lock(&m_mutex);
    return m_options;
}

void ClientConnectionPool::clear()
{
    // The generation stays as it is, so connections busy during the call can still return to the
    // idle list.
    QMutexLocker lock(&m_mutex);
    m_count -= int(m_idle.size());
    m_idle.clear();
    m_freed.wakeAll();
}

int ClientConnectionPool::connectionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_count;
}

std::unique_ptr<ClientConnection> ClientConnectionPool::acquire(int waitMs, ClientOptions& options,
                                                                quint64& generation)
{
    QMutexLocker lock(&m_mutex);
    // Fixed once before the loop, so a wake-up that finds the connection already taken by another
    // thread does not extend the wait.
    const QDeadlineTimer deadline(waitMs > 0 ? waitMs : m_options.connectTimeoutMs);
    for (;;) {
        if (!m_idle.empty()) {
            auto c = std::move(m_idle.back());
            m_idle.pop_back();
            // Options and generation are copied under the same lock, so they describe the same
            // server.
            options = m_options;
            generation = m_generation;
            return c;
        }
        if (m_count < m_options.maxConnections) {
            // The slot is claimed before anything is connected, which keeps concurrent callers
            // within the limit; release() gives it back if the connection fails.
            ++m_count;
            options = m_options;
            generation = m_generation;
            return std::make_unique<ClientConnection>();
        }
        if (!m_freed.wait(&m_mutex, deadline))
            throw MwError(ConnectionFailed, QStringLiteral("No connection could be obtained."));
    }
}

void ClientConnectionPool::release(std::unique_ptr<ClientConnection> c, bool reusable)
{
    QMutexLocker lock(&m_mutex);
    // The count covers idle and busy connections alike, so it changes only when the connection is
    // dropped.
    if (reusable && c->isOpen())
        m_idle.push_back(std::move(c));
    else
        --m_count;
    m_freed.wakeOne();
}

QByteArray ClientConnectionPool::call(const QByteArray& request, int waitMs, const QByteArray& sessionToken,
                                      int timeoutMs, const ReplyParts& parts)
{
    ClientOptions options;
    quint64 generation = 0;
    auto connection = acquire(waitMs, options, generation);
    try {
        QByteArray reply = connection->roundTrip(request, options, sessionToken, timeoutMs, parts);
        bool current;
        {
            QMutexLocker lock(&m_mutex);
            current = generation == m_generation;
        }
        release(std::move(connection), current);
        return reply;
    } catch (...) {
        // Without this release each failed call would cost the pool a slot for good.
        release(std::move(connection), false);
        throw;
    }
}

}  // namespace orv::mw
