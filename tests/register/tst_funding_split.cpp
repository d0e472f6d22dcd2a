// The money block's rules without a window: balancing, the residual estimate, the
// allocation rate, the panel's locked sources and the value checks of saving.
#include "register/FundingSplit.h"

#include <QTest>

using orv::data::Currency;
using Amounts = FundingSplit::Amounts;

namespace {

/// "nguyen_gia=900 nguyen_gia_nsdp=300" as amounts (the short names "ng", "gt", "khng",
/// "khgt" stand for the four totals).
QString column(QString name)
{
    // Only the part before the first underscore is looked up, so a funding source keeps its
    // suffix: "ng_vien_tro" splits into "ng" and "_vien_tro" and becomes "nguyen_gia_vien_tro". A
    // full name passes through unchanged, since the head of "nguyen_gia_nsdp" is "nguyen", which
    // is not a key here.
    static const QHash<QString, QString> shortNames{{"ng", "nguyen_gia"}, {"gt", "gia_tri_con_lai"},
                                                    {"khng", "kh_nguyen_gia"}, {"khgt", "kh_gia_tri_con_lai"}};
    const int underscore = name.indexOf('_');
    const QString head = underscore < 0 ? name : name.left(underscore);
    if (shortNames.contains(head))
        name = shortNames.value(head) + (underscore < 0 ? QString() : name.mid(underscore));
    return name;
}
// Each pair must read name=number: the second half is indexed and the parse result dereferenced
// without a test. Decimals take a point here, unlike the comma typed into the card's editors.
Amounts amounts(const QString& text)
{
    Amounts a;
    // Skipping empty parts lets an empty text give no amounts at all, which the "balanced" row of
    // saveChecks relies on, and lets the two joined halves of Balanced be split on plain spaces.
    for (const QString& pair : text.split(' ', Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split('=');
        a.set(column(kv[0]), *Currency::parse(kv[1]));
    }
    return a;
}
/// True when every amount `expected` names has that value in `a`.
void expectAmounts(const Amounts& a, const QString& expected)
{
    // Amounts that `expected` leaves out are not looked at, so a row should name each one it means
    // to pin down. A failing QVERIFY2 returns from this helper only; the test is marked failed,
    // but its caller carries on with the next statement.
    const Amounts want = amounts(expected);
    for (auto it = want.values().cbegin(); it != want.values().cend(); ++it)
        QVERIFY2(a.get(it.key()) == it.value(),
                 qPrintable(it.key() + " is " + a.get(it.key()).toString() + ", not " + it.value().toString()));
}

/// A row that passes every check: cost 1000 (ns 600, nsdp 400), residual 700 (ns 400, nsdp
/// 300), depreciable cost 500 (ns 300, nsdp 200), depreciable residual 350 (ns 200, nsdp 150).
const char* Balanced = "ng=1000 ng_ns=600 ng_nsdp=400 gt=700 gt_ns=400 gt_nsdp=300 "
                       "khng=500 khng_ns=300 khng_nsdp=200 khgt=350 khgt_ns=200 khgt_nsdp=150";

}  // namespace

// Qt Test runs each slot once per row of the slot with the same name plus "_data". QFETCH finds a
// column by its name and exact type, so a renamed or retyped column must change in both slots.
class TestFundingSplit : public QObject {
    Q_OBJECT
private slots:
    void balancing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // 900 - 300 - 200 leaves 400 for ns.
        QTest::newRow("cost: remainder into ns") << "cost" << "ng=900 ng_nsdp=300 ng_vien_tro=200" << "ng_ns=400";
        // Clamping looks at one part at a time: nsdp drops from 950 to 900, but vien_tro still
        // takes its 200, so ns becomes 900 - 900 - 200 = -200. Balancing lets that stand; the save
        // check refuses it (row 2 of saveChecks).
        QTest::newRow("cost: part above the total clamped, ns negative")
            << "cost" << "ng=900 ng_nsdp=950 ng_vien_tro=200" << "ng_nsdp=900 ng_ns=-200";
        // ns is derived, not entered: the typed 70 gives way to 100 - 20 = 80.
        QTest::newRow("cost: typed ns is overwritten") << "cost" << "ng=100 ng_ns=70 ng_khac=20" << "ng_ns=80";
        QTest::newRow("residual: remainder into ns, fractions kept")
            << "residual" << "gt=100.5 gt_plp=0.25 gt_khac=50" << "gt_ns=50.25";
        // The depreciable amounts put their remainder into khac, where the cost and the residual
        // use ns: 500 - 300 - 150 = 50 replaces the typed 7, and ns stays an input.
        QTest::newRow("depreciable cost: remainder into khac")
            << "depCost" << "ng=1000 ng_ns=600 ng_nsdp=400 khng=500 khng_ns=300 khng_nsdp=150 khng_khac=7"
            << "khng_khac=50";
        QTest::newRow("depreciable residual: clamped, remainder into khac")
            << "depResidual" << "khgt=100 khgt_ns=120" << "khgt_ns=100 khgt_khac=0";
    }
    void balancing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Amounts a = amounts(before);
        // The last branch takes whatever name is left, so a misspelt operation would run the
        // depreciable residual instead of failing.
        if (operation == "cost")
            FundingSplit::balanceCost(a);
        else if (operation == "residual")
            FundingSplit::balanceResidual(a);
        else if (operation == "depCost")
            QVERIFY(!FundingSplit::balanceDepreciableCost(a));
        else
            FundingSplit::balanceDepreciableResidual(a);
        expectAmounts(a, after);
    }

    // Unlike the other three balancing calls, this one can refuse. It then hands back the message,
    // the column to focus and whether that column sits in the panel, and leaves the amounts as
    // they were.
    void depreciableCostAboveItsSourceIsRefusedUnchanged_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("total") << "ng=100 ng_ns=100 khng=101" << "Nguyên giá tính khấu hao lớn hơn nguyên giá"
                               << "kh_nguyen_gia";
        // The total of 50 is well within the cost of 100, so only the source comparison, 11
        // against 10, can cause this refusal.
        QTest::newRow("health insurance")
            << "ng=100 ng_ns=90 ng_bhyt=10 khng=50 khng_bhyt=11"
            << "Nguyên giá nguồn bảo hiểm y tế tính khấu hao lớn hơn nguyên giá nguồn bảo hiểm y tế"
            << "kh_nguyen_gia_bhyt";
    }
    void depreciableCostAboveItsSourceIsRefusedUnchanged()
    {
        QFETCH(QString, before);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Amounts a = amounts(before);
        const auto refusal = FundingSplit::balanceDepreciableCost(a);
        QVERIFY(refusal);
        QCOMPARE(refusal->message, message);
        QCOMPARE(refusal->column, focus);
        QVERIFY(refusal->inPanel);
        QCOMPARE(a.values(), amounts(before).values());   // no clamping, no remainder
    }

    // The estimate is cost - cost × rate % × years, floored at 0 and written only where the
    // residual is still zero. It is made for the total and the parts, then ns takes the remainder.
    void residualEstimate_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("rate");   // empty: the type has no rate
        QTest::addColumn<int>("years");
        QTest::addColumn<QString>("after");
        // 200 × 10 % × 3 = 60, leaving 140.
        QTest::newRow("10 % for 3 years") << "ng=200 ng_ns=200" << "10" << 3 << "gt=140 gt_ns=140";
        // 200 × 10 % × 11 = 220 would give -20, so the floor applies.
        QTest::newRow("11 years: below 0 stays 0") << "ng=200 ng_ns=200" << "10" << 11 << "gt=0 gt_ns=0";
        // Any residual other than zero counts as entered, even 1; the estimate would have been
        // 140.
        QTest::newRow("a residual of 1 is kept") << "ng=200 ng_ns=200 gt=1" << "10" << 3 << "gt=1 gt_ns=1";
        QTest::newRow("no rate: nothing estimated") << "ng=200 ng_ns=200" << "" << 3 << "gt=0 gt_ns=0";
        // The total becomes 300 - 60 = 240. nsdp keeps its 50 although its own estimate would be
        // 80, so ns gets 240 - 50 = 190 rather than the 160 its own cost would give.
        QTest::newRow("parts estimated, ns the remainder")
            << "ng=300 ng_ns=200 ng_nsdp=100 gt_nsdp=50" << "10" << 2 << "gt=240 gt_nsdp=50 gt_ns=190";
        QTest::newRow("fraction kept to four decimals")
            << "ng=1000 ng_ns=1000" << "1.25" << 3 << "gt=962.5 gt_ns=962.5";
        // 3.333 % over 7 years is 23.331 %, and 7 × 0.23331 = 1.63317. The exact residual 5.36683
        // ends at four decimals as 5.3668.
        QTest::newRow("rate with three decimals") << "ng=7 ng_ns=7" << "3.333" << 7 << "gt=5.3668 gt_ns=5.3668";
    }
    void residualEstimate()
    {
        QFETCH(QString, before);
        QFETCH(QString, rate);
        QFETCH(int, years);
        QFETCH(QString, after);
        Amounts a = amounts(before);
        // A type without a rate is passed as nullopt, not as a rate of zero.
        FundingSplit::estimateResidual(a, rate.isEmpty() ? std::nullopt : Currency::parse(rate), years);
        expectAmounts(a, after);
        QVERIFY(!FundingSplit::check(a, false));   // the estimate balances its own split
    }

    void allocationRate_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("house");
        QTest::addColumn<QString>("after");
        // On a new row the typed 80 and 10 are replaced by half the cost: 50 in total, 20 and 30
        // for the sources, and 50 - 20 - 30 = 0 for khac.
        QTest::newRow("new row: all from the cost")
            << "ng=100 ng_ns=40 ng_nsdp=60 khng=80 khng_ns=10" << "50" << true << true
            << "khng=50 khng_ns=20 khng_nsdp=30 khng_khac=0";
        // On a stored row 80 and 10 stand. nsdp was zero and gets half of 60, so khac takes 80 -
        // 10 - 30 = 40.
        QTest::newRow("stored row: only the zeros")
            << "ng=100 ng_ns=40 ng_nsdp=60 khng=80 khng_ns=10" << "50" << false << true
            << "khng=80 khng_ns=10 khng_nsdp=30 khng_khac=40";
        // With a zero rate khac is not recomputed as the remainder, which would be 0 here; the 50
        // survives beside a total of 0.
        QTest::newRow("empty rate on a new row: zeros, a typed other part stays")
            << "ng=100 ng_ns=40 ng_khac=60 khng=80 khng_ns=30 khng_khac=50" << "0" << true << true
            << "khng=0 khng_ns=0 khng_khac=50";
        // nsdp has 10 depreciable but no cost behind it, so it goes to 0. ns is not zero and keeps
        // its 90 instead of taking half the cost.
        QTest::newRow("house: a zero-cost nsdp is cleared first")
            << "ng=100 ng_ns=100 khng=100 khng_ns=90 khng_nsdp=10" << "50" << false << true
            << "khng_nsdp=0 khng_ns=90";
        // Same amounts as the row above, but the other cards' source list leaves nsdp out, so its
        // 10 is not touched.
        QTest::newRow("vehicle: nsdp is not among the seven")
            << "ng=100 ng_ns=100 khng=100 khng_ns=90 khng_nsdp=10" << "50" << false << false
            << "khng_nsdp=10 khng_ns=90";
        // Half of 100 would be 50, more than the stored total of 30, so ns stops at 30 and nothing
        // remains for khac.
        QTest::newRow("part clamped to the depreciable total")
            << "ng=100 ng_ns=100 khng=30" << "50" << false << true << "khng=30 khng_ns=30 khng_khac=0";
    }
    void allocationRate()
    {
        QFETCH(QString, before);
        QFETCH(QString, rate);
        QFETCH(bool, isNew);
        QFETCH(bool, house);
        QFETCH(QString, after);
        Amounts a = amounts(before);
        FundingSplit::applyAllocationRate(a, *Currency::parse(rate), isNew,
                                          house ? FundingSplit::allocationSourcesOfHouses()
                                                : FundingSplit::allocationSourcesOfOtherCards());
        expectAmounts(a, after);
    }

    // A source is locked when its cost is zero, and both its depreciable cost and its depreciable
    // residual are cleared. Here only ns and plp have a cost, so nsdp loses its 20 and its 5. The
    // returned list holds suffixes with their leading underscore.
    void panelLocksTheZeroCostSources()
    {
        Amounts a = amounts("ng=100 ng_ns=60 ng_plp=40 khng=50 khng_ns=30 khng_nsdp=20 khgt_nsdp=5 khgt_ns=1");
        const QStringList locked = FundingSplit::lockZeroCostSources(a);
        QVERIFY(!locked.contains("_ns") && !locked.contains("_plp"));
        QVERIFY(locked.contains("_nsdp") && locked.contains("_khac"));
        QCOMPARE(locked.size(), 8);
        expectAmounts(a, "khng_ns=30 khng_nsdp=0 khgt_nsdp=0 khgt_ns=1");
    }

    // The checks run in a fixed order and the first failure is the one reported; the row names
    // carry their numbers. Most rows change two amounts so that the sums still agree and the
    // intended check is reached.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("change");   // applied over the balanced row
        QTest::addColumn<bool>("depreciated");
        QTest::addColumn<QString>("message");  // empty: passes
        QTest::addColumn<QString>("focus");
        QTest::newRow("balanced") << "" << true << "" << "";
        // The parts still add up to 1000, so the sum is wrong as well; the sign of the total is
        // reported because it is tested first.
        QTest::newRow("1 negative cost") << "ng=-1" << false << "Nguyên giá phải >=0" << "nguyen_gia";
        // 900 + 200 - 200 equals the total, so the sum passes and only the sign of ns is left to
        // refuse.
        QTest::newRow("2 negative ns part (950 typed into nsdp)")
            << "ng=900 ng_nsdp=900 ng_vien_tro=200 ng_ns=-200 gt=0 gt_ns=0 gt_nsdp=0" << false
            << "Nguyên giá phải >0" << "nguyen_gia_ns";
        // 600 + 400.0001 misses 1000 by the smallest step of four decimals: the sum is compared
        // exactly, with no tolerance.
        QTest::newRow("3 parts off by a fraction") << "ng_nsdp=400.0001" << false
                                                   << "Tổng các nguyên giá chia ra khác nguyên giá" << "nguyen_gia";
        // 701 + 300 = 1001 keeps the residual's own sum right. ns is also above its cost of 600,
        // but the total is compared first.
        QTest::newRow("4 residual above cost") << "gt=1001 gt_ns=701" << false << "Giá trị còn lại lớn hơn nguyên giá"
                                               << "gia_tri_con_lai";
        QTest::newRow("6 negative residual part") << "gt_khac=-1 gt_ns=401" << false
                                                  << "Giá trị còn lại không được nhỏ hơn 0" << "gia_tri_con_lai_khac";
        QTest::newRow("7 residual parts off") << "gt_ns=401" << false
                                              << "Tổng các giá trị còn lại chia ra khác giá trị còn lại"
                                              << "gia_tri_con_lai";
        // Equality is allowed per source: 600 against 600 and 400 against 400.
        QTest::newRow("8 residual part equal to its cost part passes")
            << "gt=1000 gt_ns=600 gt_nsdp=400" << false << "" << "";
        QTest::newRow("8 one đồng more fails with its source")
            << "gt=1000 gt_ns=599 gt_nsdp=401" << false
            << "Giá trị còn lại nguồn ngân sách địa phương lớn hơn nguyên giá" << "gia_tri_con_lai_nsdp";
        QTest::newRow("not depreciated: depreciable amounts ignored") << "khng=5000 khgt_bhyt=-3" << false << "" << "";
        QTest::newRow("9 depreciable above cost") << "khng=1001 khng_ns=801" << true
                                                  << "Nguyên giá tính khấu hao lớn hơn nguyên giá" << "kh_nguyen_gia";
        // 299 + 1 + 200 still makes 500; bhxh has no cost, so even 1 is too much.
        QTest::newRow("10 bhxh above its cost")
            << "khng_ns=299 khng_bhxh=1" << true
            << "Nguyên giá nguồn bảo hiểm tính khấu hao lớn hơn nguyên giá nguồn bảo hiểm" << "kh_nguyen_gia_bhxh";
        QTest::newRow("14 depreciable parts off") << "khng_ns=299" << true
                                                  << "Tổng các nguyên giá khấu hao chia ra khác nguyên giá khấu hao"
                                                  << "kh_nguyen_gia";
        QTest::newRow("17 negative depreciable bhyt residual")
            << "khgt_bhyt=-1 khgt_ns=201" << true << "Giá trị còn lại khấu hao không được nhỏ hơn 0"
            << "kh_gia_tri_con_lai_bhyt";
        QTest::newRow("18 depreciable residual parts off")
            << "khgt_ns=201" << true << "Tổng các giá trị còn lại khấu hao chia ra lớn hơn giá trị còn lại khấu hao"
            << "kh_gia_tri_con_lai";
        // 199 + 201 = 400 stays below the depreciable cost of 500, yet nsdp exceeds its own
        // depreciable cost of 200 by 1.
        QTest::newRow("19 depreciable residual above its depreciable cost")
            << "khgt=400 khgt_ns=199 khgt_nsdp=201" << true
            << "Giá trị còn lại nguồn ngân sách địa phương khấu hao lớn hơn nguyên giá khấu hao"
            << "kh_gia_tri_con_lai_nsdp";
    }
    void saveChecks()
    {
        QFETCH(QString, change);
        QFETCH(bool, depreciated);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Amounts a = amounts(QString::fromLatin1(Balanced));
        const Amounts changes = amounts(change);
        // Only the amounts named in the row are laid over the balanced ones; nothing is
        // rebalanced, so a row has to adjust the other parts itself.
        for (auto it = changes.values().cbegin(); it != changes.values().cend(); ++it)
            a.set(it.key(), it.value());
        const auto refusal = FundingSplit::check(a, depreciated);
        QCOMPARE(refusal ? refusal->message : QString(), message);
        QCOMPARE(refusal ? refusal->column : QString(), focus);
        // The flag must agree with the column prefix, because the card opens the depreciation
        // panel to focus an editor that lives there.
        if (refusal)
            QCOMPARE(refusal->inPanel, focus.startsWith("kh_"));
    }

    // Whatever the user types, a split the card balanced itself is never refused by a sum.
    void balancedSplitsNeverFailTheSums()
    {
        // These values have fractions that binary floating point cannot hold exactly, such as 0.3
        // - 0.1 - 0.1. The remainders come to 234235.5578 for the cost's ns, 0.1 for the
        // residual's ns, and 999.9999 and 0.6999 for the two depreciable khac parts. All are
        // positive and within their sources, so only a rounding error in a sum could cause a
        // refusal.
        Amounts a = amounts("ng=1234567.8912 ng_nsdp=0.0001 ng_plp=333.3333 ng_khac=999999 "
                            "gt=0.3 gt_plp=0.1 gt_khac=0.1 khng=1000 khng_nsdp=0.0001 khgt=0.7 khgt_nsdp=0.0001");
        FundingSplit::balanceCost(a);
        FundingSplit::balanceResidual(a);
        QVERIFY(!FundingSplit::balanceDepreciableCost(a));
        FundingSplit::balanceDepreciableResidual(a);
        const auto refusal = FundingSplit::check(a, true);
        QVERIFY2(!refusal, refusal ? qPrintable(refusal->message) : "");
    }
};

// This main creates no QApplication, so the tests need no display, and constructing a widget in
// them would abort the run.
QTEST_GUILESS_MAIN(TestFundingSplit)
#include "tst_funding_split.moc"
