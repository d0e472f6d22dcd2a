#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <vector>

namespace orv::mw {

/// A call of one function of a named, versioned service. `sessionToken` is empty until the
/// client has logged on.
struct Request {
    QString service;
    QString version;
    QString function;
    QByteArray sessionToken;
    QVariantList args;
};

/// Takes, in order and as they are made, the parts of a result that its function hands over
/// while it runs, ahead of its reply (see CallContext::parts). May throw to stop the function.
using ReplyParts = std::function<void(QByteArray&&)>;

/// The answer to a Request: `code` 0 with the function's value, or an error code and text.
struct Reply {
    int code = 0;
    QString message;
    QVariant value;

    static Reply success(const QVariant& v) { return Reply{0, {}, v}; }
    static Reply failure(int code, const QString& text) { return Reply{code, text, {}}; }
};

QByteArray encodeRequest(const Request& r);
class ElementLease;

/// Throws WireFormatError for bytes that are not a request, or that would decode to more
/// than `maxElements` values or than `lease` can take (WireLimitError).
Request decodeRequest(const QByteArray& bytes, qint64 maxElements = std::numeric_limits<qint64>::max(),
                      ElementLease* lease = nullptr);
/// The session token of an encoded request, read without decoding its arguments.
QByteArray requestSessionToken(const QByteArray& bytes);

QByteArray encodeReply(const Reply& r);
/// The same into `out`, whose allocation is reused when large enough.
void encodeReplyInto(const Reply& r, QByteArray& out);
/// Encodes `reply` into `out`, or, when its value cannot be encoded, the failure that says
/// so; the reply's values are let go once encoded.
void encodeReplyOrFailure(Reply&& reply, QByteArray& out);
/// The same as parts whose concatenation is the encoding: large byte-array values stay in
/// their own arrays (shared, not copied), so a large reply is never copied whole.
void encodeReplyParts(Reply&& reply, std::vector<QByteArray>& parts);
/// True when encoded reply bytes carry code 0, read without decoding the value.
bool replySucceeded(const QByteArray& bytes);
/// Throws WireFormatError for bytes that are not a reply.
Reply decodeReply(const QByteArray& bytes);
/// Like decodeReply, but byte-array values point into `bytes` instead of being copied:
/// they are valid only while `bytes` lives and is not changed.
Reply decodeReplySharing(const QByteArray& bytes);

}  // namespace orv::mw
