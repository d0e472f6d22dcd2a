#pragma once

#include "platform/data/Currency.h"

#include <QString>

#include <functional>

namespace orv::data { class Dataset; }

/// The price of a write-off or transfer line: the tool's average cost at its managing unit.
namespace AverageCost {

/// `tien` / `sl` to four decimals, an exact half to the even neighbour; 0 when `sl` is 0.
/// Throws std::overflow_error when the quotient leaves the currency range.
orv::data::Currency of(orv::data::Currency sl, orv::data::Currency tien);

/// RoundTo(sl x gia, 0): the amount in whole dong, half to even, on the exact product.
orv::data::Currency wholeAmount(orv::data::Currency sl, orv::data::Currency gia);
/// sl x gia kept to four decimals (half to even).
orv::data::Currency exactAmount(orv::data::Currency sl, orv::data::Currency gia);

}  // namespace AverageCost

/// The exit steps of a line priced at average cost (fields MA_PB, MA_CCDC, SL, GIA, TIEN of
/// the current line, which must be in edit). "New" is a line being inserted or appended and
/// not yet stored; "changed" compares a field with its value before the current edit. So a
/// typed price stands until the tool, the managing unit or the quantity of a new or changed
/// line fetches the cost again. Nothing compares the quantity with the stock.
class AverageCostPricing {
public:
    /// The average cost of (managing unit, tool) for the current unit.
    using Fetch = std::function<orv::data::Currency(const QString& maPb, const QString& maCcdc)>;
    explicit AverageCostPricing(Fetch fetch) : m_fetch(std::move(fetch)) {}

    /// Leaving the tool code (validated): with a managing unit typed, a new line or a changed
    /// tool fetches the price from the two boxes' texts.
    void toolLeft(orv::data::Dataset& lines, const QString& unitText, const QString& toolText) const;
    /// Leaving the managing unit (validated): with a tool typed, a new line or a changed unit
    /// fetches the price from the two boxes' texts.
    void unitLeft(orv::data::Dataset& lines, const QString& unitText, const QString& toolText) const;
    /// Leaving the quantity: a new line or a changed quantity fetches the price from the
    /// line's codes; a line being inserted or a changed quantity gets the amount in whole dong.
    void quantityLeft(orv::data::Dataset& lines) const;
    /// Leaving the price: a line being inserted or a changed quantity or price gets
    /// quantity x price to four decimals.
    void priceLeft(orv::data::Dataset& lines) const;

private:
    Fetch m_fetch;
};
