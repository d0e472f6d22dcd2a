/*
 * Tests number and date formatting and parsing, comparison of values of mixed types, and Currency
 * arithmetic beyond 64 bits. Currency amounts are given here as counts of ten-thousandths, so a
 * scaled 12345 means 1.2345. Patterns use a comma for groups and a point for decimals, while the
 * formatted text has them the other way round; Currency::toString writes a plain decimal point.
 */
#include "platform/data/FieldValue.h"
#include "platform/data/ValueFormat.h"

#include <QtTest>

#include <limits>
#include <stdexcept>

using namespace orv::data;

class TestValueFormat : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void parsing_data();
    void parsing();
    void dates();
    void comparison();
    void sumsPast64Bits();
};

void TestValueFormat::numbers_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<QString>("text");

    QTest::newRow("grouped") << ",0;(,0)" << qint64(12345678) * 10000 << "12.345.678";
    QTest::newRow("grouped negative") << ",0;(,0)" << qint64(-1234567) * 10000 << "(1.234.567)";
    // 25000 is 2.5 and becomes 3. Display rounds halves away from zero, unlike RoundTo in the
    // exact decimal tests, which takes 16.5 to the even 16.
    QTest::newRow("rounds half away") << ",0;(,0)" << qint64(25000) << "3";
    QTest::newRow("zero") << ",0;(,0)" << qint64(0) << "0";
    QTest::newRow("two decimals") << ",0.00;(,0.00)" << qint64(12345) << "1,23";
    QTest::newRow("two decimals rounding") << ",0.00;(,0.00)" << qint64(12355) << "1,24";
    QTest::newRow("two decimals negative") << ",0.00;(,0.00)" << qint64(-12345678900) << "(1.234.567,89)";
    QTest::newRow("classic pattern") << "#,##0.00" << qint64(10000000) << "1.000,00";
    QTest::newRow("optional decimals") << "#,##0.##" << qint64(15000) << "1,5";
    QTest::newRow("minus without negative section") << "#,##0" << qint64(-10000) << "-1";
    QTest::newRow("zero section") << "#,##0;(#,##0);\"-\"" << qint64(0) << "-";
    // A third section that is present but empty prints nothing for zero; with only two sections,
    // zero prints as 0.
    QTest::newRow("empty zero section") << "#,##0;-#,##0;" << qint64(0) << "";
    QTest::newRow("literal suffix") << "#,##0\" m2\"" << qint64(12000000) << "1.200 m2";
    QTest::newRow("no format") << "" << qint64(-12345) << "-1,2345";
    // -4000 is -0.4, which rounds to 0. The negative section must not apply then, or the text
    // would be (0).
    QTest::newRow("small negative rounds to zero") << ",0;(,0)" << qint64(-4000) << "0";
}

void TestValueFormat::numbers()
{
    QFETCH(QString, format);
    QFETCH(qint64, scaled);
    QFETCH(QString, text);
    QCOMPARE(format::number(format, Currency::fromScaled(scaled)), text);
}

void TestValueFormat::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("scaled");

    QTest::newRow("grouped with decimals") << "1.234.567,89" << true << qint64(12345678900);
    QTest::newRow("grouped") << "1.234" << true << qint64(12340000);
    QTest::newRow("decimal comma") << "12,5" << true << qint64(125000);
    // One digit after the point cannot be a group of thousands, so the point is read as a decimal
    // mark. In 1.234 three digits follow, and the result is 1234.
    QTest::newRow("lone point as decimal") << "12.5" << true << qint64(125000);
    QTest::newRow("parentheses") << "(1.000)" << true << qint64(-10000000);
    QTest::newRow("minus") << "-3" << true << qint64(-30000);
    QTest::newRow("bad grouping") << "1.23.4" << false << qint64(0);
    QTest::newRow("two commas") << "1,2,3" << false << qint64(0);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    QTest::newRow("empty") << "  " << false << qint64(0);
}

void TestValueFormat::parsing()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, scaled);
    const auto v = format::parseNumber(text);
    QCOMPARE(v.has_value(), ok);
    // A refused text leaves the optional empty, so it may be dereferenced only when ok is true.
    if (ok) QCOMPARE(v->scaled(), scaled);
}

void TestValueFormat::dates()
{
    // In these patterns mm is the month and nn the minutes, whereas Qt reads MM as the month and
    // mm as minutes; unconverted, a date would show minutes in place of its month.
    QCOMPARE(format::toQtDateFormat("dd/mm/yyyy hh:nn"), QString("dd/MM/yyyy hh:mm"));
    QCOMPARE(format::date("dd/mm/yyyy", QDate(2024, 3, 5)), QString("05/03/2024"));
    QCOMPARE(format::date({}, QDate(2024, 3, 5)), QString("05/03/2024"));
    QCOMPARE(format::parseDate("5/3/2024"), QDate(2024, 3, 5));
    QCOMPARE(format::parseDate("05/03/24"), QDate(2024, 3, 5));
    QCOMPARE(format::parseDate("2024-03-05"), QDate(2024, 3, 5));
    QVERIFY(!format::parseDate("30/02/2024").isValid());
    // An edit mask with nothing filled in counts as no date.
    QVERIFY(!format::parseDate("  /  /    ").isValid());
    QCOMPARE(format::parseDateTime("05/03/2024 07:08"), QDateTime(QDate(2024, 3, 5), QTime(7, 8)));
}

void TestValueFormat::comparison()
{
    QCOMPARE(value::compare(QVariant::fromValue(Currency::fromUnits(2)), QVariant(2)), 0);
    QCOMPARE(value::compare(QVariant::fromValue(Currency::fromScaled(15000)), QVariant(2)), -1);
    // Null sorts before every value tried here, even zero.
    QCOMPARE(value::compare(QVariant(), QVariant(0)), -1);
    // By default case counts, and a has a higher character code than B; with the last argument
    // true, case is ignored and a comes first.
    QCOMPARE(value::compare(QVariant(QString("a")), QVariant(QString("B"))), 1);
    QCOMPARE(value::compare(QVariant(QString("a")), QVariant(QString("B")), true), -1);
    QCOMPARE(value::compare(QVariant(QDate(2024, 1, 2)), QVariant(QDateTime(QDate(2024, 1, 1), QTime(23, 0)))), 1);
    QVERIFY(value::equal(QVariant(qint64(5)), QVariant(5.0)));
}

// The slot defined below is declared in the class, so it runs with the others although its body
// follows the main macro.
QTEST_GUILESS_MAIN(TestValueFormat)
#include "tst_valueformat.moc"

void TestValueFormat::sumsPast64Bits()
{
    // Three of the largest amounts a column holds, summed as a parent's total is.
    const Currency largest = Currency::fromScaled(std::numeric_limits<qint64>::max());
    Currency sum;
    // Each amount is 922337203685477.5807, so the three make 2767011611056432.7421, three times
    // the largest scaled value a qint64 holds.
    for (int i = 0; i < 3; ++i)
        sum += largest;
    QVERIFY(!sum.fitsScaled());
    QCOMPARE(sum.toString(), QString("2767011611056432.7421"));
    QCOMPARE(*Currency::parse(sum.toString()), sum);
    // The fraction .7421 rounds the last unit up from 432 to 433, while two decimals keep 432,74.
    QCOMPARE(format::number(",0;(,0)", sum), QString("2.767.011.611.056.433"));
    QCOMPARE(format::number(",0.00;(,0.00)", -sum), QString("(2.767.011.611.056.432,74)"));
    QCOMPARE(sum.rounded(0).toString(), QString("2767011611056433"));
    // Passing through a total that is too large loses nothing: once back in range, the scaled
    // value can be read again.
    QCOMPARE((sum - largest - largest).scaled(), largest.scaled());
    QCOMPARE(sum / Currency::fromUnits(3), largest);
    QCOMPARE((largest * Currency::fromUnits(2)).toString(), (largest + largest).toString());
    // A stored form takes only what fits: never a cut value.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, sum.scaled());
    // The cube is about 2.1e46, too large for Currency too, so multiplication must throw instead
    // of returning a wrong amount.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, sum * sum * sum);
    // Order across the halves and the sign.
    const Currency smallest = Currency::fromScaled(std::numeric_limits<qint64>::min());
    QVERIFY(-sum < smallest && smallest < Currency::fromScaled(-1) && Currency::fromScaled(-1) < Currency());
    QVERIFY(Currency() < largest && largest < sum);
    // One step below the smallest 64-bit amount must stay lower, not jump to a large positive
    // value; adding the step back restores it exactly.
    QVERIFY((smallest - Currency::fromScaled(1)) < smallest);
    QCOMPARE((smallest - Currency::fromScaled(1) + Currency::fromScaled(1)).scaled(), smallest.scaled());
    // A held value's whole units, text and order keep the whole value.
    const QVariant held = QVariant::fromValue(sum.rounded(0));
    // The conversion yields whole units, which fit a qint64, although the scaled count behind
    // them, about 2.8e19, does not.
    QCOMPARE(value::convert(FieldType::LargeInt, held, "S").toLongLong(), qint64(2767011611056433));
    QCOMPARE(value::toText(QVariant::fromValue(sum)), QString("2767011611056432,7421"));
    QVERIFY(value::compare(QVariant::fromValue(sum), QVariant::fromValue(largest)) > 0);
}
