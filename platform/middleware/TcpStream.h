#pragma once

#include <QString>

#include <cstddef>

namespace orv::mw {

/// A blocking TCP stream over a plain socket descriptor, with a deadline on every call.
/// Not tied to any thread, so a pooled connection can serve whichever thread borrows it.
/// Failures throw MwError (ConnectionFailed, or Timeout when the deadline passes).
class TcpStream {
public:
    TcpStream() = default;
    /// Adopts a connected descriptor (as a listening server hands it over).
    explicit TcpStream(int fd);
    ~TcpStream();
    TcpStream(TcpStream&& o) noexcept;
    TcpStream& operator=(TcpStream&& o) noexcept;
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    /// Connects to host:port (IPv4 or IPv6 as the name resolves) within `timeoutMs`.
    static TcpStream connectTo(const QString& host, quint16 port, int timeoutMs);

    bool isOpen() const { return m_fd >= 0; }
    /// Writes everything or throws. timeoutMs < 0 waits without limit.
    void writeAll(const char* data, std::size_t size, int timeoutMs);
    /// Reads exactly `size` bytes or throws; a clean end of stream before the first byte
    /// throws MwError(ConnectionFailed) with `closedBeforeData()` true.
    void readExact(char* data, std::size_t size, int timeoutMs) { readAtLeast(data, size, size, timeoutMs); }
    /// Reads at least `least` and at most `most` bytes (what has arrived beyond `least` comes
    /// along in the same call) and returns how many; fails as readExact does. `waitFirst`:
    /// nothing can have arrived yet (the peer has just been asked), so it waits before reading.
    std::size_t readAtLeast(char* data, std::size_t least, std::size_t most, int timeoutMs, bool waitFirst = false);
    /// Reads what has arrived, at most `most` bytes, without waiting: 0 when nothing has.
    /// Fails as readExact does when the peer has closed or the connection broke.
    std::size_t readSome(char* data, std::size_t most);
    /// True after a read that found the peer had closed before sending anything.
    bool closedBeforeData() const { return m_closedBeforeData; }
    /// Wakes a thread blocked reading this stream (it then sees the end of the stream).
    void shutdownRead();
    void close();
    /// The peer's address as text, for log lines.
    QString peerName() const;

private:
    bool waitFor(short events, int timeoutMs, bool& timedOut);
    int m_fd = -1;
    bool m_closedBeforeData = false;
};

}  // namespace orv::mw
