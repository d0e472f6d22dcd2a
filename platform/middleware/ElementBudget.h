#pragma once

#include "platform/middleware/MwError.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

namespace orv::mw {

/// The values (list items, cells) that all requests of a server may hold decoded at once. A
/// value costs far more memory decoded than on the wire, so bounding each request alone
/// leaves the whole unbounded when several arrive together. Thread-safe.
class ElementBudget {
public:
    explicit ElementBudget(qint64 total = 0) : m_total(total), m_available(total) {}
    /// Sets a new total; only while nothing is taken.
    void reset(qint64 total)
    {
        m_total = total;
        m_available = total;
    }
    qint64 total() const { return m_total; }
    qint64 available() const { return m_available.load(); }
    /// Takes `n` values; false, taking nothing, when fewer are left.
    bool take(qint64 n)
    {
        qint64 left = m_available.load();
        while (left >= n)
            if (m_available.compare_exchange_weak(left, left - n))
                return true;
        return false;
    }
    void give(qint64 n) { m_available += n; }

private:
    qint64 m_total;
    std::atomic<qint64> m_available;
};

/// What one request takes from an ElementBudget while it is decoded and served, and from the
/// share of its sender (its account) when it has one; given back when the lease ends. One
/// thread at a time.
class ElementLease {
public:
    explicit ElementLease(ElementBudget* budget, std::shared_ptr<ElementBudget> share = nullptr)
        : m_budget(budget), m_share(std::move(share)) {}
    ~ElementLease() { release(); }
    ElementLease(const ElementLease&) = delete;
    ElementLease& operator=(const ElementLease&) = delete;

    /// Throws WireLimitError when the budget or the share cannot give `n` more; `byOthers()`
    /// then tells whether this request alone would have fitted in both.
    void take(qint64 n)
    {
        if (!m_budget)
            return;
        if (m_share && !m_share->take(n)) {
            refused(n);
            throw WireLimitError("more values than one sender may hold at once");
        }
        if (!m_budget->take(n)) {
            if (m_share)
                m_share->give(n);
            refused(n);
            throw WireLimitError("more values than the service may hold at once");
        }
        m_taken += n;
        m_most = std::max(m_most, m_taken);
    }
    /// The most values the request could hold with nothing else taken.
    qint64 room() const
    {
        if (!m_budget)
            return std::numeric_limits<qint64>::max();
        return m_share ? std::min(m_budget->total(), m_share->total()) : m_budget->total();
    }
    /// True after a refusal that values held by other requests caused.
    bool byOthers() const { return m_byOthers; }
    qint64 taken() const { return m_taken; }
    /// The most it held at once, released or not.
    qint64 most() const { return m_most; }
    void release()
    {
        if (m_budget && m_taken > 0) {
            m_budget->give(m_taken);
            if (m_share)
                m_share->give(m_taken);
        }
        m_taken = 0;
    }

private:
    void refused(qint64 n) { m_byOthers = m_taken + n <= room(); }
    ElementBudget* m_budget;
    std::shared_ptr<ElementBudget> m_share;
    qint64 m_taken = 0, m_most = 0;
    bool m_byOthers = false;
};

}  // namespace orv::mw
