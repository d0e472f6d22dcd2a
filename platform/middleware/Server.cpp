#include "platform/middleware/Server.h"

#include "platform/middleware/FrameChannel.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QTcpServer>
#include <QThread>

#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcMwServer, "orv.mw.server")

namespace orv::mw {
namespace {

// A handshake or a frame that has begun must complete within this time.
constexpr int FrameTimeoutMs = 60000;

class AcceptingServer : public QTcpServer {
public:
    std::function<void(qintptr)> onIncoming;

protected:
    void incomingConnection(qintptr fd) override { onIncoming(fd); }
};

/// Owns the listening socket on a thread with its own event loop, so the server accepts
/// while the thread that started it (a GUI thread in local mode) is blocked in a request.
class ListenerThread : public QThread {
public:
    QHostAddress address;
    quint16 port = 0;
    std::function<void(qintptr)> onIncoming;
    QString error;
    quint16 boundPort = 0;
    QSemaphore ready;

protected:
    void run() override
    {
        AcceptingServer server;
        server.onIncoming = onIncoming;
        server.setMaxPendingConnections(256);
        if (!server.listen(address, port)) {
            error = server.errorString();
            ready.release();
            return;
        }
        boundPort = server.serverPort();
        ready.release();
        exec();
        server.close();
    }
};

QString serviceKey(const QString& name, const QString& version) { return name + QLatin1Char('/') + version; }

}  // namespace

struct Server::Private {
    mutable QReadWriteLock registryLock;
    QHash<QString, ServiceFactory> registry;
    QStringList order;

    std::unique_ptr<ListenerThread> listener;

    std::mutex connMutex;
    std::condition_variable connDone;
    std::map<int, int> liveFds;   // descriptor -> 1, for waking workers at shutdown
    int workers = 0;
};

Server::Server() : d(std::make_unique<Private>()) {}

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

bool Server::isActive() const { return d->listener != nullptr; }

quint16 Server::port() const { return d->listener ? d->listener->boundPort : 0; }

void Server::activate()
{
    if (d->listener)
        return;
    QHostAddress address;
    if (!address.setAddress(m_options.listenAddress))
        throw MwError(ConnectionFailed,
                      QStringLiteral("Invalid listening address: %1").arg(m_options.listenAddress));
    auto listener = std::make_unique<ListenerThread>();
    listener->address = address;
    listener->port = m_options.port;
    listener->onIncoming = [this](qintptr fd) {
        std::lock_guard lock(d->connMutex);
        d->liveFds[int(fd)] = 1;
        ++d->workers;
        std::thread([this, fd] { serveConnection(int(fd)); }).detach();
    };
    listener->start();
    listener->ready.acquire();
    if (!listener->error.isEmpty()) {
        listener->wait();
        throw MwError(ConnectionFailed, QStringLiteral("Cannot listen on %1:%2: %3")
                                            .arg(m_options.listenAddress)
                                            .arg(m_options.port)
                                            .arg(listener->error));
    }
    d->listener = std::move(listener);
}

void Server::deactivate()
{
    if (!d->listener)
        return;
    d->listener->quit();
    d->listener->wait();
    d->listener.reset();

    std::unique_lock lock(d->connMutex);
    // Idle workers wait for the next frame: ending the read side lets them see the end of
    // the stream, while a worker in the middle of a request still writes its reply.
    for (const auto& [fd, unused] : d->liveFds)
        ::shutdown(fd, SHUT_RD);
    if (!d->connDone.wait_for(lock, std::chrono::milliseconds(m_options.shutdownWaitMs),
                              [this] { return d->workers == 0; })) {
        qCWarning(lcMwServer, "middleware: cutting %d connection(s) still busy at shutdown", d->workers);
        for (const auto& [fd, unused] : d->liveFds)
            ::shutdown(fd, SHUT_RDWR);
        d->connDone.wait(lock, [this] { return d->workers == 0; });
    }
    m_sessions.clear();
}

void Server::refuse(const QString& peer, const QString& reason)
{
    ++m_refused;
    qCWarning(lcMwServer, "middleware: refused %s: %s", qPrintable(peer), qPrintable(reason));
}

void Server::serveConnection(int fd)
{
    // The channel outlives the bookkeeping below, so the descriptor is closed only after it
    // has left the list that shutdown walks.
    FrameChannel channel(TcpStream(int(fd)), m_options.maxFrameBytes);
    const QString peer = channel.stream().peerName();
    try {
        runFrameLoop(channel, peer);
    } catch (const WireFormatError& e) {
        refuse(peer, QStringLiteral("handshake failed (%1)").arg(QString::fromUtf8(e.what())));
    } catch (const MwError& e) {
        qCInfo(lcMwServer, "middleware: connection %s ended: %s", qPrintable(peer), e.what());
    } catch (const std::exception& e) {
        qCWarning(lcMwServer, "middleware: connection %s failed: %s", qPrintable(peer), e.what());
    }
    std::lock_guard lock(d->connMutex);
    d->liveFds.erase(fd);
    --d->workers;
    d->connDone.notify_all();
}

namespace {

// Encodes and sends one reply; a reply too large for one frame becomes an error the client
// is told, instead of leaving it waiting. The reply's values are let go once encoded.
void sendReply(FrameChannel& channel, Reply&& reply, QByteArray& scratch)
{
    try {
        encodeReplyInto(reply, scratch);
    } catch (const WireFormatError& e) {
        encodeReplyInto(Reply::failure(Failed, QStringLiteral("The reply cannot be encoded: %1")
                                                   .arg(QString::fromUtf8(e.what()))),
                        scratch);
    }
    reply = Reply();
    try {
        channel.send(scratch, FrameTimeoutMs);
        if (scratch.capacity() > 64ll * 1024 * 1024)
            scratch = QByteArray();
    } catch (const MwError& e) {
        if (e.code() != Failed)
            throw;
        channel.send(encodeReply(Reply::failure(Failed, e.message())), FrameTimeoutMs);
    }
}

}  // namespace

void Server::runFrameLoop(FrameChannel& channel, const QString& peer)
{
    ServiceInstances instances;   // ends with the loop, before the connection's bookkeeping
    QByteArray replyScratch;   // reused: a large reply does not fault in fresh memory each time

    channel.handshakeAsServer(m_options.masterKey, FrameTimeoutMs);
    for (;;) {
        QByteArray message;
        try {
            message = channel.receive(-1, FrameTimeoutMs);
        } catch (const MwError& e) {
            if (!channel.stream().closedBeforeData())
                qCInfo(lcMwServer, "middleware: connection %s ended: %s", qPrintable(peer), e.what());
            return;
        } catch (const WireFormatError& e) {
            refuse(peer, QStringLiteral("frame dropped (%1); connection closed").arg(QString::fromUtf8(e.what())));
            return;
        }

        Request request;
        try {
            request = decodeRequest(message);
        } catch (const WireFormatError& e) {
            refuse(peer, QStringLiteral("malformed request (%1); connection closed").arg(QString::fromUtf8(e.what())));
            return;
        }
        message.clear();

        Reply reply = dispatch(request, instances, peer);
        request = Request();
        ++m_served;
        sendReply(channel, std::move(reply), replyScratch);
    }
}

Reply Server::dispatch(const Request& request, ServiceInstances& instances, const QString& peer)
{
    const QString key = serviceKey(request.service, request.version);
    ServiceFactory factory;
    {
        QReadLocker lock(&d->registryLock);
        factory = d->registry.value(key);
    }
    if (!factory) {
        refuse(peer, QStringLiteral("unknown service %1 version %2").arg(request.service, request.version));
        return Reply::failure(UnknownService, QStringLiteral("Service %1 version %2 is not available")
                                                  .arg(request.service, request.version));
    }
    auto& instance = instances[key];
    if (!instance)
        instance = factory();

    std::optional<QVariantMap> session;
    if (instance->requiresSession(request.function)) {
        session = m_sessions.find(request.sessionToken);
        if (!session) {
            refuse(peer, QStringLiteral("request without logon"));
            return Reply::failure(NotLoggedOn, QStringLiteral("Request refused: not logged on"));
        }
    }
    CallContext context{session.value_or(QVariantMap()), m_sessions, peer, request.sessionToken};
    try {
        return Reply::success(instance->call(context, request.function, request.args));
    } catch (const MwError& e) {
        Reply reply = Reply::failure(e.code(), e.message());
        reply.value = e.wireDetail();
        return reply;
    } catch (const std::exception& e) {
        return Reply::failure(Failed, QString::fromUtf8(e.what()));
    }
}

}  // namespace orv::mw
