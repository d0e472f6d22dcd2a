/*
 * Checks how parameters reach a statement: named markers in SQL text become numbered ones, and a
 * parameter block, written as text or as nested lists, fills a QueryParams. Most slots are table
 * driven: the _data slot gives the rows and the slot of the same name runs once for each. Two
 * tests join the parts: one carries a block built from client Params through an encoded request to
 * the server's reader, the other feeds one fault to both block forms and expects the same error.
 * No database or network is needed.
 */
#include "core/server/NamedSql.h"
#include "core/server/QueryParams.h"
#include "platform/data/Currency.h"
#include "platform/data/Params.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/ParamBlock.h"

#include <QDateTime>
#include <QTest>

#include <functional>
#include <tuple>

using namespace orv::server;
using orv::data::FieldType;
using orv::mw::query::ParamKind;
using orv::mw::query::convertParamText;

// QTest keeps column values in QVariants, so ParamKind has to be a known metatype before
// clientBlockReadByServer_data adds a column of it. The macro must stand at global scope.
Q_DECLARE_METATYPE(ParamKind)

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
    void clientBlockReadByServer_data();
    void clientBlockReadByServer();
    void malformedBlockRefusedAlike_data();
    void malformedBlockRefusedAlike();
};

void TestParams::namedParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two") << "select * from t where a=:pa and b = :PB" << "select * from t where a=$1 and b = $2" << QStringList{"pa", "PB"};
    // Names match without regard to case and one name keeps one number: x and X share $1, y gets
    // $2. The list holds the first spelling met, so a value is bound once however often its marker
    // occurs.
    QTest::newRow("repeated, any case") << ":x + :X + :y" << "$1 + $1 + $2" << QStringList{"x", "y"};
    // A double colon is PostgreSQL's cast, not the start of a name, so :p::date gives one
    // parameter and ::text gives none.
    QTest::newRow("cast") << "select :p::date, a::text" << "select $1::date, a::text" << QStringList{"p"};
    QTest::newRow("string") << "select ':no', 'it''s :no', :yes" << "select ':no', 'it''s :no', $1" << QStringList{"yes"};
    // After the E prefix a backslash escapes the quote, so the literal runs on past \' and ends at
    // the quote after :no. A scan that ignored the prefix would end it too early and count :no as
    // a parameter.
    QTest::newRow("escape string") << "select E'\\' :no', :yes" << "select E'\\' :no', $1" << QStringList{"yes"};
    QTest::newRow("identifier") << "select \":no\" from t where x=:yes" << "select \":no\" from t where x=$1" << QStringList{"yes"};
    QTest::newRow("comments") << "select 1 -- :no\n/* :no /* :no */ */ + :yes" << "select 1 -- :no\n/* :no /* :no */ */ + $1" << QStringList{"yes"};
    QTest::newRow("dollar quote") << "do $f$ begin perform :no; end $f$; select :yes" << "do $f$ begin perform :no; end $f$; select $1" << QStringList{"yes"};
    // Letters outside ASCII belong to the name. Stopping at the first of them would yield pM and
    // leave ã behind $1 in the statement.
    QTest::newRow("vietnamese name") << "where ma = :pMã" << "where ma = $1" << QStringList{"pMã"};
    QTest::newRow("none") << "select 1" << "select 1" << QStringList{};
}

void TestParams::namedParameters()
{
    QFETCH(QString, text);
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    const NamedSql parsed = NamedSql::parse(text);
    // The rewritten statement is held as UTF-8 bytes, the names as QStrings, so just the statement
    // is decoded before the comparison.
    QCOMPARE(QString::fromUtf8(parsed.sql), sql);
    QCOMPARE(parsed.names, names);
}

void TestParams::textBlock_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QVariant>("value");      // value of PMA_DV2 afterwards
    QTest::addColumn<int>("dataType");
    QTest::newRow("wide string input") << "PMA_DV2,1,24=X01" << QVariant("X01") << 24;
    // The first entry stores old; the second has no equals sign, which sets the value to null
    // while the data type stays 24.
    QTest::newRow("no value clears") << "PMA_DV2,1,24=old;PMA_DV2,1,24" << QVariant() << 24;
    // Kind 2 marks an output: the entry is skipped whole, so both the preset value and the initial
    // type 0 remain.
    QTest::newRow("output ignored") << "PMA_DV2,2,24=X01" << QVariant("preset") << 0;
    // Quotes around a whole entry let its value hold the separator: the semicolon does not split
    // it and the doubled quote is read as one, giving a;b"c.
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
    // The preset tells an entry that clears the value from one that is skipped; without it both
    // would end as null.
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
    // The entry has neither kind nor type, which is reported apart from a type that is given but
    // not supported, as in the next row.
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
    // PNAM starts with a value so that the clearing can be seen. The list reader empties the
    // parameters before it fills them, whereas the text reader leaves a skipped one as it was (see
    // "output ignored").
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

    // An unknown name throws, and so does an entry cut short after its kind: an entry needs name,
    // kind, type and value.
    QVERIFY_THROWS_EXCEPTION(orv::mw::MwError, ParseParamArray(params, QVariantList{1, QVariantList{"NOPE", 1, 1, "x"}}));
    QVERIFY_THROWS_EXCEPTION(orv::mw::MwError, ParseParamArray(params, QVariantList{1, QVariantList{"PNAM", 1}}));

    // The value conversions of the text form.
    QCOMPARE(convertParamText("p", FieldType::Currency, "1234,5").value<orv::data::Currency>(),
             orv::data::Currency::fromScaled(12345000));
    // The text is read day first, so 31/12/2024 is the last day of December.
    QCOMPARE(convertParamText("p", FieldType::DateTime, "31/12/2024").toDateTime().date(), QDate(2024, 12, 31));
    QCOMPARE(convertParamText("p", FieldType::Boolean, "True"), QVariant(true));
    QCOMPARE(convertParamText("p", FieldType::SmallInt, "-5"), QVariant(-5));
    // 40000 is above 32767, the largest 16-bit value, and is refused instead of wrapping round.
    QVERIFY_THROWS_EXCEPTION(orv::mw::MwError, convertParamText("p", FieldType::SmallInt, "40000"));
}

void TestParams::clientBlockReadByServer_data()
{
    QTest::addColumn<ParamKind>("kind");
    QTest::addColumn<bool>("taken");
    QTest::newRow("unknown") << ParamKind::Unknown << true;
    QTest::newRow("input") << ParamKind::Input << true;
    QTest::newRow("output") << ParamKind::Output << false;
    QTest::newRow("input-output") << ParamKind::InputOutput << true;
    QTest::newRow("result") << ParamKind::Result << false;
}

// A block the client writes, carried in a request over the wire, read by the server: every
// value of an input kind arrives with its type, the others are left out.
void TestParams::clientBlockReadByServer()
{
    QFETCH(ParamKind, kind);
    QFETCH(bool, taken);
    orv::data::Params client;
    // The value holds a semicolon, quotes and Vietnamese letters, the first two of which have a
    // meaning in the text form; in a list block they must pass as plain content.
    client.add("PTEN", kind).setAsString(QStringLiteral("Đơn vị; \"một\""));
    client.add("PSO", kind).setAsInteger(42);
    // 2 to the power 40 does not fit in 32 bits, so a narrowing anywhere on the way would show.
    client.add("PLON", kind).setAsLargeInt(qint64(1) << 40);
    client.add("PNHO", kind).setAsSmallInt(-5);
    client.add("PTHUC", kind).setAsFloat(1.5);
    // The scaled form counts ten-thousandths: 12345678 is 1234.5678.
    client.add("PTIEN", kind).setAsCurrency(orv::data::Currency::fromScaled(12345678));
    client.add("PNGAY", kind).setAsDate(QDate(2026, 2, 28));
    client.add("PLUC", kind).setAsDateTime(QDateTime(QDate(2026, 2, 28), QTime(13, 45, 10)));
    client.add("PCO", kind).setAsBoolean(true);
    // The length 3 is given because the first byte is zero; without it the array would end there
    // and be empty.
    client.add("PBYTES", kind).setValue(QByteArray("\0\x01\xff", 3));
    client.add("PRONG", kind).setDataType(FieldType::Date);   // declared, never set: null

    orv::mw::Request request;
    request.args = {QStringLiteral("select 1"), orv::mw::query::encodeParamBlock(client)};
    const QVariant block = orv::mw::decodeRequest(orv::mw::encodeRequest(request)).args.value(1);

    // The raw block still lists entries of each kind, outputs included. Leaving them out is the
    // work of ParseParamArray, which is why the loop compares both the decoded entries and the
    // filled parameters.
    const auto entries = orv::mw::query::decodeParamArray(block);
    QCOMPARE(entries.size(), client.count());
    QueryParams server(client.names());
    ParseParamArray(server, block);
    for (int i = 0; i < client.count(); ++i) {
        const orv::data::Param& sent = client[i];
        QCOMPARE(entries[i].name, sent.name());
        QCOMPARE(entries[i].kind, kind);
        QCOMPARE(entries[i].dataType, sent.dataType());
        QCOMPARE(entries[i].value, sent.value());
        const QueryParam* read = server.find(sent.name());
        QVERIFY(read);
        QCOMPARE(read->value, taken ? sent.value() : QVariant());
        QCOMPARE(read->dataType, taken ? sent.dataType() : FieldType::Unknown);
    }
    QVERIFY(!server.find("PRONG")->value.isValid());
}

void TestParams::malformedBlockRefusedAlike_data()
{
    QTest::addColumn<QVariant>("array");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const int badRequest = orv::mw::BadRequest;
    const QString badKind = QStringLiteral("Invalid parameter type in entry for P");
    const QString badType = QStringLiteral("Invalid data type in entry for P");
    const QString unsupported = QStringLiteral("Unsupported parameter datatype for parameter P");
    auto block = [](const QVariant& kind, const QVariant& type, const QVariant& value) {
        return QVariant(QVariantList{1, QVariantList{"P", kind, type, value}});
    };
    QTest::newRow("kind not a number") << block("x", 1, "v") << "P,x,1=v" << badRequest << badKind;
    // The kinds used here stop below 5, so the number parses but names no kind; it gets the same
    // error as text that is no number.
    QTest::newRow("kind above the kinds") << block(5, 1, "v") << "P,5,1=v" << badRequest << badKind;
    QTest::newRow("negative kind") << block(-1, 1, "v") << "P,-1,1=v" << badRequest << badKind;
    QTest::newRow("data type not a number") << block(1, "abc", "v") << "P,1,abc=v" << badRequest << badType;
    QTest::newRow("unknown data type") << block(1, 19, "v") << "P,1,19=v" << 0x2050002 << unsupported;
    // The type is checked even for an output entry, whose value would be skipped anyway.
    QTest::newRow("unknown data type of an output") << block(2, 99, QVariant()) << "P,2,99" << 0x2050002 << unsupported;
    QTest::newRow("no such parameter")
        << QVariant(QVariantList{1, QVariantList{"NOPE", 1, 1, "v"}}) << "NOPE,1,1=v" << int(orv::mw::Failed)
        << "Parameter NOPE not found";
}

// The array and the text reader refuse one fault with one error, before any value is taken.
void TestParams::malformedBlockRefusedAlike()
{
    QFETCH(QVariant, array);
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Runs one reader on a fresh parameter and returns the error code, the message and the value
    // left behind. If nothing is thrown it returns code 0, which matches no row of the table, so a
    // missing refusal fails the test.
    const auto refusal = [](const std::function<void(QueryParams&)>& read) {
        QueryParams params(QStringList{"P"});
        params.find("P")->value = "kept";
        try {
            read(params);
        } catch (const orv::mw::MwError& e) {
            return std::make_tuple(e.code(), e.message(), params.find("P")->value);
        }
        return std::make_tuple(0, QString(), QVariant());
    };
    const auto fromArray = refusal([&](QueryParams& p) { ParseParamBlock(p, array); });
    const auto fromText = refusal([&](QueryParams& p) { ParseParamBlock(p, text); });
    QCOMPARE(std::get<0>(fromArray), code);
    QCOMPARE(std::get<1>(fromArray), message);
    QCOMPARE(std::get<0>(fromText), code);
    QCOMPARE(std::get<1>(fromText), message);
    // Still "kept" means the entry was checked before the old values were cleared. Clearing first
    // would leave null here even though the error is right.
    QCOMPARE(std::get<2>(fromArray), QVariant("kept"));
    QCOMPARE(std::get<2>(fromText), QVariant("kept"));
}

QTEST_GUILESS_MAIN(TestParams)
#include "tst_params.moc"
