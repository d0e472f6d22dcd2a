/*
 * Keeps the logged-on sessions in a hash keyed by their random tokens, with one mutex guarding all
 * shared state. Lookups by token pass through live(), which tests the idle time and renews it in
 * one step, so looking a session up is what keeps it alive. An expired entry stays in the table,
 * and in count(), until its token is looked up, a new logon sweeps it out or it is closed.
 */
#include "platform/middleware/SessionStore.h"

#include <sodium.h>

#include <algorithm>

namespace orv::mw {

QByteArray SessionStore::open(const QVariantMap& attributes, const QString& account)
{
    QByteArray token(32, Qt::Uninitialized);
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    randombytes_buf(token.data(), size_t(token.size()));
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = Clock::now();
    // Must come before the count below, or sessions that have already timed out would still use up
    // the account's limit.
    dropExpired(now);  // logons are rare: a fair moment to sweep
    if (m_maxPerAccount > 0 && !account.isEmpty()) {
        const auto held = std::count_if(m_sessions.cbegin(), m_sessions.cend(),
                                        [&](const Entry& e) { return e.account == account; });
        if (held >= m_maxPerAccount)
            return {};
    }
    Entry e{attributes, now, account};
    // Replaces any "session" attribute the caller passed; numbering starts at 1 and a refused
    // logon uses up no number.
    e.attributes.insert(QStringLiteral("session"), ++m_serial);
    m_sessions.insert(token, std::move(e));
    return token;
}

bool SessionStore::expired(const Entry& e, Clock::time_point now) const
{
    // Strictly longer: with a time-out of 1000 ms, a session last used exactly 1000 ms ago is
    // still live.
    return m_idle.count() > 0 && now - e.lastUsed > m_idle;
}

void SessionStore::dropExpired(Clock::time_point now)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = expired(*it, now) ? m_sessions.erase(it) : std::next(it);
}

// The caller must hold m_mutex and be done with the returned pointer before releasing it, as
// another thread may then erase the entry.
SessionStore::Entry* SessionStore::live(const QByteArray& token)
{
    if (token.isEmpty())
        return nullptr;
    const auto it = m_sessions.find(token);
    if (it == m_sessions.end())
        return nullptr;
    const Clock::time_point now = Clock::now();
    if (expired(*it, now)) {
        m_sessions.erase(it);
        return nullptr;
    }
    it->lastUsed = now;
    return &*it;
}

std::optional<QVariantMap> SessionStore::find(const QByteArray& token)
{
    QMutexLocker lock(&m_mutex);
    if (const Entry* e = live(token))
        return e->attributes;
    return std::nullopt;
}

std::optional<QString> SessionStore::accountOf(const QByteArray& token)
{
    QMutexLocker lock(&m_mutex);
    if (const Entry* e = live(token))
        return e->account;
    return std::nullopt;
}

void SessionStore::setMaxSessionsPerAccount(int sessions)
{
    QMutexLocker lock(&m_mutex);
    m_maxPerAccount = sessions;
}

int SessionStore::maxSessionsPerAccount() const
{
    QMutexLocker lock(&m_mutex);
    return m_maxPerAccount;
}

void SessionStore::close(const QByteArray& token)
{
    QMutexLocker lock(&m_mutex);
    m_sessions.remove(token);
}

int SessionStore::closeWhere(const std::function<bool(const QVariantMap&)>& match)
{
    // `match` runs under this non-recursive lock, so it must not call back into the store.
    QMutexLocker lock(&m_mutex);
    int closed = 0;
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (match(it->attributes)) {
            it = m_sessions.erase(it);
            ++closed;
        } else {
            ++it;
        }
    }
    return closed;
}

void SessionStore::clear()
{
    QMutexLocker lock(&m_mutex);
    m_sessions.clear();
}

int SessionStore::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_sessions.size());
}

void SessionStore::setIdleTimeout(std::chrono::milliseconds timeout)
{
    QMutexLocker lock(&m_mutex);
    m_idle = timeout;
}

}  // namespace orv::mw
