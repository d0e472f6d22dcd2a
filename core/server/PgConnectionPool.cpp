/*
 * Lends database connections and takes them back ready for the next borrower. acquire picks an
 * idle connection, opens a new one or waits; the lease it returns owns the connection and hands it
 * to release at its end. m_mutex guards the idle list, the open count, the generation and the
 * borrowed list, while connecting and session clean-up run outside it. closeAll moves the
 * generation on, which tells release that a connection lent earlier must not become idle again.
 */
#include "core/server/PgConnectionPool.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <utility>

namespace orv::server {

// The moved-from lease must lose its signal as well as its connection: its destructor runs
// giveBack, which would otherwise clear the cancel action the new lease relies on.
PgLease::PgLease(PgLease&& o) noexcept
    : m_pool(o.m_pool), m_conn(std::move(o.m_conn)), m_onReconnect(std::move(o.m_onReconnect)),
      m_cancel(std::exchange(o.m_cancel, nullptr))
{
}

PgLease& PgLease::operator=(PgLease&& o) noexcept
{
    if (this != &o) {
        giveBack();
        m_pool = o.m_pool;
        m_conn = std::move(o.m_conn);
        m_onReconnect = std::move(o.m_onReconnect);
        m_cancel = std::exchange(o.m_cancel, nullptr);
    }
    return *this;
}

void PgLease::cancelOn(orv::mw::CancelSignal* signal)
{
    m_cancel = signal;
    hangCancel();
    // A cancel raised before a statement runs finds the session idle, where the database
    // ignores it: the request must not start at all.
    throwIfCancelled();
}

void PgLease::hangCancel()
{
    if (!m_cancel || !m_conn)
        return;
    // Made here, on the thread that uses the connection; PQcancel may then run on any thread.
    std::shared_ptr<PGcancel> handle(PQgetCancel(m_conn->raw()), &PQfreeCancel);
    m_cancel->setAction([handle] {
        char error[256];
        if (handle)
            PQcancel(handle.get(), error, int(sizeof error));
    });
}

void PgLease::throwIfCancelled() const
{
    if (m_cancel && m_cancel->isCancelled())
        throw DbError(QStringLiteral("The request was cancelled: the client stopped waiting"), "57014");
}

PgLease::~PgLease() { giveBack(); }

void PgLease::giveBack()
{
    if (m_cancel) {
        // Unhooked before the connection goes back, so that a signal raised later does not cancel
        // the next borrower's statement.
        m_cancel->clearAction();
        m_cancel = nullptr;
    }
    if (m_pool && m_conn)
        m_pool->release(std::move(m_conn));
    m_conn.reset();
}

void PgLease::begin()
{
    try {
        m_conn->begin();
    } catch (const DbError&) {
        // An error on a live connection goes straight to the caller. A broken one is reconnected
        // once, and a second failure is thrown.
        if (!m_conn->isBroken())
            throw;
        reconnect();
        m_conn->begin();
    }
    throwIfCancelled();
}

std::vector<PgResult> PgLease::runTransaction(const std::vector<PgConnection::Statement>& statements)
{
    throwIfCancelled();
    try {
        bool reached = false;
        try {
            return m_conn->runTransaction(statements, reached);
        } catch (const DbError&) {
            // A repeat needs both a broken connection and reached still false; repeating
            // statements that had got through could apply them twice.
            if (reached || !m_conn->isBroken())
                throw;
            reconnect();
            return m_conn->runTransaction(statements, reached);
        }
    } catch (...) {
        m_conn->rollbackQuietly();
        throw;
    }
}

void PgLease::reconnect()
{
    m_conn->reset();
    // The cancel handle belongs to the old server session, so a new one is made before the hook
    // uses the connection.
    hangCancel();
    if (m_onReconnect)
        m_onReconnect(*m_conn);
}

PgConnectionPool::PgConnectionPool(const QString& conninfo, int maxConnections, int defaultWaitMs,
                                   int statementTimeoutMs)
    : m_conninfo(conninfo), m_max(qMax(1, maxConnections)), m_defaultWaitMs(qMax(1, defaultWaitMs)),
      m_statementTimeoutMs(qMax(0, statementTimeoutMs))
{
}

PgConnectionPool::~PgConnectionPool() = default;

PgLease PgConnectionPool::acquire(int waitMs, const QByteArray& binding)
{
    const int wait = waitMs > 0 ? waitMs : m_defaultWaitMs;
    // One deadline spans all rounds of the loop, so a wake-up that finds nothing free does not
    // restart the wait.
    const QDeadlineTimer deadline(wait);
    QMutexLocker lock(&m_mutex);
    for (;;) {
        if (!binding.isEmpty()) {
            // The most recently returned connection of the same session, if any.
            const auto same = std::find_if(m_idle.rbegin(), m_idle.rend(),
                                           [&](const auto& c) { return c->binding() == binding; });
            // The match moves to the back because the loop below takes from there.
            if (same != m_idle.rend())
                std::iter_swap(same, m_idle.rbegin());
        }
        while (!m_idle.empty()) {
            auto c = std::move(m_idle.back());
            m_idle.pop_back();
            if (c->isBroken()) {
                --m_open;
                continue;
            }
            m_borrowed.emplace_back(c.get(), m_generation);
            return PgLease(this, std::move(c));
        }
        if (m_open < m_max) {
            // The place is counted before the lock is dropped, so that other borrowers cannot
            // exceed m_max meanwhile. The generation is read here too: if closeAll runs during the
            // connect, this connection counts as old and is closed on its return.
            ++m_open;
            const quint64 generation = m_generation;
            lock.unlock();
            std::unique_ptr<PgConnection> c;
            try {
                c = std::make_unique<PgConnection>(m_conninfo, m_statementTimeoutMs);
            } catch (...) {
                lock.relock();
                --m_open;
                m_freed.wakeOne();
                throw;
            }
            lock.relock();
            m_borrowed.emplace_back(c.get(), generation);
            return PgLease(this, std::move(c));
        }
        if (!m_freed.wait(&m_mutex, deadline))
            throw NoFreeConnection(QStringLiteral("No free database connection within %1 ms").arg(wait), wait);
    }
}

void PgConnectionPool::release(std::unique_ptr<PgConnection> c)
{
    c->resetStatementLimit();
    c->rollbackQuietly();
    bool healthy = !c->isBroken() && c->transactionStatus() == PQTRANS_IDLE;
    if (healthy && c->needsClearing()) {
        try {
            c->clearSession();
        } catch (const DbError&) {
            healthy = false;
        }
    }
    QMutexLocker lock(&m_mutex);
    auto it = std::find_if(m_borrowed.begin(), m_borrowed.end(),
                           [&](const auto& b) { return b.first == c.get(); });
    const bool current = it != m_borrowed.end() && it->second == m_generation;
    if (it != m_borrowed.end())
        m_borrowed.erase(it);
    if (healthy && current) {
        m_idle.push_back(std::move(c));
    } else {
        --m_open;
        // The lock is off while the connection closes, so other borrowers are not held up by it.
        lock.unlock();
        c.reset();
        lock.relock();
    }
    m_freed.wakeOne();
}

void PgConnectionPool::closeAll()
{
    // Declared outside the locked block, so the connections are destroyed after the mutex is
    // released.
    std::vector<std::unique_ptr<PgConnection>> closing;
    {
        QMutexLocker lock(&m_mutex);
        ++m_generation;
        m_open -= int(m_idle.size());
        closing.swap(m_idle);
        m_freed.wakeAll();
    }
}

int PgConnectionPool::openCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

int PgConnectionPool::idleCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_idle.size());
}

}  // namespace orv::server
