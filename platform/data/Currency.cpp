#include "platform/data/Currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orv::data {
namespace {

// Rounds num/den half away from zero, in 128-bit to keep products exact.
std::int64_t roundedQuotient(__int128 num, __int128 den)
{
    if (den == 0)
        throw std::domain_error("division by zero");
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    if (2 * (r < 0 ? -r : r) >= den)
        q += (num < 0) ? -1 : 1;
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("currency overflow");
    return static_cast<std::int64_t>(q);
}

}  // namespace

Currency Currency::fromDouble(double value)
{
    return fromScaled(static_cast<std::int64_t>(std::llround(value * Scale)));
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
    __int128 whole = 0;
    __int128 frac = 0;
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
                if (whole > __int128(std::numeric_limits<std::int64_t>::max() / Scale) + 1)
                    return std::nullopt;
            } else if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (roundDigit < 0) {
                roundDigit = d;
            }
        } else if ((ch == '.' || ch == ',') && !seenMark) {
            seenMark = true;
        } else if (ch == 'e' || ch == 'E') {
            // Exponent form (a float column's text): go through double.
            bool ok = false;
            const double v = QString(text).replace(',', '.').toDouble(&ok);
            if (!ok || std::abs(v) > 9.2e14)
                return std::nullopt;
            return fromDouble(v);
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    while (fracDigits < 4) { frac *= 10; ++fracDigits; }
    __int128 scaled = whole * Scale + frac + (roundDigit >= 5 ? 1 : 0);
    if (negative) scaled = -scaled;
    if (scaled > std::numeric_limits<std::int64_t>::max() || scaled < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return fromScaled(static_cast<std::int64_t>(scaled));
}

QString Currency::toString() const
{
    const bool negative = m_scaled < 0;
    const unsigned long long abs = negative ? 0ULL - static_cast<unsigned long long>(m_scaled)
                                            : static_cast<unsigned long long>(m_scaled);
    QString s = QString::number(abs / Scale);
    unsigned long long frac = abs % Scale;
    if (frac) {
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
    for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i) step *= 10;
    return fromScaled(roundedQuotient(m_scaled, step) * step);
}

Currency Currency::operator*(Currency o) const
{
    return fromScaled(roundedQuotient(__int128(m_scaled) * o.m_scaled, Scale));
}

Currency Currency::operator/(Currency o) const
{
    return fromScaled(roundedQuotient(__int128(m_scaled) * Scale, o.m_scaled));
}

}  // namespace orv::data
