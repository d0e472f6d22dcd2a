/*
 * Turns an address text and a port into a listening TCP descriptor and hands out the connections
 * that arrive on it. listen() has to come first: it fills m_fd, which accept() draws from, and
 * m_port. close() gives the descriptor back and also runs on failure and on destruction.
 */
#include "platform/middleware/ListenSocket.h"

#include "platform/middleware/MwError.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orv::mw {
namespace {

constexpr int Backlog = 256;

}  // namespace

ListenSocket::~ListenSocket() { close(); }

void ListenSocket::listen(const QString& address, quint16 port)
{
    QHostAddress host;
    // Only numeric addresses pass, as setAddress() resolves no names: "localhost" is refused here.
    if (!host.setAddress(address))
        throw MwError(ConnectionFailed, QStringLiteral("Invalid listening address: %1").arg(address));
    sockaddr_storage addr{};
    socklen_t len = 0;
    if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        const Q_IPV6ADDR v6 = host.toIPv6Address();
        std::memcpy(&a->sin6_addr, &v6, sizeof v6);
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        a->sin_addr.s_addr = htonl(host.toIPv4Address());
        len = sizeof *a;
    }
    // Takes errno as an argument, so that it is read before close() can change it.
    const auto fail = [&](int err) {
        close();
        throw MwError(ConnectionFailed, QStringLiteral("Cannot listen on %1:%2: %3")
                                            .arg(address)
                                            .arg(port)
                                            .arg(QString::fromLocal8Bit(std::strerror(err))));
    };
    m_fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        fail(errno);
    int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(m_fd, Backlog) != 0)
        fail(errno);
    // Asks the kernel for the port really bound, since a requested port 0 says nothing about it.
    sockaddr_storage bound{};
    socklen_t boundLen = sizeof bound;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &boundLen);
    m_port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

int ListenSocket::accept(int& error)
{
    for (;;) {
        // On Linux the new descriptor does not inherit the listener's non-blocking mode, so the
        // caller gets a blocking one.
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            error = 0;
            return fd;
        }
        if (errno == EINTR)
            continue;
        error = errno;
        return -1;
    }
}

void ListenSocket::close()
{
    // Resetting m_fd makes a second call, such as the destructor's, do nothing.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

}  // namespace orv::mw
