#include "core/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

static const QByteArray ActivateRequest = "ACTIVATE\n";
static constexpr int HandshakeMs = 2000;

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultKey()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    const QByteArray folder = QCoreApplication::applicationDirPath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("orvakez-%1-%2").arg(user, QString::fromLatin1(digest));
}

bool SingleInstance::notifyRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(HandshakeMs))
        return false;
    socket.write(ActivateRequest);
    socket.waitForBytesWritten(HandshakeMs);
    // The first instance answers once it has taken the request; a socket that is gone
    // half-way still means an instance is running.
    socket.waitForReadyRead(HandshakeMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Claim()
{
    if (m_server)
        return true;
    if (notifyRunningInstance())
        return false;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_key)) {
        // A socket file left by an instance that crashed: nobody answered on it above.
        QLocalServer::removeServer(m_key);
        if (!server->listen(m_key)) {
            // Lost a race with an instance starting at the same moment.
            delete server;
            return !notifyRunningInstance();
        }
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->readAll();
            if (request.startsWith(ActivateRequest.trimmed())) {
                socket->write("OK\n");
                socket->flush();
                emit activationRequested();
            }
        });
    }
}
