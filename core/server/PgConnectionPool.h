#pragma once

#include "core/server/PgConnection.h"
#include "platform/middleware/Service.h"

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <vector>

namespace orv::server {

class PgConnectionPool;

/// No connection of the pool came free within the borrower's wait.
class NoFreeConnection : public DbError {
public:
    NoFreeConnection(const QString& message, int waitMs) : DbError(message), m_waitMs(waitMs) {}
    int waitMs() const { return m_waitMs; }

private:
    int m_waitMs;
};

/// A connection borrowed from the pool; goes back when the lease ends. Whatever
/// transaction is still open then is rolled back first, what a session's work left in the
/// database session and its own clean-up did not clear is cleared then
/// (PgConnection::clearSession), and a broken connection (or one that cannot be cleared) is
/// dropped so the next borrower gets a new one.
class PgLease {
public:
    PgLease() = default;
    PgLease(PgConnectionPool* pool, std::unique_ptr<PgConnection> c) : m_pool(pool), m_conn(std::move(c)) {}
    PgLease(PgLease&& o) noexcept;
    PgLease& operator=(PgLease&& o) noexcept;
    ~PgLease();

    PgConnection& operator*() const { return *m_conn; }
    PgConnection* operator->() const { return m_conn.get(); }
    /// Starts a transaction; a connection the server dropped while it was idle in the pool
    /// is reconnected once first.
    void begin();
    /// Reconnects (the server dropped the connection) and runs the reconnect hook.
    void reconnect();
    /// Runs after every reconnect: what the lender set up on the session (its binding).
    void setReconnectHook(std::function<void(PgConnection&)> hook) { m_onReconnect = std::move(hook); }
    /// While the lease lasts, `signal` cancels the statement running on its connection (the
    /// transaction then fails and is rolled back). Null: nothing to watch. A signal raised
    /// already throws as throwIfCancelled does, as begin() does once it has been raised.
    void cancelOn(orv::mw::CancelSignal* signal);
    /// Throws DbError (SQL state 57014) once the signal has been raised: called before a
    /// commit, so that a request its client gave up on leaves nothing behind.
    void throwIfCancelled() const;
    /// Runs the statements as one transaction in one round trip (PgConnection::runTransaction).
    /// A cancel raised already stops it before it starts; a connection the server dropped
    /// while it was idle in the pool is reconnected once; a failure is rolled back, then thrown.
    std::vector<PgResult> runTransaction(const std::vector<PgConnection::Statement>& statements);

private:
    void giveBack();
    void hangCancel();
    PgConnectionPool* m_pool = nullptr;
    std::unique_ptr<PgConnection> m_conn;
    std::function<void(PgConnection&)> m_onReconnect;
    orv::mw::CancelSignal* m_cancel = nullptr;
};

/// A pool of PostgreSQL connections under one role: at most `maxConnections`, made on
/// demand; a borrower waits up to its wait time for a free one, then gets an error.
class PgConnectionPool {
public:
    /// `statementTimeoutMs` (0: none) bounds every statement of the pool's connections.
    PgConnectionPool(const QString& conninfo, int maxConnections = 4080, int defaultWaitMs = 3000,
                     int statementTimeoutMs = 0);
    ~PgConnectionPool();

    /// Borrows a connection; `waitMs` 0 means the pool's default wait. An idle connection
    /// last bound to `binding` is preferred, so it need not be bound again. Throws
    /// NoFreeConnection when none is free in time, DbError when a new one cannot be made.
    PgLease acquire(int waitMs = 0, const QByteArray& binding = {});
    /// Closes the idle connections; the borrowed ones close when they come back.
    void closeAll();

    int maxConnections() const { return m_max; }
    int defaultWaitMs() const { return m_defaultWaitMs; }
    int openCount() const;
    int idleCount() const;

private:
    friend class PgLease;
    void release(std::unique_ptr<PgConnection> c);

    const QString m_conninfo;
    const int m_max;
    const int m_defaultWaitMs;
    const int m_statementTimeoutMs;
    mutable QMutex m_mutex;
    QWaitCondition m_freed;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
    int m_open = 0;
    quint64 m_generation = 0;
    std::vector<std::pair<PgConnection*, quint64>> m_borrowed;
};

}  // namespace orv::server
