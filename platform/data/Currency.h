#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace orv::data {

/// Exact fixed-point amount: an integer scaled by 10^4 (the wire's "currency").
/// Every sum, split and comparison of money, areas, quantities and rates goes through it,
/// never through double. A stored value lies within the 64-bit range of ten-thousandths
/// (what the database's columns and the backup files hold); a sum may go beyond it, up to
/// 128 bits, so that the totals of a whole installation stay exact.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;
    using Wide = __int128;

    constexpr Currency() = default;
    /// From whole units (e.g. dong).
    static constexpr Currency fromUnits(std::int64_t units) { return fromWideScaled(Wide(units) * Scale); }
    /// From the raw scaled value (units * 10^4).
    static constexpr Currency fromScaled(std::int64_t scaled) { return fromWideScaled(scaled); }
    static constexpr Currency fromWideScaled(Wide scaled)
    {
        Currency c;
        c.m_high = std::int64_t(scaled >> 64);
        c.m_low = std::uint64_t(scaled);
        return c;
    }
    /// Rounded half away from zero to 4 decimals.
    static Currency fromDouble(double value);
    /// Parses "-1234.5", "1234,5678" or a database numeric text; either '.' or ',' is the
    /// decimal mark when it is the only separator; more than 4 decimals are rounded.
    /// Returns nullopt for text that is not a number or does not fit 128 bits.
    static std::optional<Currency> parse(const QString& text);

    constexpr Wide wideScaled() const { return Wide(m_high) * (Wide(1) << 64) + Wide(m_low); }
    /// True when the scaled value fits 64 bits, as a stored value does.
    constexpr bool fitsScaled() const { return m_high == (std::int64_t(m_low) < 0 ? -1 : 0); }
    /// The scaled value as a stored value holds it; throws std::overflow_error for a sum
    /// beyond the 64-bit range.
    constexpr std::int64_t scaled() const
    {
        if (!fitsScaled())
            throw std::overflow_error("amount beyond the range of a stored value");
        return std::int64_t(m_low);
    }
    double toDouble() const { return double(wideScaled()) / Scale; }
    /// Plain text with '.' as decimal mark and no trailing zeros: "1234.5", "-3", "0".
    QString toString() const;
    /// Rounded half away from zero to `decimals` (0..4) places.
    Currency rounded(int decimals) const;

    constexpr bool isZero() const { return m_high == 0 && m_low == 0; }
    constexpr Currency operator-() const { return fromWideScaled(-wideScaled()); }
    constexpr Currency operator+(Currency o) const { return fromWideScaled(wideScaled() + o.wideScaled()); }
    constexpr Currency operator-(Currency o) const { return fromWideScaled(wideScaled() - o.wideScaled()); }
    constexpr Currency& operator+=(Currency o) { return *this = *this + o; }
    constexpr Currency& operator-=(Currency o) { return *this = *this - o; }
    constexpr Currency operator*(std::int64_t k) const { return fromWideScaled(wideScaled() * k); }
    /// Product rounded half away from zero to 4 decimals; throws std::overflow_error past 128 bits.
    Currency operator*(Currency o) const;
    /// Quotient rounded half away from zero to 4 decimals; division by zero throws.
    Currency operator/(Currency o) const;

    // The high half first: member order compares as the 128-bit value does.
    constexpr auto operator<=>(const Currency&) const = default;

private:
    // Two halves rather than one 128-bit member, so that a QVariant holds the value in place
    // (a 128-bit integer's alignment would put every cell on the heap).
    std::int64_t m_high = 0;
    std::uint64_t m_low = 0;
};

}  // namespace orv::data

Q_DECLARE_METATYPE(orv::data::Currency)
