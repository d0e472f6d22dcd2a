// The rows of encoded row sets written into a ".data" file as they arrive: the same text as
// the file writer makes from the decoded values, both for the values formatted straight from
// their encoding and for those a field's type converts first (or text that is not UTF-8),
// over several blocks and parts in order, with the row set's columns in another order than
// the file's; a malformed block fails the file and the next file is written whole.

#include "maintenance/DataFileRows.h"

#include "platform/data/Currency.h"
#include "platform/data/DataFile.h"
#include "platform/data/MemTable.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/WireValue.h"

#include <QBuffer>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace orv::data;
using namespace orv::mw;

namespace {

struct Column {
    const char* name;
    FieldType type;
    /// The value of row `i`: a QVariant, or raw bytes written by the function itself.
    std::function<void(ByteWriter&, int)> write;
};

QVariant money(qint64 scaled) { return QVariant::fromValue(Currency::fromScaled(scaled)); }

/// Writes the `i % values.size()`-th of `values`; a null QVariant stays NULL.
std::function<void(ByteWriter&, int)> cycle(QVariantList values)
{
    return [values](ByteWriter& w, int i) { writeValue(w, values[i % values.size()]); };
}

const QVector<Column>& columns()
{
    static const QVector<Column> c = {
        {"ID", FieldType::LargeInt, [](ByteWriter& w, int i) { writeValue(w, i % 7 == 3 ? qint64(9007199254740993) : qint64(i)); }},
        {"TEN", FieldType::WideString,
         [](ByteWriter& w, int i) {
             switch (i % 6) {
             case 0: writeValue(w, QStringLiteral("Nhà \"A\" 100%")); break;
             case 1: writeValue(w, QString()); break;
             case 2: writeValue(w, QString(QStringLiteral("dòng 1\r\ndòng 2") + QChar(0) + 'x')); break;
             case 3: wire::writeUtf8(w, "ab\xc6\xb0\xe1\xbb\x9d" "c", 8); break;   // "abườc", straight from the wire
             case 4: writeValue(w, QVariant()); break;
             default: writeValue(w, QStringLiteral("Máy in số %1").arg(i)); break;
             }
         }},
        {"SO", FieldType::Float, cycle({0.00001, 1e-6, 1234567890123456.0, 7, money(15000), QVariant(), -2.5})},
        {"NGAY", FieldType::Date, cycle({QDate(2026, 1, 31), QVariant(), QDateTime(QDate(2025, 12, 1), QTime(10, 0)), QDate(1, 1, 1)})},
        {"NGAY_GIO", FieldType::DateTime,
         cycle({QDateTime(QDate(2026, 2, 1), QTime(0, 0)), QDateTime(QDate(2026, 2, 1), QTime(13, 5, 9)),
                QDateTime(QDate(2026, 2, 1), QTime(7, 0), Qt::OffsetFromUTC, 7 * 3600), QDate(2026, 3, 4), QVariant()})},
        {"GIO", FieldType::Time, cycle({QTime(8, 30, 15), QVariant()})},
        {"CO", FieldType::Boolean, cycle({true, false, 1, QVariant()})},
        {"ANH", FieldType::Blob, cycle({QByteArray("\x00\xff\x10", 3), QByteArray(), QByteArray("\x02"), QVariant()})},
        {"TIEN", FieldType::Bcd,
         cycle({money(12345000), money(-5000), money(0), money(1), money(999'999'999'999'999), money(1'000'000'000'000'001),
                money(-123'456'789'012'345'678), 0.1 + 0.2, QVariant()})},
        {"SO_LUONG", FieldType::Integer, cycle({0, -7, money(25000), QStringLiteral("12"), QVariant()})},
        {"MA", FieldType::String, cycle({42, QStringLiteral("TS-01"), QVariant()})},
    };
    return c;
}

/// The file's fields; the row set carries them in reverse order.
void declare(MemTable& t)
{
    for (const Column& c : columns())
        t.addField(c.name, c.type, c.type == FieldType::WideString || c.type == FieldType::String ? 50 : 0);
    t.open();
}

QVector<FieldDef> reversedDefs()
{
    QVector<FieldDef> defs;
    for (const Column& c : columns())
        defs.prepend(FieldDef{c.name, c.type, 0});
    return defs;
}

/// A row set of rows `first .. first + count` in blocks of `blockRows`; row `listAt` has a
/// list for its ID, a wire form that no result carries.
QByteArray rowSet(int first, int count, int blockRows, int listAt = -1)
{
    QByteArray out;
    ByteWriter w(out);
    const QVector<FieldDef> defs = reversedDefs();
    writeRowSetHeader(w, defs, count);
    for (int b = 0; b < count; b += blockRows) {
        const int n = std::min(blockRows, count - b);
        const qsizetype start = beginRowBlock(out, w, n);
        for (int i = first + b; i < first + b + n; ++i)
            for (auto c = columns().crbegin(); c != columns().crend(); ++c)
                if (i == listAt && c == columns().crend() - 1)
                    writeValue(w, QVariantList{1, 2});
                else
                    c->write(w, i);
        endRowBlock(out, start);
    }
    return out;
}

/// What the file writer makes of the decoded rows of `parts`.
QByteArray expectedRows(const datafile::Writer& writer, const QList<QByteArray>& parts)
{
    QByteArray text;
    const qsizetype columnCount = columns().size();
    for (const QByteArray& part : parts)
        for (const auto& row : decodeRowSet(part).rows) {
            for (qsizetype f = 0; f < columnCount; ++f)
                writer.appendValue(text, std::size_t(f), row[columnCount - 1 - f]);
            datafile::Writer::endRow(text);
        }
    return text;
}

QByteArray written(DataFileRows& rows, const datafile::Writer& writer, const QList<QByteArray>& parts)
{
    QByteArray text;
    QBuffer out(&text);
    out.open(QIODevice::WriteOnly);
    rows.begin(writer, reversedDefs(), out);
    for (const QByteArray& part : parts)
        rows.add(RowSetBlocks(part));
    rows.finish();
    return text;
}

}  // namespace

class TestDataFileRows : public QObject {
    Q_OBJECT
private slots:
    void rowsMatchTheDecodedValues();
    void malformedBlockFailsTheFile();
};

void TestDataFileRows::rowsMatchTheDecodedValues()
{
    MemTable table;
    declare(table);
    const datafile::Writer writer(table);
    // Blocks of 97 rows in two parts: many blocks, formatted side by side, kept in order.
    const QList<QByteArray> parts = {rowSet(0, 3000, 97), rowSet(3000, 1234, 97), rowSet(4234, 0, 97)};
    const QByteArray expected = expectedRows(writer, parts);
    DataFileRows rows;
    const QByteArray text = written(rows, writer, parts);
    QCOMPARE(text.count("\r\n"), 4234);
    QCOMPARE(text, expected);
    // Spot checks of the shortcuts against the exact text.
    QVERIFY(text.startsWith("\"0\",\"Nhà \"\"A\"\" 100%%\",\"0.00001\",\"31/01/2026\",\"01/02/2026\",\"08:30:15\",\"True\","
                            "\" \\/$\",\"1234.5\",\"0\",\"42\",\r\n"));
    QVERIFY(text.contains(",\"99999999999.9999\","));
    QVERIFY(text.contains(",\"-12345678901234.6\","));
    QVERIFY(text.contains(",\"\"\" \","));   // a 6-bit group that is a quote, doubled
    QVERIFY(text.contains(",\"ab\xc6\xb0\xe1\xbb\x9d" "c\","));
    // A text that is not UTF-8 never reaches a file: the wire refuses it.
    QByteArray badBytes;
    ByteWriter bad(badBytes);
    wire::writeUtf8(bad, "ab\xff\xfe" "c", 5);
    ByteReader badReader(badBytes);
    QVERIFY_THROWS_EXCEPTION(WireTextError, readValue(badReader));
    // The workers and their memory serve the next file.
    QCOMPARE(written(rows, writer, {parts[1]}), expectedRows(writer, {parts[1]}));
}

void TestDataFileRows::malformedBlockFailsTheFile()
{
    MemTable table;
    declare(table);
    const datafile::Writer writer(table);
    DataFileRows rows;
    QByteArray text;
    QBuffer out(&text);
    out.open(QIODevice::WriteOnly);
    rows.begin(writer, reversedDefs(), out);
    const auto writeBad = [&] {
        rows.add(RowSetBlocks(rowSet(0, 500, 50, 260)));
        rows.finish();
    };
    QVERIFY_THROWS_EXCEPTION(WireFormatError, writeBad());
    QVERIFY(text.count("\r\n") <= 250);   // nothing from the bad block on
    rows.abandon();
    const QByteArray good = rowSet(0, 500, 50);
    QCOMPARE(written(rows, writer, {good}), expectedRows(writer, {good}));
}

QTEST_GUILESS_MAIN(TestDataFileRows)
#include "tst_datafile_rows.moc"
