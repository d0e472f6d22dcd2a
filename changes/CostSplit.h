#pragma once

#include "platform/data/Currency.h"

#include <QString>

#include <array>
#include <optional>

/// The split of a value change over the ten funding sources, and of its depreciable part:
/// the rules of the value voucher without its widgets. All sums are exact.
namespace CostSplit {

using orv::data::Currency;

/// The funding sources in the order the checks visit them.
enum Source { Ns, VienTro, Plp, Qpl, Qptsn, Bhxh, Bhyt, Nsdp, Sxkd, Khac, SourceCount };

/// The column suffix of a source ("_ns", "_vien_tro", ...).
QString suffix(Source s);

/// A total and its ten parts (cost `NGUYEN_GIA*` or depreciable `KH_NGUYEN_GIA*`).
struct Split {
    Currency total;
    std::array<Currency, SourceCount> part{};
    Currency sumOfParts() const;
};

/// A refused check: the message and the box it points at (`source` < 0: the total).
struct Refusal {
    QString message;
    int source = -1;
    /// The box is one of the depreciable amounts (the depreciation box opens).
    bool depreciable = false;
};

/// Leaving the total or a source: every part but the budget one is clamped to the total, and
/// the budget part takes the remainder (negative when the others exceed the total).
void splitCost(Split& cost);
/// Leaving the depreciable total or a depreciable source: refuses the first depreciable part
/// above its cost part; else clamps each part (but the other source's) to the depreciable
/// total and gives the other source the remainder.
std::optional<Refusal> splitDepreciable(const Split& cost, Split& dep);
/// The allocation rate `rate` (percent): the depreciable amounts from the cost. With `isNew`
/// every amount is recomputed, else only the empty ones.
void applyRate(const Split& cost, Split& dep, Currency rate, bool isNew);
/// How the value vouchers of the asset kinds differ in their save checks.
struct SaveRules {
    /// A total cost of 0 is refused with "Chưa vào nguyên giá" (other assets only).
    bool zeroTotalRefused = true;
    /// The refusal of parts that do not add up to the total (smaller or larger).
    QString partsMismatch = QStringLiteral("Tổng các nguyên giá chia ra khác nguyên giá");
};

/// The save checks of the amounts, in order; the depreciable ones only for a depreciated asset.
std::optional<Refusal> saveRefusal(const Split& cost, const Split& dep, bool depreciated, const SaveRules& rules = {});

}  // namespace CostSplit
