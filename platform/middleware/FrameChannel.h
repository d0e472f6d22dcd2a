#pragma once

#include "platform/middleware/FrameCipher.h"
#include "platform/middleware/TcpStream.h"

#include <QByteArray>

class QDeadlineTimer;

namespace orv::mw {

/// The most bytes of a message one frame carries.
inline constexpr qsizetype MessageChunkBytes = 256 * 1024;

struct ChunkCursor;

/// The error text of a message over the frame size limit.
QString frameLimitText(qint64 maxFrameBytes);

/// One sealed, compressed message stream over a TCP connection.
///
/// A message travels in frames of at most MessageChunkBytes of its bytes, each compressed and
/// sealed on its own; every frame but the last of a message says, in its sealed header, that
/// more follow. So neither end needs a buffer of the whole message beyond the message itself,
/// and the buffers a connection keeps stay small. The first frame of a message of several
/// frames also gives the message's size, so the reader allocates it once (and refuses one
/// above its limit before reading on). The frames of a large message are made, and opened, on
/// the block workers (BlockWorkers.h) while the stream carries the ones before.
///
/// The handshake: the client sends "ORVMW1" and 24 random bytes; the server answers "ORVMW1",
/// 24 random bytes of its own and a first sealed frame (server-to-client counter 0) that the
/// client must open, which proves both ends hold the same pass phrase. Both sides then derive
/// the session keys (FrameCipher.h); frames carry counters from 0 (client-to-server) and 1
/// (server-to-client), so no frame of another connection or an earlier point opens here.
class FrameChannel {
public:
    FrameChannel() = default;
    FrameChannel(FrameChannel&&) = default;
    FrameChannel& operator=(FrameChannel&&) = default;

    FrameChannel(TcpStream stream, qint64 maxFrameBytes)
        : m_stream(std::move(stream)), m_maxFrameBytes(maxFrameBytes) {}

    /// Client side of the handshake. Throws MwError(ConnectionFailed) when the server does
    /// not answer as one of ours or its pass phrase differs.
    void handshakeAsClient(const Key& master, int timeoutMs);
    /// Server side of the handshake. Throws MwError / WireFormatError on a bad greeting.
    void handshakeAsServer(const Key& master, int timeoutMs);

    /// Compresses, seals and writes one message. A message above the frame size limit is
    /// refused with MwError(Failed) before anything is written.
    void send(const QByteArray& message, int timeoutMs);
    /// The same for a message given as consecutive parts (sent as one message, not copied
    /// together first).
    void send(const QByteArray* parts, qsizetype count, int timeoutMs);
    /// Reads, opens and decompresses one message. A frame above the size limit, out of
    /// sequence or altered throws WireFormatError; the connection must then be dropped.
    /// `idleTimeoutMs` bounds the wait for the frame to start, `timeoutMs` the rest. The
    /// returned array shares a buffer the channel reuses once the caller has let it go.
    ///
    /// Small frames are read through an input buffer, header and body in one call as they
    /// arrive; bytes read past the message (a peer that sent the next one already) stay there
    /// for the next call, see hasBuffered.
    /// `awaitPeer`: the peer has just been asked, so nothing is read before it answers.
    QByteArray receive(int idleTimeoutMs, int timeoutMs, bool awaitPeer = false);
    /// True when the last receive failed because the peer had closed the connection before
    /// any byte of a message came (a connection it dropped while idle), not in the middle.
    bool closedBeforeData() const { return !m_inMessage && m_stream.closedBeforeData(); }
    /// True when bytes of a next message have been read already: the socket's readiness
    /// no longer tells whether one waits.
    bool hasBuffered() const { return m_inEnd > m_inPos; }

    /// Server side, for a reader that must never wait on one peer: reads what the socket
    /// holds (at most about `readLimit` bytes) without waiting, and returns true once the
    /// input buffer holds the client's whole greeting (`greeting`, before the handshake) or a
    /// whole message, which handshakeAsServer or receive then take without touching the
    /// socket. Frame headers are checked as they come (size limit, frames a message of the
    /// limit may have): WireFormatError, as receive would throw. A peer that has closed
    /// throws MwError(ConnectionFailed). `readLimit` 0 only looks at what is buffered.
    bool readAhead(bool greeting, qsizetype readLimit);
    /// Whole frames of the message under way that readAhead has read.
    qsizetype framesReadAhead() const { return m_scannedFrames; }

    /// Changes the size limit of the frames read and written from now on.
    void setMaxFrameBytes(qint64 maxFrameBytes) { m_maxFrameBytes = maxFrameBytes; }
    qint64 maxFrameBytes() const { return m_maxFrameBytes; }

    /// The frame `send` would write for a message of one frame, consuming the next counter
    /// (for tests of the refusals).
    QByteArray sealFrame(const QByteArray& message);
    /// Lets go of the buffers kept between messages (the connection is idle).
    void releaseBuffers();
    TcpStream& stream() { return m_stream; }
    bool isOpen() const { return m_stream.isOpen(); }
    void close() { m_stream.close(); }

private:
    /// Drops a scratch buffer that grew past what is worth keeping between messages, so an
    /// idle connection holds no large allocation; true when it dropped one.
    static bool trim(QByteArray& scratch);
    /// Makes at least `need` (at most InputBytes) bytes wait in the input buffer, the first
    /// of them within `firstTimeoutMs` when none waits yet.
    void buffer(qsizetype need, int firstTimeoutMs, int timeoutMs, bool awaitPeer = false);
    /// Reads a frame body of `size` bytes (more than the input buffer holds) into m_body:
    /// what the input buffer holds first, then the rest, growing the buffer as the bytes come
    /// rather than at once from what the header claims.
    void readBody(qsizetype size, int timeoutMs);
    /// Compresses `size` bytes at `data` into one frame, seals it in place and writes it.
    void sendFrame(const char* data, qsizetype size, bool more, int timeoutMs);
    /// The frames of a message of more than one chunk.
    void sendFrames(ChunkCursor& cursor, qint64 total, const QDeadlineTimer& deadline);
    /// Reads and checks a frame header; returns the size of the body, `more` from its flag.
    qsizetype readHeader(char* header, int firstTimeoutMs, int timeoutMs, bool awaitPeer, bool& more);
    /// Checks a frame header read already; the same result.
    qsizetype frameBodySize(const char* header, bool& more) const;
    /// readAhead's look at the buffered bytes; `need`: how many more it waits for at least.
    bool scanBuffered(bool greeting, qsizetype& need);
    /// Makes room for `bytes` more at the end of the input buffer.
    void reserveInput(qsizetype bytes);
    /// After a message: drops what the input buffer grew to beyond what it still holds.
    void trimInput();
    /// The frames of a message whose first header (body not read yet) says more follow.
    void receiveFrames(const char* firstHeader, qsizetype firstBodySize, int timeoutMs);

    TcpStream m_stream;
    // Reused between messages while they stay small (see trim).
    QByteArray m_frame, m_staging, m_body, m_message;
    // Bytes read but not yet taken: [m_inPos, m_inEnd) of m_in.
    QByteArray m_in;
    qsizetype m_inPos = 0, m_inEnd = 0;
    bool m_inMessage = false;   ///< the current receive has read a frame header
    // readAhead's progress: bytes of whole frames from m_inPos on, their number, and whether
    // they end a message (which then lies whole in m_in, so receive opens it in place).
    qsizetype m_scanned = 0, m_scannedFrames = 0;
    bool m_whole = false;
    FrameSealer m_sealer;
    FrameOpener m_opener;
    qint64 m_maxFrameBytes = 0;
};

}  // namespace orv::mw
