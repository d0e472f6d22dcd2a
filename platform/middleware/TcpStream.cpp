/*
 * Gives a non-blocking socket calls that appear to block: when a system call would block,
 * waitFor() sleeps in poll() until the descriptor is ready or the deadline passes. A deadline is
 * fixed when a call starts, so retries and partial transfers use up one allowance instead of
 * restarting it. The object owns its descriptor, with -1 meaning closed, and a move hands that
 * ownership over. Reads also record whether the peer had closed before any byte arrived, which a
 * caller can ask after the exception.
 */
#include "platform/middleware/TcpStream.h"

#include "platform/middleware/MwError.h"

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orv::mw {
namespace {

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

void setNoDelay(int fd)
{
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Converts to poll()'s convention, where -1 waits without limit; the clamp to 0 keeps a spent
// deadline from being taken for that.
int remainingMs(const QDeadlineTimer& deadline)
{
    if (deadline.isForever())
        return -1;
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

}  // namespace

// The other methods rely on O_NONBLOCK: a blocking recv() or send() would wait in the kernel past
// the deadline instead of returning EAGAIN. A negative descriptor gives a closed stream.
TcpStream::TcpStream(int fd) : m_fd(fd)
{
    if (m_fd >= 0) {
        setNoDelay(m_fd);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
}

TcpStream::~TcpStream() { close(); }

TcpStream::TcpStream(TcpStream&& o) noexcept : m_fd(o.m_fd), m_closedBeforeData(o.m_closedBeforeData)
{
    o.m_fd = -1;
}

TcpStream& TcpStream::operator=(TcpStream&& o) noexcept
{
    // A self-move must be skipped, as close() would drop the very descriptor about to be taken
    // over.
    if (this != &o) {
        close();
        m_fd = o.m_fd;
        m_closedBeforeData = o.m_closedBeforeData;
        o.m_fd = -1;
    }
    return *this;
}

TcpStream TcpStream::connectTo(const QString& host, quint16 port, int timeoutMs)
{
    // One allowance for all addresses tried: with 5000 ms, an address that takes 3000 ms to fail
    // leaves at most 2000 ms for the rest.
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    const int gai = ::getaddrinfo(name.constData(), service.constData(), &hints, &found);
    if (gai != 0)
        throw MwError(ConnectionFailed, QStringLiteral("Cannot resolve the server address %1: %2")
                                            .arg(host, QString::fromLocal8Bit(gai_strerror(gai))));
    QString lastError = QStringLiteral("no address");
    bool timedOutAny = false;
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            lastError = systemError(errno);
            continue;
        }
        // Owns the descriptor from here on, so every `continue` below closes it.
        TcpStream s(fd);
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
            ::freeaddrinfo(found);
            return s;
        }
        if (errno != EINPROGRESS) {
            lastError = systemError(errno);
            continue;
        }
        bool timedOut = false;
        if (!s.waitFor(POLLOUT, remainingMs(deadline), timedOut)) {
            timedOutAny = timedOutAny || timedOut;
            lastError = timedOut ? QStringLiteral("connect time-out") : systemError(errno);
            continue;
        }
        // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err == 0) {
            ::freeaddrinfo(found);
            return s;
        }
        lastError = systemError(err);
    }
    ::freeaddrinfo(found);
    // One time-out among the addresses makes the code Timeout, even when a later address failed
    // otherwise and supplies the text.
    throw MwError(timedOutAny ? Timeout : ConnectionFailed,
                  QStringLiteral("Cannot connect to %1:%2: %3").arg(host).arg(port).arg(lastError));
}

bool TcpStream::waitFor(short events, int timeoutMs, bool& timedOut)
{
    timedOut = false;
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    for (;;) {
        pollfd p{m_fd, events, 0};
        const int rc = ::poll(&p, 1, remainingMs(deadline));
        // Also reached for POLLERR or POLLHUP, so true means that the next system call has
        // something to report, which may be an error.
        if (rc > 0)
            return true;
        if (rc == 0) {
            timedOut = true;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

// After a throw, part of the data may already have been sent, so the peer can be left with an
// incomplete message.
void TcpStream::writeAll(const char* data, std::size_t size, int timeoutMs)
{
    if (m_fd < 0)
        throw MwError(ConnectionFailed, QStringLiteral("Connection closed"));
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    while (size > 0) {
        // send() may take fewer bytes than offered; MSG_NOSIGNAL makes a broken connection come
        // back as EPIPE instead of raising SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(m_fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            bool timedOut = false;
            if (!waitFor(POLLOUT, remainingMs(deadline), timedOut))
                throw MwError(timedOut ? Timeout : ConnectionFailed,
                              timedOut ? QStringLiteral("Time-out sending to the server")
                                       : systemError(errno));
            continue;
        }
        throw MwError(ConnectionFailed, QStringLiteral("Connection lost: %1").arg(systemError(errno)));
    }
}

// `least` must not exceed `most`: recv() with no room left returns 0, which would be taken for the
// peer closing. With least 4 and most 100, reads of 3 and then 50 bytes return 53.
std::size_t TcpStream::readAtLeast(char* data, std::size_t least, std::size_t most, int timeoutMs, bool waitFirst)
{
    m_closedBeforeData = false;
    if (m_fd < 0)
        throw MwError(ConnectionFailed, QStringLiteral("Connection closed"));
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    const auto awaitData = [&] {
        bool timedOut = false;
        if (!waitFor(POLLIN, remainingMs(deadline), timedOut))
            throw MwError(timedOut ? Timeout : ConnectionFailed,
                          timedOut ? QStringLiteral("Time-out waiting for the reply") : systemError(errno));
    };
    if (waitFirst)
        awaitData();
    std::size_t got = 0;
    while (got < least) {
        const ssize_t n = ::recv(m_fd, data + got, most - got, 0);
        if (n > 0) {
            got += std::size_t(n);
            continue;
        }
        if (n == 0) {
            m_closedBeforeData = got == 0;
            throw MwError(ConnectionFailed, QStringLiteral("Connection closed by the peer"));
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            awaitData();
            continue;
        }
        const int err = errno;
        // A reset before the first byte counts as closed before data, just like a clean end; once
        // bytes have arrived, neither does.
        m_closedBeforeData = got == 0 && (err == ECONNRESET);
        throw MwError(ConnectionFailed, QStringLiteral("Connection lost: %1").arg(systemError(err)));
    }
    return got;
}

std::size_t TcpStream::readSome(char* data, std::size_t most)
{
    m_closedBeforeData = false;
    if (m_fd < 0)
        throw MwError(ConnectionFailed, QStringLiteral("Connection closed"));
    for (;;) {
        const ssize_t n = ::recv(m_fd, data, most, 0);
        if (n > 0)
            return std::size_t(n);
        // 0 is the end of the stream, while "nothing yet" comes as EAGAIN; `most` must therefore
        // be above zero.
        if (n == 0) {
            m_closedBeforeData = true;
            throw MwError(ConnectionFailed, QStringLiteral("Connection closed by the peer"));
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        const int err = errno;
        m_closedBeforeData = err == ECONNRESET;
        throw MwError(ConnectionFailed, QStringLiteral("Connection lost: %1").arg(systemError(err)));
    }
}

// The descriptor stays open, so its number cannot be reused under a thread still reading; that
// thread's recv() returns 0 and it throws as if the peer had closed.
void TcpStream::shutdownRead()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RD);
}

void TcpStream::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

QString TcpStream::peerName() const
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (m_fd < 0 || ::getpeername(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return QStringLiteral("?");
    char host[INET6_ADDRSTRLEN] = {};
    quint16 port = 0;
    if (addr.ss_family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        ::inet_ntop(AF_INET, &a->sin_addr, host, sizeof host);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        ::inet_ntop(AF_INET6, &a->sin6_addr, host, sizeof host);
        port = ntohs(a->sin6_port);
    }
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(host)).arg(port);
}

}  // namespace orv::mw
