#include "core/server/NamedSql.h"
#include "core/server/QueryParams.h"
#include "platform/data/Currency.h"
#include "platform/middleware/MwError.h"

#include <QDateTime>
#include <QTest>

using namespace orv::server;
using orv::data::FieldType;

class TestParams : public QObject {
    Q_OBJECT
private slots:
    void namedParameters_data();
    void namedParameters();
    void textBlock_data();
    void textBlock();
    void textBlockErrors_data();
    void textBlockErrors();
    void arrayBlock();
};

void TestParams::namedParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two") << "select * from t where a=:pa and b = :PB" << "select * from t where a=$1 and b = $2" << QStringList{"pa", "PB"};
    QTest::newRow("repeated, any case") << ":x + :X + :y" << "$1 + $1 + $2" << QStringList{"x", "y"};
    QTest::newRow("cast") << "select :p::date, a::text" << "select $1::date, a::text" << QStringList{"p"};
    QTest::newRow("string") << "select ':no', 'it''s :no', :yes" << "select ':no', 'it''s :no', $1" << QStringList{"yes"};
    QTest::newRow("escape string") << "select E'\\' :no', :yes" << "select E'\\' :no', $1" << QStringList{"yes"};
    QTest::newRow("identifier") << "select \":no\" from t where x=:yes" << "select \":no\" from t where x=$1" << QStringList{"yes"};
    QTest::newRow("comments") << "select 1 -- :no\n/* :no /* :no */ */ + :yes" << "select 1 -- :no\n/* :no /* :no */ */ + $1" << QStringList{"yes"};
    QTest::newRow("dollar quote") << "do $f$ begin perform :no; end $f$; select :yes" << "do $f$ begin perform :no; end $f$; select $1" << QStringList{"yes"};
    QTest::newRow("vietnamese name") << "where ma = :pMã" << "where ma = $1" << QStringList{"pMã"};
    QTest::newRow("none") << "select 1" << "select 1" << QStringList{};
}

void TestParams::namedParameters()
{
    QFETCH(QString, text);
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    const NamedSql parsed = NamedSql::parse(text);
    QCOMPARE(QString::fromUtf8(parsed.sql), sql);
    QCOMPARE(parsed.names, names);
}

void TestParams::textBlock_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QVariant>("value");      // value of PMA_DV2 afterwards
    QTest::addColumn<int>("dataType");
    QTest::newRow("wide string input") << "PMA_DV2,1,24=X01" << QVariant("X01") << 24;
    QTest::newRow("no value clears") << "PMA_DV2,1,24=old;PMA_DV2,1,24" << QVariant() << 24;
    QTest::newRow("output ignored") << "PMA_DV2,2,24=X01" << QVariant("preset") << 0;
    QTest::newRow("quoted entry") << "\"PMA_DV2,1,1=a;b\"\"c\"" << QVariant("a;b\"c") << 1;
    QTest::newRow("empty entries skipped") << ";;PMA_DV2,0,1=Z;;" << QVariant("Z") << 1;
    QTest::newRow("input-output taken") << "PMA_DV2,3,25=42" << QVariant(qint64(42)) << 25;
}

void TestParams::textBlock()
{
    QFETCH(QString, block);
    QFETCH(QVariant, value);
    QFETCH(int, dataType);
    QueryParams params(QStringList{"PMA_DV2", "PNAM"});
    params.find("PMA_DV2")->value = QStringLiteral("preset");
    ParseParamString(params, block);
    QCOMPARE(params.find("pma_dv2")->value, value);
    QCOMPARE(int(params.find("PMA_DV2")->dataType), dataType);
}

void TestParams::textBlockErrors_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no data type") << "PNAM=2024" << 0x2050001 << "Unknown field type for parameter PNAM";
    QTest::newRow("unsupported") << "PNAM,1,19=2024" << 0x2050002 << "Unsupported parameter datatype for parameter PNAM";
    QTest::newRow("missing name") << "PNONE,1,3=1" << 1 << "Parameter PNONE not found";
    QTest::newRow("bad integer") << "PNAM,1,3=abc" << 1 << "'abc' is not a valid integer value for parameter PNAM";
}

void TestParams::textBlockErrors()
{
    QFETCH(QString, block);
    QFETCH(int, code);
    QFETCH(QString, message);
    QueryParams params(QStringList{"PNAM"});
    try {
        ParseParamString(params, block);
        QFAIL("no error");
    } catch (const orv::mw::MwError& e) {
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
    }
}

void TestParams::arrayBlock()
{
    QueryParams params(QStringList{"PMA_DV2", "PNGAY", "PNAM"});
    params.find("PNAM")->value = 1;
    const QVariant block = QVariantList{1, QVariantList{"pma_dv2", 1, 24, "X01"}, QVariantList{"PNGAY", 1, 9, QVariant()},
                                        QVariantList{"PNAM", 2, 3, 2024}};
    ParseParamArray(params, block);
    QCOMPARE(params.find("PMA_DV2")->value, QVariant("X01"));
    QCOMPARE(params.find("PMA_DV2")->dataType, FieldType::WideString);
    QVERIFY(!params.find("PNGAY")->value.isValid());
    QCOMPARE(params.find("PNGAY")->dataType, FieldType::Date);
    QVERIFY(!params.find("PNAM")->value.isValid());   // cleared, and the output entry skipped

    params.find("PMA_DV2")->value = "kept?";
    ParseParamArray(params, QVariantList{2, QVariantList{"PMA_DV2", 1, 24, "X02"}});
    QVERIFY(!params.find("PMA_DV2")->value.isValid());   // element 0 is not 1: all cleared, none set

    QVERIFY_THROWS_EXCEPTION(orv::mw::MwError, ParseParamArray(params, QVariantList{1, QVariantList{"NOPE", 1, 1, "x"}}));
    QVERIFY_THROWS_EXCEPTION(orv::mw::MwError, ParseParamArray(params, QVariantList{1, QVariantList{"PNAM", 1}}));

    // The value conversions of the text form.
    QCOMPARE(convertParamText("p", FieldType::Currency, "1234,5").value<orv::data::Currency>(),
             orv::data::Currency::fromScaled(12345000));
    QCOMPARE(convertParamText("p", FieldType::DateTime, "31/12/2024").toDateTime().date(), QDate(2024, 12, 31));
    QCOMPARE(convertParamText("p", FieldType::Boolean, "True"), QVariant(true));
    QCOMPARE(convertParamText("p", FieldType::SmallInt, "-5"), QVariant(-5));
    QVERIFY_THROWS_EXCEPTION(orv::mw::MwError, convertParamText("p", FieldType::SmallInt, "40000"));
}

QTEST_GUILESS_MAIN(TestParams)
#include "tst_params.moc"
