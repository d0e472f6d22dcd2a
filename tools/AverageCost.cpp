/*
 * Turns a quantity and a stock value into an average cost, and a quantity and a price into an
 * amount, then applies both to the current line as the user leaves its boxes. The arithmetic
 * functions keep no state and round once, at the end. Each exit step tests whether the line is new
 * or the field differs from its old value before it writes, and sets GIA before TIEN, since the
 * amount is computed from the price in the field.
 */
#include "tools/AverageCost.h"

#include "platform/data/Dataset.h"
#include "platform/data/ExactDecimal.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValue.h"

#include <limits>
#include <stdexcept>

using orv::data::Currency;
using orv::data::ExactDecimal;

namespace AverageCost {

Currency of(Currency sl, Currency tien)
{
    if (sl.isZero())
        return Currency();
    // Both are scaled by 10^4: tien/sl scaled by 10^4 is tien_s * 10^4 / sl_s.
    const __int128 num = __int128(tien.scaled()) * Currency::Scale;
    // The 128-bit type is needed because the scaled value times 10^4 can pass 64 bits. For 10 / 3,
    // num is 1,000,000,000 and den 30,000, so q is 33,333, or 3.3333.
    const __int128 den = sl.scaled();
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 twiceR = (r < 0 ? -r : r) * 2;
    const __int128 absDen = den < 0 ? -den : den;
    // The sign comes from the operands because q may have been cut to 0: -0.0002 / 3 gives q 0 and
    // r -20,000, and must step to -1, or -0.0001.
    const bool negative = (num < 0) != (den < 0);
    // On a tie only an odd q moves: 0.0001 / 2 stays 0, while 0.0003 / 2 goes from 1 to 2, or
    // 0.0002.
    if (twiceR > absDen || (twiceR == absDen && (q % 2 != 0)))
        q += negative ? -1 : 1;
    // Tested after rounding, as the last step can itself cross the limit, and before the cast
    // narrows q.
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("average cost out of range");
    return Currency::fromScaled(std::int64_t(q));
}

Currency wholeAmount(Currency sl, Currency gia)
{
    return (ExactDecimal::fromCurrency(sl) * ExactDecimal::fromCurrency(gia)).roundTo(0);
}

Currency exactAmount(Currency sl, Currency gia)
{
    return (ExactDecimal::fromCurrency(sl) * ExactDecimal::fromCurrency(gia)).roundTo(-4);
}

}  // namespace AverageCost

namespace {

bool changed(const orv::data::Field& f) { return !orv::data::value::equal(f.oldValue(), f.value()); }
bool beingInserted(const orv::data::Dataset& d) { return d.state() == orv::data::DatasetState::Insert; }
bool isNew(const orv::data::Dataset& d) { return beingInserted(d) || d.rowStatus() == orv::data::RowStatus::Inserted; }
orv::data::Field& field(orv::data::Dataset& d, const char* name) { return d.fieldByName(QString::fromLatin1(name)); }

}  // namespace

void AverageCostPricing::toolLeft(orv::data::Dataset& lines, const QString& unitText, const QString& toolText) const
{
    if (unitText.trimmed().isEmpty())
        return;
    if (isNew(lines) || changed(field(lines, "MA_CCDC")))
        field(lines, "GIA").setAsCurrency(m_fetch(unitText.trimmed(), toolText.trimmed()));
}

void AverageCostPricing::unitLeft(orv::data::Dataset& lines, const QString& unitText, const QString& toolText) const
{
    if (toolText.trimmed().isEmpty())
        return;
    if (isNew(lines) || changed(field(lines, "MA_PB")))
        field(lines, "GIA").setAsCurrency(m_fetch(unitText.trimmed(), toolText.trimmed()));
}

void AverageCostPricing::quantityLeft(orv::data::Dataset& lines) const
{
    const bool quantityChanged = changed(field(lines, "SL"));
    if (isNew(lines) || quantityChanged)
        field(lines, "GIA").setAsCurrency(m_fetch(field(lines, "MA_PB").asString(), field(lines, "MA_CCDC").asString()));
    // Narrower than the price test: an Inserted row reopened with the same quantity gets a new
    // price but keeps its amount.
    if (beingInserted(lines) || quantityChanged)
        field(lines, "TIEN").setAsCurrency(
            AverageCost::wholeAmount(field(lines, "SL").asCurrency(), field(lines, "GIA").asCurrency()));
}

void AverageCostPricing::priceLeft(orv::data::Dataset& lines) const
{
    // Replaces a whole amount with the finer one: 3 x 3.3333 gives 9.9999 here and 10 in
    // quantityLeft.
    if (beingInserted(lines) || changed(field(lines, "SL")) || changed(field(lines, "GIA")))
        field(lines, "TIEN").setAsCurrency(
            AverageCost::exactAmount(field(lines, "SL").asCurrency(), field(lines, "GIA").asCurrency()));
}
