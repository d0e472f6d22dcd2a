/*
 * Checks how a record is judged blank and how one record is copied into another, using in-memory
 * tables built afresh in each test. Most tests share one voucher-line layout, whose field order
 * also fixes the order of the values handed to appendValues. CopyRecord puts the target's current
 * record into edit state and AppendCopyRecord starts a new one; both leave the post or cancel to
 * the caller. The remaining tests cover copying by position, targets that cannot be edited and key
 * values supplied by a callback.
 */
#include "framework/utility/Zkutility.h"
#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"

#include <QtTest>

using orv::data::Currency;
using orv::data::FieldType;
using orv::data::MemTable;

namespace {

// A voucher line: text, numbers of three kinds, a date and a flag.
void declareLine(MemTable& t, int nameSize = 50)
{
    t.addField("ID", FieldType::AutoInc);
    t.addField("MA_DV2", FieldType::String, 10);
    t.addField("TEN_CCDC", FieldType::WideString, nameSize);
    t.addField("SO_LUONG", FieldType::Integer);
    t.addField("DON_GIA", FieldType::Currency);
    t.addField("TY_LE", FieldType::Float);
    t.addField("NGAY_CT", FieldType::Date);
    t.addField("DA_DUNG", FieldType::Boolean);
}

}  // namespace

class TestRecordCopy : public QObject {
    Q_OBJECT
private slots:
    void isRecordBlank_data();
    void isRecordBlank();
    void copyByName();
    void copyByPosition();
    void copyNeedsEditableTarget();
    void copyWithKeyField();
};

void TestRecordCopy::isRecordBlank_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<bool>("blank");
    QTest::newRow("nothing set") << "" << QVariant() << "" << true;
    QTest::newRow("blank text") << "TEN_CCDC" << QVariant("   ") << "" << true;
    QTest::newRow("text") << "TEN_CCDC" << QVariant("Bàn") << "" << false;
    // A zero number counts as blank just as an empty text does, while a count of 2 in the next row
    // does not.
    QTest::newRow("zero count") << "SO_LUONG" << QVariant(0) << "" << true;
    QTest::newRow("count") << "SO_LUONG" << QVariant(2) << "" << false;
    // A scaled amount of 1 is already enough to make the record count as filled.
    QTest::newRow("price") << "DON_GIA" << QVariant::fromValue(Currency::fromScaled(1)) << "" << false;
    QTest::newRow("rate") << "TY_LE" << QVariant(0.5) << "" << false;
    QTest::newRow("date not looked at") << "NGAY_CT" << QVariant(QDate(2024, 1, 1)) << "" << true;
    QTest::newRow("boolean not looked at") << "DA_DUNG" << QVariant(true) << "" << true;
    QTest::newRow("excluded unit") << "MA_DV2" << QVariant("01") << "ID;MA_DV2;" << true;
    // The list is searched as plain text, so "MA_DV2;" is found inside "XMA_DV2;" and the field is
    // excluded although its exact name is not listed.
    QTest::newRow("exclusion by substring") << "MA_DV2" << QVariant("01") << "XMA_DV2;" << true;
    QTest::newRow("not excluded") << "MA_DV2" << QVariant("01") << "ID;" << false;
}

void TestRecordCopy::isRecordBlank()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, exclude);
    QFETCH(bool, blank);
    MemTable t;
    declareLine(t);
    t.open();
    t.append();
    // An empty field name stands for the row that leaves the new record untouched.
    if (!field.isEmpty())
        t.fieldByName(field).setValue(value);
    QCOMPARE(IsRecordBlank(t, exclude), blank);
}

void TestRecordCopy::copyByName()
{
    MemTable source;
    declareLine(source, 50);
    source.addField("GHI_CHU", FieldType::String, 20);  // not in the target
    source.open();
    // One value per declared field, in order. The leading null belongs to the auto-increment ID,
    // and the closing "x" to GHI_CHU, which the target lacks.
    source.appendValues({QVariant(), "01", "  Máy tính xách tay  ", 3,
                         QVariant::fromValue(Currency::fromUnits(15000000)), 0.25, QDate(2024, 5, 2), true, "x"});
    MemTable dest;
    declareLine(dest, 8);  // shorter name field
    dest.open();
    // These values differ from the source's, so a field that was copied can be told from one left
    // alone.
    dest.appendValues({QVariant(), "99", "Cũ", 1, QVariant(), 0.0, QVariant(), false});
    const qint64 destId = dest.fieldByName("ID").asLargeInt();

    // The target has no GHI_CHU, yet the copy by name still succeeds: a source field without a
    // namesake is passed over.
    QVERIFY(CopyRecord(source, dest, true, false, "MA_DV2;", QString()));
    QVERIFY(dest.isEditing());
    QCOMPARE(dest.fieldByName("MA_DV2").asString(), QStringLiteral("99"));       // excluded
    // The order of the two steps shows here. The first 8 characters are two spaces and "Máy tí",
    // which trims to 6 characters; trimming first would have left "Máy tính".
    QCOMPARE(dest.fieldByName("TEN_CCDC").asString(), QStringLiteral("Máy tí"));  // cut to 8, then trimmed
    QCOMPARE(dest.fieldByName("SO_LUONG").asInteger(), 3);
    QCOMPARE(dest.fieldByName("DON_GIA").asCurrency(), Currency::fromUnits(15000000));
    QCOMPARE(dest.fieldByName("NGAY_CT").asDate(), QDate(2024, 5, 2));
    QCOMPARE(dest.fieldByName("ID").asLargeInt(), destId);  // auto-increment skipped
    // CopyRecord leaves the record in edit state, so the changes are kept by this post.
    dest.post();

    // A blank source text leaves the target as it is; a null number is copied as null.
    source.edit();
    source.fieldByName("TEN_CCDC").setValue("   ");
    source.fieldByName("SO_LUONG").clear();
    source.post();
    QVERIFY(CopyRecord(source, dest, true, false, QString(), QString()));
    QCOMPARE(dest.fieldByName("TEN_CCDC").asString(), QStringLiteral("Máy tí"));
    QVERIFY(dest.fieldByName("SO_LUONG").isNull());
    dest.post();

    // TCVN3 text is converted on the way.
    source.edit();
    // The codes 0xA7 and 0xB5 stand for Đ and à in TCVN3, so with the "n" the text reads "Đàn"
    // once converted.
    source.fieldByName("TEN_CCDC").setValue(QString(QString(QChar(0xA7)) + QChar(0xB5) + QLatin1Char('n')));
    source.post();
    // The fourth argument switches the TCVN3 conversion on; the calls above passed false. This
    // call also adds a record, which is why the count below is 2.
    QVERIFY(AppendCopyRecord(source, dest, true, true, QString(), QString()));
    QCOMPARE(dest.fieldByName("TEN_CCDC").asString(), QStringLiteral("Đàn"));
    dest.post();
    QCOMPARE(dest.recordCount(), 2);
}

void TestRecordCopy::copyByPosition()
{
    MemTable source;
    source.addField("A", FieldType::String, 10);
    source.addField("B", FieldType::Integer);
    source.addField("C", FieldType::String, 10);
    source.open();
    source.appendValues({"  x  ", 7, "c"});
    MemTable dest;
    dest.addField("P", FieldType::String, 10);
    dest.addField("Q", FieldType::Integer);
    dest.open();
    // Position pairs A with P and B with Q, and C has no partner. The exclusion "B;" keeps Q
    // empty, so the list is matched against source names here.
    QVERIFY(AppendCopyRecord(source, dest, false, false, "B;", QString()));
    QCOMPARE(dest.fieldByName("P").asString(), QStringLiteral("  x  "));  // no trimming by position
    QVERIFY(dest.fieldByName("Q").isNull());                              // excluded
}

void TestRecordCopy::copyNeedsEditableTarget()
{
    MemTable source;
    declareLine(source);
    source.open();
    source.appendValues({QVariant(), "01", "a", 1, QVariant(), 0.0, QVariant(), false});
    // Declared but never opened. The source is open and filled, so the exception can be put down
    // to the target.
    MemTable closed;
    declareLine(closed);
    QVERIFY_THROWS_EXCEPTION(orv::data::DataError, CopyRecord(source, closed, true, false, {}, {}));
    MemTable readOnly;
    declareLine(readOnly);
    readOnly.open();
    readOnly.setReadOnly(true);
    QVERIFY_THROWS_EXCEPTION(orv::data::DataError, CopyRecord(source, readOnly, true, false, {}, {}));
}

void TestRecordCopy::copyWithKeyField()
{
    MemTable source;
    source.addField("TEN", FieldType::String, 10);
    source.open();
    source.appendValues({"a"});
    MemTable dest;
    dest.addField("ID0", FieldType::LargeInt);
    dest.addField("TEN", FieldType::String, 10);
    dest.open();
    qint64 next = 41;
    // The callback supplies the key: next goes from 41 to 42 before it is returned, and 42 lands
    // in ID0, a field the source does not have.
    QVERIFY(AppendCopyRecord(source, dest, true, false, {}, "ID0", [&] { return QVariant(++next); }));
    QCOMPARE(dest.fieldByName("ID0").asLargeInt(), qint64(42));
    // Drops the unposted record so that the next append starts from a clean state.
    dest.cancel();
    // Naming a key field without giving a callback for its value is refused with an exception.
    QVERIFY_THROWS_EXCEPTION(orv::data::DataError, AppendCopyRecord(source, dest, true, false, {}, "ID0"));
}

QTEST_MAIN(TestRecordCopy)
#include "tst_recordcopy.moc"
