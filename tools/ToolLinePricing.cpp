/*
 * Prices a receipt line in two steps. compute derives the four amounts from quantity, price and
 * rate on exact decimals; recalc feeds it the current line and writes back the amounts whose
 * inputs changed. The caller puts the line in edit first.
 */
#include "tools/ToolLinePricing.h"

#include "platform/data/Dataset.h"
#include "platform/data/ExactDecimal.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValue.h"

using orv::data::Currency;
using orv::data::ExactDecimal;

namespace ReceiptPricing {

ReceiptLineAmounts compute(Currency sl, Currency gia0, Currency vat)
{
    const ExactDecimal price = ExactDecimal::fromCurrency(gia0);
    const ExactDecimal rate = ExactDecimal::fromCurrency(vat).dividedByPowerOfTen(2);
    ReceiptLineAmounts a;
    // tien0 is rounded first and the two totals build on it: 3 x 33.33 at 10 percent gives tien0
    // 99.99, gia 36.663 to 36.66, tien 109.989 to 110 and tienVat 9.999 to 10.
    a.tien0 = (ExactDecimal::fromCurrency(sl) * price).roundTo(-4);
    const ExactDecimal amount = ExactDecimal::fromCurrency(a.tien0);
    a.gia = (price + price * rate).roundTo(-2);
    a.tien = (amount + amount * rate).roundTo(0);
    a.tienVat = (amount * rate).roundTo(0);
    return a;
}

namespace {

bool changed(const orv::data::Field& f) { return !orv::data::value::equal(f.oldValue(), f.value()); }

}  // namespace

void recalc(orv::data::Dataset& lines)
{
    orv::data::Field& sl = lines.fieldByName(QStringLiteral("SL"));
    orv::data::Field& gia0 = lines.fieldByName(QStringLiteral("GIA0"));
    orv::data::Field& vat = lines.fieldByName(QStringLiteral("VAT"));
    // A line not yet stored counts every input as changed. Once posted it is no longer in Insert,
    // so the row status has to be asked as well.
    const bool fresh = lines.state() == orv::data::DatasetState::Insert
                       || lines.rowStatus() == orv::data::RowStatus::Inserted;
    const bool slChanged = fresh || changed(sl);
    const bool gia0Changed = fresh || changed(gia0);
    const bool vatChanged = fresh || changed(vat);
    const ReceiptLineAmounts a = compute(sl.asCurrency(), gia0.asCurrency(), vat.asCurrency());
    if (slChanged || gia0Changed)
        lines.fieldByName(QStringLiteral("TIEN0")).setAsCurrency(a.tien0);
    if (gia0Changed || vatChanged)
        lines.fieldByName(QStringLiteral("GIA")).setAsCurrency(a.gia);
    if (slChanged || gia0Changed || vatChanged) {
        lines.fieldByName(QStringLiteral("TIEN")).setAsCurrency(a.tien);
        lines.fieldByName(QStringLiteral("TIEN_VAT")).setAsCurrency(a.tienVat);
    }
}

}  // namespace ReceiptPricing
