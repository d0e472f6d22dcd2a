#include "platform/middleware/LogonThrottle.h"

#include <algorithm>

namespace orv::mw {
namespace {

// Past this many remembered keys, the forgotten ones are swept out, so a stream of invented
// names cannot grow the tables without bound.
constexpr qsizetype SweepAbove = 4096;

}  // namespace

void LogonThrottle::setOptions(const Options& options)
{
    QMutexLocker lock(&m_mutex);
    m_options = options;
}

LogonThrottle::Ms LogonThrottle::delayFor(int failures) const
{
    const int over = failures - m_options.freeFailures + 1;
    if (over <= 0)
        return Ms(0);
    Ms delay = m_options.firstDelay;
    for (int i = 1; i < over && delay < m_options.maxDelay; ++i)
        delay *= 2;
    return std::min(delay, m_options.maxDelay);
}

int LogonThrottle::failuresOf(const QHash<QString, Record>& records, const QString& key, Clock::time_point now) const
{
    const auto it = records.constFind(key);
    if (it == records.constEnd() || now - it->last > m_options.forgetAfter)
        return 0;
    return it->failures;
}

LogonThrottle::Ms LogonThrottle::delayBefore(const QString& user, const QString& address)
{
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = Clock::now();
    return delayFor(std::max(failuresOf(m_users, user, now), failuresOf(m_addresses, address, now)));
}

void LogonThrottle::count(QHash<QString, Record>& records, const QString& key, Clock::time_point now)
{
    if (records.size() > SweepAbove)
        forgetOld(records, now);
    Record& r = records[key];
    if (now - r.last > m_options.forgetAfter)
        r.failures = 0;
    ++r.failures;
    r.last = now;
}

void LogonThrottle::forgetOld(QHash<QString, Record>& records, Clock::time_point now)
{
    for (auto it = records.begin(); it != records.end();)
        it = now - it->last > m_options.forgetAfter ? records.erase(it) : std::next(it);
}

void LogonThrottle::failed(const QString& user, const QString& address)
{
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = Clock::now();
    count(m_users, user, now);
    count(m_addresses, address, now);
}

void LogonThrottle::succeeded(const QString& user, const QString& address)
{
    QMutexLocker lock(&m_mutex);
    // Each user's own count still slows the guessing of his password from anywhere.
    m_users.remove(user);
    m_addresses.remove(address);
}

}  // namespace orv::mw
