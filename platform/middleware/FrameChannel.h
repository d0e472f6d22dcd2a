#pragma once

#include "platform/middleware/FrameCipher.h"
#include "platform/middleware/TcpStream.h"

#include <QByteArray>

namespace orv::mw {

/// The error text of a message over the frame size limit.
QString frameLimitText(qint64 maxFrameBytes);

/// One sealed, compressed message stream over a TCP connection.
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

    /// Compresses, seals and writes one message.
    void send(const QByteArray& message, int timeoutMs);
    /// Reads, opens and decompresses one message. A frame above the size limit, out of
    /// sequence or altered throws WireFormatError; the connection must then be dropped.
    /// `idleTimeoutMs` bounds the wait for the frame to start, `timeoutMs` the rest. The
    /// returned array shares a buffer the channel reuses once the caller has let it go.
    QByteArray receive(int idleTimeoutMs, int timeoutMs);

    /// Changes the size limit of the frames read and written from now on.
    void setMaxFrameBytes(qint64 maxFrameBytes) { m_maxFrameBytes = maxFrameBytes; }
    qint64 maxFrameBytes() const { return m_maxFrameBytes; }

    /// The frame `send` would write, consuming the next counter (for tests of the refusals).
    QByteArray sealFrame(const QByteArray& message);
    TcpStream& stream() { return m_stream; }
    bool isOpen() const { return m_stream.isOpen(); }
    void close() { m_stream.close(); }

private:
    /// Drops a scratch buffer that grew past what is worth keeping between messages, so an
    /// idle connection holds no large allocation; true when it dropped one.
    static bool trim(QByteArray& scratch);
    /// Reads a frame body of `size` bytes into m_body, growing the buffer as the bytes come
    /// rather than at once from what the header claims.
    void readBody(qsizetype size, int timeoutMs);

    TcpStream m_stream;
    // Reused between messages while they stay small (see trim).
    QByteArray m_payload, m_frame, m_body, m_plain, m_message;
    FrameSealer m_sealer;
    FrameOpener m_opener;
    qint64 m_maxFrameBytes = 0;
};

}  // namespace orv::mw
