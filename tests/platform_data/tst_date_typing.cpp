/*
 * Tests the two static functions of DateTyping: parse, which reads a typed date with the help of a
 * working year, and fillSlashes, which completes the slashes while a date is being typed. Qt Test
 * runs each test once per row of the _data method that shares its name, and QFETCH finds the
 * columns by name, so names and types must agree on both sides. A refused text is expected as
 * QDate(), the invalid date.
 */
#include "platform/data/DateTyping.h"

#include <QtTest>

using namespace orv::data;

class TestDateTyping : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void fillSlashes_data();
    void fillSlashes();
};

void TestDateTyping::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("workingYear");
    QTest::addColumn<QDate>("date");  // invalid: refused
    QTest::newRow("dd/mm/yyyy") << "31/12/2025" << 2025 << QDate(2025, 12, 31);
    QTest::newRow("d/m/yyyy") << "1/2/2025" << 2025 << QDate(2025, 2, 1);
    QTest::newRow("dd/mm/yy: the working year's century") << "31/12/25" << 2025 << QDate(2025, 12, 31);
    QTest::newRow("8 digits") << "31122025" << 2025 << QDate(2025, 12, 31);
    QTest::newRow("6 digits") << "311225" << 2025 << QDate(2025, 12, 31);
    // Only the century comes from the working year: 2101 gives 21, so 99 becomes 2199, although
    // 2099 lies closer.
    QTest::newRow("6 digits, another century") << "010199" << 2101 << QDate(2199, 1, 1);
    QTest::newRow("spaces around") << " 31122025 " << 2025 << QDate(2025, 12, 31);
    QTest::newRow("29/02 of a leap year") << "29022024" << 2024 << QDate(2024, 2, 29);
    QTest::newRow("31/02") << "31/02/2025" << 2025 << QDate();
    // Six digits are a valid shape, but 2025 has no 29 February; the date is refused, not moved to
    // 1 March.
    QTest::newRow("29/02 of another year") << "290225" << 2025 << QDate();
    QTest::newRow("month 13") << "01132025" << 2025 << QDate();
    QTest::newRow("blank") << "   " << 2025 << QDate();
    QTest::newRow("7 digits") << "3112202" << 2025 << QDate();
    QTest::newRow("5 digits") << "31122" << 2025 << QDate();
    QTest::newRow("3-digit year") << "31/12/202" << 2025 << QDate();
    QTest::newRow("letters") << "ab/cd/efgh" << 2025 << QDate();
    QTest::newRow("digits and letters") << "3112202x" << 2025 << QDate();
    QTest::newRow("ISO is not typed") << "2025-12-31" << 2025 << QDate();
}

void TestDateTyping::parse()
{
    QFETCH(QString, text);
    QFETCH(int, workingYear);
    QFETCH(QDate, date);
    QCOMPARE(DateTyping::parse(text, workingYear), date);
}

void TestDateTyping::fillSlashes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filled");
    QTest::newRow("one digit") << "3" << "3";
    QTest::newRow("day") << "31" << "31/";
    QTest::newRow("into the month") << "31/1" << "31/1";
    QTest::newRow("month") << "31/12" << "31/12/";
    QTest::newRow("into the year") << "31/12/20" << "31/12/20";
    // The slash after 31 was already filled in, so the one the user types out of habit must not
    // double it.
    QTest::newRow("slash typed after a filled one") << "31//" << "31/";
    QTest::newRow("second slash typed after a filled one") << "31/12//" << "31/12/";
    QTest::newRow("one-digit day with its slash") << "1/" << "1/";
    QTest::newRow("one-digit month") << "1/2" << "1/2";
    QTest::newRow("digits run on (pasted)") << "31122025" << "31/12/2025";
    QTest::newRow("six digits pasted") << "311225" << "31/12/25";
    // The split comes after two digits: 31 is the day, and 2 alone does not complete a month, so
    // no slash follows it.
    QTest::newRow("three digits") << "312" << "31/2";
}

void TestDateTyping::fillSlashes()
{
    QFETCH(QString, typed);
    QFETCH(QString, filled);
    QCOMPARE(DateTyping::fillSlashes(typed), filled);
}

QTEST_APPLESS_MAIN(TestDateTyping)
#include "tst_date_typing.moc"
