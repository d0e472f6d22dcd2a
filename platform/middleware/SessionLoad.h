#pragma once

#include "platform/middleware/ElementBudget.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>

namespace orv::mw {

/// How much of a server each session, and each account however many sessions it holds,
/// takes: the connections that carry its requests, the requests it runs at once and its
/// share of the values decoded from requests, so that neither one session (one stolen
/// token, one runaway client) nor one account's many logons can hold every worker, every
/// descriptor or the whole value budget. Keyed by session token; a session names its account
/// when it is first bound or started (an empty account counts under none). Thread-safe.
class SessionLoad {
public:
    /// Whoever waits for a request slot; gone (expired) when it stopped waiting.
    using Waiter = std::weak_ptr<void>;

    struct Limits {
        int requestsPerSession = 4;
        int connectionsPerSession = 8;
        int requestsPerAccount = 16;
        int connectionsPerAccount = 128;
        qint64 valuesPerAccount = 0;   ///< 0: no share apart from the server's whole budget
    };
    void setLimits(const Limits& limits);
    const Limits& limits() const { return m_limits; }
    int maxRequests() const { return m_limits.requestsPerSession; }
    int maxConnections() const { return m_limits.connectionsPerSession; }

    enum class Bind { Bound, SessionFull, AccountFull };
    /// Counts a connection under `to` (of `account`) instead of `from` (empty: under none).
    /// When `to` or its account has its most connections already it says which, leaving the
    /// connection under `from`.
    Bind bind(const QByteArray& to, const QString& account, const QByteArray& from);
    void unbind(const QByteArray& token);

    /// Takes one of the session's request slots, and one of its account's. False when either
    /// has none left: `waiter` then queues for the next one freed.
    bool start(const QByteArray& token, const QString& account, const Waiter& waiter);
    /// Frees the slots of a request that ended. When a waiter of the session, or else of its
    /// account, still waits, the slots pass to it and it is returned; it must then be served
    /// (or give the slots back by finish).
    std::shared_ptr<void> finish(const QByteArray& token);

    /// The values the account may hold decoded at once; null when it has no share of its own.
    std::shared_ptr<ElementBudget> valueShare(const QString& account);

    /// The session's connections and running requests now, and its account's.
    int connections(const QByteArray& token) const;
    int running(const QByteArray& token) const;
    int accountConnections(const QString& account) const;
    int accountRunning(const QString& account) const;
    void clear();

private:
    struct Use {
        QString account;
        int connections = 0;
        int running = 0;
        std::deque<Waiter> waiting;
    };
    struct Account {
        int connections = 0;
        int running = 0;
        /// Requests whose session had room but the account had none, with their session.
        std::deque<std::pair<QByteArray, Waiter>> waiting;
    };
    void dropIfUnused(QHash<QByteArray, Use>::iterator it);
    void dropIfUnused(const QString& account);

    mutable std::mutex m_mutex;
    QHash<QByteArray, Use> m_uses;
    QHash<QString, Account> m_accounts;
    QHash<QString, std::shared_ptr<ElementBudget>> m_valueShares;
    Limits m_limits;
};

}  // namespace orv::mw
