#pragma once

#include "platform/middleware/ElementBudget.h"
#include "platform/middleware/FrameCipher.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/Service.h"
#include "platform/middleware/SessionStore.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <map>
#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcMwServer)

namespace orv::mw {

class FrameChannel;
class LocalLink;
struct LocalGate;
struct Request;
struct Reply;

struct ServerOptions {
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = query::DefaultPort;   ///< 0 picks a free port (see Server::port)
    Key masterKey{};
    /// The frame limit of a connection once one of its requests carried a live session;
    /// before that it is query::PreLogonMaxFrameBytes.
    qint64 maxFrameBytes = query::DefaultMaxFrameBytes;
    /// The values all requests together may hold decoded at once (one request alone too).
    qint64 maxFrameElements = query::DefaultMaxFrameElements;
    /// Idle time after which a connection is closed, before and after it showed a session.
    int idleBeforeLogonMs = 10000;
    int idleMs = 600000;
    /// Connections without a session held at once; a new one closes the oldest idle one.
    int maxConnectionsBeforeLogon = 128;
    /// Threads that serve requests.
    int maxWorkers = 64;
    /// Requests of one session served at once over sockets (the others wait, on no worker),
    /// and the connections one session may carry its requests on.
    int maxRequestsPerSession = 4;
    int maxConnectionsPerSession = 8;
    /// The same for all sessions of one account together (the account a logon named, see
    /// SessionStore::open), and the sessions it may hold and the values its requests may
    /// hold decoded at once (0: no share apart from maxFrameElements).
    int maxSessionsPerAccount = 64;
    int maxRequestsPerAccount = 16;
    int maxConnectionsPerAccount = 128;
    qint64 maxFrameElementsPerAccount = query::DefaultMaxFrameElements / 2;
    /// How long deactivate() lets running requests finish before cutting their connections.
    int shutdownWaitMs = 60000;
};

/// The middleware server. One poller thread accepts connections and reads what they send
/// without waiting on any (FrameChannel::readAhead): the greeting and every frame of a
/// message, so that a peer sending slowly holds no thread. A connection whose whole greeting
/// or message has come goes to a bounded pool of worker threads, which serve that request
/// (one at a time per connection, as the client pools send them) and hand it back. A request
/// is dispatched to the registered service named in it; while it runs, a client that closes
/// its socket (it stopped waiting) raises the request's CancelSignal. A service may ask for
/// its request to be held back (CallContext::deferFor, as a throttled logon does): the
/// poller keeps the connection on a timer, on no worker, and queues the request again when
/// it is due; a client that leaves meanwhile is closed.
///
/// One session runs at most ServerOptions::maxRequestsPerSession requests at once: a further
/// one waits, its message kept and no worker held, until one of them ends. It carries its
/// requests on at most maxConnectionsPerSession connections: a request showing it on one
/// more is refused (Busy) and that connection closed. All sessions of one account together
/// are bounded the same way (maxRequestsPerAccount, maxConnectionsPerAccount), so that many
/// logons to one account hold no more of the workers, the database connections behind them
/// and the descriptors than one account's share. The values decoded from requests are drawn
/// from one budget for the whole server (maxFrameElements) and from the share of the
/// request's account (maxFrameElementsPerAccount): a request that would exceed either is
/// refused, BadRequest when it is too large alone, else Busy.
///
/// A connection whose handshake or frame does not open, that sends an oversized or
/// malformed frame, is logged (reason only, never content) and closed; a request for an
/// unknown service or without a logged-on session is answered with an error. Neither
/// disturbs the other connections. Idle connections are closed after their time-out, and
/// when `accept` fails (descriptors exhausted) the listener pauses instead of spinning.
///
/// A request with an empty service name asks only whether its session is live (reply null,
/// or NotLoggedOn): a client sends it before a frame larger than the pre-logon limit on a
/// connection that has not yet shown its session.
///
/// Clients in the server's own process may instead open a LocalLink (connectLocal): the same
/// requests and replies, answered in the caller's thread without socket, cipher or compression.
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
    /// Connections open now, and those of them that have not shown a live session.
    int connectionCount() const;
    int connectionsBeforeLogon() const;
    /// Values of the decode budget not taken by requests now.
    qint64 elementsAvailable() const;

    /// A link for a client of this process; throws MwError(ConnectionFailed) while the
    /// server is inactive. Deactivating the server closes every link.
    std::unique_ptr<LocalLink> connectLocal();

    /// The service instances of one connection, by "name/version".
    using ServiceInstances = std::map<QString, std::unique_ptr<Service>>;
    /// What the server keeps of one client connection, whatever carries its messages.
    struct Peer {
        QString peer;   ///< "address:port", for log lines
        ServiceInstances instances;
        bool trusted = false;   ///< a request showed a live session: full frame limit
        CancelSignal cancel;
        /// Where the running request's parts go (see CallContext::parts); null over TCP.
        ReplyParts parts;
    };
    struct Connection;

private:
    struct Private;
    friend struct Private;
    friend class LocalLink;

    /// One turn of a worker on a connection whose greeting or message has come whole (or
    /// whose waiting request is due): the handshake, or one request and its reply. False
    /// when the connection must be closed.
    bool serveTurn(Connection& connection);
    void workerLoop(int index);
    /// True when the client of a connection just served sends its next request within a
    /// moment: the worker then serves it at once instead of going through the poller.
    /// `keep` turns false when the connection failed meanwhile.
    bool nextRequestSoon(Connection& connection, bool& keep);
    /// The poller thread: accepts, hands connections with data to the workers, takes them
    /// back, closes idle ones, and at shutdown waits for the busy ones.
    void pollerLoop();
    void acceptConnections();
    void sweepIdle(std::chrono::steady_clock::time_point now);
    void takeHandedBack(bool stopping);
    /// Queues the connections whose held-back request is due.
    void resumeHeldBack(std::chrono::steady_clock::time_point now);
    /// How long the poller may sleep: until the next sweep or the next held-back request.
    int pollWaitMs(std::chrono::steady_clock::time_point now) const;
    /// Serves `request` of a socket connection and sends its reply, unless its service held
    /// it back (kept on the connection for the poller to resume).
    void serveAndReply(Connection& connection, Request&& request, ElementLease* lease);
    /// Decodes one request message of `peer`, charging its values to `lease`. Empty when it
    /// holds no request: with `refusal` set (a request over the value budget) the stream is
    /// still in step, without it the connection must be closed.
    std::optional<Request> decode(Peer& peer, QByteArray&& message, std::optional<Reply>& refusal, ElementLease& lease);
    /// Serves one decoded request; `running` is called just before its function runs.
    /// `deferFor` > 0: the service asked for it to be held back that long; the reply is void
    /// and `request` kept for another call with `waited` grown by it.
    Reply serve(Peer& peer, Request& request, std::chrono::milliseconds waited, std::chrono::milliseconds& deferFor,
                const std::function<void()>& running, ElementLease* lease);
    /// Reads what a connection's socket holds (see FrameChannel::readAhead); true when a
    /// whole greeting or message waits. A connection that failed is closed by the caller:
    /// `failed` is then set (and the reason logged).
    bool readAhead(Connection& connection, qsizetype readLimit, bool& failed);
    /// A message whose session is known: counts its connection, takes a request slot.
    /// `Serve`: go on; `Wait`: the message is kept until a slot frees; `Refuse`: the reply
    /// in `refusal` is sent and the connection closed.
    enum class Admission { Serve, Wait, Refuse };
    Admission admit(Connection& connection, QByteArray& message, std::optional<Reply>& refusal);
    /// Frees a request slot of `token`, passing it to a waiting connection if one is left.
    void finishRequest(const QByteArray& token);
    /// Queues the connections a request slot passed to.
    void takeAdmitted();
    /// Decodes and answers one request message for a caller that waits in its own thread
    /// (the local link): a held-back request waits there until due or cancelled. Empty
    /// when the message is not a request, so the link must be closed.
    std::optional<Reply> answer(Peer& peer, QByteArray&& message, const std::function<void()>& running);
    /// Finds the request's service, checks its session and calls the function.
    Reply dispatch(const Request& request, Peer& peer, std::chrono::milliseconds waited, std::chrono::milliseconds& deferFor,
                   ElementLease* lease);
    void refuse(const QString& peer, const QString& reason);
    std::unique_ptr<Private> d;
    std::shared_ptr<LocalGate> m_localGate;
    ServerOptions m_options;
    SessionStore m_sessions;
    std::atomic<quint64> m_refused{0};
    std::atomic<quint64> m_served{0};
};

}  // namespace orv::mw
