#pragma once

#include "platform/middleware/FrameCipher.h"
#include "platform/middleware/Service.h"
#include "platform/middleware/SessionStore.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcMwServer)

namespace orv::mw {

struct ServerOptions {
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = 8787;   ///< 0 picks a free port (see Server::port)
    Key masterKey{};
    qint64 maxFrameBytes = 256ll * 1024 * 1024;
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
    void serveConnection(int fd);
    std::unique_ptr<Private> d;
    ServerOptions m_options;
    SessionStore m_sessions;
    std::atomic<quint64> m_refused{0};
    std::atomic<quint64> m_served{0};
};

}  // namespace orv::mw
