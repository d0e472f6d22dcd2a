#pragma once

#include "platform/middleware/ElementBudget.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/SessionStore.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

namespace orv::mw {

/// Tells a running request that its client has gone (it stopped waiting, its socket closed,
/// the server is stopping). The service hangs the way to stop its current work on it (a
/// database statement's cancel) for as long as that work runs. Thread-safe.
class CancelSignal {
public:
    bool isCancelled() const { return m_cancelled.load(); }
    /// Marks the request cancelled and runs the hung action, if any.
    void cancel()
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        if (m_action)
            m_action();
    }
    /// Hangs `action`, run at once when the request is cancelled already. Replaces any other.
    void setAction(std::function<void()> action)
    {
        std::lock_guard lock(m_mutex);
        m_action = std::move(action);
        if (m_cancelled && m_action)
            m_action();
    }
    /// Takes the action down; returns only after a cancel running it has finished.
    void clearAction()
    {
        std::lock_guard lock(m_mutex);
        m_action = nullptr;
    }
    /// Ready for the connection's next request.
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = false;
        m_action = nullptr;
    }

private:
    std::mutex m_mutex;
    std::atomic<bool> m_cancelled{false};
    std::function<void()> m_action;
};

/// What a service call knows of its caller.
struct CallContext {
    /// The session's attributes as its logon recorded them; empty for a function that needs
    /// no session.
    QVariantMap session;
    /// The server's sessions, where a logon function opens one.
    SessionStore& sessions;
    /// The peer's address and port ("address:port"), for log lines.
    QString peer;
    /// The token the request carried (empty before logon).
    QByteArray sessionToken;
    /// Raised when the client stops waiting; null when nothing watches the caller.
    CancelSignal* cancel = nullptr;
    /// The most values the service may decode from the request's binary arguments, and the
    /// request's share of the budget all requests of the server draw on (charge it too).
    qint64 maxElements = std::numeric_limits<qint64>::max();
    ElementLease* elements = nullptr;
    /// How long the server has held this request back so far at the service's asking.
    std::chrono::milliseconds waited{0};
    /// Set by a service that wants the request held back before it is served: the server
    /// keeps the connection without a worker for this long, then calls the function again
    /// with `waited` grown by it. What the call returned meanwhile is discarded.
    std::chrono::milliseconds deferFor{0};
    /// Set when the caller takes a large result in parts while the function runs (a client
    /// in the server's own process): the function may hand each part here as soon as it is
    /// made instead of holding the whole result for its reply. Null: one whole reply.
    ReplyParts parts;

    /// The peer's address without its port.
    QString peerAddress() const { return peer.left(peer.lastIndexOf(QLatin1Char(':'))); }
};

/// A named, versioned set of functions served by the middleware server. One instance serves
/// one connection, one request at a time; the server makes an instance per connection.
class Service {
public:
    virtual ~Service() = default;
    /// False only for the functions a client may call before it has logged on.
    virtual bool requiresSession(const QString& function) const
    {
        Q_UNUSED(function);
        return true;
    }
    /// Runs one function. Throws MwError (its code and text reach the client) or another
    /// std::exception (the client sees its text with code Failed).
    virtual QVariant call(CallContext& context, const QString& function, const QVariantList& args) = 0;
};

using ServiceFactory = std::function<std::unique_ptr<Service>()>;

}  // namespace orv::mw
