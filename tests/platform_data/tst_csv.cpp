/*
 * Checks CSV saving, loading and decoding through MemTable and csv::decode. The round trip writes
 * a table to a temporary file, loads it into a second table with the same declared fields and
 * compares the two cell by cell, then reads the raw text for its quoting. The malformed inputs go
 * to a table that already holds a row, which must outlive the refused load. Decoding with no
 * declared fields is tried on bytes in memory.
 */
#include "platform/data/Csv.h"
#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orv::data;

namespace {

void declare(MemTable& t)
{
    t.addField("MA", FieldType::String, 20);
    t.addField("TEN", FieldType::WideString);
    t.addField("SO", FieldType::Integer);
    t.addField("ID", FieldType::LargeInt);
    t.addField("GIA", FieldType::Currency);
    t.addField("TY_LE", FieldType::Float);
    t.addField("NGAY", FieldType::Date);
    t.addField("LUC", FieldType::DateTime);
    t.addField("CO", FieldType::Boolean);
    t.addField("ANH", FieldType::Blob);
}

}  // namespace

class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void malformedTextLeavesTableAsItWas_data();
    void malformedTextLeavesTableAsItWas();
    void undeclaredTableTakesTextColumns();
};

void TestCsv::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bang.csv");
    MemTable out;
    declare(out);
    out.open();
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would show as ...992. The text needs quoting for its comma, quotes and line break, the time
    // carries 6 ms, and the blob gets an explicit length because it starts with a zero byte.
    out.appendValues({"A,1", "Nhà \"chính\"\nTầng 2", 7, qint64(9007199254740993),
                      QVariant::fromValue(Currency::fromScaled(-12345678901)), 0.1, QDate(2024, 2, 29),
                      QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)), true, QByteArray("\x00\xff", 2)});
    out.appendValues({"", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false, QVariant()});
    out.saveToCsv(path);

    MemTable in;
    declare(in);
    in.loadFromCsv(path);
    QCOMPARE(in.recordCount(), 2);
    const RowSet a = out.toRowSet(), b = in.toRowSet();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < a.fields.size(); ++c)
            QVERIFY2(a.rows[r][c] == b.rows[r][c] && a.rows[r][c].isValid() == b.rows[r][c].isValid(),
                     qPrintable(QString("row %1 column %2").arg(r).arg(a.fields[c].name)));
    QCOMPARE(in.valueAt(0, "GIA").value<Currency>(), Currency::fromScaled(-12345678901));
    QCOMPARE(in.valueAt(0, "ID").toLongLong(), 9007199254740993LL);
    QVERIFY(in.valueAt(1, "MA").isValid());  // an empty text is not a null
    QVERIFY(!in.valueAt(1, "TEN").isValid());
    QVERIFY(!in.hasChanges());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.startsWith("\"MA\",\"TEN\""));
    QVERIFY(text.contains("\"Nhà \"\"chính\"\"\nTầng 2\""));
}

void TestCsv::malformedTextLeavesTableAsItWas_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("unterminated quote") << QByteArray("MA,SO\n\"x,1\n") << "line 2";
    QTest::newRow("cell count") << QByteArray("MA,SO\n\"x\",\"1\",\"2\"\n") << "line 2";
    QTest::newRow("unknown column") << QByteArray("MA,NOPE\n") << "NOPE";
    QTest::newRow("not a number") << QByteArray("MA,SO\n\"x\",\"1.5\"\n\"y\",\"abc\"\n") << "line 2";
    // 21 digits against the 20 declared for MA; the message must name the limit.
    QTest::newRow("too long for the field") << QByteArray("MA\n\"123456789012345678901\"\n") << "20";
    QTest::newRow("text after quote") << QByteArray("MA\n\"a\"b\n") << "line 2";
}

void TestCsv::malformedTextLeavesTableAsItWas()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.csv");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    MemTable t;
    declare(t);
    t.open();
    // The row kept from before shows whether a failed load clears or partly fills the table.
    t.appendValues({"giữ"});
    try {
        t.loadFromCsv(path);
        QFAIL("malformed text accepted");
    } catch (const DataError& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.fieldByName("MA").asString(), QString("giữ"));
}

void TestCsv::undeclaredTableTakesTextColumns()
{
    // The literal is split after \xBF because a hex escape would otherwise take the following a as
    // another digit. The blank line makes no row, a bare empty cell becomes null and a quoted one
    // an empty text.
    const RowSet rs = csv::decode("\xEF\xBB\xBF" "a,b\r\n1,\"x\"\r\n\r\n,\"\"\r\n", {});
    QCOMPARE(rs.fields.size(), 2);
    QCOMPARE(rs.fields[1].name, QString("b"));
    QCOMPARE(rs.rows.size(), std::size_t(2));
    QCOMPARE(rs.rows[0][0].toString(), QString("1"));
    QVERIFY(!rs.rows[1][0].isValid());
    QCOMPARE(rs.rows[1][1], QVariant(QString("")));

    MemTable t;
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(DataError, t.loadFromCsv(dir.filePath("missing.csv")));
}

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
