#pragma once

#include "platform/middleware/FrameCipher.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/Service.h"
#include "platform/middleware/SessionStore.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcMwServer)

namespace orv::mw {

class FrameChannel;
struct Request;
struct Reply;

struct ServerOptions {
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = query::DefaultPort;   ///< 0 picks a free port (see Server::port)
    Key masterKey{};
    qint64 maxFrameBytes = query::DefaultMaxFrameBytes;
    /// How long deactivate() lets running requests finish before cutting their connections.
    int shutdownWaitMs = 60000;
};

/// The middleware server: accepts TCP connections on a listener thread, serves each
/// connection on a worker thread of its own (one request at a time, as the client pools
/// send them) and dispatches each request to the registered service named in it.
///
/// A connection whose handshake or frame does not open, that sends an oversized or
/// malformed frame, is logged (reason only, never content) and closed; a request for an
/// unknown service or without a logged-on session is answered with an error. Neither
/// disturbs the other connections.
class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// Registers a service under name and version; false when that pair is already there.
    bool registerService(const QString& name, const QString& version, ServiceFactory factory);
    /// "name/version" of every registered service.
    QStringList services() const;

    void setOptions(const ServerOptions& options);
    const ServerOptions& options() const { return m_options; }

    /// Starts listening; throws MwError(ConnectionFailed) when the address cannot be bound.
    void activate();
    /// Stops listening, ends idle connections, waits for running requests (see
    /// ServerOptions::shutdownWaitMs) and returns when every worker has ended.
    void deactivate();
    bool isActive() const;
    /// The port actually listened on while active.
    quint16 port() const;

    SessionStore& sessions() { return m_sessions; }
    /// Requests refused so far (bad frames, unknown services, no session...).
    quint64 refusedCount() const { return m_refused.load(); }
    /// Requests answered with a reply (successful or not).
    quint64 servedCount() const { return m_served.load(); }

private:
    struct Private;
    friend struct Private;
    /// The service instances of one connection, by "name/version".
    using ServiceInstances = std::map<QString, std::unique_ptr<Service>>;

    /// A worker's whole life: the connection's frames, then its bookkeeping.
    void serveConnection(int fd);
    /// Handshake, then one request and one reply at a time until the peer leaves or sends
    /// what cannot be read. Throws on a failed handshake or a broken connection.
    void runFrameLoop(FrameChannel& channel, const QString& peer);
    /// Answers one request: finds its service, checks its session and calls the function.
    Reply dispatch(const Request& request, ServiceInstances& instances, const QString& peer);
    void refuse(const QString& peer, const QString& reason);
    std::unique_ptr<Private> d;
    ServerOptions m_options;
    SessionStore m_sessions;
    std::atomic<quint64> m_refused{0};
    std::atomic<quint64> m_served{0};
};

}  // namespace orv::mw
