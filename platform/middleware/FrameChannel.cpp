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

// A frame body up to this size is read with its header through the input buffer; a larger
// one goes straight into its own buffer. Holds the frames of small requests and replies.
constexpr qsizetype InputBytes = 16 * 1024;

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
    if (!hasBuffered()) {
        m_in = QByteArray();
        m_inPos = m_inEnd = 0;
    }
}

void FrameChannel::buffer(qsizetype need, int firstTimeoutMs, int timeoutMs, bool awaitPeer)
{
    qsizetype have = m_inEnd - m_inPos;
    if (have >= need)
        return;
    if (m_in.size() < InputBytes)
        m_in.resize(InputBytes);
    if (m_inPos > 0) {
        std::memmove(m_in.data(), m_in.constData() + m_inPos, size_t(have));
        m_inPos = 0;
        m_inEnd = have;
    }
    if (have == 0) {
        m_inEnd += qsizetype(m_stream.readAtLeast(m_in.data(), 1, size_t(InputBytes), firstTimeoutMs, awaitPeer));
        if (m_inEnd >= need)
            return;
    }
    m_inEnd += qsizetype(m_stream.readAtLeast(m_in.data() + m_inEnd, size_t(need - m_inEnd), size_t(InputBytes - m_inEnd),
                                              timeoutMs));
}

void FrameChannel::readBody(qsizetype size, int timeoutMs)
{
    constexpr qsizetype FirstStep = 1024 * 1024;
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    const qsizetype buffered = qMin(size, m_inEnd - m_inPos);
    m_body.resize(qMax(buffered, qMin(size, FirstStep)));
    std::memcpy(m_body.data(), m_in.constData() + m_inPos, size_t(buffered));
    m_inPos += buffered;
    qsizetype got = buffered;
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

QByteArray FrameChannel::receive(int idleTimeoutMs, int timeoutMs, bool awaitPeer)
{
    m_message.resize(0);
    char header[FrameHeaderSize];
    bool first = true, more = true;
    while (more) {
        buffer(FrameHeaderSize, first ? idleTimeoutMs : timeoutMs, timeoutMs, first && awaitPeer);
        first = false;
        std::memcpy(header, m_in.constData() + m_inPos, FrameHeaderSize);
        m_inPos += FrameHeaderSize;
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length = (length << 8) | std::uint8_t(header[i]);
        if (length < 8 + FrameTagSize)
            throw WireFormatError("frame shorter than its header");
        const qint64 bodySize = qint64(length) - 8;
        if (bodySize > m_maxFrameBytes + FrameTagSize + 5)
            throw WireFormatError("frame above the size limit");
        char* body = nullptr;
        if (bodySize <= InputBytes) {
            buffer(qsizetype(bodySize), timeoutMs, timeoutMs);
            body = m_in.data() + m_inPos;
            m_inPos += qsizetype(bodySize);
        } else {
            readBody(qsizetype(bodySize), timeoutMs);
            body = m_body.data();
        }
        m_opener.openInPlace(header, body, qsizetype(bodySize));
        more = appendDecompressedChunk(body, qsizetype(bodySize) - FrameTagSize, m_maxFrameBytes, m_message);
    }
    if (!hasBuffered())
        m_inPos = m_inEnd = 0;
    trim(m_body);
    QByteArray message = m_message;
    // A large message goes to the caller alone, so it is freed when the caller lets it go.
    if (message.size() > 1024 * 1024)
        m_message = QByteArray();
    return message;
}

}  // namespace orv::mw
