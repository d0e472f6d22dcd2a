/*
 * Carries a decimal as m_mantissa / 10^m_decimals through exact products, sums and shifts, then
 * rounds it into a Currency. The arithmetic never rounds; it throws when the decimals or the
 * 128-bit mantissa would run over. Only roundTo gives up digits, by way of divideHalfEven.
 */
#include "platform/data/ExactDecimal.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orv::data {

namespace {

using i128 = __int128;

// Has no overflow check of its own: the largest exponent asked for here is 27, from digit 9 with
// 18 decimals, and 10^27 fits in 128 bits.
i128 powerOfTen(int n)
{
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

i128 checkedMul(i128 a, i128 b)
{
    i128 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("ExactDecimal: value out of range");
    return r;
}

i128 checkedAdd(i128 a, i128 b)
{
    i128 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("ExactDecimal: value out of range");
    return r;
}

/// num / den rounded to the nearest integer, an exact half to the even one (den > 0).
i128 divideHalfEven(i128 num, i128 den)
{
    i128 q = num / den;
    i128 r = num % den;
    if (r == 0)
        return q;
    // C++ division cuts towards zero, so q can only move away from it: 25/10 stays 2, 35/10
    // becomes 4. The sign comes from num because q is 0 for -7/10, which must give -1.
    const i128 twice = (r < 0 ? -r : r) * 2;
    const int sign = num < 0 ? -1 : 1;
    if (twice > den || (twice == den && (q % 2 != 0)))
        q += sign;
    return q;
}

i128 magnitude(i128 v) { return v < 0 ? -v : v; }

}  // namespace

ExactDecimal ExactDecimal::operator*(const ExactDecimal& o) const
{
    const int decimals = m_decimals + o.m_decimals;
    if (decimals > MaxDecimals)
        throw std::overflow_error("ExactDecimal: too many decimals");
    return ExactDecimal(checkedMul(m_mantissa, o.m_mantissa), decimals);
}

ExactDecimal ExactDecimal::operator+(const ExactDecimal& o) const
{
    // Both mantissas are brought to the larger decimal count: 1.5 + 0.25 is 150 + 25 with two
    // decimals, 1.75.
    const int decimals = std::max(m_decimals, o.m_decimals);
    const i128 a = checkedMul(m_mantissa, powerOfTen(decimals - m_decimals));
    const i128 b = checkedMul(o.m_mantissa, powerOfTen(decimals - o.m_decimals));
    return ExactDecimal(checkedAdd(a, b), decimals);
}

ExactDecimal ExactDecimal::dividedByPowerOfTen(int n) const
{
    if (n < 0 || m_decimals + n > MaxDecimals)
        throw std::overflow_error("ExactDecimal: too many decimals");
    // Only the decimal count rises, so no digit is lost.
    return ExactDecimal(m_mantissa, m_decimals + n);
}

Currency ExactDecimal::roundTo(int digit) const
{
    if (digit < -4 || digit > 9)
        throw std::invalid_argument("ExactDecimal::roundTo: digit out of range");
    // The value scaled by 10^(-digit) is m_mantissa * 10^(-digit) / 10^m_decimals.
    const int shift = -digit - m_decimals;
    i128 resultScaled = 0;   // in Currency's 10^-4 units
    if (shift >= 0) {
        // No digit below the position: nothing to round.
        resultScaled = checkedMul(m_mantissa, powerOfTen(4 - m_decimals));
    } else if (magnitude(m_mantissa / powerOfTen(-shift)) >= (i128(1) << 52)) {
        // Too large to round at this position: the value stays, to Currency's precision.
        resultScaled = m_decimals > 4 ? divideHalfEven(m_mantissa, powerOfTen(m_decimals - 4))
                                      : checkedMul(m_mantissa, powerOfTen(4 - m_decimals));
    } else {
        // 1.25 at digit -1: 12500 / 1000 is 12.5, a half that goes to the even 12, and times 10^3
        // gives 12000, which is 1.2.
        resultScaled = checkedMul(divideHalfEven(m_mantissa, powerOfTen(-shift)), powerOfTen(4 + digit));
    }
    return Currency::fromWideScaled(resultScaled);
}

Currency RoundTo(Currency x, int digit) { return ExactDecimal::fromCurrency(x).roundTo(digit); }

}  // namespace orv::data
