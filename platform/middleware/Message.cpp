/*
 * Converts requests and replies to bytes and back. A request is its magic, three texts, the
 * session token and the argument list; a reply is its magic, code, text and value. The decoders
 * read the fields in the order the encoders write them, and requestSessionToken() and
 * replySucceeded() read just the leading ones, so a change of layout has to be made in all of
 * them.
 */
#include "platform/middleware/Message.h"

#include "platform/middleware/MwError.h"
#include "platform/middleware/WireValue.h"

#include <limits>

namespace orv::mw {
namespace {

constexpr std::uint32_t RequestMagic = 0x3151524f;  // "ORQ1"
constexpr std::uint32_t ReplyMagic = 0x3150524f;    // "ORP1"

}  // namespace

QByteArray encodeRequest(const Request& r)
{
    QByteArray out;
    ByteWriter w(out);
    w.u32(RequestMagic);
    w.text(r.service);
    w.text(r.version);
    w.text(r.function);
    w.bytes(r.sessionToken);
    writeValue(w, QVariant(r.args));
    return out;
}

Request decodeRequest(const QByteArray& bytes, qint64 maxElements, ElementLease* lease)
{
    ByteReader rd(bytes);
    // The limits have to be set before readValue(), which is where the arguments are decoded.
    rd.setElementBudget(maxElements);
    rd.setElementLease(lease);
    if (rd.u32() != RequestMagic)
        throw WireFormatError("not a request");
    Request r;
    r.service = rd.text();
    r.version = rd.text();
    r.function = rd.text();
    r.sessionToken = rd.bytes();
    const QVariant args = readValue(rd);
    if (args.typeId() != QMetaType::QVariantList)
        throw WireFormatError("request arguments are not a list");
    r.args = args.toList();
    if (!rd.atEnd())
        throw WireFormatError("trailing bytes after a request");
    return r;
}

QByteArray requestSessionToken(const QByteArray& bytes)
{
    ByteReader rd(bytes);
    if (rd.u32() != RequestMagic)
        throw WireFormatError("not a request");
    // Steps over service, version and function, which stand before the token, without building
    // strings.
    for (int i = 0; i < 3; ++i) {
        qsizetype n;
        rd.bytesView(n);
    }
    return rd.bytes();
}

QByteArray encodeReply(const Reply& r)
{
    QByteArray out;
    encodeReplyInto(r, out);
    return out;
}

void encodeReplyInto(const Reply& r, QByteArray& out)
{
    // Unlike clear(), resize(0) keeps the allocation for reuse.
    out.resize(0);
    ByteWriter w(out);
    w.u32(ReplyMagic);
    w.svarint(r.code);
    w.text(r.message);
    writeValue(w, r.value);
}

void encodeReplyOrFailure(Reply&& reply, QByteArray& out)
{
    try {
        encodeReplyInto(reply, out);
    } catch (const WireFormatError& e) {
        // What was written before the exception is discarded, as encodeReplyInto() starts again
        // from an empty buffer.
        encodeReplyInto(Reply::failure(Failed, QStringLiteral("The reply cannot be encoded: %1")
                                                   .arg(QString::fromUtf8(e.what()))),
                        out);
    }
    // Lets go of the values now, so that they are not held beside their encoded form.
    reply = Reply();
}

void encodeReplyParts(Reply&& reply, std::vector<QByteArray>& parts)
{
    parts.clear();
    QByteArray out;
    try {
        ByteWriter w(out);
        w.u32(ReplyMagic);
        w.svarint(reply.code);
        w.text(reply.message);
        writeValueGathered(out, reply.value, parts);
    } catch (const WireFormatError& e) {
        // Parts already gathered belong to the broken reply and would otherwise precede the
        // failure.
        parts.clear();
        encodeReplyInto(Reply::failure(Failed, QStringLiteral("The reply cannot be encoded: %1").arg(QString::fromUtf8(e.what()))),
                        out);
    }
    // What is left in `out` is the end of the encoding, so it goes last.
    parts.push_back(std::move(out));
    reply = Reply();
}

bool replySucceeded(const QByteArray& bytes)
{
    ByteReader rd(bytes);
    try {
        // Bytes too short to hold a code count as not succeeded, because the reader's exception is
        // caught.
        return rd.u32() == ReplyMagic && rd.svarint() == 0;
    } catch (const WireFormatError&) {
        return false;
    }
}

namespace {

Reply decodeReplyWith(const QByteArray& bytes, bool share)
{
    ByteReader rd(bytes);
    rd.setShareBytes(share);
    if (rd.u32() != ReplyMagic)
        throw WireFormatError("not a reply");
    Reply r;
    const std::int64_t code = rd.svarint();
    // Checked before narrowing: a code of 4294967296 would become 0 as an int and read as success.
    if (code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max())
        throw WireFormatError("reply code out of range");
    r.code = int(code);
    r.message = rd.text();
    r.value = readValue(rd);
    if (!rd.atEnd())
        throw WireFormatError("trailing bytes after a reply");
    return r;
}

}  // namespace

Reply decodeReply(const QByteArray& bytes) { return decodeReplyWith(bytes, false); }
Reply decodeReplySharing(const QByteArray& bytes) { return decodeReplyWith(bytes, true); }

}  // namespace orv::mw
