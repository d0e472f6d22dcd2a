// A query result goes on the wire straight from the database's text, without being built as
// values first. Decoded, it must give exactly the values the direct conversion gives, for
// every type, null, uncommon form and size.

#include "core/server/PgConnection.h"
#include "core/server/PgTypes.h"
#include "platform/data/Currency.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/RowSetCodec.h"

#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using orv::data::RowSet;

namespace {

// One column of each kind the encoder writes in its own way.
const char* const TypedColumns =
    "b boolean, s smallint, i integer, l bigint, o oid, f double precision, r real, n numeric(18,2),"
    " d date, t time, ts timestamp, tz timestamptz, x bytea, v varchar(30), c char(4), tx text";

}  // namespace

// One database and one connection serve all the cases. Each data row runs its query once and turns
// that single PgResult into a RowSet along both paths, so a difference can come only from the
// encoding or the decoding.
class TestResultEncoding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The table is filled and emptied through db but read through conn, which logs on with
        // appConninfo(); the application role therefore needs SELECT and nothing more.
        db = std::make_unique<testsupport::TestDatabase>("result_encoding");
        db->exec(QStringLiteral("CREATE TABLE re_typed (%1); GRANT SELECT ON re_typed TO orvakez_app;").arg(TypedColumns));
        conn = std::make_unique<orv::server::PgConnection>(db->appConninfo());
    }
    void cleanupTestCase()
    {
        // The connection closes before the database object is destroyed, so this test holds no
        // session in it by then.
        conn.reset();
        db.reset();
    }
    // Runs before every data row, so rows left by an earlier one do not add to the counts: "nulls"
    // expects exactly one row from SELECT *.
    void init() { db->exec("DELETE FROM re_typed"); }

    void encodedResultDecodesToTheConvertedValues_data();
    void encodedResultDecodesToTheConvertedValues();
    void decimalBeyondTheCurrencyRangeIsRefused_data();
    void decimalBeyondTheCurrencyRangeIsRefused();

private:
    std::unique_ptr<testsupport::TestDatabase> db;
    std::unique_ptr<orv::server::PgConnection> conn;
    // Kept for the whole run and handed to both conversions, so later cases meet a catalog that
    // earlier ones have already used.
    orv::server::ColumnCatalog catalog;
};

void TestResultEncoding::encodedResultDecodesToTheConvertedValues_data()
{
    QTest::addColumn<QString>("rows");    // inserted into re_typed first
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("rowCount");
    // Integer columns stand at their limits, and the oid 4000000000 lies above the signed 32-bit
    // maximum of 2147483647. 'AB' in char(4) comes back padded to four characters.
    QTest::newRow("common forms") << "INSERT INTO re_typed VALUES (true, -32768, 2147483647, -9223372036854775808, 4000000000,"
                                     " 1.5e300, 0.25, -1234567.89, '2024-02-29', '23:59:59.999', '2024-01-01 08:00:00.5',"
                                     " '2024-01-01 08:00+07', '\\x00ff10', 'Tài sản số 1', 'AB', 'chữ Việt ấy')"
                                  << "SELECT * FROM re_typed" << 1;
    // No column has a default, so this one row is null throughout.
    QTest::newRow("nulls") << "INSERT INTO re_typed DEFAULT VALUES" << "SELECT * FROM re_typed" << 1;
    // The column's scale rounds 0.005 to 0.01 and -0.00005 to 0.00. The second tz value is
    // 2000-01-01 02:59:59.999999 in UTC, so its offset moves it into another year. The empty bytea
    // of the first row must stay distinct from the NULL of the second.
    QTest::newRow("uncommon forms")
        << "INSERT INTO re_typed (d, t, ts, tz, n, f, x) VALUES ('infinity', '24:00', 'infinity', '2024-06-01 08:00:00+05:30:15',"
           " 0.005, 'NaN', ''), ('-infinity', '00:00', '2024-01-01 00:00:00.123456', '1999-12-31 23:59:59.999999-03', -0.00005, '-Infinity', NULL)"
        << "SELECT * FROM re_typed" << 2;
    // Expressions have no table column behind them. The column hole is null in 714 of the 5000
    // rows, wherever g divides by 7.
    QTest::newRow("computed columns, several blocks")
        << ""
        << "SELECT g AS id, 'Tên ' || g AS ten, g * 1.25 AS gia, date '2020-01-01' + g AS ngay, g % 3 = 0 AS chan,"
           " CASE WHEN g % 7 = 0 THEN NULL ELSE g END AS hole FROM generate_series(1, 5000) g"
        << 5000;
    // Builds 100 columns: c0, then 66 texts and, where c divides by 3, 33 decimals. Because g / 2
    // is an integer division, neighbouring rows share a text: for c1, g = 2 and g = 3 both give 'ô
    // 2'.
    QString wide = QStringLiteral("SELECT g AS c0");
    for (int c = 1; c < 100; ++c)
        wide += c % 3 ? QStringLiteral(", 'ô ' || (g / 2 + %1) AS c%1").arg(c) : QStringLiteral(", g * %1.5 AS c%1").arg(c);
    QTest::newRow("wide rows, several shorter blocks") << "" << wide + " FROM generate_series(1, 300) g" << 300;
    // 'ư' takes two bytes in UTF-8, so the third row's text alone is 600000 bytes, beside a blob
    // of 70000.
    QTest::newRow("values larger than the room kept") << ""
                                                      << "SELECT g, repeat('ư', 100000 * g) AS big, decode(repeat('ab', 70000), 'hex') AS blob"
                                                         " FROM generate_series(1, 3) g"
                                                      << 3;
    // With no rows to compare, this case checks that the column descriptions still arrive.
    QTest::newRow("no rows") << "" << "SELECT * FROM re_typed WHERE false" << 0;
}

void TestResultEncoding::encodedResultDecodesToTheConvertedValues()
{
    QFETCH(QString, rows);
    QFETCH(QString, query);
    QFETCH(int, rowCount);
    if (!rows.isEmpty())
        db->exec(rows);
    const orv::server::PgResult result = conn->execParams(query.toUtf8(), orv::server::BoundParams());
    const RowSet expected = orv::server::toRowSet(*conn, result, catalog);
    const RowSet decoded = orv::mw::decodeRowSet(orv::server::encodeResult(*conn, result, catalog));

    // Checked against a fixed number, since two equally empty results would pass the loops below.
    QCOMPARE(int(decoded.rows.size()), rowCount);
    QCOMPARE(decoded.fields.size(), expected.fields.size());
    for (int c = 0; c < expected.fields.size(); ++c) {
        const auto &e = expected.fields[c], &d = decoded.fields[c];
        QCOMPARE(d.name, e.name);
        QCOMPARE(d.type, e.type);
        QCOMPARE(d.size, e.size);
        QCOMPARE(d.required, e.required);
        QCOMPARE(d.originTable, e.originTable);
        QCOMPARE(d.originColumn, e.originColumn);
    }
    for (size_t i = 0; i < expected.rows.size(); ++i)
        for (int c = 0; c < expected.fields.size(); ++c) {
            const QVariant &e = expected.rows[i][c], &d = decoded.rows[i][c];
            // NaN equals nothing, itself included: compare what it is.
            if (e.typeId() == QMetaType::Double && qIsNaN(e.toDouble())) {
                QVERIFY(qIsNaN(d.toDouble()));
                continue;
            }
            // The types are compared as well, because QVariant calls an int and a 64-bit integer
            // of the same value equal.
            if (d.typeId() != e.typeId() || d != e)
                QFAIL(qPrintable(QStringLiteral("row %1 column %2: %3 against %4")
                                     .arg(i)
                                     .arg(expected.fields[c].name, d.toString(), e.toString())));
        }
}

void TestResultEncoding::decimalBeyondTheCurrencyRangeIsRefused_data()
{
    QTest::addColumn<QString>("query");
    // A sum may go past 64 bits (it travels wide); past 128 bits nothing carries it.
    QTest::newRow("one row") << "SELECT 1 AS a, 1234567890123456789012345678901234567890.5::numeric AS too_big";
    // A large result's blocks are encoded at once: a failure in a late one still fails it.
    QTest::newRow("in a late block")
        << "SELECT g AS a, CASE WHEN g = 4000 THEN 1234567890123456789012345678901234567890.5 ELSE g END::numeric AS too_big"
           " FROM generate_series(1, 5000) g";
}

void TestResultEncoding::decimalBeyondTheCurrencyRangeIsRefused()
{
    QFETCH(QString, query);
    const orv::server::PgResult result = conn->execParams(query.toUtf8(), orv::server::BoundParams());
    // The second run encodes the same result with the same catalog, to show that a failed encoding
    // leaves nothing behind that would let the next one through.
    for (int run = 0; run < 2; ++run) {
        try {
            orv::server::encodeResult(*conn, result, catalog);
            QFAIL("an amount beyond the currency range was encoded");
        } catch (const orv::mw::MwError& e) {
            // The message must name the column, so that the reader of a wide result can find the
            // amount.
            QVERIFY2(e.message().contains("too_big"), qPrintable(e.message()));
        }
    }
}

QTEST_GUILESS_MAIN(TestResultEncoding)
#include "tst_result_encoding.moc"
