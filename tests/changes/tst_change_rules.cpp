// The value voucher's split of a change over the funding sources and the vouchers' date
// rules, without a window.
#include "changes/ChangeDateRules.h"
#include "changes/CostSplit.h"

#include <QTest>

using namespace CostSplit;

// Lets a Split travel through QVariant, which addColumn and QFETCH use for the test data. It
// stands outside the namespaces and before the first use of the type.
Q_DECLARE_METATYPE(CostSplit::Split)

namespace {

// The parsed value is taken without a check, so the text has to be a valid amount, with a point
// before the decimals as in "0.3".
Currency c(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

/// A split from "total; source=amount ..." with the sources named by their suffix.
Split split(Currency total, std::initializer_list<std::pair<Source, Currency>> parts)
{
    // Sources that are not listed keep the default of a new Split. The parts are not checked
    // against the total, which lets the tables hold splits that do not add up.
    Split s;
    s.total = total;
    for (const auto& [src, v] : parts)
        s.part[std::size_t(src)] = v;
    return s;
}

}  // namespace

// The functions under test take and change plain values, so each test is a table of inputs with
// the expected split, refusal or message.
class TestChangeRules : public QObject {
    Q_OBJECT
private slots:
    void costSplit_data()
    {
        QTest::addColumn<Split>("typed");
        QTest::addColumn<Split>("expected");
        // The other source is capped at the total: 150 typed against 100 becomes 100, which leaves
        // 100 - 100 = 0 for the budget.
        QTest::newRow("other part above the total is clamped")
            << split(c("100"), {{Khac, c("150")}}) << split(c("100"), {{Khac, c("100")}, {Ns, c("0")}});
        // Neither part is above the total by itself, so both stay as typed and the budget becomes
        // 100 - 60 - 60 = -20. Refusing that is left to the check on saving.
        QTest::newRow("budget takes the remainder, even below zero")
            << split(c("100"), {{VienTro, c("60")}, {Plp, c("60")}})
            << split(c("100"), {{VienTro, c("60")}, {Plp, c("60")}, {Ns, c("-20")}});
        // 0.3 - 0.1 - 0.1 has to be 0.1 exactly; binary floating point would give slightly less
        // and fail the comparison.
        QTest::newRow("fractions stay exact")
            << split(c("0.3"), {{Sxkd, c("0.1")}, {Bhyt, c("0.1")}})
            << split(c("0.3"), {{Sxkd, c("0.1")}, {Bhyt, c("0.1")}, {Ns, c("0.1")}});
    }
    void costSplit()
    {
        QFETCH(Split, typed);
        QFETCH(Split, expected);
        // Works in place on the typed split; the total is the input that the budget part is worked
        // out from.
        splitCost(typed);
        QCOMPARE(typed.part, expected.part);
    }

    // The first rule that is broken gives the message, so several rows break a later rule as well
    // to pin down the order. A source of -1 means that the refusal points at no single source.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<Split>("cost");
        QTest::addColumn<Split>("dep");
        QTest::addColumn<bool>("depreciated");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("source");
        const Split none;
        QTest::newRow("no total") << none << none << true << "Chưa vào nguyên giá" << -1;
        QTest::newRow("negative total") << split(c("-5"), {{Ns, c("-5")}}) << none << false << "Nguyên giá phải >=0" << -1;
        Split negBudget = split(c("100"), {{VienTro, c("60")}, {Plp, c("60")}});
        // splitCost() fills in the budget as -20, so the parts add up to 60 + 60 - 20 = 100 and
        // the refusal comes from the negative part, not from the sum.
        splitCost(negBudget);
        QTest::newRow("negative budget part") << negBudget << none << false << "Nguyên giá phải >0" << int(Ns);
        QTest::newRow("parts off the total") << split(c("100"), {{Ns, c("90")}}) << none << false
                                             << "Tổng các nguyên giá chia ra khác nguyên giá" << -1;
        const Split cost = split(c("100"), {{Ns, c("60")}, {Khac, c("40")}});
        // A depreciable total of 500 against a cost of 100 passes, because nothing in the
        // depreciable split is looked at when the asset is not depreciated.
        QTest::newRow("balanced, not depreciated") << cost << split(c("500"), {}) << false << QString() << -1;
        // The budget part of 101 is also above its cost of 60, but the totals are compared first,
        // so the message names no source.
        QTest::newRow("depreciable above the cost") << cost << split(c("101"), {{Ns, c("101")}}) << true
                                                    << "Nguyên giá tính khấu hao lớn hơn nguyên giá" << -1;
        QTest::newRow("insurance part names both insurances")
            << split(c("100"), {{Ns, c("90")}, {Bhyt, c("10")}}) << split(c("20"), {{Bhyt, c("20")}}) << true
            << "Nguyên giá nguồn bảo hiểm tính khấu hao lớn hơn nguyên giá nguồn bảo hiểm" << int(Bhyt);
        // The other part equals its cost of 40 and the parts add up to 30, so what is left to
        // refuse is 40 against the depreciable total of 30. The negative budget part is not what
        // gets reported.
        QTest::newRow("other part above the depreciable total")
            << cost << split(c("30"), {{Ns, c("-10")}, {Khac, c("40")}}) << true << "Nguồn khác khấu hao lớn hơn nguyên giá"
            << int(Khac);
        QTest::newRow("negative depreciable other part")
            << cost << split(c("30"), {{Ns, c("40")}, {Khac, c("-10")}}) << true << "Nguyên giá phải >0" << int(Khac);
        QTest::newRow("depreciable parts off their total")
            << cost << split(c("30"), {{Ns, c("20")}}) << true
            << "Tổng các nguyên giá khấu hao chia ra khác nguyên giá khấu hao" << -1;
        QTest::newRow("balanced and depreciated") << cost << split(c("30"), {{Ns, c("20")}, {Khac, c("10")}}) << true
                                                  << QString() << -1;
    }
    void saveChecksInOrder()
    {
        QFETCH(Split, cost);
        QFETCH(Split, dep);
        QFETCH(bool, depreciated);
        QFETCH(QString, message);
        QFETCH(int, source);
        const auto refusal = saveRefusal(cost, dep, depreciated);
        QCOMPARE(refusal ? refusal->message : QString(), message);
        // An accepted split has no refusal to read a source from; the -1 in those rows is a
        // filler.
        if (refusal)
            QCOMPARE(refusal->source, source);
    }

    void depreciableSplitRefusesThenBalances()
    {
        const Split cost = split(c("1000"), {{Ns, c("600")}, {VienTro, c("400")}});
        // The 450 typed for this source is above its cost of 400, so the split is refused and must
        // leave `dep` untouched.
        Split dep = split(c("500"), {{VienTro, c("450")}});
        const auto refused = splitDepreciable(cost, dep);
        QVERIFY(refused);
        QCOMPARE(refused->message, QStringLiteral("Nguyên giá viện trợ tính khấu hao lớn hơn nguyên giá viện trợ"));
        QCOMPARE(dep.part[VienTro], c("450"));   // left as typed
        dep.part[VienTro] = c("300");
        // The remainder 500 - 300 = 200 goes to the other source here, unlike the cost split,
        // where the budget takes it.
        QVERIFY(!splitDepreciable(cost, dep));
        QCOMPARE(dep.part[Khac], c("200"));      // the remainder goes to the other source,
        QCOMPARE(saveRefusal(cost, dep, true)->message,   // which has no cost of its own here
                 QStringLiteral("Nguyên giá nguồn khác tính khấu hao lớn hơn nguyên giá nguồn khác"));
        dep.part[Ns] = c("200");
        // The remainder is worked out afresh and not added to the earlier 200: 500 - 200 - 300 =
        // 0. With nothing left on a source without cost, the save check passes too.
        QVERIFY(!splitDepreciable(cost, dep));
        QCOMPARE(dep.part[Khac], c("0"));
        QVERIFY(!saveRefusal(cost, dep, true));
    }

    void rate_data()
    {
        QTest::addColumn<Split>("cost");
        QTest::addColumn<Split>("dep");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<Split>("expected");
        const Split million = split(c("1000000"), {{Ns, c("1000000")}});
        // For a new row the total comes from the rate, 1000000 x 50% = 500000, and the 400000
        // passed in is dropped.
        QTest::newRow("new row: everything from the cost")
            << million << split(c("400000"), {{Ns, c("400000")}}) << "50" << true
            << split(c("500000"), {{Ns, c("500000")}, {Khac, c("0")}});
        // The total of 400000 stays although 50% would give 500000; the rate does not touch a
        // stored row's total. Its empty parts are filled again, all from the budget, the one
        // source with a cost.
        QTest::newRow("stored row keeps its depreciable total")
            << million << split(c("400000"), {}) << "50" << false << split(c("400000"), {{Ns, c("400000")}});
        // 33% of 1000001 is 330000.33, kept with its decimals instead of being rounded to a whole
        // amount.
        QTest::newRow("fractions are kept")
            << split(c("1000001"), {{Ns, c("1000001")}}) << Split{} << "33" << true
            << split(c("330000.33"), {{Ns, c("330000.33")}});
        // This source has no cost, so its 100 moves to the budget, while the stored total of 100
        // stays whatever the rate.
        QTest::newRow("a source without cost loses its depreciable part")
            << million << split(c("100"), {{Plp, c("100")}}) << "10" << false
            << split(c("100"), {{Ns, c("100")}});
    }
    void rate()
    {
        QFETCH(Split, cost);
        QFETCH(Split, dep);
        QFETCH(QString, rate);
        QFETCH(bool, isNew);
        QFETCH(Split, expected);
        applyRate(cost, dep, *Currency::parse(rate), isNew);
        QCOMPARE(dep.total, expected.total);
        QCOMPARE(dep.part, expected.part);
    }

    void dateRules_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("limit");
        QTest::addColumn<bool>("saveRefused");
        QTest::addColumn<bool>("yearRefused");
        QTest::addColumn<bool>("onDisposalRefused");
        QTest::addColumn<bool>("beforeLastRefused");
        // Working year 2026; `limit` is the disposal date or the last change date.
        QTest::newRow("15/03 next year, saved") << QDate(2027, 3, 15) << QDate() << false << true << false << false;
        // One day past the window: for 2026 a voucher can be saved up to 31/03/2027. The row
        // above, 15/03/2027, may be saved though it is outside the working year.
        QTest::newRow("01/04 next year") << QDate(2027, 4, 1) << QDate() << true << true << false << false;
        QTest::newRow("31/12 year before") << QDate(2025, 12, 31) << QDate() << true << true << false << false;
        // The two limits treat the date itself differently: a change on the disposal date is
        // refused, one on the last change date is not. The next row, a day earlier, turns both
        // round. Without a limit neither refuses.
        QTest::newRow("on the limit date") << QDate(2026, 5, 1) << QDate(2026, 5, 1) << false << false << true << false;
        QTest::newRow("the day before") << QDate(2026, 4, 30) << QDate(2026, 5, 1) << false << false << false << true;
    }
    void dateRules()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, limit);
        QFETCH(bool, saveRefused);
        QFETCH(bool, yearRefused);
        QFETCH(bool, onDisposalRefused);
        QFETCH(bool, beforeLastRefused);
        // These functions return the message to show, and an empty string means that the date is
        // accepted.
        QCOMPARE(!ChangeDateRules::saveWindowRefusal(date, 2026).isEmpty(), saveRefused);
        QCOMPARE(!ChangeDateRules::yearRefusal(date, 2026).isEmpty(), yearRefused);
        QCOMPARE(!ChangeDateRules::onOrAfterDisposal(date, limit).isEmpty(), onDisposalRefused);
        QCOMPARE(!ChangeDateRules::beforeLastChange(date, limit).isEmpty(), beforeLastRefused);
    }
    // The full texts are compared, with their line break character, the space after it and the
    // dates in day/month/year form, so a change of wording fails here.
    void dateMessagesQuoteTheirDates()
    {
        QCOMPARE(ChangeDateRules::saveWindowRefusal(QDate(2027, 4, 1), 2026),
                 QStringLiteral("Ngày chứng từ không hợp lệ\rNgày chứng từ phải từ 01/01/2026 đến ngày 31/03/2027"));
        QCOMPARE(ChangeDateRules::onOrAfterDisposal(QDate(2026, 5, 2), QDate(2026, 5, 1)),
                 QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ nhỏ hơn ngày ghi giảm tài sản 01/05/2026"));
        QCOMPARE(ChangeDateRules::beforeLastChange(QDate(2026, 4, 30), QDate(2026, 5, 1)),
                 QStringLiteral("Ngày chứng từ không được nhỏ hơn ngày 01/05/2026"));
    }
};

// No widgets are involved, so this main creates no GUI application and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestChangeRules)
#include "tst_change_rules.moc"
