#include "platform/middleware/SimpleClient.h"

#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"

namespace orv::mw {

void SimpleClient::setSessionToken(const QByteArray& token)
{
    QMutexLocker lock(&m_mutex);
    m_token = token;
}

QByteArray SimpleClient::sessionToken() const
{
    QMutexLocker lock(&m_mutex);
    return m_token;
}

QVariant SimpleClient::request(const QString& service, const QString& version, const QString& function,
                               const QVariantList& args, int waitMs) const
{
    if (!m_pool)
        throw MwError(ConnectionFailed, QStringLiteral("Connection pool not specified."));
    Request r{service, version, function, sessionToken(), args};
    QByteArray bytes;
    try {
        bytes = encodeRequest(r);
    } catch (const WireFormatError& e) {
        throw MwError(BadRequest, QStringLiteral("The request cannot be encoded: %1").arg(QString::fromUtf8(e.what())));
    }
    const QByteArray answer = m_pool->call(bytes, waitMs);
    Reply reply;
    try {
        reply = decodeReply(answer);
    } catch (const WireFormatError& e) {
        throw MwError(ProtocolError, QStringLiteral("Invalid reply from the server: %1").arg(QString::fromUtf8(e.what())));
    }
    if (reply.code != Ok)
        throw MwError(reply.code, reply.message);
    return reply.value;
}

}  // namespace orv::mw
