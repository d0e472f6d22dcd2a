/*
 * Turns counts of failed logons per account and per address into waiting times, and limits how
 * many attempts at one account are checked together. admit() either returns a wait or books a turn
 * in m_checking; the Turn then reports its verdict and gives the booking back. One non-recursive
 * mutex guards the tables, and the private helpers other than endTurn() expect it to be held.
 */
#include "platform/middleware/LogonThrottle.h"

#include <algorithm>
#include <utility>

namespace orv::mw {
namespace {

// Past this many remembered keys, the forgotten ones are swept out, so a stream of invented
// names cannot grow the tables without bound.
constexpr qsizetype SweepAbove = 4096;

}  // namespace

LogonThrottle::Turn::Turn(Turn&& o) noexcept
    : m_throttle(std::exchange(o.m_throttle, nullptr)), m_account(std::move(o.m_account)), m_address(std::move(o.m_address))
{
}

LogonThrottle::Turn& LogonThrottle::Turn::operator=(Turn&& o) noexcept
{
    // Without this test, assigning a turn to itself would end it.
    if (this != &o) {
        release();
        m_throttle = std::exchange(o.m_throttle, nullptr);
        m_account = std::move(o.m_account);
        m_address = std::move(o.m_address);
    }
    return *this;
}

void LogonThrottle::Turn::failed(Clock::time_point now)
{
    // The failure is counted before the turn is given back, so at no moment is the attempt missing
    // from both counts and another let in too early.
    if (m_throttle)
        m_throttle->failed(m_account, m_address, now);
    release();
}

void LogonThrottle::Turn::succeeded()
{
    if (m_throttle)
        m_throttle->succeeded(m_account);
    release();
}

void LogonThrottle::Turn::release()
{
    if (m_throttle)
        std::exchange(m_throttle, nullptr)->endTurn(m_account);
}

void LogonThrottle::setOptions(const Options& options)
{
    QMutexLocker lock(&m_mutex);
    // Delays are computed when asked for and not stored, so new options apply to the failures
    // already counted.
    m_options = options;
}

LogonThrottle::Ms LogonThrottle::delayFor(int failures) const
{
    // With the default options 4 failures give no delay, 5 give 1000 ms, 6 give 2000 ms, and 10
    // would give 32000 ms but are cut to 30000.
    const int over = failures - m_options.freeFailures + 1;
    if (over <= 0)
        return Ms(0);
    Ms delay = m_options.firstDelay;
    for (int i = 1; i < over && delay < m_options.maxDelay; ++i)
        delay *= 2;
    return std::min(delay, m_options.maxDelay);
}

LogonThrottle::Ms LogonThrottle::remaining(const QHash<QString, Record>& records, const QString& key,
                                           Clock::time_point now) const
{
    const auto it = records.constFind(key);
    if (it == records.constEnd() || now - it->last > m_options.forgetAfter)
        return Ms(0);
    const auto left = it->last + delayFor(it->failures) - now;
    // Rounded up, because 0 means "go ahead": 0.4 ms left must read as 1.
    return left.count() > 0 ? std::chrono::ceil<Ms>(left) : Ms(0);
}

LogonThrottle::Ms LogonThrottle::delayBefore(const QString& account, const QString& address, Clock::time_point now) const
{
    QMutexLocker lock(&m_mutex);
    return countsWait(account, address, now);
}

LogonThrottle::Ms LogonThrottle::countsWait(const QString& account, const QString& address, Clock::time_point now) const
{
    return std::max(remaining(m_accounts, account, now), remaining(m_addresses, address, now));
}

LogonThrottle::Ms LogonThrottle::admit(const QString& account, const QString& address, Turn& turn, Clock::time_point now)
{
    QMutexLocker lock(&m_mutex);
    const Ms wait = countsWait(account, address, now);
    if (wait.count() > 0)
        return wait;
    const int checking = m_checking.value(account);
    if (checking > 0) {
        const auto it = m_accounts.constFind(account);
        const int failures = it == m_accounts.constEnd() || now - it->last > m_options.forgetAfter ? 0 : it->failures;
        // With 5 free failures and 2 counted, a third parallel check is admitted (2 + 2 < 5) and a
        // fourth is told to poll. With none left free, one check runs at a time.
        if (failures + checking >= m_options.freeFailures)
            return TurnPoll;
    }
    ++m_checking[account];
    // Unlocked first, because assigning to `turn` may release a turn it still holds, and endTurn()
    // locks the same mutex.
    lock.unlock();
    turn = Turn();
    turn.m_throttle = this;
    turn.m_account = account;
    turn.m_address = address;
    return Ms(0);
}

void LogonThrottle::count(QHash<QString, Record>& records, const QString& key, Clock::time_point now)
{
    // Swept before the reference below is taken, as erasing could invalidate it.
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

void LogonThrottle::failed(const QString& account, const QString& address, Clock::time_point now)
{
    QMutexLocker lock(&m_mutex);
    count(m_accounts, account, now);
    count(m_addresses, address, now);
}

void LogonThrottle::succeeded(const QString& account)
{
    QMutexLocker lock(&m_mutex);
    m_accounts.remove(account);
}

void LogonThrottle::endTurn(const QString& account)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_checking.find(account);
    // Accounts with no check left are dropped, so the table holds only those being checked.
    if (it != m_checking.end() && --*it <= 0)
        m_checking.erase(it);
}

}  // namespace orv::mw
