// Rounding of exact decimal products: half to even on the exact value, at a digit position.
#include "platform/data/ExactDecimal.h"

#include <QTest>

using orv::data::Currency;
using orv::data::ExactDecimal;

class TestExactDecimal : public QObject {
    Q_OBJECT
private slots:
    void roundTo_data();
    void roundTo();
    void productsAreRoundedOnTheirExactValue();
};

void TestExactDecimal::roundTo_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("16.5 to even 16") << "16.5" << 0 << "16";
    QTest::newRow("17.5 to even 18") << "17.5" << 0 << "18";
    QTest::newRow("1.5 to 2") << "1.5" << 0 << "2";
    QTest::newRow("-2.5 to -2") << "-2.5" << 0 << "-2";
    QTest::newRow("-2.51 to -3") << "-2.51" << 0 << "-3";
    QTest::newRow("0.125 to 0.12") << "0.125" << -2 << "0.12";
    QTest::newRow("0.135 to 0.14") << "0.135" << -2 << "0.14";
    QTest::newRow("0.1251 to 0.13") << "0.1251" << -2 << "0.13";
    QTest::newRow("1250 to hundreds 1200") << "1250" << 2 << "1200";
    QTest::newRow("whole stays") << "42" << 0 << "42";
}

void TestExactDecimal::roundTo()
{
    QFETCH(QString, value);
    QFETCH(int, digit);
    QFETCH(QString, expected);
    QCOMPARE(orv::data::RoundTo(*Currency::parse(value), digit).toString(), expected);
}

void TestExactDecimal::productsAreRoundedOnTheirExactValue()
{
    // 0.15 x 0.3 = 0.045 exactly, half to even 0.04; 12.3456 x 0.0005 = 0.0061728.
    const auto d = [](const char* t) { return ExactDecimal::fromCurrency(*Currency::parse(QString::fromLatin1(t))); };
    QCOMPARE((d("0.15") * d("0.3")).roundTo(-2).toString(), QStringLiteral("0.04"));
    QCOMPARE((d("12.3456") * d("0.0005")).roundTo(-4).toString(), QStringLiteral("0.0062"));
    // Scaled to the position, 2^52 or more is left as it is; just below, it is rounded.
    QCOMPARE((d("4503599627370.4965") * ExactDecimal::fromInteger(1)).roundTo(-3).toString(), QStringLiteral("4503599627370.4965"));
    QCOMPARE((d("4503599627369.4965") * ExactDecimal::fromInteger(1)).roundTo(-3).toString(), QStringLiteral("4503599627369.496"));
    // A half that only exists beyond four decimals: 0.00025 x 10 = 0.0025 -> 0.002 (even).
    QCOMPARE((d("0.0005") * d("0.5") * ExactDecimal::fromInteger(10)).roundTo(-3).toString(), QStringLiteral("0.002"));
    // 2.675 x 1 at two decimals is a true half (a double would hold 2.67499...): even 2.68.
    QCOMPARE((d("2.675") * ExactDecimal::fromInteger(1)).roundTo(-2).toString(), QStringLiteral("2.68"));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, d("1") * d("1") * d("1") * d("1") * d("1"));
}

QTEST_GUILESS_MAIN(TestExactDecimal)
#include "tst_exact_decimal.moc"
