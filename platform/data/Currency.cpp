/*
 * Implements the conversions and the rounding arithmetic of the fixed-point amount. Work is done
 * on the 128-bit integer of ten-thousandths: text and doubles are brought to that scale, and
 * products and quotients are formed there and rounded once by roundedQuotient. Overflowing
 * products and division by zero throw, while parse reports unusable text through an empty
 * optional.
 */
#include "platform/data/Currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orv::data {
namespace {

using Wide = Currency::Wide;

// Rounds num/den half away from zero, in 128-bit to keep products exact.
Wide roundedQuotient(Wide num, Wide den)
{
    if (den == 0)
        throw std::domain_error("division by zero");
    // With the sign moved to the numerator, only num decides which way to round.
    if (den < 0) { num = -num; den = -den; }
    Wide q = num / den;
    Wide r = num % den;
    if (r < 0) r = -r;
    // Same test as 2 * r >= den without the doubling, which could overflow. For 7 / 2, q is 3 and
    // r is 1, so the result is 4; -7 / 2 gives -4.
    if (r >= den - r)
        q += (num < 0) ? -1 : 1;
    return q;
}

Wide checkedProduct(Wide a, Wide b)
{
    Wide p = 0;
    if (__builtin_mul_overflow(a, b, &p))
        throw std::overflow_error("currency overflow");
    return p;
}

// The largest magnitude of whole units whose scaled value fits 128 bits, with room for the
// four decimals.
constexpr Wide MaxWholeUnits = (~(Wide(1) << 127)) / Currency::Scale - 1;

// The decimal digits of a magnitude.
QString digitsOf(unsigned __int128 v)
{
    // A 128-bit magnitude has at most 39 digits. The do loop runs once even for zero, which gives
    // "0".
    char buf[48];
    int n = 0;
    do {
        buf[n++] = char('0' + int(v % 10));
        v /= 10;
    } while (v);
    QString s;
    s.reserve(n);
    while (n) s += QLatin1Char(buf[--n]);
    return s;
}

}  // namespace

Currency Currency::fromDouble(double value)
{
    const double scaled = value * Scale;
    // 9.2e18 lies just under 2^63, so a finite value below it fits the 64-bit result of llround.
    if (!std::isfinite(scaled) || std::abs(scaled) < 9.2e18)
        return fromScaled(static_cast<std::int64_t>(std::llround(scaled)));
    // 1.7e38 lies just under 2^127, the limit of the 128-bit cast below.
    if (std::abs(scaled) >= 1.7e38)
        throw std::overflow_error("currency overflow");
    return fromWideScaled(static_cast<Wide>(std::round(scaled)));
}

std::optional<Currency> Currency::parse(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        ++i;
    }
    Wide whole = 0;
    Wide frac = 0;
    int fracDigits = 0;
    int roundDigit = -1;
    bool seenMark = false, seenDigit = false;
    for (; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isDigit()) {
            seenDigit = true;
            const int d = ch.digitValue();
            if (!seenMark) {
                whole = whole * 10 + d;
                // Checked after each digit, so the next multiplication by ten cannot overflow.
                if (whole > MaxWholeUnits)
                    return std::nullopt;
            } else if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (roundDigit < 0) {
                // Only the fifth decimal decides the rounding; later digits are checked but have
                // no effect.
                roundDigit = d;
            }
        } else if ((ch == '.' || ch == ',') && !seenMark) {
            // A second mark falls through to the refusal, so "1,234.5" is not a number here.
            seenMark = true;
        } else if (ch == 'e' || ch == 'E') {
            // Exponent form (a float column's text): go through double.
            bool ok = false;
            const double v = QString(text).replace(',', '.').toDouble(&ok);
            // The 1e30 bound keeps the scaled value within what fromDouble accepts, so it does not
            // throw from here.
            if (!ok || !std::isfinite(v) || std::abs(v) > 1e30)
                return std::nullopt;
            return fromDouble(v);
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    while (fracDigits < 4) { frac *= 10; ++fracDigits; }
    // "1234,56785" gives whole 1234, frac 5678 and a round digit of 5, hence 12345679. A carry
    // works the same way: "0.99995" becomes 10000, which is 1.
    Wide scaled = whole * Scale + frac + (roundDigit >= 5 ? 1 : 0);
    if (negative) scaled = -scaled;
    return fromWideScaled(scaled);
}

QString Currency::toString() const
{
    const Wide v = wideScaled();
    const bool negative = v < 0;
    // Negating as unsigned also works for the lowest 128-bit value, which has no positive
    // counterpart.
    const unsigned __int128 abs = negative ? 0 - static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    QString s = digitsOf(abs / Scale);
    const int frac = int(abs % Scale);
    if (frac) {
        // Padding keeps the leading zeros: a fraction of 50 becomes "0050", then "005".
        QString f = QString::number(frac).rightJustified(4, '0');
        while (f.endsWith('0')) f.chop(1);
        s += '.' + f;
    }
    return negative ? '-' + s : s;
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    std::int64_t step = 1;
    // Two decimals give a step of 100, so 1.2350 (12350) rounds to 124 steps, which is 1.24.
    // Negative decimals count as 0.
    for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i) step *= 10;
    return fromWideScaled(roundedQuotient(wideScaled(), step) * step);
}

Currency Currency::operator*(Currency o) const
{
    // The raw product carries the scale twice, so one is divided out: 1.5 * 2.25 is 15000 * 22500
    // / 10000 = 33750, or 3.375.
    return fromWideScaled(roundedQuotient(checkedProduct(wideScaled(), o.wideScaled()), Scale));
}

Currency Currency::operator/(Currency o) const
{
    // Scaling the dividend first keeps four decimals in the quotient: 1 / 3 is 100000000 / 30000,
    // rounded to 3333.
    return fromWideScaled(roundedQuotient(checkedProduct(wideScaled(), Scale), o.wideScaled()));
}

}  // namespace orv::data
