#include "platform/middleware/FrameChannel.h"

#include "platform/middleware/BlockWorkers.h"
#include "platform/middleware/Compression.h"
#include "platform/middleware/MwError.h"

#include <QDeadlineTimer>

#include <cstring>
#include <vector>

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
    // Through the input buffer, where a server's reader may have put the greeting already.
    constexpr qsizetype HelloSize = GreetingSize + HandshakeNonceSize;
    ch.buffer(HelloSize, timeoutMs, timeoutMs);
    const QByteArray hello(ch.m_in.constData() + ch.m_inPos, HelloSize);
    ch.m_inPos += HelloSize;
    if (!ch.hasBuffered())
        ch.m_inPos = ch.m_inEnd = 0;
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
    const qsizetype room = m_in.size();   // readAhead may have grown it
    if (m_inPos > 0) {
        std::memmove(m_in.data(), m_in.constData() + m_inPos, size_t(have));
        m_inPos = 0;
        m_inEnd = have;
    }
    if (have == 0) {
        m_inEnd += qsizetype(m_stream.readAtLeast(m_in.data(), 1, size_t(room), firstTimeoutMs, awaitPeer));
        if (m_inEnd >= need)
            return;
    }
    m_inEnd += qsizetype(m_stream.readAtLeast(m_in.data() + m_inEnd, size_t(need - m_inEnd), size_t(room - m_inEnd),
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
    m_sealer.sealInPlace(m_frame.data(), payload, more);
    m_stream.writeAll(m_frame.constData(), size_t(FrameHeaderSize + payload + FrameTagSize), timeoutMs);
}

namespace {

// Frames of one message made ahead of the one being written or read: enough to keep every
// worker busy while the stream waits, few enough that the buffers stay small (two chunks each).
constexpr qsizetype FramesInFlight = 16;
// The first frame of a message of several frames starts with the message's size, 8 bytes,
// least significant first.
constexpr qsizetype MessageSizeBytes = 8;

}  // namespace

// A message given as consecutive parts, taken MessageChunkBytes at a time.
struct ChunkCursor {
    const QByteArray* parts;
    qsizetype count;
    qsizetype part = 0, offset = 0;

    // The next `size` bytes: in place when one part holds them all, else gathered into `staging`.
    const char* next(qsizetype size, QByteArray& staging)
    {
        while (part < count && offset == parts[part].size()) {
            ++part;
            offset = 0;
        }
        if (part < count && parts[part].size() - offset >= size) {
            const char* data = parts[part].constData() + offset;
            offset += size;
            return data;
        }
        staging.resize(size);
        for (qsizetype filled = 0; filled < size;) {
            if (offset == parts[part].size()) {
                ++part;
                offset = 0;
                continue;
            }
            const qsizetype step = qMin(size - filled, parts[part].size() - offset);
            std::memcpy(staging.data() + filled, parts[part].constData() + offset, size_t(step));
            filled += step;
            offset += step;
        }
        return staging.constData();
    }
};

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
    ChunkCursor cursor{parts, count};
    if (total <= MessageChunkBytes) {
        sendFrame(cursor.next(qsizetype(total), m_staging), qsizetype(total), false, timeoutMs);
    } else {
        sendFrames(cursor, total, deadline);
    }
    trim(m_frame);
    trim(m_staging);
}

void FrameChannel::sendFrames(ChunkCursor& cursor, qint64 total, const QDeadlineTimer& deadline)
{
    // Each frame is compressed and sealed on a worker, with the counter it will carry, while
    // this thread writes the frames before it in order.
    struct OutFrame {
        QByteArray staging, frame;
        const char* data = nullptr;
        qsizetype size = 0, length = 0;
        bool more = false;
    };
    const qsizetype frames = qsizetype((total + MessageChunkBytes - 1) / MessageChunkBytes);
    std::vector<OutFrame> ring(size_t(qMin(frames, FramesInFlight)));
    const std::uint64_t firstCounter = m_sealer.take(std::uint64_t(frames));
    BlockTaskQueue tasks;   // after the ring: ends its running tasks before the buffers go
    const auto write = [&](qsizetype k) {
        tasks.await(k);
        const OutFrame& f = ring[size_t(k) % ring.size()];
        m_stream.writeAll(f.frame.constData(), size_t(f.length),
                          deadline.isForever() ? -1 : int(qMax<qint64>(0, deadline.remainingTime())));
    };
    for (qsizetype k = 0; k < frames; ++k) {
        if (k >= qsizetype(ring.size()))
            write(k - qsizetype(ring.size()));
        OutFrame& f = ring[size_t(k) % ring.size()];
        f.size = qsizetype(qMin<qint64>(MessageChunkBytes, total - qint64(k) * MessageChunkBytes));
        f.data = cursor.next(f.size, f.staging);
        f.more = k + 1 < frames;
        tasks.post([&f, &sealer = m_sealer, counter = firstCounter + std::uint64_t(k), total = k == 0 ? total : -1] {
            // The first frame starts with the size of the whole message.
            const qsizetype sizeBytes = total < 0 ? 0 : MessageSizeBytes;
            f.frame.resize(FrameHeaderSize + sizeBytes + compressedChunkBound(f.size) + FrameTagSize);
            char* payload = f.frame.data() + FrameHeaderSize;
            for (qsizetype i = 0; i < sizeBytes; ++i) payload[i] = char(std::uint64_t(total) >> (8 * i));
            const qsizetype payloadSize = sizeBytes + compressChunk(f.data, f.size, f.more, payload + sizeBytes);
            sealer.sealAt(f.frame.data(), payloadSize, f.more, counter);
            f.length = FrameHeaderSize + payloadSize + FrameTagSize;
        });
    }
    for (qsizetype k = qMax<qsizetype>(0, frames - qsizetype(ring.size())); k < frames; ++k)
        write(k);
}

qsizetype FrameChannel::readHeader(char* header, int firstTimeoutMs, int timeoutMs, bool awaitPeer, bool& more)
{
    buffer(FrameHeaderSize, firstTimeoutMs, timeoutMs, awaitPeer);
    std::memcpy(header, m_in.constData() + m_inPos, FrameHeaderSize);
    m_inPos += FrameHeaderSize;
    return frameBodySize(header, more);
}

qsizetype FrameChannel::frameBodySize(const char* header, bool& more) const
{
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = (length << 8) | std::uint8_t(header[i]);
    more = length & FrameMoreBit;
    length &= ~FrameMoreBit;
    if (length < 8 + FrameTagSize)
        throw WireFormatError("frame shorter than its header");
    // No frame carries more than a chunk of its message (and its flag and size bytes).
    const qint64 bodySize = qint64(length) - 8;
    if (bodySize > qMin<qint64>(m_maxFrameBytes, MessageChunkBytes) + FrameTagSize + 5 + MessageSizeBytes)
        throw WireFormatError("frame above the size limit");
    return qsizetype(bodySize);
}

void FrameChannel::receiveFrames(const char* firstHeader, qsizetype firstBodySize, int timeoutMs)
{
    // The first frame is opened here: it gives the message's size, so the message is allocated
    // once. Each later frame is opened and decompressed on a worker, straight into its place,
    // while this thread reads the next ones.
    struct InFrame {
        char header[FrameHeaderSize];
        QByteArray body;
        char* data = nullptr;   // the body: in `body`, or where it lies in a whole buffered message
        qsizetype size = 0;
    };
    std::vector<InFrame> ring(FramesInFlight);
    const auto readBodyInto = [&](InFrame& f) {
        if (m_whole) {
            // Nothing is read from the socket, so the input buffer stays where it is.
            f.data = m_in.data() + m_inPos;
            m_inPos += f.size;
            return;
        }
        f.body.resize(f.size);
        f.data = f.body.data();
        const qsizetype buffered = qMin(f.size, m_inEnd - m_inPos);
        std::memcpy(f.body.data(), m_in.constData() + m_inPos, size_t(buffered));
        m_inPos += buffered;
        if (buffered < f.size)
            m_stream.readExact(f.body.data() + buffered, size_t(f.size - buffered), timeoutMs);
    };
    InFrame& first = ring[0];
    std::memcpy(first.header, firstHeader, FrameHeaderSize);
    first.size = firstBodySize;
    readBodyInto(first);
    m_opener.openInPlace(first.header, first.data, first.size);
    if (first.size - FrameTagSize < MessageSizeBytes)
        throw WireFormatError("first frame without its message size");
    std::uint64_t total = 0;
    for (qsizetype i = 0; i < MessageSizeBytes; ++i) total |= std::uint64_t(std::uint8_t(first.data[i])) << (8 * i);
    if (total > std::uint64_t(m_maxFrameBytes))
        throw WireFormatError("message above the size limit");
    if (total <= std::uint64_t(MessageChunkBytes))
        throw WireFormatError("a message of one chunk sent in several frames");
    const qsizetype frames = qsizetype((total + MessageChunkBytes - 1) / MessageChunkBytes);
    m_message.resize(qsizetype(total));
    // Frame k holds the message's bytes from k chunks on; only the last is shorter, and it alone
    // says that no more follow.
    char* const message = m_message.data();
    const auto place = [message, frames, total](qsizetype k, const char* payload, qsizetype size) {
        const qsizetype at = k * MessageChunkBytes;
        const bool last = k + 1 == frames;
        const bool more = decompressChunkTo(payload, size, message + at,
                                            last ? qsizetype(total) - at : MessageChunkBytes);
        if (more == last)
            throw WireFormatError("frame header and payload disagree");
    };
    BlockTaskQueue tasks;   // after the ring and the message: ends its running tasks before they go
    tasks.post([&first, &place] { place(0, first.data + MessageSizeBytes, first.size - FrameTagSize - MessageSizeBytes); });
    for (qsizetype k = 1; k < frames; ++k) {
        if (k >= qsizetype(ring.size()))
            tasks.await(k - qsizetype(ring.size()));
        InFrame& f = ring[size_t(k) % ring.size()];
        bool more = false;
        f.size = readHeader(f.header, timeoutMs, timeoutMs, false, more);
        if (more != (k + 1 < frames))
            throw WireFormatError("frame header and message size disagree");
        readBodyInto(f);
        tasks.post([&f, &place, &opener = m_opener, counter = m_opener.take(1), k] {
            opener.openAt(f.header, f.data, f.size, counter);
            place(k, f.data, f.size - FrameTagSize);
        });
    }
    for (qsizetype n = qMax<qsizetype>(0, frames - qsizetype(ring.size())); n < frames; ++n)
        tasks.await(n);
}

void FrameChannel::reserveInput(qsizetype bytes)
{
    if (m_in.size() - m_inEnd >= bytes)
        return;
    if (m_inPos > 0) {
        std::memmove(m_in.data(), m_in.constData() + m_inPos, size_t(m_inEnd - m_inPos));
        m_inEnd -= m_inPos;
        m_inPos = 0;
    }
    // Doubling: a large message read ahead frame by frame is copied a few times, not once a frame.
    if (m_in.size() - m_inEnd < bytes)
        m_in.resize(qMax(m_inEnd + bytes, m_in.size() * 2));
}

void FrameChannel::trimInput()
{
    constexpr qsizetype KeepBytes = 1024 * 1024;
    if (m_in.size() <= KeepBytes)
        return;
    QByteArray rest(qMax(InputBytes, m_inEnd - m_inPos), Qt::Uninitialized);
    std::memcpy(rest.data(), m_in.constData() + m_inPos, size_t(m_inEnd - m_inPos));
    m_inEnd -= m_inPos;
    m_inPos = 0;
    m_in = std::move(rest);
}

bool FrameChannel::scanBuffered(bool greeting, qsizetype& need)
{
    need = 0;
    if (m_whole)
        return true;
    if (greeting) {
        need = GreetingSize + HandshakeNonceSize - (m_inEnd - m_inPos);
        return need <= 0;
    }
    const qint64 maxFrames = qMax<qint64>(1, (m_maxFrameBytes + MessageChunkBytes - 1) / MessageChunkBytes);
    for (;;) {
        const qsizetype at = m_inPos + m_scanned;
        const qsizetype left = m_inEnd - at;
        if (left < FrameHeaderSize) {
            need = FrameHeaderSize - left;
            return false;
        }
        bool more = false;
        const qsizetype body = frameBodySize(m_in.constData() + at, more);
        if (m_scannedFrames >= maxFrames)
            throw WireFormatError("message above the size limit");
        if (left < FrameHeaderSize + body) {
            need = FrameHeaderSize + body - left;
            return false;
        }
        m_scanned += FrameHeaderSize + body;
        ++m_scannedFrames;
        if (!more) {
            m_whole = true;
            return true;
        }
    }
}

bool FrameChannel::readAhead(bool greeting, qsizetype readLimit)
{
    qsizetype read = 0;
    for (;;) {
        qsizetype need = 0;
        if (scanBuffered(greeting, need))
            return true;
        if (read >= readLimit)
            return false;
        // What the frame under way still lacks, at least a buffer's worth: one call takes
        // what has come of it, and the buffer never grows beyond frames checked already.
        reserveInput(qMax(need, InputBytes));
        const std::size_t n = m_stream.readSome(m_in.data() + m_inEnd, size_t(m_in.size() - m_inEnd));
        if (n == 0)
            return false;
        m_inEnd += qsizetype(n);
        read += qsizetype(n);
    }
}

QByteArray FrameChannel::receive(int idleTimeoutMs, int timeoutMs, bool awaitPeer)
{
    m_message.resize(0);
    char header[FrameHeaderSize];
    bool more = false;
    m_inMessage = false;
    const qsizetype bodySize = readHeader(header, idleTimeoutMs, timeoutMs, awaitPeer, more);
    m_inMessage = true;
    if (more) {
        receiveFrames(header, bodySize, timeoutMs);
    } else {
        char* body = nullptr;
        if (bodySize <= InputBytes || m_whole) {
            buffer(bodySize, timeoutMs, timeoutMs);
            body = m_in.data() + m_inPos;
            m_inPos += bodySize;
        } else {
            readBody(bodySize, timeoutMs);
            body = m_body.data();
        }
        m_opener.openInPlace(header, body, bodySize);
        if (appendDecompressedChunk(body, bodySize - FrameTagSize, m_maxFrameBytes, m_message))
            throw WireFormatError("frame header and payload disagree");
    }
    m_whole = false;
    m_scanned = m_scannedFrames = 0;
    if (!hasBuffered())
        m_inPos = m_inEnd = 0;
    trimInput();
    trim(m_body);
    QByteArray message = m_message;
    // A large message goes to the caller alone, so it is freed when the caller lets it go.
    if (message.size() > 1024 * 1024)
        m_message = QByteArray();
    return message;
}

}  // namespace orv::mw
