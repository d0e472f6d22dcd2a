/*
 * Keeps a total and its ten parts in step by letting one source absorb the remainder: the budget
 * source for the cost, the other source for the depreciable amounts. splitCost and
 * splitDepreciable adjust the amounts after an edit, applyRate derives the depreciable side from a
 * percentage, and saveRefusal changes nothing and only judges the result. Parts that are too large
 * together are not caught while splitting; they leave a negative remainder, which saveRefusal
 * turns down.
 */
#include "changes/CostSplit.h"

namespace CostSplit {

namespace {

const Currency hundred = Currency::fromUnits(100);

/// The other sources' sum, leaving out `skip`.
Currency sumWithout(const Split& s, Source skip)
{
    Currency sum;
    for (int i = 0; i < SourceCount; ++i)
        if (i != skip)
            sum += s.part[std::size_t(i)];
    return sum;
}

Currency& at(Split& s, Source src) { return s.part[std::size_t(src)]; }
Currency at(const Split& s, Source src) { return s.part[std::size_t(src)]; }

/// The checks' order of the sources with a cost of their own (all but the other source).
constexpr Source checked[] = {Ns, VienTro, Plp, Qpl, Qptsn, Bhxh, Bhyt, Nsdp, Sxkd};

// Empty for the other source, which `checked` leaves out and exceedsAtSave words itself.
QString exceedsWhileSplitting(Source s)
{
    switch (s) {
    case Ns: return QStringLiteral("Nguyên giá ngân sách tính khấu hao lớn hơn nguyên giá ngân sách");
    case VienTro: return QStringLiteral("Nguyên giá viện trợ tính khấu hao lớn hơn nguyên giá viện trợ");
    case Plp: return QStringLiteral("Nguyên giá nguồn phí lệ phí tính khấu hao lớn hơn nguyên giá nguồn phí, lệ phí");
    case Qpl: return QStringLiteral("Nguyên giá nguồn quỹ phúc lợi tính khấu hao lớn hơn nguyên giá quỹ phúc lợi");
    case Qptsn: return QStringLiteral("Nguyên giá nguồn quỹ phát triển HĐSN tính khấu hao lớn hơn nguyên giá quỹ phát triển HĐSN");
    case Bhxh: return QStringLiteral("Nguyên giá nguồn bảo hiểm xã hội tính khấu hao lớn hơn nguyên giá nguồn bảo hiểm xã hội");
    case Bhyt: return QStringLiteral("Nguyên giá nguồn bảo hiểm y tế tính khấu hao lớn hơn nguyên giá nguồn bảo hiểm y tế");
    case Nsdp: return QStringLiteral("Nguyên giá nguồn NSĐP tính khấu hao lớn hơn nguyên giá nguồn NSĐP");
    case Sxkd: return QStringLiteral("Nguyên giá nguồn SXKD tính khấu hao lớn hơn nguyên giá nguồn SXKD");
    default: return {};
    }
}

// At save the two insurance sources share one message, and the other source, a mere remainder
// while splitting, gets its own.
QString exceedsAtSave(Source s)
{
    switch (s) {
    case Bhxh:
    case Bhyt: return QStringLiteral("Nguyên giá nguồn bảo hiểm tính khấu hao lớn hơn nguyên giá nguồn bảo hiểm");
    case Khac: return QStringLiteral("Nguyên giá nguồn khác tính khấu hao lớn hơn nguyên giá nguồn khác");
    default: return exceedsWhileSplitting(s);
    }
}

const QString mustBePositive = QStringLiteral("Nguyên giá phải >0");

}  // namespace

QString suffix(Source s)
{
    // Indexed by the enum value, so the names must keep the order of Source, and SourceCount is
    // not a valid argument.
    static const char* const names[] = {"_ns", "_vien_tro", "_plp", "_qpl", "_qptsn", "_bhxh", "_bhyt", "_nsdp", "_sxkd", "_khac"};
    return QString::fromLatin1(names[s]);
}

Currency Split::sumOfParts() const
{
    Currency sum;
    for (Currency c : part)
        sum += c;
    return sum;
}

void splitCost(Split& cost)
{
    for (Source s : {Khac, VienTro, Plp, Qpl, Qptsn, Bhxh, Bhyt, Nsdp, Sxkd})
        if (at(cost, s) > cost.total)
            at(cost, s) = cost.total;
    // With a total of 100, 30 and 20 elsewhere leave the budget 50. Each part is clamped alone, so
    // 80 and 50 both pass and leave it -30.
    at(cost, Ns) = cost.total - sumWithout(cost, Ns);
}

std::optional<Refusal> splitDepreciable(const Split& cost, Split& dep)
{
    // Both refusals come before the first assignment, so a refused split leaves `dep` as it was
    // entered.
    if (dep.total > cost.total)
        return Refusal{QStringLiteral("Nguyên giá tính khấu hao lớn hơn nguyên giá"), -1, true};
    for (Source s : checked)
        if (at(dep, s) > at(cost, s))
            return Refusal{exceedsWhileSplitting(s), s, true};
    // Clamping only lowers a part, so the limit checked above still holds. With a cost part of 60,
    // a depreciable part of 50 passes, then drops to 40 under a depreciable total of 40.
    for (Source s : checked)
        if (at(dep, s) > dep.total)
            at(dep, s) = dep.total;
    // This remainder is not compared with the other source's cost here; saveRefusal does that.
    at(dep, Khac) = dep.total - sumWithout(dep, Khac);
    return std::nullopt;
}

void applyRate(const Split& cost, Split& dep, Currency rate, bool isNew)
{
    // A source without cost has nothing to depreciate, so an amount left from an earlier split is
    // cleared before the parts are summed.
    for (int i = 0; i < SourceCount; ++i)
        if (cost.part[std::size_t(i)].isZero() && !dep.part[std::size_t(i)].isZero())
            dep.part[std::size_t(i)] = Currency();
    // The rate is a percentage: a cost of 1000 at 40 gives 1000 * 40 / 100 = 400. A total already
    // entered is kept unless `isNew`.
    if (dep.total.isZero() || isNew)
        dep.total = cost.total * rate / hundred;
    for (Source s : checked) {
        if (isNew || (at(dep, s).isZero() && !at(cost, s).isZero()))
            at(dep, s) = at(cost, s) * rate / hundred;
        // Applies to kept amounts too, which may exceed a newly computed total.
        if (at(dep, s) > dep.total)
            at(dep, s) = dep.total;
    }
    // An empty other source takes the remainder, not its own share by rate, so the parts meet the
    // total. Cost 700 budget and 300 other at 40 gives a total of 400, budget 280 and other 120.
    if (at(dep, Khac).isZero())
        at(dep, Khac) = dep.total - sumWithout(dep, Khac);
}

// The first failed check decides the message and the box, so the order of the checks matters to
// the user.
std::optional<Refusal> saveRefusal(const Split& cost, const Split& dep, bool depreciated, const SaveRules& rules)
{
    if (rules.zeroTotalRefused && cost.total.isZero())
        return Refusal{QStringLiteral("Chưa vào nguyên giá")};
    if (cost.total < Currency())
        return Refusal{QStringLiteral("Nguyên giá phải >=0")};
    for (int i = 0; i < SourceCount; ++i)
        if (cost.part[std::size_t(i)] < Currency())
            return Refusal{mustBePositive, i};
    // Compared exactly, without tolerance.
    if (cost.sumOfParts() != cost.total)
        return Refusal{rules.partsMismatch};
    // Depreciable amounts still held by an asset that is not depreciated are ignored.
    if (!depreciated)
        return std::nullopt;
    if (dep.total > cost.total)
        return Refusal{QStringLiteral("Nguyên giá tính khấu hao lớn hơn nguyên giá"), -1, true};
    // Covers all ten sources, the other one included, unlike the checks while splitting.
    for (int i = 0; i < SourceCount; ++i)
        if (dep.part[std::size_t(i)] > cost.part[std::size_t(i)])
            return Refusal{exceedsAtSave(Source(i)), i, true};
    // Reached when a negative part hides the excess: total 40, budget -10 and other 50 add up, and
    // are refused here before the negative part is.
    if (at(dep, Khac) > dep.total)
        return Refusal{QStringLiteral("Nguồn khác khấu hao lớn hơn nguyên giá"), Khac, true};
    if (dep.total < Currency())
        return Refusal{QStringLiteral("Nguyên giá phải >=0"), -1, true};
    for (int i = 0; i < SourceCount; ++i)
        if (dep.part[std::size_t(i)] < Currency())
            return Refusal{mustBePositive, i, true};
    if (dep.sumOfParts() != dep.total)
        return Refusal{QStringLiteral("Tổng các nguyên giá khấu hao chia ra khác nguyên giá khấu hao"), -1, true};
    return std::nullopt;
}

}  // namespace CostSplit
