#pragma once

#include "platform/data/Currency.h"

#include <cstdint>

namespace orv::data {

/// An exact decimal wider than Currency: a 128-bit mantissa with up to 18 decimals, for a
/// product or sum of Currency values that must be rounded once, at the end, on its exact
/// value (a price times a rate has eight decimals, Currency keeps four). Use Currency for
/// everything that is stored or summed; use this only between the inputs and one rounding.
class ExactDecimal {
public:
    static constexpr int MaxDecimals = 18;

    constexpr ExactDecimal() = default;
    static ExactDecimal fromCurrency(Currency c) { return ExactDecimal(c.wideScaled(), 4); }
    static ExactDecimal fromInteger(std::int64_t v) { return ExactDecimal(v, 0); }

    /// Exact product; throws std::overflow_error past 18 decimals or 128 bits.
    ExactDecimal operator*(const ExactDecimal& o) const;
    /// Exact sum; throws std::overflow_error past 128 bits.
    ExactDecimal operator+(const ExactDecimal& o) const;
    /// Exact division by 10^n (n >= 0); throws std::overflow_error past 18 decimals.
    ExactDecimal dividedByPowerOfTen(int n) const;

    /// Rounds to the digit position `digit` (-2: two decimals, 0: whole units, 2: hundreds)
    /// to the nearest value, an exact half going to the even neighbour. A value whose
    /// magnitude scaled by 10^(-digit) is 2^52 or more is left as it is (kept to Currency's
    /// four decimals, half to even). `digit` must lie in -4..9.
    Currency roundTo(int digit) const;

private:
    ExactDecimal(__int128 mantissa, int decimals) : m_mantissa(mantissa), m_decimals(decimals) {}
    __int128 m_mantissa = 0;
    int m_decimals = 0;
};

/// RoundTo(x, digit) of a Currency value: see ExactDecimal::roundTo.
Currency RoundTo(Currency x, int digit);

}  // namespace orv::data
