#include "platform/middleware/SessionStore.h"

#include <sodium.h>

namespace orv::mw {

QByteArray SessionStore::open(const QVariantMap& attributes)
{
    QByteArray token(32, Qt::Uninitialized);
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    randombytes_buf(token.data(), size_t(token.size()));
    QMutexLocker lock(&m_mutex);
    m_sessions.insert(token, attributes);
    return token;
}

std::optional<QVariantMap> SessionStore::find(const QByteArray& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    const auto it = m_sessions.constFind(token);
    if (it == m_sessions.constEnd())
        return std::nullopt;
    return *it;
}

void SessionStore::close(const QByteArray& token)
{
    QMutexLocker lock(&m_mutex);
    m_sessions.remove(token);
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

}  // namespace orv::mw
