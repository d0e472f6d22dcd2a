/*
 * Checks the Vietnamese wording of money amounts and plain integers, one data row per case. Each
 * data function fills a table of inputs and expected sentences, and the test it is named after
 * runs once for each row and compares the whole text. Amounts arrive by two routes, a double and a
 * Currency built from its scaled integer, and both must round halves to even before the words are
 * chosen. The integer cases cover NumberToWords with and without continuation mode, in which
 * missing leading hundreds are spoken.
 */
#include "framework/utility/NumberWords.h"

#include <QtTest>

using orv::data::Currency;

class TestAmountWords : public QObject {
    Q_OBJECT
private slots:
    void amountToWords_data();
    void amountToWords();
    void currencyRoundsLikeDouble_data();
    void currencyRoundsLikeDouble();
    void numberToWords_data();
    void numberToWords();
};

void TestAmountWords::amountToWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("zero") << 0.0 << "Không đồng./.";
    QTest::newRow("15 lăm") << 15.0 << "Mười lăm đồng./.";
    QTest::newRow("21 mốt") << 21.0 << "Hai mươi mốt đồng./.";
    QTest::newRow("25 lăm after tens") << 25.0 << "Hai mươi lăm đồng./.";
    QTest::newRow("10") << 10.0 << "Mười đồng./.";
    QTest::newRow("105 linh") << 105.0 << "Một trăm linh năm đồng./.";
    QTest::newRow("110") << 110.0 << "Một trăm mười đồng./.";
    // The ending "chẵn" belongs to whole thousands above zero: 1000 and 20000 get it, while 0,
    // 1005 and 1500 do not.
    QTest::newRow("1000 chẵn") << 1000.0 << "Một nghìn đồng chẵn./.";
    QTest::newRow("1005 không trăm") << 1005.0 << "Một nghìn không trăm linh năm đồng./.";
    QTest::newRow("1500 not chẵn") << 1500.0 << "Một nghìn năm trăm đồng./.";
    QTest::newRow("20000") << 20000.0 << "Hai mươi nghìn đồng chẵn./.";
    // The digits split into 1, 000 and 005: the empty thousands group is silent, while the last
    // group speaks its missing hundreds and tens as "không trăm linh".
    QTest::newRow("1000005 zero group skipped") << 1000005.0 << "Một triệu không trăm linh năm đồng./.";
    QTest::newRow("1020000") << 1020000.0 << "Một triệu không trăm hai mươi nghìn đồng chẵn./.";
    QTest::newRow("1250000") << 1250000.0 << "Một triệu hai trăm năm mươi nghìn đồng chẵn./.";
    QTest::newRow("1e9") << 1e9 << "Một tỷ đồng chẵn./.";
    QTest::newRow("999999999999") << 999999999999.0
        << "Chín trăm chín mươi chín tỷ chín trăm chín mươi chín triệu chín trăm chín mươi chín nghìn "
           "chín trăm chín mươi chín đồng./.";
    // A negative amount starts in lower case, and -1000 also goes without the "chẵn" that 1000
    // has.
    QTest::newRow("negative stays lower-case") << -5.0 << "âm năm đồng./.";
    QTest::newRow("negative thousand") << -1000.0 << "âm một nghìn đồng./.";
    // 2e18 would still fit a qint64, so the limit is the function's own, and its message comes
    // back without currency or ending.
    QTest::newRow("too large") << 2e18 << "Số quá lớn";
    // Thirteen digits and more: high part, then the last twelve digits in continuation mode.
    QTest::newRow("low part below a billion") << 1000005000000.0 << "Một nghìn tỷ, không trăm linh năm triệu đồng chẵn./.";
    QTest::newRow("low part a unit") << 1000000000001.0 << "Một nghìn tỷ, không trăm linh một đồng./.";
    // The low twelve digits 001000000000 bring their own "tỷ", so none follows the high part; in
    // the row above the low part is 1 and the high part needs "tỷ,".
    QTest::newRow("low part from a billion") << 1001000000000.0 << "Một nghìn không trăm linh một tỷ đồng chẵn./.";
    QTest::newRow("sixteen digits") << 1234567890123456.0
        << "Một triệu hai trăm ba mươi bốn nghìn năm trăm sáu mươi bảy tỷ tám trăm chín mươi triệu "
           "một trăm hai mươi ba nghìn bốn trăm năm mươi sáu đồng./.";
    // Multiples of 10^12 end with "tỷ" and no dangling separator.
    QTest::newRow("10^12") << 1e12 << "Một nghìn tỷ đồng chẵn./.";
    QTest::newRow("21 x 10^12") << 21e12 << "Hai mươi mốt nghìn tỷ đồng chẵn./.";
    QTest::newRow("5 x 10^15") << 5e15 << "Năm triệu tỷ đồng chẵn./.";
    QTest::newRow("-10^12") << -1e12 << "âm một nghìn tỷ đồng./.";
    // Words and ending describe the same rounded amount (halves to even).
    QTest::newRow("999.6 rounds to 1000") << 999.6 << "Một nghìn đồng chẵn./.";
    // Halves tell the rounding modes apart: 1001.5 goes up to the even 1002, 2.5 down to the even
    // 2.
    QTest::newRow("1001.5 rounds to 1002") << 1001.5 << "Một nghìn không trăm linh hai đồng./.";
    QTest::newRow("2.5 rounds to 2") << 2.5 << "Hai đồng./.";
    QTest::newRow("0.4 rounds to 0") << 0.4 << "Không đồng./.";
    QTest::newRow("1999.5 rounds to 2000") << 1999.5 << "Hai nghìn đồng chẵn./.";
}

void TestAmountWords::amountToWords()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountToWords(amount), words);
}

void TestAmountWords::currencyRoundsLikeDouble_data()
{
    // The scaled value counts ten-thousandths, so 9996000 is 999.6. The casts keep each value the
    // type of its column, which Qt Test checks as rows are filled.
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<QString>("words");
    QTest::newRow("999.6") << qint64(9996000) << "Một nghìn đồng chẵn./.";
    QTest::newRow("2.5 to even") << qint64(25000) << "Hai đồng./.";
    QTest::newRow("3.5 to even") << qint64(35000) << "Bốn đồng./.";
    QTest::newRow("2.5001 up") << qint64(25001) << "Ba đồng./.";
    QTest::newRow("-2.5 to even") << qint64(-25000) << "âm hai đồng./.";
    QTest::newRow("-1000.6") << qint64(-10006000) << "âm một nghìn không trăm linh một đồng./.";
    // The largest qint64 stands for 922337203685477.5807, which rounds up to end in 478. Adding
    // half a unit to the scaled value before dividing would overflow here.
    QTest::newRow("largest currency") << qint64(9223372036854775807LL)
        << "Chín trăm hai mươi hai nghìn ba trăm ba mươi bảy tỷ hai trăm linh ba triệu "
           "sáu trăm tám mươi lăm nghìn bốn trăm bảy mươi tám đồng./.";
}

void TestAmountWords::currencyRoundsLikeDouble()
{
    QFETCH(qint64, scaled);
    QFETCH(QString, words);
    QCOMPARE(AmountToWords(Currency::fromScaled(scaled)), words);
}

void TestAmountWords::numberToWords_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("continuation");
    QTest::addColumn<QString>("words");
    QTest::newRow("zero") << qint64(0) << false << "không";
    // Zero alone is a word, but as a continuation it is silent.
    QTest::newRow("zero continued") << qint64(0) << true << "";
    QTest::newRow("continued leading hundreds") << qint64(5000000) << true << "không trăm linh năm triệu";
    QTest::newRow("no zero thousands") << qint64(3000007) << false << "ba triệu không trăm linh bảy";
    QTest::newRow("negative") << qint64(-21) << false << "âm hai mươi mốt";
    QTest::newRow("teens") << qint64(17019) << false << "mười bảy nghìn không trăm mười chín";
    QTest::newRow("tens 4") << qint64(94) << false << "chín mươi bốn";
}

void TestAmountWords::numberToWords()
{
    QFETCH(qint64, value);
    QFETCH(bool, continuation);
    QFETCH(QString, words);
    const QString got = NumberToWords(value, continuation);
    QCOMPARE(got, words);
    // Applied to each row whatever its expected text says: a group of three zeros must not be
    // named.
    QVERIFY(!got.contains(QStringLiteral("không nghìn")));
    QVERIFY(!got.contains(QStringLiteral("không triệu")));
}

QTEST_GUILESS_MAIN(TestAmountWords)
#include "tst_amountwords.moc"
