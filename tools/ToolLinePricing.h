#pragma once

#include "platform/data/Currency.h"

namespace orv::data { class Dataset; }

/// The amounts of a receipt line priced with VAT, from its quantity, its unit price before
/// VAT and its VAT rate in percent.
struct ReceiptLineAmounts {
    orv::data::Currency tien0;    ///< quantity x price, to four decimals
    orv::data::Currency gia;      ///< price with VAT, to two decimals
    orv::data::Currency tien;     ///< amount with VAT, whole dong
    orv::data::Currency tienVat;  ///< VAT amount, whole dong
};

/// The receipt's price rule. Every product is taken on its exact value and rounded once,
/// an exact half to the even neighbour, so TIEN is not always TIEN0 + TIEN_VAT.
namespace ReceiptPricing {

ReceiptLineAmounts compute(orv::data::Currency sl, orv::data::Currency gia0, orv::data::Currency vat);

/// Recomputes the current line of `lines` (fields SL, GIA0, VAT, TIEN0, GIA, TIEN, TIEN_VAT),
/// which must be in edit. A line not yet stored gets every amount; a stored line only those
/// whose inputs differ from their values before this edit: TIEN0 on SL or GIA0, GIA on GIA0
/// or VAT, TIEN and TIEN_VAT on any of the three. So an amount typed by hand survives as long
/// as its inputs stay.
void recalc(orv::data::Dataset& lines);

}  // namespace ReceiptPricing
