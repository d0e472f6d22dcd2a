/*
 * Turns a service call into one encoded request, sends it through the pool and decodes the answer,
 * rethrowing encoding and decoding failures as MwError. The request methods share roundTrip() for
 * the way out and valueOf() for the way back; they differ in whether partial results are passed on
 * and whether the value may point into the answer. The mutex covers the token alone and is not
 * held during a call, so calls from several threads can overlap.
 */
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

QByteArray SimpleClient::roundTrip(const QString& service, const QString& version, const QString& function,
                                   const QVariantList& args, int waitMs, int timeoutMs,
                                   const ReplyParts& parts) const
{
    if (!m_pool)
        throw MwError(ConnectionFailed, QStringLiteral("Connection pool not specified."));
    // The token is read once, so the request and the pool get the same one even if
    // setSessionToken() runs in between.
    Request r{service, version, function, sessionToken(), args};
    QByteArray bytes;
    try {
        bytes = encodeRequest(r);
    } catch (const WireFormatError& e) {
        throw MwError(BadRequest, QStringLiteral("The request cannot be encoded: %1").arg(QString::fromUtf8(e.what())));
    }
    return m_pool->call(bytes, waitMs, r.sessionToken, timeoutMs, parts);
}

namespace {

// `share` picks the decoder whose byte arrays point into `answer`, so a caller passing true must
// keep `answer` alive as long as the value.
QVariant valueOf(const QByteArray& answer, bool share)
{
    Reply reply;
    try {
        reply = share ? decodeReplySharing(answer) : decodeReply(answer);
    } catch (const WireFormatError& e) {
        throw MwError(ProtocolError, QStringLiteral("Invalid reply from the server: %1").arg(QString::fromUtf8(e.what())));
    }
    if (reply.code != Ok)
        throw MwError(reply.code, reply.message, MwError::detailFromWire(reply.value));
    return reply.value;
}

}  // namespace

QVariant SimpleClient::request(const QString& service, const QString& version, const QString& function,
                               const QVariantList& args, int waitMs, int timeoutMs) const
{
    return valueOf(roundTrip(service, version, function, args, waitMs, timeoutMs), false);
}

QVariant SimpleClient::requestInParts(const QString& service, const QString& version, const QString& function,
                                      const QVariantList& args, const ReplyParts& parts, int waitMs,
                                      int timeoutMs) const
{
    return valueOf(roundTrip(service, version, function, args, waitMs, timeoutMs, parts), false);
}

SimpleClient::SharedReply SimpleClient::requestShared(const QString& service, const QString& version,
                                                      const QString& function, const QVariantList& args,
                                                      int waitMs, int timeoutMs) const
{
    SharedReply out;
    // The bytes are stored in the result before decoding, so the value points into the array that
    // is returned with it.
    out.backing = roundTrip(service, version, function, args, waitMs, timeoutMs);
    out.value = valueOf(out.backing, true);
    return out;
}

}  // namespace orv::mw
