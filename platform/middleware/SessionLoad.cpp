#include "platform/middleware/SessionLoad.h"

#include <algorithm>

namespace orv::mw {

void SessionLoad::setLimits(int maxRequests, int maxConnections)
{
    std::lock_guard lock(m_mutex);
    m_maxRequests = std::max(1, maxRequests);
    m_maxConnections = std::max(1, maxConnections);
}

void SessionLoad::dropIfUnused(QHash<QByteArray, Use>::iterator it)
{
    if (it->connections == 0 && it->running == 0 && it->waiting.empty())
        m_uses.erase(it);
}

bool SessionLoad::bind(const QByteArray& to, const QByteArray& from)
{
    std::lock_guard lock(m_mutex);
    if (to == from)
        return true;
    if (!to.isEmpty()) {
        Use& use = m_uses[to];
        if (use.connections >= m_maxConnections) {
            dropIfUnused(m_uses.find(to));
            return false;
        }
        ++use.connections;
    }
    if (!from.isEmpty()) {
        const auto it = m_uses.find(from);
        if (it != m_uses.end()) {
            --it->connections;
            dropIfUnused(it);
        }
    }
    return true;
}

void SessionLoad::unbind(const QByteArray& token)
{
    bind(QByteArray(), token);
}

bool SessionLoad::start(const QByteArray& token, const Waiter& waiter)
{
    std::lock_guard lock(m_mutex);
    Use& use = m_uses[token];
    if (use.running < m_maxRequests) {
        ++use.running;
        return true;
    }
    use.waiting.push_back(waiter);
    return false;
}

std::shared_ptr<void> SessionLoad::finish(const QByteArray& token)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_uses.find(token);
    if (it == m_uses.end())
        return nullptr;
    while (!it->waiting.empty()) {
        std::shared_ptr<void> next = it->waiting.front().lock();
        it->waiting.pop_front();
        if (next)
            return next;   // the slot stays taken, now by `next`
    }
    --it->running;
    dropIfUnused(it);
    return nullptr;
}

int SessionLoad::connections(const QByteArray& token) const
{
    std::lock_guard lock(m_mutex);
    return m_uses.value(token).connections;
}

int SessionLoad::running(const QByteArray& token) const
{
    std::lock_guard lock(m_mutex);
    return m_uses.value(token).running;
}

void SessionLoad::clear()
{
    std::lock_guard lock(m_mutex);
    m_uses.clear();
}

}  // namespace orv::mw
