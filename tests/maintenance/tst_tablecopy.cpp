// The table copy routines from a memory table into a client query of a PostgreSQL table
// over the real query service: count lines, batches of 100, the text rule, renumbering, a
// refused row in the middle, and the calling form held still while a copy runs.

#include "maintenance/TableCopy.h"

#include "platform/data/Currency.h"
#include "platform/data/MemTable.h"
#include "tests/support/QueryService.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>

using namespace orv::data;

namespace {

// The table and the test source differ on purpose: ghi_chu exists only here and THUA only in the
// source, so each copy meets an unmatched column on either side. ten holds 50 characters against
// the 100 declared for TEN, which gives textRule() something to cut.
const char* Seed =
    "CREATE TABLE copy_target(id bigint PRIMARY KEY, ten varchar(50), ma varchar(10), so numeric(18,2),"
    " ghi_chu varchar(20), ngay date);"
    "GRANT SELECT, INSERT, UPDATE, DELETE ON copy_target TO orvakez_app;";

// The order of the fields is a contract with appendValues(), which takes values by position in
// fill() and textRule(). A field inserted in the middle shifts the values of those rows.
void declareSource(MemTable& t)
{
    t.addField("ID", FieldType::LargeInt);
    t.addField("TEN", FieldType::WideString, 100);
    t.addField("MA", FieldType::WideString, 10);
    t.addField("SO", FieldType::Bcd);
    t.addField("THUA", FieldType::Integer);  // the target has no such column
    t.addField("NGAY", FieldType::Date);
    t.open();
}

// Every value derives from the row number, so a copied row can be traced back: row 2 is ID 2, "Tài
// sản 2", "M2", 2 units, dated 3 January 2026. With rows = 0 the source stays empty.
void fill(MemTable& t, int rows)
{
    for (int i = 1; i <= rows; ++i)
        t.appendValues({qint64(i), QStringLiteral("Tài sản %1").arg(i), QStringLiteral("M%1").arg(i),
                        QVariant::fromValue(Currency::fromUnits(i)), i, QDate(2026, 1, 1).addDays(i)});
}

}  // namespace

class TestTableCopy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_svc = std::make_unique<testsupport::QueryService>(QString::fromUtf8(Seed)); }
    // Runs before each data row too. Without it the second copy would collide on the primary key,
    // as fill() starts at ID 1 every time.
    void init() { m_svc->db.exec("DELETE FROM copy_target"); }
    void cleanupTestCase() { m_svc.reset(); }

    void countLinesAndBatches_data();
    void countLinesAndBatches();
    void textRule();
    void renumberedRowsCarryTheNewKey();
    void refusedRowKeepsTheEarlierBatches();
    void readOnlyTargetCopiesNothing();
    void callingFormIsHeldWhileCopying();

private:
    std::unique_ptr<ClientQuery> target()
    {
        auto q = std::make_unique<ClientQuery>("qTarget");
        q->connection = m_svc->connection;
        q->setSql("SELECT * FROM copy_target");
        q->keyFields = "ID";
        q->updateTableName = "copy_target";
        q->open();
        return q;
    }
    // Counts through the service's own db handle instead of the client query, so rows still
    // waiting in the query's change log are not included. The condition goes into the SQL text as
    // given.
    qint64 stored(const QString& where = "true") const
    {
        return m_svc->db.scalar("SELECT count(*) FROM copy_target WHERE " + where).toLongLong();
    }

    std::unique_ptr<testsupport::QueryService> m_svc;
};

void TestTableCopy::countLinesAndBatches_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("lines");
    // A count line comes after each full 100 rows and once more at the end. With 200 rows the
    // closing line therefore repeats the total, with 101 it reports the odd row, and an empty
    // source logs nothing.
    QTest::newRow("200 rows") << 200 << QStringList{"100 bản ghi", "200 bản ghi", "200 bản ghi"};
    QTest::newRow("7 rows") << 7 << QStringList{"7 bản ghi"};
    QTest::newRow("101 rows") << 101 << QStringList{"100 bản ghi", "101 bản ghi"};
    QTest::newRow("no rows") << 0 << QStringList{};
}

void TestTableCopy::countLinesAndBatches()
{
    QFETCH(int, rows);
    QFETCH(QStringList, lines);
    MemTable source;
    declareSource(source);
    fill(source, rows);
    auto q = target();
    QStringList logged;
    QList<qint64> storedAtLine;
    CopyContext context;
    // Called from inside CopyAllRows, so stored() samples the table at the moment of each line,
    // not after the copy.
    context.log = [&](const QString& line) {
        logged << line;
        storedAtLine << stored();
    };
    CopyAllRows(source, *q, false, "ID", context);
    QCOMPARE(logged, lines);
    QCOMPARE(stored(), qint64(rows));
    QCOMPARE(q->changeCount(), 0);
    // Each count line follows the resolve of the rows counted so far.
    for (int i = 0; i < logged.size(); ++i)
        QCOMPARE(storedAtLine[i], logged[i].section(' ', 0, 0).toLongLong());
}

void TestTableCopy::textRule()
{
    MemTable source;
    declareSource(source);
    // 48 + 2 + 10 = 60 characters. The cut at 50 leaves 48 letters and two blanks, and the
    // expected 48 letters show that trimming must follow the cut.
    const QString sixty = QString(48, 'A') + "  " + QString(10, 'B');
    // Text of blanks and tabs alone must arrive as NULL, while a zero amount is a real value and
    // must arrive as 0.
    source.appendValues({qint64(1), sixty, "   \t ", QVariant::fromValue(Currency()), 0, QVariant()});
    // Control characters and blanks go from both ends, but the two blanks inside "Xe  con" stay.
    // An empty string becomes NULL as well.
    source.appendValues({qint64(2), "\t\r\n Xe  con \x01", "", QVariant(), QVariant(), QDate(2026, 5, 6)});
    auto q = target();
    CopyAllRows(source, *q, false, "ID", {});

    QCOMPARE(m_svc->db.scalar("SELECT ten FROM copy_target WHERE id = 1").toString(), QString(48, 'A'));
    QCOMPARE(stored("id = 1 AND ma IS NULL AND so = 0 AND ghi_chu IS NULL AND ngay IS NULL"), 1);
    QCOMPARE(m_svc->db.scalar("SELECT ten FROM copy_target WHERE id = 2").toString(), QString("Xe  con"));
    QCOMPARE(stored("id = 2 AND ma IS NULL AND so IS NULL AND ngay = '2026-05-06'"), 1);
}

void TestTableCopy::renumberedRowsCarryTheNewKey()
{
    MemTable source;
    declareSource(source);
    fill(source, 3);
    auto q = target();
    qint64 next = 9000;
    CopyContext context;
    context.newId = [&] { return next++; };
    CopyAllRows(source, *q, true, "ID", context);
    QList<qint64> sourceIds;
    // Reads the source again after the copy, because renumbering writes the new keys back into the
    // source rows as well as into the target.
    for (source.first(); !source.eof(); source.next())
        sourceIds << source.fieldByName("ID").asLargeInt();
    QCOMPARE(sourceIds, (QList<qint64>{9000, 9001, 9002}));
    QCOMPARE(stored("id IN (9000, 9001, 9002)"), 3);
    QCOMPARE(m_svc->db.scalar("SELECT ten FROM copy_target WHERE id = 9001").toString(), QString("Tài sản 2"));
}

void TestTableCopy::refusedRowKeepsTheEarlierBatches()
{
    MemTable source;
    declareSource(source);
    fill(source, 150);
    // Record 130 lies in the second batch, so the first 100 rows are already stored when the
    // duplicate key is met.
    source.setRecNo(130);
    source.edit();
    source.fieldByName("ID").setAsInteger(5);  // a key the first batch already wrote
    source.post();
    auto q = target();
    QStringList logged;
    CopyContext context;
    context.log = [&](const QString& line) { logged << line; };
    QVERIFY_THROWS_EXCEPTION(std::exception, CopyAllRows(source, *q, false, "ID", context));
    QCOMPARE(logged, QStringList{"100 bản ghi"});
    // Rows 101 to 129 are valid but share the batch with the refused row, so none of them is kept:
    // 100 stored, 150 - 100 = 50 pending.
    QCOMPARE(stored(), 100);
    QCOMPARE(q->changeCount(), 50);  // the unsent rows stay in the log
}

void TestTableCopy::readOnlyTargetCopiesNothing()
{
    MemTable source;
    declareSource(source);
    fill(source, 1);
    MemTable locked;
    declareSource(locked);
    // Set after declareSource() has opened the table. The copy must report false without throwing
    // and without leaving a started record behind.
    locked.setReadOnly(true);
    QVERIFY(!CopyFieldsByName(source, locked));
    QCOMPARE(locked.recordCount(), 0);
}

void TestTableCopy::callingFormIsHeldWhileCopying()
{
    QDialog form;
    auto* ok = new QPushButton("&Chấp nhận", &form);
    ok->setObjectName("btChapNhan");
    auto* close = new QPushButton("&Quay ra", &form);
    close->setObjectName("btHuyBo");
    form.show();
    MemTable source;
    declareSource(source);
    fill(source, 120);
    auto q = target();
    // Stays true only if every count line finds the form held. The separate line counter proves
    // that the callback ran at all: 120 rows give lines at 100 and 120.
    bool heldAtEveryLine = true;
    int lines = 0;
    CopyContext context;
    context.form = &form;
    context.log = [&](const QString&) {
        ++lines;
        QTest::keyClick(&form, Qt::Key_Escape);
        heldAtEveryLine = heldAtEveryLine && !ok->isEnabled() && !close->isEnabled() && !form.close() && form.isVisible();
    };
    CopyAllRows(source, *q, false, "ID", context);
    QCOMPARE(lines, 2);
    QVERIFY(heldAtEveryLine);
    // The hold must end with the copy: both buttons work again and the form accepts close().
    QVERIFY(ok->isEnabled() && close->isEnabled());
    QVERIFY(form.close());
}

QTEST_MAIN(TestTableCopy)
#include "tst_tablecopy.moc"
