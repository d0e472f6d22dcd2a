// The ".data" table file: a one-table fixture of awkward values against the exact expected
// text, the number rule as a table, the binary groups, and the edge cases of the layout.

#include "platform/data/Currency.h"
#include "platform/data/DataFile.h"
#include "platform/data/MemTable.h"

#include <QtTest>

using namespace orv::data;

namespace {

// Each setting here turns up in the expected definitions: the label, required as REQ, visible =
// false as INV and the width as a number. TINH is calculated, so it appears in neither the
// definitions nor the column header, and the rows carry no value for it.
void declare(MemTable& t)
{
    auto width = [&](Field& f, int w) -> Field& { f.displayWidth = w; return f; };
    width(t.addField("ID", FieldType::LargeInt), 10);
    Field& ten = width(t.addField("TEN", FieldType::WideString, 50), 30);
    ten.setDisplayLabel("Tên tài sản");
    ten.required = true;
    width(t.addField("GHI_CHU", FieldType::WideString, 100), 20).visible = false;
    width(t.addField("SO", FieldType::Float), 12);
    width(t.addField("NGAY", FieldType::Date), 10);
    width(t.addField("NGAY_GIO", FieldType::DateTime), 18);
    width(t.addField("CO", FieldType::Boolean), 5);
    width(t.addField("ANH", FieldType::Blob), 10);
    width(t.addField("TIEN", FieldType::Bcd), 15);
    width(t.addField("SO_LUONG", FieldType::Integer), 8);
    t.addField("TINH", FieldType::Integer, 0, FieldKind::Calculated);
}

// Read-only is a setting of the definition; it is set once the rows are in.
void lock(MemTable& t) { t.fieldByName("ANH").readOnly = true; }

// Each definition line is a single quoted cell, so the quotes inside it are doubled, and an empty
// quoted text shows as four quotes. RO on ANH comes from lock(), which both users of this constant
// call before encoding. The header row ends in a comma, as the data rows do.
const QByteArray Definitions =
    "\"@@FILE VERSION@@\",\"251\"\r\n"
    "\"@@TABLEDEF START@@\"\r\n"
    "\"ID=LargeInt,0,\"\"ID\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
    "\"TEN=WideString,50,\"\"Tên tài sản\"\",\"\"\"\",30,REQ,Data,\"\"\"\"\"\r\n"
    "\"GHI_CHU=WideString,100,\"\"GHI_CHU\"\",\"\"\"\",20,INV,Data,\"\"\"\"\"\r\n"
    "\"SO=Float,0,\"\"SO\"\",\"\"\"\",12,Data,\"\"\"\"\"\r\n"
    "\"NGAY=Date,0,\"\"NGAY\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
    "\"NGAY_GIO=DateTime,0,\"\"NGAY_GIO\"\",\"\"\"\",18,Data,\"\"\"\"\"\r\n"
    "\"CO=Boolean,0,\"\"CO\"\",\"\"\"\",5,Data,\"\"\"\"\"\r\n"
    "\"ANH=Blob,0,\"\"ANH\"\",\"\"\"\",10,RO,Data,\"\"\"\"\"\r\n"
    "\"TIEN=BCD,0,\"\"TIEN\"\",\"\"\"\",15,Data,\"\"\"\"\"\r\n"
    "\"SO_LUONG=Integer,0,\"\"SO_LUONG\"\",\"\"\"\",8,Data,\"\"\"\"\"\r\n"
    "\"@@INDEXDEF START@@\"\r\n"
    "\"@@INDEXDEF END@@\"\r\n"
    "\"@@TABLEDEF END@@\"\r\n"
    "\"ID\",\"TEN\",\"GHI_CHU\",\"SO\",\"NGAY\",\"NGAY_GIO\",\"CO\",\"ANH\",\"TIEN\",\"SO_LUONG\",\r\n";

}  // namespace

class TestDataFile : public QObject {
    Q_OBJECT
private slots:
    void awkwardValues();
    void tableWithoutRows();
    void numbers_data();
    void numbers();
    void binaryGroups_data();
    void binaryGroups();
};

void TestDataFile::awkwardValues()
{
    MemTable t;
    declare(t);
    t.open();
    const QVariant null;
    // 12345000 is scaled by 10000 and prints as 1234.5. The date-time at midnight prints without
    // its time part, and the percent sign is doubled because % introduces an escape.
    t.appendValues({qint64(1), "Nhà \"A\" 100%", null, 0.00001, QDate(2026, 1, 31), QDateTime(QDate(2026, 2, 1), QTime(0, 0)),
                    true, QByteArray("\x00\xff\x10", 3), QVariant::fromValue(Currency::fromScaled(12345000)), 0});
    // An empty text prints as "" while a null leaves nothing between the commas.
    t.appendValues({qint64(2), "", null, 1e-6, null, QDateTime(QDate(2026, 2, 1), QTime(13, 5, 9)), false, null, null, -7});
    // CR, LF and the zero character print as %c, %n and %0; the x after %0 is the text's own
    // letter. An empty byte array is a value and prints as "", unlike the nulls around it.
    t.appendValues({qint64(9007199254740993), QVariant(QString("dòng 1\r\ndòng 2") + QChar(0) + "x"), null, 1234567890123456.0, null, null, null,
                    QByteArray(), QVariant::fromValue(Currency::fromScaled(-5000)), null});
    // A filter hides a row from the user, not from the file.
    lock(t);
    t.setFilter([](const RecordView& r) { return r.value("ID").toLongLong() != 2; });
    t.setFiltered(true);

    const QByteArray expected = Definitions
        + "\"1\",\"Nhà \"\"A\"\" 100%%\",,\"0.00001\",\"31/01/2026\",\"01/02/2026\",\"True\",\" \\/$\",\"1234.5\",\"0\",\r\n"
          "\"2\",\"\",,\"1E-6\",,\"01/02/2026 13:05:09\",\"False\",,,\"-7\",\r\n"
          "\"9007199254740993\",\"dòng 1%c%ndòng 2%0x\",,\"1.23456789012346E15\",,,,\"\",\"-0.5\",,\r\n";
    QCOMPARE(QString::fromUtf8(datafile::encode(t)), QString::fromUtf8(expected));
}

void TestDataFile::tableWithoutRows()
{
    MemTable t;
    declare(t);
    t.open();
    lock(t);
    const QByteArray text = datafile::encode(t);
    QCOMPARE(text, Definitions);
    QVERIFY(!text.startsWith("\xef\xbb\xbf"));
}

// The value is rounded to 15 significant digits first, which turns 0.30000000000000004 into 0.3.
// Plain notation then holds from 0.00001 up to 15 whole digits; beyond either end comes an
// exponent without plus sign or padding.
void TestDataFile::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
    QTest::newRow("whole") << 100.0 << QByteArray("100");
    QTest::newRow("negative") << -2.5 << QByteArray("-2.5");
    QTest::newRow("binary fraction") << 0.1 + 0.2 << QByteArray("0.3");
    QTest::newRow("third") << 1.0 / 3 << QByteArray("0.333333333333333");
    QTest::newRow("15 digits") << 123456789012345.0 << QByteArray("123456789012345");
    QTest::newRow("16 digits") << 1234567890123456.0 << QByteArray("1.23456789012346E15");
    // Rounding gives 1000000000000000, one digit too many for plain notation, so the form must be
    // chosen after rounding and not before.
    QTest::newRow("rounds up to 16 digits") << 999999999999999.9 << QByteArray("1E15");
    QTest::newRow("1E14") << 1e14 << QByteArray("100000000000000");
    QTest::newRow("smallest fixed") << 0.00001 << QByteArray("0.00001");
    QTest::newRow("small fixed") << 0.000012345 << QByteArray("0.000012345");
    QTest::newRow("1E-6") << 1e-6 << QByteArray("1E-6");
    QTest::newRow("large") << 1.5e20 << QByteArray("1.5E20");
    QTest::newRow("tiny negative") << -1.5e-20 << QByteArray("-1.5E-20");
    QTest::newRow("money") << 1234567.89 << QByteArray("1234567.89");
    QTest::newRow("nan") << qQNaN() << QByteArray("NAN");
    QTest::newRow("-inf") << -qInf() << QByteArray("-INF");
}

void TestDataFile::numbers()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(datafile::formatNumber(value), text);
}

// Three bytes form a 24-bit number with the first byte lowest, cut into four 6-bit parts from the
// low end, each printed as the character 32 + part. 00 ff 10 gives 0, 60, 15, 4, which is space,
// backslash, slash, dollar. A short last group prints just the characters it needs.
void TestDataFile::binaryGroups_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("none") << QByteArray() << QByteArray();
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << QByteArray("  ");
    QTest::newRow("0xff") << QByteArray("\xff") << QByteArray("_#");
    QTest::newRow("three bytes") << QByteArray("\x00\xff\x10", 3) << QByteArray(" \\/$");
    QTest::newRow("four bytes") << QByteArray("\x01\x02\x03\x04") << QByteArray("!(P $ ");
}

void TestDataFile::binaryGroups()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    const QByteArray got = datafile::encodeBinary(bytes);
    // This is 4n/3 rounded up: 1 byte takes 2 characters, 3 take 4 and 4 take 6.
    QCOMPARE(got.size(), (4 * bytes.size() + 2) / 3);
    QCOMPARE(got, text);
}

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
