/*
 * Checks that a database can be brought to the structure of a reference. Databases are built from
 * one reference script plus a few edits, readMetadata reads their structure, and compareStructure
 * lists the statements that turn the second structure into the first. scriptText joins those into
 * a script, ScriptRunner runs it, and a second comparison must then find nothing to do while the
 * rows are still in place. The other tests cover splitting scripts, naming trigger events and
 * building a database file that appears only when complete.
 */
#include "platform/firebird/Connection.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Metadata.h"
#include "platform/firebird/SchemaCompare.h"
#include "platform/firebird/ScriptRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv::fb;

namespace {

// A small reference: two tables tied by a cascading key, an index, a generator, a view and
// a trigger.
const char* const Reference = R"(
CREATE SEQUENCE G_ID;
CREATE TABLE A (ID BIGINT NOT NULL, TEN VARCHAR(50), SO NUMERIC(18,4) DEFAULT 0, CONSTRAINT PK_A PRIMARY KEY (ID));
CREATE TABLE B (ID0 BIGINT NOT NULL, ID_A BIGINT, GHI_CHU BLOB SUB_TYPE TEXT, CONSTRAINT PK_B PRIMARY KEY (ID0));
CREATE TABLE LOG_A (ID_A BIGINT, LUC TIMESTAMP);
ALTER TABLE B ADD CONSTRAINT FK_B_A FOREIGN KEY (ID_A) REFERENCES A (ID) ON UPDATE CASCADE;
CREATE INDEX A_TEN ON A (TEN);
CREATE VIEW V_A (ID, TEN) AS SELECT ID, TEN FROM A;
SET TERM ^ ;
CREATE TRIGGER A_LOG FOR A ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  INSERT INTO LOG_A (ID_A, LUC) VALUES (NEW.ID, CURRENT_TIMESTAMP);
END^
SET TERM ; ^
)";

struct Variant {
    const char* name;
    QStringList edits;  ///< applied to a copy of the reference
};

}  // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void referenceReadsBack();
    void syncBringsVariantsToTheReference_data();
    void syncBringsVariantsToTheReference();
    void failingStatementIsReportedAndTheRestRuns();
    void namesFromTheDestinationStayIdentifiers();
    void splitScript_data();
    void splitScript();
    void triggerEvents_data();
    void triggerEvents();
    void templateBuiltOnlyWhenComplete();

private:
    QString make(const QString& name, const QStringList& edits, const QString& rows = {});
    QTemporaryDir m_dir;
    // Filled once by initTestCase, before the other slots run, and only read after that.
    Metadata m_reference;
};

// Builds a database from the reference script, applies the edits, then inserts the rows, and
// returns its path. A failing statement throws with its own text and the engine's message, so a
// mistake in the test data is not taken for a fault in the comparison.
QString TestSchema::make(const QString& name, const QStringList& edits, const QString& rows)
{
    const QString path = m_dir.filePath(name + ".fdb");
    QFile::remove(path);
    createDatabaseFromScript(path, QString::fromUtf8(Reference));
    Connection c;
    c.attach(ConnectionParams::of(path));
    ScriptRunner runner(c);
    // The edits build on one another, so the first failure must end the run. Going on would also
    // overwrite failure with a later error.
    runner.stopOnError = true;
    QString failure;
    runner.onStatementError = [&failure](const QString& s, const QString& e) { failure = s + "\n" + e; };
    // The edits go in as a list, one statement each, so a trigger body with semicolons needs no
    // SET TERM. The rows below are a single text that the runner splits itself.
    if (runner.run(edits) > 0)
        throw FbError(failure);
    if (!rows.isEmpty() && runner.run(rows) > 0)
        throw FbError(failure);
    // Detaching commits the edits and rows, so the caller's own connection sees them.
    c.detach();
    return path;
}

void TestSchema::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Connection c;
    c.attach(ConnectionParams::of(make("reference", {})));
    m_reference = readMetadata(c);
}

void TestSchema::referenceReadsBack()
{
    const Metadata& m = m_reference;
    QCOMPARE(m.generators, QStringList{"G_ID"});
    // Tables A, B and LOG_A. The view is kept in a list of its own.
    QCOMPARE(m.tables.size(), 3);
    const TableInfo* a = m.table("A");
    QVERIFY(a);
    QCOMPARE(a->columns.size(), 3);
    QCOMPARE(a->columns[0].type, QStringLiteral("BIGINT"));
    QVERIFY(a->columns[0].notNull);
    // The script names no character set. The reader writes out the one in effect, so two columns
    // with different sets would differ in their type text.
    QCOMPARE(a->columns[1].type, QStringLiteral("VARCHAR(50) CHARACTER SET UTF8"));
    QCOMPARE(a->columns[1].charLength, 50);
    QCOMPARE(a->columns[2].type, QStringLiteral("NUMERIC(18,4)"));
    QCOMPARE(a->columns[2].defaultValue, QStringLiteral("0"));
    QCOMPARE(m.table("B")->columns[2].type, QStringLiteral("BLOB SUB_TYPE TEXT CHARACTER SET UTF8"));
    const ConstraintInfo* fk = m.constraint("FK_B_A");
    QVERIFY(fk);
    QCOMPARE(fk->columns, QStringList{"ID_A"});
    QCOMPARE(fk->refTable, QStringLiteral("A"));
    QCOMPARE(fk->refColumns, QStringList{"ID"});
    QCOMPARE(fk->updateRule, QStringLiteral("CASCADE"));
    QCOMPARE(m.constraint("PK_A")->kind, ConstraintInfo::Kind::PrimaryKey);
    // The indexes Firebird makes for the primary and foreign keys are left out, so only A_TEN
    // counts. Listed here, they would be compared a second time besides their constraints.
    QCOMPARE(m.indexes.size(), 1);
    QCOMPARE(m.index("A_TEN")->columns, QStringList{"TEN"});
    QCOMPARE(m.view("V_A")->columns, (QStringList{"ID", "TEN"}));
    QCOMPARE(m.trigger("A_LOG")->type, 4);
    QVERIFY(m.trigger("A_LOG")->source.startsWith("AS"));
    // A structure compared with itself must give no statements. The sync tests rely on this when
    // they take an empty list to mean equal.
    QVERIFY(compareStructure(m, m).isEmpty());
}

void TestSchema::syncBringsVariantsToTheReference_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("extraColumns");  // TABLE.COLUMN that must stay
    // The trigger goes first because its body uses LOG_A, and Firebird refuses to drop a table
    // that something still depends on. The sync has to restore both in the opposite order.
    QTest::newRow("table missing") << QStringList{"DROP TRIGGER A_LOG", "DROP TABLE LOG_A"} << QStringList{};
    QTest::newRow("column missing") << QStringList{"ALTER TABLE A DROP SO"} << QStringList{};
    QTest::newRow("index missing") << QStringList{"DROP INDEX A_TEN"} << QStringList{};
    QTest::newRow("key missing") << QStringList{"ALTER TABLE B DROP CONSTRAINT FK_B_A"} << QStringList{};
    // The view and the index use TEN, so they go before the column can. The sync then has to widen
    // TEN from 10 to 50 characters and make the index and the view again.
    QTest::newRow("narrower column") << QStringList{"DROP VIEW V_A", "DROP INDEX A_TEN", "ALTER TABLE A DROP TEN",
                                                    "ALTER TABLE A ADD TEN VARCHAR(10)"}
                                     << QStringList{};
    QTest::newRow("column nullable, default gone") << QStringList{"ALTER TABLE A ALTER COLUMN SO DROP DEFAULT"}
                                                   << QStringList{};
    // Extra objects that hold no data are removed, unlike the extra table and columns further
    // down.
    QTest::newRow("extra trigger, procedure and view")
        << QStringList{"CREATE TRIGGER B_EXTRA FOR B BEFORE INSERT AS BEGIN NEW.ID_A = NULL; END",
                       "CREATE PROCEDURE P_EXTRA AS BEGIN END", "CREATE VIEW V_EXTRA AS SELECT ID0 FROM B"}
        << QStringList{};
    QTest::newRow("trigger changed") << QStringList{"CREATE OR ALTER TRIGGER A_LOG FOR A ACTIVE AFTER UPDATE POSITION 0 AS "
                                                    "BEGIN END"}
                                     << QStringList{};
    // Dropping these would lose data, so they stay and the comparison yields no statements. The
    // default fills the new column in the row that is inserted after the edits.
    QTest::newRow("extra column and table with data")
        << QStringList{"ALTER TABLE A ADD GHI_CHU_CU VARCHAR(20) DEFAULT 'giữ lại'", "CREATE TABLE CU (X INTEGER)",
                       "INSERT INTO CU VALUES (7)"}
        << QStringList{"A.GHI_CHU_CU", "CU.X"};
    QTest::newRow("extra index and key") << QStringList{"CREATE INDEX A_EXTRA ON A (SO)",
                                                        "ALTER TABLE A ADD CONSTRAINT UQ_A_TEN UNIQUE (TEN)"}
                                         << QStringList{};
}

void TestSchema::syncBringsVariantsToTheReference()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, extraColumns);
    // The rows go in after the edits, so every variant must accept them. "Nhà kho" has 7
    // characters and fits even the column narrowed to 10.
    const QString rows = "INSERT INTO A (ID, TEN) VALUES (1, 'Nhà kho'); INSERT INTO B (ID0, ID_A) VALUES (2, 1);";
    const QString path = make(QTest::currentDataTag(), edits, rows);
    Connection c;
    c.attach(ConnectionParams::of(path));
    const QStringList ddl = compareStructure(m_reference, readMetadata(c));
    // Extra tables and columns alone need nothing.
    QCOMPARE(ddl.isEmpty(), !extraColumns.isEmpty());
    // Ends the transaction in which the structure was read, so the script does not start inside
    // it.
    c.commit();
    ScriptRunner runner(c);
    QStringList errors;
    runner.onStatementError = [&errors](const QString& s, const QString& e) { errors << s + ": " + e; };
    // The list is joined to one text and split again by the runner. The body of A_LOG contains a
    // semicolon, so both sides must agree on where a statement ends.
    QCOMPARE(runner.run(scriptText(ddl)), 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));

    // The reader finds the reference's structure (extra tables and columns aside) ...
    const Metadata after = readMetadata(c);
    const QStringList again = compareStructure(m_reference, after);
    QVERIFY2(again.isEmpty(), qPrintable(again.join("\n")));
    // "CU.X" is split at the dot into table CU and column X.
    for (const QString& extra : extraColumns) {
        const TableInfo* t = after.table(extra.section('.', 0, 0));
        QVERIFY2(t && t->column(extra.section('.', 1)), qPrintable(extra));
    }
    // The reference has none of these, so the check holds for every row of data, not only for the
    // one that adds them.
    QVERIFY(!after.trigger("B_EXTRA") && after.procedures.isEmpty() && !after.view("V_EXTRA"));
    // ... and the rows are still there.
    QCOMPARE(c.query("SELECT TEN FROM A WHERE ID = 1").rows.at(0).at(0).toString(), QStringLiteral("Nhà kho"));
    QCOMPARE(c.query("SELECT COUNT(*) FROM B").rows.at(0).at(0).toLongLong(), 1);
    if (extraColumns.contains("A.GHI_CHU_CU"))
        QCOMPARE(c.query("SELECT GHI_CHU_CU FROM A").rows.at(0).at(0).toString(), QStringLiteral("giữ lại"));
}

void TestSchema::failingStatementIsReportedAndTheRestRuns()
{
    // The reference gains a NOT NULL column without default; the destination has rows, so
    // adding it fails, and the index behind it must still be made.
    Connection r;
    // Adding the NOT NULL column works here because table A is still empty.
    r.attach(ConnectionParams::of(make("reference2", {"ALTER TABLE A ADD MA VARCHAR(20) NOT NULL", "CREATE INDEX B_ID_A2 ON B (ID_A)"})));
    const Metadata reference = readMetadata(r);
    const QString path = make("rows", {}, "INSERT INTO A (ID, TEN) VALUES (1, 'x');");
    Connection c;
    c.attach(ConnectionParams::of(path));
    const QStringList ddl = compareStructure(reference, readMetadata(c));
    QCOMPARE(ddl.size(), 2);
    c.commit();
    ScriptRunner runner(c);
    QStringList errors, ran;
    runner.onStatement = [&ran](const QString& s) { ran << s; };
    runner.onStatementError = [&errors](const QString&, const QString& e) { errors << e; };
    // stopOnError is left at its default, so the runner goes on after the failure and returns the
    // number of failed statements.
    QCOMPARE(runner.run(scriptText(ddl)), 1);
    // Both statements are announced, including the one that fails.
    QCOMPARE(ran.size(), 2);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("NULLs present"), qPrintable(errors[0]));
    QVERIFY(readMetadata(c).index("B_ID_A2"));
}

void TestSchema::namesFromTheDestinationStayIdentifiers()
{
    // Unquoted, this name would end the identifier and start a DROP TABLE. Inside a quoted
    // identifier a double quote is written twice, which gives "X""; DROP TABLE A; --" as one name.
    const QString hostile = "X\"; DROP TABLE A; --";
    QString quoted = hostile;
    quoted.replace("\"", "\"\"");
    const QString path = make("hostile", {"CREATE TABLE \"" + quoted + "\" (ID INTEGER)",
                                          "CREATE TRIGGER \"" + quoted + "\" FOR A AFTER INSERT AS BEGIN END"});
    Connection c;
    c.attach(ConnectionParams::of(path));
    const QStringList ddl = compareStructure(m_reference, readMetadata(c));
    // The extra table stays and only the extra trigger is dropped, so exactly one statement is
    // expected, with the name quoted in full.
    QCOMPARE(ddl, QStringList{"DROP TRIGGER \"" + quoted + "\""});
    c.commit();
    ScriptRunner runner(c);
    QCOMPARE(runner.run(scriptText(ddl)), 0);
    QVERIFY(readMetadata(c).table("A"));
    // Metadata holds the plain name, without the doubled quote, so the lookup uses hostile and not
    // quoted.
    QVERIFY(readMetadata(c).table(hostile));
}

void TestSchema::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("plain") << "CREATE TABLE T (A INTEGER);\nINSERT INTO T VALUES (1);"
                           << QStringList{"CREATE TABLE T (A INTEGER)", "INSERT INTO T VALUES (1)"};
    QTest::newRow("terminator in quotes") << "INSERT INTO T VALUES ('a;b');SELECT \"x;y\" FROM T;"
                                          << QStringList{"INSERT INTO T VALUES ('a;b')", "SELECT \"x;y\" FROM T"};
    QTest::newRow("doubled quote") << "INSERT INTO T VALUES ('it''s; fine');"
                                   << QStringList{"INSERT INTO T VALUES ('it''s; fine')"};
    // Semicolons inside comments do not split. Comments in front of a statement stay part of it,
    // while a comment after the last terminator does not become a statement.
    QTest::newRow("comments") << "-- first; not a statement\n/* x; y */\nSELECT 1 FROM T; -- tail;\n"
                              << QStringList{"-- first; not a statement\n/* x; y */\nSELECT 1 FROM T"};
    // SET TERM is handled by the splitter and not returned, since the engine itself does not know
    // it. While ^ is the terminator, the semicolons in the body are plain text.
    QTest::newRow("set term") << "SET TERM ^ ;\nCREATE TRIGGER X FOR T AS BEGIN A = 1; B = 2; END^\nSET TERM ; ^\nSELECT 1 FROM T;"
                              << QStringList{"CREATE TRIGGER X FOR T AS BEGIN A = 1; B = 2; END", "SELECT 1 FROM T"};
    QTest::newRow("last without terminator") << "SELECT 1 FROM T" << QStringList{"SELECT 1 FROM T"};
}

void TestSchema::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    // The qualified name is needed: inside this class, splitScript alone would find the test slot
    // and not the function under test.
    QCOMPARE(orv::fb::splitScript(script), statements);
}

void TestSchema::triggerEvents_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "BEFORE INSERT";
    QTest::newRow("2") << 2 << "AFTER INSERT";
    QTest::newRow("4") << 4 << "AFTER UPDATE";
    QTest::newRow("6") << 6 << "AFTER DELETE";
    // Firebird stores the type less one. 17 + 1 is 10010 in binary: the lowest bit 0 means BEFORE,
    // the next pair 01 is INSERT and the pair after that 10 is UPDATE. 113 + 1 adds a third pair,
    // 11, for DELETE.
    QTest::newRow("17") << 17 << "BEFORE INSERT OR UPDATE";
    QTest::newRow("113") << 113 << "BEFORE INSERT OR UPDATE OR DELETE";
    // A database trigger has no row event, so the text is empty.
    QTest::newRow("database trigger") << 8192 << "";
}

void TestSchema::triggerEvents()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(triggerEventText(type), text);
}

void TestSchema::templateBuiltOnlyWhenComplete()
{
    const QString path = m_dir.filePath("broken.fdb");
    try {
        // The first statement succeeds and the second fails on the duplicate name, so the error
        // arrives when the database is already partly built.
        createDatabaseFromScript(path, "CREATE TABLE T (A INTEGER);\nCREATE TABLE T (B INTEGER);");
        QFAIL("built");
    } catch (const FbError& e) {
        QVERIFY2(e.message().contains("CREATE TABLE T (B INTEGER)"), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(path));
    // Neither the final name nor the working name may remain. A leftover under the final name
    // could later be taken for a complete template.
    QVERIFY(!QFile::exists(path + ".building"));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
