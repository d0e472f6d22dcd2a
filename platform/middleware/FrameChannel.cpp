#include "platform/middleware/FrameChannel.h"

#include "platform/middleware/Compression.h"
#include "platform/middleware/MwError.h"

#include <QDeadlineTimer>

#include <cstring>

#include <sodium.h>

namespace orv::mw {
namespace {

constexpr char Greeting[] = "ORVMW1";
constexpr int GreetingSize = 6;
const QByteArray HelloProof = QByteArrayLiteral("orvakez-hello");

QByteArray randomNonce()
{
    QByteArray n(HandshakeNonceSize, Qt::Uninitialized);
    randombytes_buf(n.data(), size_t(n.size()));
    return n;
}

QByteArray readBytes(TcpStream& s, qsizetype n, int timeoutMs)
{
    QByteArray b(n, Qt::Uninitialized);
    s.readExact(b.data(), size_t(n), timeoutMs);
    return b;
}

}  // namespace

QString frameLimitText(qint64 maxFrameBytes)
{
    return QStringLiteral("The message exceeds the frame size limit (%1 bytes)").arg(maxFrameBytes);
}

void FrameChannel::handshakeAsClient(const Key& master, int timeoutMs)
{
    FrameChannel& ch = *this;
    const QByteArray clientNonce = randomNonce();
    const QByteArray hello = QByteArray(Greeting, GreetingSize) + clientNonce;
    ch.m_stream.writeAll(hello.constData(), size_t(hello.size()), timeoutMs);
    const QByteArray answer = readBytes(ch.m_stream, GreetingSize + HandshakeNonceSize, timeoutMs);
    if (!answer.startsWith(QByteArray(Greeting, GreetingSize)))
        throw MwError(ConnectionFailed, QStringLiteral("The server does not speak this protocol"));
    const SessionKeys keys = deriveSessionKeys(master, clientNonce, answer.mid(GreetingSize));
    ch.m_sealer = FrameSealer(keys.clientToServer, 0);
    ch.m_opener = FrameOpener(keys.serverToClient, 0);
    try {
        if (ch.receive(timeoutMs, timeoutMs) != HelloProof)
            throw WireFormatError("unexpected handshake proof");
    } catch (const WireFormatError&) {
        throw MwError(ConnectionFailed,
                      QStringLiteral("The server refused the connection key (pass phrases differ)"));
    }
}

void FrameChannel::handshakeAsServer(const Key& master, int timeoutMs)
{
    FrameChannel& ch = *this;
    const QByteArray hello = readBytes(ch.m_stream, GreetingSize + HandshakeNonceSize, timeoutMs);
    if (!hello.startsWith(QByteArray(Greeting, GreetingSize)))
        throw WireFormatError("greeting of another protocol");
    const QByteArray serverNonce = randomNonce();
    const SessionKeys keys = deriveSessionKeys(master, hello.mid(GreetingSize), serverNonce);
    ch.m_sealer = FrameSealer(keys.serverToClient, 0);
    ch.m_opener = FrameOpener(keys.clientToServer, 0);
    const QByteArray answer = QByteArray(Greeting, GreetingSize) + serverNonce + ch.sealFrame(HelloProof);
    ch.m_stream.writeAll(answer.constData(), size_t(answer.size()), timeoutMs);
}

QByteArray FrameChannel::sealFrame(const QByteArray& message)
{
    return m_sealer.seal(compressFrame(message));
}

bool FrameChannel::trim(QByteArray& scratch)
{
    // A chunk's frame and a small message fit; a large message's buffer is not kept.
    constexpr qsizetype KeepBytes = 1024 * 1024;
    if (scratch.capacity() <= KeepBytes)
        return false;
    scratch = QByteArray();
    return true;
}

void FrameChannel::releaseBuffers()
{
    m_frame = QByteArray();
    m_staging = QByteArray();
    m_body = QByteArray();
    m_message = QByteArray();
}

void FrameChannel::readBody(qsizetype size, int timeoutMs)
{
    constexpr qsizetype FirstStep = 1024 * 1024;
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    qsizetype got = 0;
    m_body.resize(qMin(size, FirstStep));
    while (got < size) {
        if (got == m_body.size())
            m_body.resize(qMin(size, m_body.size() * 2));
        const qsizetype step = m_body.size() - got;
        m_stream.readExact(m_body.data() + got, size_t(step),
                           deadline.isForever() ? -1 : int(qMax<qint64>(0, deadline.remainingTime())));
        got += step;
    }
}

void FrameChannel::sendFrame(const char* data, qsizetype size, bool more, int timeoutMs)
{
    m_frame.resize(FrameHeaderSize + compressedChunkBound(size) + FrameTagSize);
    const qsizetype payload = compressChunk(data, size, more, m_frame.data() + FrameHeaderSize);
    m_sealer.sealInPlace(m_frame.data(), payload);
    m_stream.writeAll(m_frame.constData(), size_t(FrameHeaderSize + payload + FrameTagSize), timeoutMs);
}

void FrameChannel::send(const QByteArray& message, int timeoutMs) { send(&message, 1, timeoutMs); }

void FrameChannel::send(const QByteArray* parts, qsizetype count, int timeoutMs)
{
    qint64 total = 0;
    for (qsizetype i = 0; i < count; ++i)
        total += parts[i].size();
    // Checked before the first frame, so a refused message leaves the stream in step.
    if (total > m_maxFrameBytes)
        throw MwError(Failed, frameLimitText(m_maxFrameBytes));
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    const auto remaining = [&] { return deadline.isForever() ? -1 : int(qMax<qint64>(0, deadline.remainingTime())); };
    // Each frame takes MessageChunkBytes of the message: straight from a part that holds them
    // all, or gathered from several small parts into the staging buffer.
    qint64 sent = 0;
    qsizetype part = 0, offset = 0;
    do {
        const qsizetype size = qsizetype(qMin<qint64>(MessageChunkBytes, total - sent));
        while (part < count && offset == parts[part].size()) {
            ++part;
            offset = 0;
        }
        const char* data = nullptr;
        if (part < count && parts[part].size() - offset >= size) {
            data = parts[part].constData() + offset;
            offset += size;
        } else {
            m_staging.resize(size);
            for (qsizetype filled = 0; filled < size;) {
                if (offset == parts[part].size()) {
                    ++part;
                    offset = 0;
                    continue;
                }
                const qsizetype step = qMin(size - filled, parts[part].size() - offset);
                std::memcpy(m_staging.data() + filled, parts[part].constData() + offset, size_t(step));
                filled += step;
                offset += step;
            }
            data = m_staging.constData();
        }
        sent += size;
        sendFrame(data, size, sent < total, remaining());
    } while (sent < total);
    trim(m_frame);
    trim(m_staging);
}

QByteArray FrameChannel::receive(int idleTimeoutMs, int timeoutMs)
{
    m_message.resize(0);
    char header[FrameHeaderSize];
    bool first = true, more = true;
    while (more) {
        m_stream.readExact(header, 1, first ? idleTimeoutMs : timeoutMs);
        m_stream.readExact(header + 1, FrameHeaderSize - 1, timeoutMs);
        first = false;
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length = (length << 8) | std::uint8_t(header[i]);
        if (length < 8 + FrameTagSize)
            throw WireFormatError("frame shorter than its header");
        const qint64 bodySize = qint64(length) - 8;
        if (bodySize > m_maxFrameBytes + FrameTagSize + 5)
            throw WireFormatError("frame above the size limit");
        readBody(qsizetype(bodySize), timeoutMs);
        m_opener.openInPlace(header, m_body.data(), m_body.size());
        more = appendDecompressedChunk(m_body.constData(), m_body.size() - FrameTagSize, m_maxFrameBytes, m_message);
    }
    trim(m_body);
    QByteArray message = m_message;
    // A large message goes to the caller alone, so it is freed when the caller lets it go.
    if (message.size() > 1024 * 1024)
        m_message = QByteArray();
    return message;
}

}  // namespace orv::mw
