// The average-cost price of write-off and transfer lines: the quotient's rounding, the two
// amount rules, and which exits fetch the cost again on a new and on a stored line.
#include "tools/AverageCost.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

#include <QTest>

using orv::data::Currency;

namespace {

Currency c(const QString& text) { return *Currency::parse(text); }

/// A lines dataset with one line holding `pb`, `tool`, `sl`, `gia`, `tien`; stored (as read
/// from the database) unless `stored` is false, then appended and not yet saved.
void oneLine(orv::data::Dataset& ds, bool stored)
{
    for (const char* name : {"MA_PB", "MA_CCDC"})
        ds.addField(QString::fromLatin1(name), orv::data::FieldType::String, 30);
    for (const char* name : {"SL", "GIA", "TIEN"})
        ds.addField(QString::fromLatin1(name), orv::data::FieldType::Bcd);
    ds.open();
    ds.append();
    ds.fieldByName("MA_PB").setAsString(QStringLiteral("PB01"));
    ds.fieldByName("MA_CCDC").setAsString(QStringLiteral("DC001"));
    ds.fieldByName("SL").setAsCurrency(c("2"));
    ds.fieldByName("GIA").setAsCurrency(c("99"));
    ds.fieldByName("TIEN").setAsCurrency(c("198"));
    ds.post();
    if (stored)
        ds.mergeChangeLog();
    ds.edit();
}

QString priceAndAmount(const orv::data::Dataset& ds)
{
    return ds.fieldByName("GIA").asCurrency().toString() + QLatin1Char('/') + ds.fieldByName("TIEN").asCurrency().toString();
}

}  // namespace

class TestAverageCost : public QObject {
    Q_OBJECT
private slots:
    void quotient_data()
    {
        QTest::addColumn<QString>("sl");
        QTest::addColumn<QString>("tien");
        QTest::addColumn<QString>("cost");
        QTest::newRow("two rows (2, 300) and (1, 150)") << "3" << "450" << "150";
        QTest::newRow("a third") << "3" << "100" << "33.3333";
        QTest::newRow("two thirds rounds up") << "3" << "200" << "66.6667";
        QTest::newRow("half to even, down") << "2" << "0.0001" << "0";
        QTest::newRow("half to even, up") << "2" << "0.0003" << "0.0002";
        QTest::newRow("negative stock") << "-2" << "300" << "-150";
        QTest::newRow("negative value") << "3" << "-100" << "-33.3333";
        QTest::newRow("no quantity") << "0" << "500" << "0";
        QTest::newRow("fractional quantity") << "0.5" << "1" << "2";
    }
    void quotient()
    {
        QFETCH(QString, sl);
        QFETCH(QString, tien);
        QFETCH(QString, cost);
        QCOMPARE(AverageCost::of(c(sl), c(tien)).toString(), cost);
    }
    void amounts()
    {
        // Leaving the quantity: whole dong, half to even; leaving the price: four decimals.
        QCOMPARE(AverageCost::wholeAmount(c("2"), c("33.3333")).toString(), QStringLiteral("67"));
        QCOMPARE(AverageCost::wholeAmount(c("1"), c("16.5")).toString(), QStringLiteral("16"));
        QCOMPARE(AverageCost::wholeAmount(c("3"), c("150")).toString(), QStringLiteral("450"));
        QCOMPARE(AverageCost::exactAmount(c("2"), c("33.3333")).toString(), QStringLiteral("66.6666"));
        QCOMPARE(AverageCost::exactAmount(c("0.25"), c("0.0001")).toString(), QStringLiteral("0"));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, AverageCost::of(c("0.0001"), c("900000000000000")));
    }

    void exitsOnAStoredLine_data()
    {
        QTest::addColumn<QString>("change");   // field=value typed before the exit, or empty
        QTest::addColumn<QString>("exit");
        QTest::addColumn<int>("fetches");
        QTest::addColumn<QString>("expected");   // GIA/TIEN afterwards
        QTest::newRow("unit left as it was") << "" << "unit" << 0 << "99/198";
        QTest::newRow("unit changed") << "MA_PB=PB02" << "unit" << 1 << "40/198";
        QTest::newRow("tool left as it was") << "" << "tool" << 0 << "99/198";
        QTest::newRow("tool changed") << "MA_CCDC=DC002" << "tool" << 1 << "40/198";
        QTest::newRow("quantity left as it was") << "" << "quantity" << 0 << "99/198";
        QTest::newRow("quantity changed") << "SL=3" << "quantity" << 1 << "40/120";
        QTest::newRow("price left as it was") << "" << "price" << 0 << "99/198";
        QTest::newRow("price typed") << "GIA=33.3333" << "price" << 0 << "33.3333/66.6666";
    }
    void exitsOnAStoredLine()
    {
        QFETCH(QString, change);
        QFETCH(QString, exit);
        QFETCH(int, fetches);
        QFETCH(QString, expected);
        orv::data::Dataset ds;
        oneLine(ds, true);
        int fetched = 0;
        const AverageCostPricing pricing([&](const QString&, const QString&) {
            ++fetched;
            return c("40");
        });
        if (!change.isEmpty()) {
            const QStringList kv = change.split('=');
            if (kv[0].startsWith("MA_"))
                ds.fieldByName(kv[0]).setAsString(kv[1]);
            else
                ds.fieldByName(kv[0]).setAsCurrency(c(kv[1]));
        }
        const QString unit = ds.fieldByName("MA_PB").asString(), tool = ds.fieldByName("MA_CCDC").asString();
        if (exit == "unit") pricing.unitLeft(ds, unit, tool);
        if (exit == "tool") pricing.toolLeft(ds, unit, tool);
        if (exit == "quantity") pricing.quantityLeft(ds);
        if (exit == "price") pricing.priceLeft(ds);
        QCOMPARE(fetched, fetches);
        QCOMPARE(priceAndAmount(ds), expected);
    }

    void aNewLineFetchesOnEveryExit()
    {
        orv::data::Dataset ds;
        oneLine(ds, false);   // appended, not yet saved: new, though no longer being inserted
        QStringList asked;
        const AverageCostPricing pricing([&](const QString& pb, const QString& tool) {
            asked << pb + QLatin1Char('/') + tool;
            return c("150");
        });
        pricing.unitLeft(ds, QStringLiteral(" PB02 "), QStringLiteral("DC001"));
        pricing.toolLeft(ds, QString(), QStringLiteral("DC001"));      // no managing unit typed: nothing
        pricing.unitLeft(ds, QStringLiteral("PB02"), QStringLiteral(" "));   // no tool typed: nothing
        QCOMPARE(asked, QStringList{QStringLiteral("PB02/DC001")});
        // A line never stored has no earlier quantity: leaving it fetches and prices the amount.
        ds.fieldByName("SL").setAsCurrency(c("2"));
        pricing.quantityLeft(ds);
        QCOMPARE(priceAndAmount(ds), QStringLiteral("150/300"));
        QCOMPARE(asked.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAverageCost)
#include "tst_average_cost.moc"
