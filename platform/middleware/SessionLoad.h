#pragma once

#include <QByteArray>
#include <QHash>

#include <deque>
#include <memory>
#include <mutex>

namespace orv::mw {

/// How much of a server each session takes: the connections that carry its requests and the
/// requests it runs at once, so that one session (one stolen token, one runaway client) can
/// hold neither every worker nor every descriptor. Keyed by session token. Thread-safe.
class SessionLoad {
public:
    /// Whoever waits for a request slot; gone (expired) when it stopped waiting.
    using Waiter = std::weak_ptr<void>;

    void setLimits(int maxRequests, int maxConnections);
    int maxRequests() const { return m_maxRequests; }
    int maxConnections() const { return m_maxConnections; }

    /// Counts a connection under `to` instead of `from` (empty: under none). False, leaving
    /// it under `from`, when `to` has its most connections already.
    bool bind(const QByteArray& to, const QByteArray& from);
    void unbind(const QByteArray& token);

    /// Takes one of the session's request slots. False when all are taken: `waiter` then
    /// queues for the next one freed.
    bool start(const QByteArray& token, const Waiter& waiter);
    /// Frees the slot of a request that ended. When a waiter still waits, the slot passes to
    /// it and it is returned; it must then be served (or give the slot back by finish).
    std::shared_ptr<void> finish(const QByteArray& token);

    /// The session's connections and running requests now.
    int connections(const QByteArray& token) const;
    int running(const QByteArray& token) const;
    void clear();

private:
    struct Use {
        int connections = 0;
        int running = 0;
        std::deque<Waiter> waiting;
    };
    void dropIfUnused(QHash<QByteArray, Use>::iterator it);

    mutable std::mutex m_mutex;
    QHash<QByteArray, Use> m_uses;
    int m_maxRequests = 4;
    int m_maxConnections = 8;
};

}  // namespace orv::mw
