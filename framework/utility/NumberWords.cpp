/*
 * Spells whole numbers and money amounts in Vietnamese. Both AmountToWords overloads first round
 * to a whole amount, then share wholeAmountToWords, which adds sign and ending. The digits go
 * through unsignedWords, which cuts the value into groups of three, and groupWords, which speaks
 * one group. Amounts from 10^12 up are split in two and read by two unsignedWords calls, the
 * second in continuation mode.
 */
#include "framework/utility/NumberWords.h"

#include "framework/utility/Zkutility.h"

#include <QStringList>

#include <cmath>

namespace {

const char* const kUnits[] = {"", "một", "hai", "ba", "bốn", "năm", "sáu", "bảy", "tám", "chín"};
const char* const kTeens[] = {"mười",     "mười một", "mười hai",  "mười ba",  "mười bốn",
                              "mười lăm", "mười sáu", "mười bảy", "mười tám", "mười chín"};
const char* const kTens[] = {"", "", "hai mươi", "ba mươi", "bốn mươi", "năm mươi",
                             "sáu mươi", "bảy mươi", "tám mươi", "chín mươi"};
// Group 4 and up only occur for whole numbers beyond the amounts' own split.
const char* const kScales[] = {"", "nghìn", "triệu", "tỷ", "nghìn tỷ", "triệu tỷ", "tỷ tỷ"};

constexpr std::uint64_t kTrillion = 1000000000000ull;  // 10^12
constexpr std::uint64_t kBillion = 1000000000ull;      // 10^9

QString u(const char* text) { return QString::fromUtf8(text); }

// Speaks one group of 1 to 999; unsignedWords skips zero groups before calling. With
// sayZeroHundreds, 5 becomes "không trăm linh năm", otherwise just "năm".
void groupWords(unsigned group, bool sayZeroHundreds, QStringList& out)
{
    const unsigned h = group / 100;
    const unsigned r = group % 100;
    bool hundredsSaid = false;
    if (h > 0) {
        out << u(kUnits[h]) << u("trăm");
        hundredsSaid = true;
    } else if (sayZeroHundreds) {
        out << u("không trăm");
        hundredsSaid = true;
    }
    if (r == 0)
        return;
    if (r < 10) {
        if (hundredsSaid)
            out << u("linh");
        out << u(kUnits[r]);
    } else if (r < 20) {
        out << u(kTeens[r - 10]);
    } else {
        out << u(kTens[r / 10]);
        const unsigned units = r % 10;
        // After a tens word from twenty up, 1 and 5 change form: 21 is "hai mươi mốt", 25 "hai
        // mươi lăm".
        if (units == 1)
            out << u("mốt");
        else if (units == 5)
            out << u("lăm");
        else if (units != 0)
            out << u(kUnits[units]);
    }
}

QString unsignedWords(std::uint64_t v, bool continuation)
{
    if (v == 0)
        return continuation ? QString() : u("không");
    // Seven groups of three digits hold the whole 64-bit range, which has at most 20 digits.
    unsigned groups[7] = {};
    int leading = 0;
    for (int g = 0; v != 0; ++g, v /= 1000) {
        groups[g] = unsigned(v % 1000);
        if (groups[g] != 0)
            leading = g;
    }
    QStringList words;
    for (int g = leading; g >= 0; --g) {
        if (groups[g] == 0)
            continue;
        // Groups below the leading one speak their hundreds even when zero: 1005 splits into 1 and
        // 5 and reads "một nghìn không trăm linh năm".
        groupWords(groups[g], g != leading || continuation, words);
        if (g > 0)
            words << u(kScales[g]);
    }
    return words.join(QLatin1Char(' '));
}

std::uint64_t magnitude(std::int64_t v)
{
    // Subtracting as unsigned gives the right magnitude even for the smallest int64, whose
    // negation would overflow.
    return v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
}

// Words and ending of a whole amount R (already rounded).
QString wholeAmountToWords(std::int64_t r)
{
    const std::uint64_t a = magnitude(r);
    QString words;
    if (a < kTrillion) {
        words = unsignedWords(a, false);
    } else {
        // Beyond the "tỷ" group the amount is read in two parts: the thousands of billions,
        // then the last twelve digits with every group's hundreds spoken.
        const std::uint64_t high = (a / kTrillion) * 1000;
        // For 1 234 000 000 000, high is 1000 ("một nghìn") and low is 234 billion, whose own
        // words bring the "tỷ". When low is under a billion it has no such group, so "tỷ" is added
        // between the parts.
        const std::uint64_t low = a % kTrillion;
        words = unsignedWords(high, false);
        if (low == 0)
            words += u(" tỷ");
        else
            words += (low >= kBillion ? u(" ") : u(" tỷ, ")) + unsignedWords(low, true);
    }
    if (r < 0)
        words = u("âm ") + words;
    const bool even = r / 1000 >= 1 && r % 1000 == 0;
    return CapitalizeFirst(words.trimmed() + (even ? u(" đồng chẵn./.") : u(" đồng./.")));
}

}  // namespace

QString NumberToWords(std::int64_t V, bool Continuation)
{
    if (V < 0)
        return u("âm ") + unsignedWords(magnitude(V), false);
    return unsignedWords(std::uint64_t(V), Continuation);
}

QString AmountToWords(double Amount)
{
    // Must precede the conversion: casting a NaN or a value outside the int64 range is undefined,
    // and 10^18 still fits.
    if (!std::isfinite(Amount) || std::fabs(Amount) > 1e18)
        return u("Số quá lớn");
    // The default rounding mode sends halves to the even neighbour.
    return wholeAmountToWords(std::int64_t(std::nearbyint(Amount)));
}

QString AmountToWords(orv::data::Currency Amount)
{
    const std::int64_t scaled = Amount.scaled();
    std::int64_t whole = scaled / orv::data::Currency::Scale;
    const std::int64_t rest = scaled % orv::data::Currency::Scale;
    // Doubling the remainder compares it with one half in integers, without floating-point error.
    // On an exact half only an odd whole part moves, away from zero: 2.5 stays 2, 3.5 becomes 4
    // and -3.5 becomes -4.
    const std::int64_t twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > orv::data::Currency::Scale || (twice == orv::data::Currency::Scale && whole % 2 != 0))
        whole += rest < 0 ? -1 : 1;
    return wholeAmountToWords(whole);
}
