/*
 * Checks the database layer against real Firebird files. Before each test a new database with the
 * single table T is created, and the tests send SQL through the shared connection and compare
 * rows, field definitions, transaction state and error texts. The Table tests write through a
 * dataset on that same connection and then check the result with plain SQL, which sees the rows
 * before any commit. Others check which names lead to the network provider and that the engine's
 * working folder is closed to other users.
 */
#include "platform/data/Currency.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Engine.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Table.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using orv::data::Currency;
using orv::data::FieldType;
using namespace orv::fb;

namespace {

// The column order matters. The insert with thirteen parameters, the list of expected types and
// the checks on fields 6 and 7 all go by position, so a new column has to be added in each of
// those places.
const char* const AllTypesDdl =
    "CREATE TABLE T ("
    " ID BIGINT NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(18,4), D DOUBLE PRECISION,"
    " V VARCHAR(20), C CHAR(5), DT DATE, TS TIMESTAMP, BO BOOLEAN, TX BLOB SUB_TYPE TEXT, BN BLOB SUB_TYPE BINARY)";

ConnectionParams paramsFor(const QString& path)
{
    return ConnectionParams::of(path);
}

// The argument counts units of the fourth decimal, so cur(12345) is 1.2345 and cur(1) is the
// smallest step NUMERIC(18,4) can hold.
QVariant cur(qint64 scaled)
{
    return QVariant::fromValue(Currency::fromScaled(scaled));
}

}  // namespace

class TestFirebird : public QObject {
    Q_OBJECT
private slots:
    void init();
    void everyTypeRoundTrips_data();
    void everyTypeRoundTrips();
    void fieldDefinitionsFollowTheColumns();
    void quotesInParametersStayValues();
    void engineErrorsCarryTheEngineText();
    void transactionsCommitRetainAndRollBack();
    void reattachAfterDetach();
    void providerFollowsTheName_data();
    void providerFollowsTheName();
    void remoteNameUsesTheNetwork();
    void engineFoldersArePrivate();
    void tableWritesRowsAsTheyArePosted();
    void refusedPostLeavesTheRowBeingEdited();

private:
    QTemporaryDir m_dir;
    Connection m_db;
    int m_count = 0;
};

// Qt Test calls this before each test function and again before each data row, so no row finds
// data left by another. On the first call the connection has never been attached, and detach has
// to accept that.
void TestFirebird::init()
{
    QVERIFY(m_dir.isValid());
    m_db.detach();
    // The counter is raised before use, giving t1.fdb, t2.fdb and so on, so create never meets an
    // existing file.
    m_db.create(paramsFor(m_dir.filePath(QStringLiteral("t%1.fdb").arg(++m_count))));
    m_db.executeAndCommit(AllTypesDdl);
}

void TestFirebird::everyTypeRoundTrips_data()
{
    QTest::addColumn<QVariantList>("row");
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // 256 values repeated 300 times make 76,800 bytes, above the 65,535 that one segment can hold.
    // Zero bytes are among them, so handling the data as a C string would cut it short.
    bytes = bytes.repeated(300);  // more than one BLOB segment
    // The integers are the largest of their types, and 18 nines are the most NUMERIC(18,4) is
    // declared for. CHAR(5) pads "ABC" with blanks in the database, so the reader has to remove
    // them for the values to match.
    QTest::newRow("values") << QVariantList{qint64(1), 32767, 2147483647, qint64(9223372036854775807LL),
                                            cur(999999999999999999LL), 0.1, QStringLiteral("Nhà ở tầng 2 Đắk Lắk"),
                                            QStringLiteral("ABC"), QDate(2024, 2, 29),
                                            QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 123)), true,
                                            QStringLiteral("Quyết định số 12/QĐ\r\nngày 01/01"), bytes};
    // The lowest integers are written as a subtraction because C++ reads the minus sign apart from
    // the number, and 2147483648 does not fit an int. Five times "Đ" fills CHAR(5) by characters,
    // though it takes ten bytes in UTF-8. The empty strings must come back as empty, not as NULL.
    QTest::newRow("lower limits") << QVariantList{qint64(2), -32768, -2147483647 - 1, qint64(-9223372036854775807LL - 1),
                                                  cur(-999999999999999999LL), -1.5e300, QStringLiteral(""),
                                                  QStringLiteral("ĐĐĐĐĐ"), QDate(1900, 1, 1),
                                                  QDateTime(QDate(1, 1, 1), QTime(0, 0)), false, QStringLiteral(""),
                                                  QByteArray("\0", 1)};
    QTest::newRow("smallest step") << QVariantList{qint64(3), 0, 0, qint64(0), cur(1), 0.0, QStringLiteral("ữ"), QStringLiteral("x"),
                                                   QDate(2000, 1, 1), QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 1)), false,
                                                   QStringLiteral("ữ"), QByteArray("x")};
    // An invalid QVariant stands for NULL. The key keeps a value because its column is NOT NULL.
    QTest::newRow("nulls") << QVariantList{qint64(4), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
}

void TestFirebird::everyTypeRoundTrips()
{
    QFETCH(QVariantList, row);
    m_db.execute("INSERT INTO T VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", row);
    m_db.commit();
    const auto back = m_db.query("SELECT * FROM T WHERE ID = ?", {row.first()});
    QCOMPARE(int(back.rows.size()), 1);
    for (int c = 0; c < row.size(); ++c) {
        const QVariant& want = row[c];
        const QVariant& got = back.rows[0][c];
        // Validity is compared first, so NULL matches only NULL and an empty string read back as
        // NULL fails. The types are printed too, since two values can look alike as text and still
        // differ.
        QVERIFY2(want.isValid() == got.isValid() && (!want.isValid() || want == got),
                 qPrintable(QStringLiteral("%1: wrote %2 (%4), read %3 (%5)").arg(back.fields[c].name, want.toString(), got.toString(), want.typeName(), got.typeName())));
    }
}

void TestFirebird::fieldDefinitionsFollowTheColumns()
{
    // The table is empty here: the field definitions come from the statement and need no row.
    const auto rows = m_db.query("SELECT * FROM T");
    const QList<FieldType> types{FieldType::LargeInt, FieldType::SmallInt, FieldType::Integer, FieldType::LargeInt,
                                 FieldType::Bcd, FieldType::Float, FieldType::WideString, FieldType::FixedWideChar,
                                 FieldType::Date, FieldType::DateTime, FieldType::Boolean, FieldType::Memo, FieldType::Blob};
    QCOMPARE(rows.fields.size(), types.size());
    for (int i = 0; i < types.size(); ++i)
        QCOMPARE(rows.fields[i].type, types[i]);
    QCOMPARE(rows.fields[6].size, 20);  // characters, not UTF-8 bytes
    QCOMPARE(rows.fields[7].size, 5);
    QVERIFY(rows.fields[0].required);
    QVERIFY(!rows.fields[1].required);
    QCOMPARE(rows.fields[6].originTable, QStringLiteral("T"));
    QCOMPARE(rows.fields[6].originColumn, QStringLiteral("V"));
}

void TestFirebird::quotesInParametersStayValues()
{
    // V holds 20 characters, so its value is cut to end right after the word DELETE, while TX
    // takes the whole text. If either were pasted into the SQL, the quote would end the literal
    // early.
    const QString hostile = QStringLiteral("O'Brien \"x\"'; DELETE FROM T; --");
    m_db.execute("INSERT INTO T (ID, V, TX) VALUES (?, ?, ?)", {qint64(1), hostile.left(20), hostile});
    m_db.execute("INSERT INTO T (ID) VALUES (2)");
    QCOMPARE(m_db.query("SELECT TX FROM T WHERE V = ?", {hostile.left(20)}).rows.at(0).at(0).toString(), hostile);
    // Two rows left means the DELETE inside the text was stored and not run.
    QCOMPARE(m_db.query("SELECT COUNT(*) FROM T").rows.at(0).at(0).toLongLong(), 2);
}

void TestFirebird::engineErrorsCarryTheEngineText()
{
    try {
        m_db.query("SELECT * FROM NO_SUCH_TABLE");
        // QFAIL returns from the function, so a statement that wrongly succeeds ends the test
        // here.
        QFAIL("no error");
    } catch (const FbError& e) {
        QVERIFY2(e.message().contains("Table unknown") && e.message().contains("NO_SUCH_TABLE"), qPrintable(e.message()));
        QCOMPARE(e.sqlCode(), -204);
    }
    // This row is not committed. It serves as the duplicate for the next statement and must
    // outlive the three failures that follow.
    m_db.execute("INSERT INTO T (ID) VALUES (1)");
    try {
        m_db.execute("INSERT INTO T (ID) VALUES (?)", {1});
        QFAIL("no error");
    } catch (const FbError& e) {
        QVERIFY2(e.message().contains("violation of PRIMARY or UNIQUE KEY"), qPrintable(e.message()));
    }
    try {
        // One character more than VARCHAR(20) allows must be an error, not a silently shortened
        // value.
        m_db.execute("INSERT INTO T (ID, V) VALUES (?, ?)", {2, QString(21, QLatin1Char('x'))});
        QFAIL("no error");
    } catch (const FbError& e) {
        QVERIFY2(e.message().contains("truncation"), qPrintable(e.message()));
    }
    try {
        m_db.execute("INSERT INTO T (ID) VALUES (?)", {});
        QFAIL("no error");
    } catch (const FbError& e) {
        QVERIFY2(e.message().contains("1 parameters, 0 were given"), qPrintable(e.message()));
    }
    // The earlier row is still there and the connection still works.
    QCOMPARE(m_db.query("SELECT COUNT(*) FROM T").rows.at(0).at(0).toLongLong(), 1);
}

void TestFirebird::transactionsCommitRetainAndRollBack()
{
    m_db.startTransaction();
    m_db.execute("INSERT INTO T (ID) VALUES (1)");
    // Row 1 becomes permanent while the transaction stays open, so the rollback below takes back
    // row 2 only and the count is 1.
    m_db.commitRetaining();
    QVERIFY(m_db.inTransaction());
    m_db.execute("INSERT INTO T (ID) VALUES (2)");
    m_db.rollback();
    QVERIFY(!m_db.inTransaction());
    QCOMPARE(m_db.query("SELECT COUNT(*) FROM T").rows.at(0).at(0).toLongLong(), 1);
    QVERIFY_THROWS_EXCEPTION(FbError, m_db.startTransaction());  // the query above opened one
}

void TestFirebird::reattachAfterDetach()
{
    const QString path = m_db.params().database;
    m_db.execute("INSERT INTO T (ID, V) VALUES (1, 'một')");
    m_db.detach();  // commits
    QVERIFY(!m_db.isAttached());
    // RDB$DATABASE exists in every Firebird database, so the statement itself is valid and only
    // the missing attachment can make it fail.
    QVERIFY_THROWS_EXCEPTION(FbError, m_db.query("SELECT 1 FROM RDB$DATABASE"));
    m_db.attach(paramsFor(path));
    QCOMPARE(m_db.query("SELECT V FROM T").rows.at(0).at(0).toString(), QStringLiteral("một"));
    {
        Connection second;
        // attach must not create a missing file. A second connection is used so that the failure
        // does not touch m_db.
        QVERIFY_THROWS_EXCEPTION(FbError, second.attach(paramsFor(m_dir.filePath("missing.fdb"))));
    }
}

void TestFirebird::providerFollowsTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("remote");
    QTest::newRow("absolute path") << "/srv/orvakez/DATA/ORVA.FDB" << false;
    QTest::newRow("path with a colon") << "/srv/a:b/ORVA.FDB" << false;
    QTest::newRow("relative path") << "./DATA/ORVA.FDB" << false;
    QTest::newRow("drive letter") << "C:\\ORVAKEZ\\CHUAN.FDB" << false;
    QTest::newRow("host and port") << "127.0.0.1/3050:/srv/orvakez/DATA/ORVA.FDB" << true;
    QTest::newRow("host") << "server:/data/orva.fdb" << true;
}

void TestFirebird::providerFollowsTheName()
{
    QFETCH(QString, name);
    QFETCH(bool, remote);
    QCOMPARE(providerFor(name) == Provider::Remote, remote);
}

void TestFirebird::remoteNameUsesTheNetwork()
{
    // Nothing listens on port 1: the remote provider reports a network failure instead of
    // the embedded engine opening a local file.
    Connection c;
    try {
        // The path behind the host is a database that exists, so if the host part were ignored,
        // the attach could succeed and reach QFAIL.
        c.attach(paramsFor(QStringLiteral("127.0.0.1/1:") + m_db.params().database));
        QFAIL("attached");
    } catch (const FbError& e) {
        QVERIFY2(e.message().contains("127.0.0.1") || e.message().contains("network", Qt::CaseInsensitive),
                 qPrintable(e.message()));
    }
}

void TestFirebird::engineFoldersArePrivate()
{
    const QString folder = QFile::decodeName(qgetenv("FIREBIRD_LOCK"));
    QVERIFY(!folder.isEmpty());
    // Another call must return the folder already in use. A new one would part the running engine
    // from its lock files.
    QCOMPARE(engine::configureFolders(), folder);
    const QFileInfo info(folder);
    QVERIFY(info.isDir());
    // Masking out the owner's bits leaves nothing if neither the group nor others can read or
    // write.
    QCOMPARE(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());
    QCOMPARE(QFile::decodeName(qgetenv("FIREBIRD_TMP")), folder);
}

void TestFirebird::tableWritesRowsAsTheyArePosted()
{
    Table t(m_db, "tBK");
    t.tableName = "T";
    t.keyFields = "ID";
    t.open();
    QCOMPARE(t.recordCount(), 0);
    QCOMPARE(t.fieldByName("V").size(), 20);
    for (int i = 1; i <= 3; ++i) {
        // Leaving a newly appended row posts it, so the second append writes row 1 and the third
        // writes row 2. Row 3 has no move after it and needs the explicit post.
        t.append();
        t.fieldByName("ID").setValue(qint64(i));
        t.fieldByName("V").setValue(QStringLiteral("dòng %1").arg(i));
        t.fieldByName("N").setValue(cur(12345));
    }
    t.post();
    auto count = [this] { return m_db.query("SELECT COUNT(*) FROM T").rows.at(0).at(0).toLongLong(); };
    QCOMPARE(count(), 3);  // the moves between appends posted the first two

    // A changed key finds the row by its old value; untouched fields are not rewritten.
    t.first();
    t.edit();
    t.fieldByName("ID").setValue(qint64(1001));
    // Moving on posts the edit. The update has to look for ID 1, the value before the edit, since
    // no row has 1001 yet.
    t.next();
    QCOMPARE(m_db.query("SELECT V, N FROM T WHERE ID = 1001").rows.at(0),
             (QVector<QVariant>{QStringLiteral("dòng 1"), cur(12345)}));
    QVERIFY(m_db.query("SELECT 1 FROM T WHERE ID = 1").rows.empty());

    t.deleteRecord();  // row 2
    QCOMPARE(count(), 2);
    m_db.commitRetaining();

    // A query as the source, written back to its table.
    Table q(m_db, "qHAOMON");
    q.tableName = "T";
    q.sql = "SELECT ID, V FROM T WHERE ID > ? ORDER BY ID";
    // Only the row renumbered to 1001 lies above 1000, so row 3 stays out of the result.
    q.params = {qint64(1000)};
    q.keyFields = "ID";
    q.open();
    QCOMPARE(q.recordCount(), 1);
    q.edit();
    q.fieldByName("V").setValue(QStringLiteral("đã đổi"));
    // The rows come from sql, but the update goes to tableName and finds its row by keyFields, so
    // the query has to select the key column.
    q.post();
    QCOMPARE(m_db.query("SELECT V FROM T WHERE ID = 1001").rows.at(0).at(0).toString(), QStringLiteral("đã đổi"));
}

void TestFirebird::refusedPostLeavesTheRowBeingEdited()
{
    Table t(m_db, "tBK");
    t.tableName = "T";
    t.keyFields = "ID";
    t.open();
    t.append();
    t.fieldByName("V").setValue(QStringLiteral("không có khóa"));
    try {
        t.post();
        QFAIL("posted");
    } catch (const FbError& e) {
        QVERIFY2(e.message().contains("ID"), qPrintable(e.message()));
    }
    // A failed post keeps the new row and its values, so the missing key can be filled in and the
    // same row posted again.
    QCOMPARE(t.state(), orv::data::DatasetState::Insert);
    t.fieldByName("ID").setValue(qint64(7));
    t.post();
    QCOMPARE(t.state(), orv::data::DatasetState::Browse);
    QCOMPARE(m_db.query("SELECT V FROM T").rows.at(0).at(0).toString(), QStringLiteral("không có khóa"));

    Table noKey(m_db, "tNoKey");
    noKey.tableName = "T";
    noKey.open();
    noKey.edit();
    noKey.fieldByName("V").setValue(QStringLiteral("x"));
    // Opening and editing work without key fields. The refusal comes at post, when there is
    // nothing to tell which row of the table to update.
    QVERIFY_THROWS_EXCEPTION(FbError, noKey.post());
}

QTEST_GUILESS_MAIN(TestFirebird)
#include "tst_firebird.moc"
