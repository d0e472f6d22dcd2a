#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace orv::data {

/// Exact fixed-point amount: a 64-bit integer scaled by 10^4 (the wire's "currency").
/// Every sum, split and comparison of money, areas, quantities and rates goes through it,
/// never through double.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    /// From whole units (e.g. dong).
    static constexpr Currency fromUnits(std::int64_t units) { return fromScaled(units * Scale); }
    /// From the raw scaled value (units * 10^4).
    static constexpr Currency fromScaled(std::int64_t scaled) { Currency c; c.m_scaled = scaled; return c; }
    /// Rounded half away from zero to 4 decimals.
    static Currency fromDouble(double value);
    /// Parses "-1234.5", "1234,5678" or a database numeric text; either '.' or ',' is the
    /// decimal mark when it is the only separator; more than 4 decimals are rounded.
    /// Returns nullopt for text that is not a number or does not fit.
    static std::optional<Currency> parse(const QString& text);

    constexpr std::int64_t scaled() const { return m_scaled; }
    double toDouble() const { return double(m_scaled) / Scale; }
    /// Plain text with '.' as decimal mark and no trailing zeros: "1234.5", "-3", "0".
    QString toString() const;
    /// Rounded half away from zero to `decimals` (0..4) places.
    Currency rounded(int decimals) const;

    constexpr bool isZero() const { return m_scaled == 0; }
    constexpr Currency operator-() const { return fromScaled(-m_scaled); }
    constexpr Currency operator+(Currency o) const { return fromScaled(m_scaled + o.m_scaled); }
    constexpr Currency operator-(Currency o) const { return fromScaled(m_scaled - o.m_scaled); }
    constexpr Currency& operator+=(Currency o) { m_scaled += o.m_scaled; return *this; }
    constexpr Currency& operator-=(Currency o) { m_scaled -= o.m_scaled; return *this; }
    constexpr Currency operator*(std::int64_t k) const { return fromScaled(m_scaled * k); }
    /// Product rounded half away from zero to 4 decimals.
    Currency operator*(Currency o) const;
    /// Quotient rounded half away from zero to 4 decimals; division by zero throws.
    Currency operator/(Currency o) const;

    constexpr auto operator<=>(const Currency&) const = default;

private:
    std::int64_t m_scaled = 0;
};

}  // namespace orv::data

Q_DECLARE_METATYPE(orv::data::Currency)
