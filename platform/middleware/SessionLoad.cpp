/*
 * Counts the connections and running requests of each session token and of the account behind it,
 * and decides under one mutex whether another may be added. A connection is first counted by bind;
 * each request then asks start for a slot, and either runs or leaves its waiter in the session's
 * or the account's queue. Each finish passes the slot on to a waiter or gives it back. Entries are
 * made on demand and erased once no connection, running request or waiter is left on them.
 */
#include "platform/middleware/SessionLoad.h"

#include <algorithm>

namespace orv::mw {

void SessionLoad::setLimits(const Limits& limits)
{
    std::lock_guard lock(m_mutex);
    m_limits = limits;
    // A limit of zero would make every start wait with no running request whose end could wake it,
    // so the four counts are at least 1. The value limit stays as given, since valueShare reads
    // zero or less as no share.
    m_limits.requestsPerSession = std::max(1, limits.requestsPerSession);
    m_limits.connectionsPerSession = std::max(1, limits.connectionsPerSession);
    m_limits.requestsPerAccount = std::max(1, limits.requestsPerAccount);
    m_limits.connectionsPerAccount = std::max(1, limits.connectionsPerAccount);
    m_valueShares.clear();
}

// Needs m_mutex held. The iterator may be dead afterwards, so callers copy the account out first.
void SessionLoad::dropIfUnused(QHash<QByteArray, Use>::iterator it)
{
    if (it->connections == 0 && it->running == 0 && it->waiting.empty())
        m_uses.erase(it);
}

void SessionLoad::dropIfUnused(const QString& account)
{
    const auto it = m_accounts.find(account);
    if (it != m_accounts.end() && it->connections == 0 && it->running == 0 && it->waiting.empty())
        m_accounts.erase(it);
}

// Moves a connection's count from one token to another; an empty token stands for no session. The
// new side is checked and counted first, so a refusal leaves the old count untouched.
SessionLoad::Bind SessionLoad::bind(const QByteArray& to, const QString& account, const QByteArray& from)
{
    std::lock_guard lock(m_mutex);
    if (to == from)
        return Bind::Bound;
    if (!to.isEmpty()) {
        Use& use = m_uses[to];
        if (use.account.isEmpty())
            use.account = account;
        if (use.connections >= m_limits.connectionsPerSession) {
            dropIfUnused(m_uses.find(to));
            return Bind::SessionFull;
        }
        if (!use.account.isEmpty()) {
            // A copy, because dropping the session entry below would destroy the string that `use`
            // refers to.
            const QString owner = use.account;
            Account& a = m_accounts[owner];
            if (a.connections >= m_limits.connectionsPerAccount) {
                dropIfUnused(m_uses.find(to));
                dropIfUnused(owner);
                return Bind::AccountFull;
            }
            ++a.connections;
        }
        ++use.connections;
    }
    if (!from.isEmpty()) {
        const auto it = m_uses.find(from);
        if (it != m_uses.end()) {
            --it->connections;
            const QString owner = it->account;
            dropIfUnused(it);
            if (!owner.isEmpty()) {
                const auto a = m_accounts.find(owner);
                if (a != m_accounts.end())
                    --a->connections;
                dropIfUnused(owner);
            }
        }
    }
    return Bind::Bound;
}

void SessionLoad::unbind(const QByteArray& token)
{
    bind(QByteArray(), QString(), token);
}

bool SessionLoad::start(const QByteArray& token, const QString& account, const Waiter& waiter)
{
    std::lock_guard lock(m_mutex);
    Use& use = m_uses[token];
    if (use.account.isEmpty())
        use.account = account;
    // The session's limit is tested before the account's, and nothing is counted until both pass,
    // so a waiting request holds no slot.
    if (use.running >= m_limits.requestsPerSession) {
        use.waiting.push_back(waiter);
        return false;
    }
    if (!use.account.isEmpty()) {
        Account& a = m_accounts[use.account];
        if (a.running >= m_limits.requestsPerAccount) {
            a.waiting.emplace_back(token, waiter);
            return false;
        }
        ++a.running;
    }
    ++use.running;
    return true;
}

// The returned waiter already owns its slot and must not call start again. With limits of 2 per
// session and 3 per account, A running 2 and B running 1, a further request of B waits on the
// account; when A finishes one, A drops to 1, B rises to 2 and the account stays at 3.
std::shared_ptr<void> SessionLoad::finish(const QByteArray& token)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_uses.find(token);
    if (it == m_uses.end())
        return nullptr;
    // The session's own waiters first: the slots stay taken, the session's and its account's.
    while (!it->waiting.empty()) {
        // A waiter whose connection has gone no longer locks and is skipped.
        std::shared_ptr<void> next = it->waiting.front().lock();
        it->waiting.pop_front();
        if (next)
            return next;
    }
    --it->running;
    const QString owner = it->account;
    dropIfUnused(it);
    if (owner.isEmpty())
        return nullptr;
    const auto a = m_accounts.find(owner);
    if (a == m_accounts.end())
        return nullptr;
    // Then a waiter of another session of the account: the account's slot passes to it.
    while (!a->waiting.empty()) {
        auto [nextToken, waiter] = std::move(a->waiting.front());
        a->waiting.pop_front();
        std::shared_ptr<void> next = waiter.lock();
        if (!next)
            continue;
        Use& use = m_uses[nextToken];
        if (use.running >= m_limits.requestsPerSession) {
            use.waiting.push_back(waiter);   // its own session is full meanwhile: it waits there
            continue;
        }
        ++use.running;
        return next;
    }
    // Reached only when no waiter took the account's slot.
    --a->running;
    dropIfUnused(owner);
    return nullptr;
}

std::shared_ptr<ElementBudget> SessionLoad::valueShare(const QString& account)
{
    std::lock_guard lock(m_mutex);
    if (account.isEmpty() || m_limits.valuesPerAccount <= 0)
        return nullptr;
    std::shared_ptr<ElementBudget>& share = m_valueShares[account];
    if (!share)
        share = std::make_shared<ElementBudget>(m_limits.valuesPerAccount);
    return share;
}

int SessionLoad::connections(const QByteArray& token) const
{
    std::lock_guard lock(m_mutex);
    // An unknown token yields a default entry without adding one to the map.
    return m_uses.value(token).connections;
}

int SessionLoad::running(const QByteArray& token) const
{
    std::lock_guard lock(m_mutex);
    return m_uses.value(token).running;
}

int SessionLoad::accountConnections(const QString& account) const
{
    std::lock_guard lock(m_mutex);
    return m_accounts.value(account).connections;
}

int SessionLoad::accountRunning(const QString& account) const
{
    std::lock_guard lock(m_mutex);
    return m_accounts.value(account).running;
}

// Waiters are dropped without being woken; a later finish for a forgotten token returns null.
void SessionLoad::clear()
{
    std::lock_guard lock(m_mutex);
    m_uses.clear();
    m_accounts.clear();
    m_valueShares.clear();
}

}  // namespace orv::mw
