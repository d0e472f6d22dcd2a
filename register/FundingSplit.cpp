/*
 * Divides four amounts of an asset (cost, residual value and the depreciable part of each) among
 * ten funding sources and checks the result. A column is named by an amount followed by a source
 * suffix, and the bare amount name holds the total. The balancing methods run while the user types
 * and make one source the remainder; the estimating methods fill in amounts from rates. Before a
 * save, check tests everything without changing it and returns the first refusal. Balancing can
 * leave a negative remainder, so a balanced split still has to pass check.
 */
#include "register/FundingSplit.h"

using orv::data::Currency;

namespace {

using Amounts = FundingSplit::Amounts;

// These two sources take the remainder: the first for cost and residual value, the second for the
// depreciable amounts.
const QString NS = QStringLiteral("_ns");
const QString KHAC = QStringLiteral("_khac");

QStringList suffixes(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out.append(QString::fromLatin1(n));
    return out;
}

/// The nine parts a user types on the cost and the residual value (all but `_ns`).
const QStringList& typedOfCost()
{
    // This list and the remainder source together must cover all ten sources. A source missing
    // here would be left out of the sum, and the parts would no longer add up to the total.
    static const QStringList s = suffixes({"_khac", "_vien_tro", "_plp", "_qpl", "_qptsn", "_bhxh", "_bhyt", "_nsdp",
                                           "_sxkd"});
    return s;
}
/// The nine parts a user types on the depreciable amounts (all but `_khac`).
const QStringList& typedOfDepreciable()
{
    static const QStringList s = suffixes({"_ns", "_vien_tro", "_plp", "_qpl", "_qptsn", "_bhxh", "_bhyt", "_nsdp",
                                           "_sxkd"});
    return s;
}
/// The order in which the checks walk "each part".
const QStringList& checkOrder()
{
    // The order decides which column is reported when several parts are negative.
    static const QStringList s = suffixes({"_ns", "_vien_tro", "_plp", "_qpl", "_qptsn", "_bhxh", "_bhyt", "_nsdp",
                                           "_sxkd", "_khac"});
    return s;
}

/// Clamps the typed parts of `amount` to its total and makes `remainder` the rest.
void balance(Amounts& a, const QString& amount, const QStringList& typed, const QString& remainder)
{
    const Currency total = a.get(amount);
    Currency sum;
    // Each part is limited to the total on its own, not the sum of the parts. With a total of 100,
    // typed parts of 150 and 30 become 100 and 30, and the remainder is -30, which check later
    // refuses.
    for (const QString& s : typed) {
        const QString col = amount + s;
        if (a.get(col) > total)
            a.set(col, total);
        sum += a.get(col);
    }
    // Whatever the remainder column held is overwritten, so a value typed there does not survive.
    a.set(amount + remainder, total - sum);
}

Currency sumOfParts(const Amounts& a, const QString& amount)
{
    // The total column is not part of the sum, as sources holds no empty suffix.
    Currency sum;
    for (const QString& s : FundingSplit::sources())
        sum += a.get(amount + s);
    return sum;
}

// Pairs a source suffix with its refusal text. The order of the rows in a table is the order in
// which the sources are tested.
struct SourceText {
    const char* suffix;
    const char* text;
};

// The depreciable cost above its source's cost, as leaving a depreciable editor says it.
const SourceText depreciableAboveCostOnLeaving[] = {
    {"_ns", "Nguyên giá ngân sách tính khấu hao lớn hơn nguyên giá ngân sách"},
    {"_vien_tro", "Nguyên giá viện trợ tính khấu hao lớn hơn nguyên giá viện trợ"},
    {"_plp", "Nguyên giá nguồn phí lệ phí tính khấu hao lớn hơn nguyên giá nguồn phí, lệ phí"},
    {"_qpl", "Nguyên giá nguồn quỹ phúc lợi tính khấu hao lớn hơn nguyên giá quỹ phúc lợi"},
    {"_qptsn", "Nguyên giá nguồn quỹ phát triển HĐSN tính khấu hao lớn hơn nguyên giá quỹ phát triển HĐSN"},
    {"_bhxh", "Nguyên giá nguồn bảo hiểm xã hội tính khấu hao lớn hơn nguyên giá nguồn bảo hiểm xã hội"},
    {"_bhyt", "Nguyên giá nguồn bảo hiểm y tế tính khấu hao lớn hơn nguyên giá nguồn bảo hiểm y tế"},
    {"_nsdp", "Nguyên giá nguồn NSĐP tính khấu hao lớn hơn nguyên giá nguồn NSĐP"},
    {"_sxkd", "Nguyên giá nguồn SXKD tính khấu hao lớn hơn nguyên giá nguồn SXKD"},
};

// The same, as saving says it.
const SourceText depreciableAboveCostOnSaving[] = {
    {"_ns", "Nguyên giá ngân sách tính khấu hao lớn hơn nguyên giá ngân sách"},
    {"_vien_tro", "Nguyên giá viện trợ tính khấu hao lớn hơn nguyên giá viện trợ"},
    {"_plp", "Nguyên giá nguồn phí lệ phí tính khấu hao lớn hơn nguyên giá nguồn phí, lệ phí"},
    {"_qpl", "Nguyên giá nguồn quỹ phúc lợi tính khấu hao lớn hơn nguyên giá quỹ phúc lợi"},
    {"_qptsn", "Nguyên giá nguồn quỹ phát triển HĐSN tính khấu hao lớn hơn nguyên giá quỹ phát triển HĐSN"},
    {"_bhxh", "Nguyên giá nguồn bảo hiểm tính khấu hao lớn hơn nguyên giá nguồn bảo hiểm"},
    {"_bhyt", "Nguyên giá nguồn bảo hiểm tính khấu hao lớn hơn nguyên giá nguồn bảo hiểm"},
    {"_nsdp", "Nguyên giá nguồn NSĐP tính khấu hao lớn hơn nguyên giá nguồn NSĐP"},
    {"_sxkd", "Nguyên giá nguồn SXKD tính khấu hao lớn hơn nguyên giá nguồn SXKD"},
    {"_khac", "Nguyên giá nguồn khác tính khấu hao lớn hơn nguyên giá nguồn khác"},
};

// The rows follow the order of sources, which differs from the order used for negative parts.
const SourceText residualAboveCost[] = {
    {"_ns", "Giá trị còn lại nguồn ngân sách TW lớn hơn nguyên giá"},
    {"_nsdp", "Giá trị còn lại nguồn ngân sách địa phương lớn hơn nguyên giá"},
    {"_plp", "Giá trị còn lại nguồn phí, lệ phí lớn hơn nguyên giá"},
    {"_bhxh", "Giá trị còn lại nguồn BHXH lớn hơn nguyên giá"},
    {"_bhyt", "Giá trị còn lại nguồn BHYT lớn hơn nguyên giá"},
    {"_qpl", "Giá trị còn lại nguồn quỹ phúc lợi lớn hơn nguyên giá"},
    {"_qptsn", "Giá trị còn lại nguồn quỹ phát triển HĐSN lớn hơn nguyên giá"},
    {"_sxkd", "Giá trị còn lại nguồn SXKD lớn hơn nguyên giá"},
    {"_vien_tro", "Giá trị còn lại nguồn viện trợ lớn hơn nguyên giá"},
    {"_khac", "Giá trị còn lại nguồn khác lớn hơn nguyên giá"},
};

// This table sets the depreciable residual value against the depreciable cost, not against the
// full cost.
const SourceText depreciableResidualAboveDepreciableCost[] = {
    {"_ns", "Giá trị còn lại nguồn ngân sách TW khấu hao lớn hơn nguyên giá khấu hao"},
    {"_nsdp", "Giá trị còn lại nguồn ngân sách địa phương khấu hao lớn hơn nguyên giá khấu hao"},
    {"_plp", "Giá trị còn lại nguồn phí, lệ phí khấu hao lớn hơn nguyên giá tính khấu hao"},
    {"_bhxh", "Giá trị còn lại nguồn BHXH lớn hơn nguyên giá tính khấu hao"},
    {"_bhyt", "Giá trị còn lại nguồn BHYT lớn hơn nguyên giá tính khấu hao"},
    {"_qpl", "Giá trị còn lại nguồn quỹ phúc lợi lớn hơn nguyên giá tính khấu hao"},
    {"_qptsn", "Giá trị còn lại nguồn quỹ phát triển HĐSN lớn hơn nguyên giá tính khấu hao"},
    {"_sxkd", "Giá trị còn lại nguồn SXKD lớn hơn nguyên giá tính khấu hao"},
    {"_vien_tro", "Giá trị còn lại nguồn viện trợ lớn hơn nguyên giá tính khấu hao"},
    {"_khac", "Giá trị còn lại nguồn khác lớn hơn nguyên giá tính khấu hao"},
};

/// The first source whose `upper` part exceeds its `lower` part, in the table's order.
template <std::size_t N>
std::optional<FundingSplit::Refusal> firstAbove(const Amounts& a, const QString& upper, const QString& lower,
                                                const SourceText (&table)[N], bool inPanel)
{
    // Equal amounts pass. The refusal names the column of the upper amount, so it points at the
    // value that is too large.
    for (const SourceText& row : table) {
        const QString s = QString::fromLatin1(row.suffix);
        if (a.get(upper + s) > a.get(lower + s))
            return FundingSplit::Refusal{QString::fromUtf8(row.text), upper + s, inPanel};
    }
    return std::nullopt;
}

/// The first part of `amount` below 0, in the checks' order.
std::optional<FundingSplit::Refusal> firstNegativePart(const Amounts& a, const QString& amount, const QString& text,
                                                       bool inPanel)
{
    for (const QString& s : checkOrder())
        if (a.get(amount + s) < Currency())
            return FundingSplit::Refusal{text, amount + s, inPanel};
    return std::nullopt;
}

// Percentages are divided by this value in the same fixed-point type, which keeps floating point
// out of the amounts.
const Currency Hundred = Currency::fromUnits(100);

}  // namespace

const QStringList& FundingSplit::sources()
{
    // The list is built on first use, which avoids depending on the initialisation order of
    // globals.
    static const QStringList s = suffixes({"_ns", "_nsdp", "_plp", "_bhxh", "_bhyt", "_qpl", "_qptsn", "_sxkd",
                                           "_vien_tro", "_khac"});
    return s;
}

QStringList FundingSplit::columns()
{
    QStringList out;
    // Each amount gives its total followed by its ten parts, so the result has 44 names.
    for (const QString& amount : {Cost, Residual, DepreciableCost, DepreciableResidual}) {
        out.append(amount);
        for (const QString& s : sources())
            out.append(amount + s);
    }
    return out;
}

void FundingSplit::balanceCost(Amounts& a)
{
    balance(a, Cost, typedOfCost(), NS);
}

void FundingSplit::balanceResidual(Amounts& a)
{
    balance(a, Residual, typedOfCost(), NS);
}

std::optional<FundingSplit::Refusal> FundingSplit::balanceDepreciableCost(Amounts& a)
{
    // The refusals come before any change, so a refused edit leaves the amounts as typed. A cost
    // of 1000 with a depreciable cost of 1200 stops here.
    if (a.get(DepreciableCost) > a.get(Cost))
        return Refusal{QStringLiteral("Nguyên giá tính khấu hao lớn hơn nguyên giá"), DepreciableCost, true};
    // The table used here has no row for the other-sources part, because that part is about to be
    // recalculated. The table used on saving does have one.
    if (auto r = firstAbove(a, DepreciableCost, Cost, depreciableAboveCostOnLeaving, true))
        return r;
    balance(a, DepreciableCost, typedOfDepreciable(), KHAC);
    return std::nullopt;
}

void FundingSplit::balanceDepreciableResidual(Amounts& a)
{
    // Unlike the depreciable cost, this amount is limited to its own total alone; the comparison
    // with the depreciable cost is left to check.
    balance(a, DepreciableResidual, typedOfDepreciable(), KHAC);
}

void FundingSplit::estimateResidual(Amounts& a, std::optional<Currency> ratePercent, int yearsInUse)
{
    // Without a rate, or with a rate of zero, nothing is estimated and only the remainder is
    // brought up to date.
    if (ratePercent && !ratePercent->isZero()) {
        // cost × (100 − rate × years) / 100: exact to the type's four decimals.
        const Currency keep = Hundred - *ratePercent * std::int64_t(yearsInUse);
        // The empty suffix stands for the total, which is therefore estimated in the same way as
        // the parts.
        QStringList rows{QString()};
        rows += sources();
        for (const QString& s : rows) {
            // A value that is already there counts as entered and is kept. Zero counts as not
            // entered and is replaced.
            if (!a.get(Residual + s).isZero())
                continue;
            // A cost of 200 at 10 percent after 3 years keeps 70 percent, which is 140.
            // Multiplying before dividing avoids rounding the percentage first.
            const Currency estimate = a.get(Cost + s) * keep / Hundred;
            // At 25 percent after 5 years the kept share is -25, so a positive cost gives a
            // negative estimate and the residual value stays zero.
            if (estimate >= Currency())
                a.set(Residual + s, estimate);
        }
    }
    // This runs last because it limits the parts to the total and replaces the estimate of the
    // `_ns` part with the exact remainder, which also absorbs rounding differences.
    balanceResidual(a);
}

const QStringList& FundingSplit::allocationSourcesOfHouses()
{
    // All ten sources are listed, so a house loses the depreciable part of any source that has no
    // cost.
    static const QStringList s = suffixes({"_ns", "_khac", "_vien_tro", "_plp", "_qpl", "_qptsn", "_bhxh", "_bhyt",
                                           "_nsdp", "_sxkd"});
    return s;
}

const QStringList& FundingSplit::allocationSourcesOfOtherCards()
{
    // Seven sources are listed. For `_bhyt`, `_nsdp` and `_khac` a depreciable part without a cost
    // is not cleared by the first step of applyAllocationRate.
    static const QStringList s = suffixes({"_ns", "_vien_tro", "_plp", "_qpl", "_qptsn", "_bhxh", "_sxkd"});
    return s;
}

void FundingSplit::applyAllocationRate(Amounts& a, Currency rate, bool isNew, const QStringList& zeroedSources)
{
    // Stale parts are cleared first, since the steps below would otherwise keep them as entered
    // values and count them in the sum.
    for (const QString& s : zeroedSources)
        if (a.get(Cost + s).isZero() && !a.get(DepreciableCost + s).isZero())
            a.set(DepreciableCost + s, Currency());
    // For a new asset the rate replaces what is there; otherwise it fills in only a missing total.
    // A cost of 1000 at 40 percent gives 400.
    if (a.get(DepreciableCost).isZero() || isNew)
        a.set(DepreciableCost, a.get(Cost) * rate / Hundred);
    // The total is read after it may have been recalculated, as the limit and the remainder below
    // depend on it.
    const Currency total = a.get(DepreciableCost);
    Currency sum;
    for (const QString& s : typedOfDepreciable()) {
        const QString col = DepreciableCost + s;
        // With 600 of the cost from `_ns` at 40 percent this part becomes 240. If the total is 400
        // and no other typed part is set, 160 is left for `_khac`. A part that is not zero is kept
        // unless the asset is new.
        if ((a.get(col).isZero() && !a.get(Cost + s).isZero()) || isNew)
            a.set(col, a.get(Cost + s) * rate / Hundred);
        if (a.get(col) > total)
            a.set(col, total);
        sum += a.get(col);
    }
    // A non-zero other-sources part (in whole đồng) is the user's and stays.
    if (a.get(DepreciableCost + KHAC).rounded(0).isZero())
        a.set(DepreciableCost + KHAC, total - sum);
}

QStringList FundingSplit::lockZeroCostSources(Amounts& a)
{
    QStringList locked;
    for (const QString& s : checkOrder()) {
        // A source without cost cannot carry a depreciable amount, so both of its parts become
        // zero and its suffix is returned.
        if (!a.get(Cost + s).isZero())
            continue;
        // The two totals are not adjusted here. Clearing a part that was not zero therefore
        // changes the sum that check compares with its total.
        a.set(DepreciableCost + s, Currency());
        a.set(DepreciableResidual + s, Currency());
        locked.append(s);
    }
    return locked;
}

std::optional<FundingSplit::Refusal> FundingSplit::check(const Amounts& a, bool depreciated)
{
    const Currency zero;
    // The column tells the caller which value to point at. The last flag is true for refusals
    // about the depreciable amounts and false for those about cost and residual value.
    const auto refusal = [](const char* text, const QString& column, bool inPanel = false) {
        return std::optional<Refusal>(Refusal{QString::fromUtf8(text), column, inPanel});
    };
    // A zero cost is accepted. Total, parts and sum are tested in that order, so a wrong sign is
    // reported before a wrong sum.
    if (a.get(Cost) < zero)
        return refusal("Nguyên giá phải >=0", Cost);
    if (auto r = firstNegativePart(a, Cost, QStringLiteral("Nguyên giá phải >0"), false))
        return r;
    // The comparison is exact, with no tolerance, which works because the amounts are fixed-point
    // numbers and the remainder is found by subtraction.
    if (sumOfParts(a, Cost) != a.get(Cost))
        return refusal("Tổng các nguyên giá chia ra khác nguyên giá", Cost);
    if (a.get(Residual) > a.get(Cost))
        return refusal("Giá trị còn lại lớn hơn nguyên giá", Residual);
    if (a.get(Residual) < zero)
        return refusal("Giá trị còn lại không được nhỏ hơn 0", Residual);
    if (auto r = firstNegativePart(a, Residual, QStringLiteral("Giá trị còn lại không được nhỏ hơn 0"), false))
        return r;
    if (sumOfParts(a, Residual) != a.get(Residual))
        return refusal("Tổng các giá trị còn lại chia ra khác giá trị còn lại", Residual);
    // A correct total is not enough: with parts of 50 and 50 in the cost, residual parts of 60 and
    // 10 stay below the total but exceed the first source's cost.
    if (auto r = firstAbove(a, Residual, Cost, residualAboveCost, false))
        return r;
    // An asset that is not depreciated passes here, so whatever its depreciable columns hold is
    // not tested.
    if (!depreciated)
        return std::nullopt;

    if (a.get(DepreciableCost) > a.get(Cost))
        return refusal("Nguyên giá tính khấu hao lớn hơn nguyên giá", DepreciableCost, true);
    if (auto r = firstAbove(a, DepreciableCost, Cost, depreciableAboveCostOnSaving, true))
        return r;
    // The remainder can exceed its total when another part is negative: a total of 100 can be made
    // of 150 and -50. Testing it before the signs reports the remainder rather than the negative
    // part.
    if (a.get(DepreciableCost + KHAC) > a.get(DepreciableCost))
        return refusal("Nguồn khác khấu hao lớn hơn nguyên giá", DepreciableCost + KHAC, true);
    if (a.get(DepreciableCost) < zero)
        return refusal("Nguyên giá phải >=0", DepreciableCost, true);
    if (auto r = firstNegativePart(a, DepreciableCost, QStringLiteral("Nguyên giá phải >0"), true))
        return r;
    if (sumOfParts(a, DepreciableCost) != a.get(DepreciableCost))
        return refusal("Tổng các nguyên giá khấu hao chia ra khác nguyên giá khấu hao", DepreciableCost, true);
    if (a.get(DepreciableResidual) > a.get(DepreciableCost))
        return refusal("Giá trị còn lại khấu hao lớn hơn nguyên giá", DepreciableResidual, true);
    if (a.get(DepreciableResidual) < zero)
        return refusal("Giá trị còn lại khấu hao không được nhỏ hơn 0", DepreciableResidual, true);
    if (auto r = firstNegativePart(a, DepreciableResidual,
                                   QStringLiteral("Giá trị còn lại khấu hao không được nhỏ hơn 0"), true))
        return r;
    if (sumOfParts(a, DepreciableResidual) != a.get(DepreciableResidual))
        return refusal("Tổng các giá trị còn lại khấu hao chia ra lớn hơn giá trị còn lại khấu hao",
                       DepreciableResidual, true);
    // The last test also gives the overall result: an empty optional means that the amounts can be
    // saved.
    return firstAbove(a, DepreciableResidual, DepreciableCost, depreciableResidualAboveDepreciableCost, true);
}

Currency FundingSplit::amountOf(const QVariant& v)
{
    // A missing or null value counts as zero, so an empty column takes part in the sums without
    // special handling.
    if (!v.isValid() || v.isNull())
        return Currency();
    // The exact forms are tried before the conversion through double, which could round a large
    // amount.
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    // Text that cannot be parsed gives zero and raises no error.
    if (v.userType() == QMetaType::QString)
        return Currency::parse(v.toString()).value_or(Currency());
    return Currency::fromDouble(v.toDouble());
}
