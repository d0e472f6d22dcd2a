/*
 * Tests how :name parameters are found in SQL text and how a Params list built from that text
 * behaves. Each parsing row goes through parameterNames, toPositional and rebuildFrom, which must
 * agree on the names and their order. The other tests cover what a rebuild keeps, how values are
 * assigned from another list, and lookup by name.
 */
#include "platform/data/DataError.h"
#include "platform/data/Params.h"

#include <QtTest>

using namespace orv::data;

class TestParams : public QObject {
    Q_OBJECT
private slots:
    void parsing_data();
    void parsing();
    void rebuildKeepsSurvivingValues();
    void lookupByNameWithoutCase();
};

void TestParams::parsing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("positional");

    QTest::newRow("plain") << "select * from t where a = :PA and b = :pb"
                           << QStringList{"PA", "pb"} << "select * from t where a = $1 and b = $2";
    // Names match without case and the first spelling is kept: p1 and P1 share $1, so p2 is
    // numbered $2, not $3.
    QTest::newRow("repeated name is one parameter")
        << "where a = :p1 or b = :P1 or c = :p2" << QStringList{"p1", "p2"} << "where a = $1 or b = $1 or c = $2";
    // A double colon is a cast and passes through unchanged, with or without a space before it.
    QTest::newRow("casts") << "select :d::date, x::numeric(18,2), :n ::int"
                           << QStringList{"d", "n"} << "select $1::date, x::numeric(18,2), $2 ::int";
    QTest::newRow("string literal") << "select ':no', 'it''s :no', :yes"
                                    << QStringList{"yes"} << "select ':no', 'it''s :no', $1";
    // In an E string the backslash escapes the quote, so the literal ends only after :no. Ending
    // it at the escaped quote would turn :no into a parameter.
    QTest::newRow("escape string") << R"(select E'\' :no', :yes)" << QStringList{"yes"} << R"(select E'\' :no', $1)";
    QTest::newRow("quoted identifier") << "select \":no\" from t where x = :yes"
                                       << QStringList{"yes"} << "select \":no\" from t where x = $1";
    QTest::newRow("line comment") << "select 1 -- :no\n, :yes" << QStringList{"yes"} << "select 1 -- :no\n, $1";
    // Block comments nest. Ending at the first closing mark would expose the third :no.
    QTest::newRow("block comment") << "select /* :no /* :nested */ :no */ :yes"
                                   << QStringList{"yes"} << "select /* :no /* :nested */ :no */ $1";
    QTest::newRow("dollar quoted body") << "do $f$ begin x := :no; end $f$; select :yes"
                                        << QStringList{"yes"} << "do $f$ begin x := :no; end $f$; select $1";
    QTest::newRow("assignment is no parameter") << "x := 1" << QStringList{} << "x := 1";
    QTest::newRow("digit after colon is no name") << "a[1:2], :_u9" << QStringList{"_u9"} << "a[1:2], $1";
    QTest::newRow("vietnamese name and text") << "where ten = 'Đất :x' and ma = :MA_DV2"
                                              << QStringList{"MA_DV2"} << "where ten = 'Đất :x' and ma = $1";
    // An unclosed literal runs to the end of the text, so it yields no parameter and no error.
    QTest::newRow("unterminated literal") << "select ':no" << QStringList{} << "select ':no";
    QTest::newRow("no parameters") << "select 1" << QStringList{} << "select 1";
}

void TestParams::parsing()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(QString, positional);
    QCOMPARE(sql::parameterNames(sql), names);
    const PositionalSql p = sql::toPositional(sql);
    QCOMPARE(p.text, positional);
    QCOMPARE(p.names, names);
    Params params;
    params.rebuildFrom(sql);
    QCOMPARE(params.names(), names);
}

void TestParams::rebuildKeepsSurvivingValues()
{
    Params p;
    p.rebuildFrom("select :a, :b");
    p.param("a").setAsCurrency(Currency::fromUnits(5));
    p.param("a").setParamType(ParamType::InputOutput);
    p.param("b").setAsString("x");
    // The A here matches the earlier a, so value, type and direction survive under the new
    // spelling. The b disappears, and c starts null with an unknown type.
    p.rebuildFrom("select :c, :A");
    QCOMPARE(p.names(), QStringList({"c", "A"}));
    QCOMPARE(p.param("a").value().value<Currency>(), Currency::fromUnits(5));
    QCOMPARE(p.param("a").dataType(), FieldType::Currency);
    QCOMPARE(p.param("a").paramType(), ParamType::InputOutput);
    QVERIFY(p.param("c").isNull());
    QCOMPARE(p.param("c").dataType(), FieldType::Unknown);
    QCOMPARE(int(p.param("c").paramType()), 1);
    QVERIFY(!p.find("b"));

    Params other;
    other.add("C").setAsDate(QDate(2024, 1, 2));
    other.add("zz").setAsInteger(1);
    // Values are assigned by name without case: c takes the date of C, while zz has no counterpart
    // and is not added, so the count stays 2.
    p.assignValues(other);
    QCOMPARE(p.param("c").value(), QVariant(QDate(2024, 1, 2)));
    QCOMPARE(p.count(), 2);
}

void TestParams::lookupByNameWithoutCase()
{
    Params p;
    p.rebuildFrom("select :PMA_DV2");
    // Comparing addresses proves that lookup returns the stored parameter itself, so changes made
    // through it reach the list.
    QCOMPARE(&p.param("pma_dv2"), &p[0]);
    try {
        // An unknown name must throw; QFAIL is reached only if it does not.
        p.param("PNAM");
        QFAIL("unknown name accepted");
    } catch (const DataError& e) {
        QVERIFY(e.message().contains("PNAM"));
    }
    p[0].setValue(QVariant::fromValue<qint64>(7));
    QCOMPARE(p[0].dataType(), FieldType::LargeInt);
    // Clearing removes the value but keeps the type that setValue derived from the qint64.
    p[0].clear();
    QVERIFY(p[0].isNull());
    QCOMPARE(p[0].dataType(), FieldType::LargeInt);
}

QTEST_GUILESS_MAIN(TestParams)
#include "tst_params.moc"
