#pragma once

#include "platform/middleware/FrameChannel.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MiddlewareSettings.h"
#include "platform/middleware/QueryProtocol.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <memory>
#include <vector>

namespace orv::mw {

class LocalLink;
class Server;

struct ClientOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = query::DefaultPort;
    /// A server of this process to reach through in-memory links instead of host and port.
    Server* localServer = nullptr;
    Key masterKey{};
    int connectTimeoutMs = 10000;
    int requestTimeoutMs = 120000;
    /// The wait for a published procedure, which may run far longer than a query.
    int procedureTimeoutMs = 3600000;
    qint64 maxFrameBytes = query::DefaultMaxFrameBytes;
    int maxConnections = 5;

    /// Options from the program's [middleware] settings (host stays 127.0.0.1).
    static ClientOptions fromSettings(const MiddlewareSettings& s);
};

/// One transport connection to the server: connected and handshaken on first use, over TCP
/// or, when the options name a server of this process, over a LocalLink.
class ClientConnection {
public:
    ClientConnection();
    ~ClientConnection();
    /// Sends one request message and returns the reply message, waiting up to `timeoutMs`
    /// (0: the options' request time-out). A connection that was reused and turns out closed
    /// by the server (it restarted, it dropped an idle connection) is reconnected once and
    /// the request sent again; any other failure closes the connection (so the server stops
    /// the request) and throws MwError (ConnectionFailed, Timeout, ProtocolError).
    /// `sessionToken` is the one the request carries: a request above the server's pre-logon
    /// frame limit is preceded, once per connection, by a check of that session, whose
    /// refusal is then the reply. `parts` takes the parts of a result the function hands
    /// over while it runs; only a link to a server of this process brings any.
    QByteArray roundTrip(const QByteArray& request, const ClientOptions& options,
                         const QByteArray& sessionToken = {}, int timeoutMs = 0, const ReplyParts& parts = {});
    bool isOpen() const;
    void close();

private:
    void connect(const ClientOptions& options);
    QByteArray exchange(const QByteArray& request, const ClientOptions& options, int timeoutMs, bool& sent,
                        const ReplyParts& parts);
    /// True when the connection the last exchange failed on had been closed by the server
    /// before the request reached it (it may be sent again).
    bool closedBeforeRequest(bool sent) const;
    std::unique_ptr<FrameChannel> m_channel;
    std::unique_ptr<LocalLink> m_local;
    bool m_trusted = false;   ///< the server has seen a live session on this connection
};

/// A thread-safe pool of at most `maxConnections` connections to one server. A caller
/// borrows a connection for one request; when all are busy it waits up to its wait time.
class ClientConnectionPool {
public:
    explicit ClientConnectionPool(const ClientOptions& options);
    ~ClientConnectionPool();

    /// Changes the server for connections made from now on and closes the idle ones.
    void setServer(const QString& host, quint16 port);
    /// The same for a server of this process, reached in memory (see LocalLink).
    void setLocalServer(Server* server);
    ClientOptions options() const;

    /// Sends a request message on a pooled connection and returns the reply message.
    /// `waitMs` bounds the wait for a free connection; 0 means the pool's default (the
    /// connect time-out). `sessionToken`, `timeoutMs` and `parts` as ClientConnection::roundTrip
    /// takes them. Throws MwError.
    QByteArray call(const QByteArray& request, int waitMs = 0, const QByteArray& sessionToken = {},
                    int timeoutMs = 0, const ReplyParts& parts = {});

    /// Closes every idle connection.
    void clear();
    int maxConnections() const { return m_options.maxConnections; }
    /// Connections that exist now (idle or busy).
    int connectionCount() const;

private:
    std::unique_ptr<ClientConnection> acquire(int waitMs, ClientOptions& options, quint64& generation);
    void release(std::unique_ptr<ClientConnection> c, bool reusable);

    mutable QMutex m_mutex;
    QWaitCondition m_freed;
    ClientOptions m_options;
    std::vector<std::unique_ptr<ClientConnection>> m_idle;
    int m_count = 0;
    quint64 m_generation = 0;
};

}  // namespace orv::mw
