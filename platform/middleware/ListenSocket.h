#pragma once

#include <QString>

namespace orv::mw {

/// A non-blocking listening TCP socket.
class ListenSocket {
public:
    ListenSocket() = default;
    ~ListenSocket();
    ListenSocket(const ListenSocket&) = delete;
    ListenSocket& operator=(const ListenSocket&) = delete;

    /// Binds `address` (IPv4 or IPv6 text) and `port` (0: one the system picks) and listens.
    /// Throws MwError(ConnectionFailed) naming the reason.
    void listen(const QString& address, quint16 port);
    /// A connected descriptor, or -1 with `error` set to errno (EAGAIN: none waiting).
    int accept(int& error);
    void close();

    int fd() const { return m_fd; }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

}  // namespace orv::mw
