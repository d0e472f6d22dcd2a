// SQL over the rows of in-memory datasets: exact decimal figures, the refusal of a figure
// past 64 bits, the types of the result columns, parameters from a master's current row and
// the copy of a source that changed.
#include "platform/data/Currency.h"
#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"
#include "platform/data/VirtualQuery.h"

#include <QtTest>

#include <limits>

using namespace orv::data;

namespace {

Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
QVariant cur(const char* text) { return QVariant::fromValue(money(text)); }

/// Asset rows and change rows of two assets, as a consolidated book's function returns them:
/// loai_sl 2, LOAI_BD 0 on the asset row and the change kind on change rows. The amounts
/// carry four decimals and sixteen digits, which a double cannot hold.
void fillBookRows(MemTable& t)
{
    t.addField("ID_TS", FieldType::LargeInt);
    t.addField("MA_TAI_SAN", FieldType::String, 20);
    t.addField("LOAI_BD", FieldType::Integer);
    t.addField("NGAY", FieldType::Date);
    t.addField("NGUYEN_GIA0", FieldType::Currency);
    t.addField("GIA_TRI_CON_LAI0", FieldType::Bcd);
    t.addField("HAO_MON_PS", FieldType::FmtBcd);
    t.open();
    t.appendValues({qint64(1), "00123", 0, QDate(2026, 1, 1), cur("123456789012.3456"), cur("100000000000.0001"), cur("0.0003")});
    t.appendValues({qint64(1), "00123", 2, QDate(2026, 3, 9), cur("0.0001"), cur("0.0001"), cur("0")});
    t.appendValues({qint64(1), "00123", 3, QDate(2026, 11, 30), cur("-0.0002"), QVariant(), cur("0")});
    t.appendValues({qint64(2), "00456", 0, QDate(2025, 12, 31), cur("0.1"), cur("0.2"), cur("0.3")});
}

QString typeAndValues(const Dataset& ds, const QString& field)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QVariant v = ds.valueAt(r, field);
        out << (v.isValid() ? v.metaType().name() + QStringLiteral(":") + (v.metaType() == QMetaType::fromType<Currency>()
                                                                               ? v.value<Currency>().toString()
                                                                               : v.toString())
                            : QStringLiteral("null"));
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace

class TestVirtualQuery : public QObject {
    Q_OBJECT

private slots:
    void decimalFiguresAreExact()
    {
        MemTable rows("qdBCTG_TS");
        fillBookRows(rows);
        VirtualQuery q("qvTS");
        q.addSource(rows);
        q.setSql("select ID_TS, MA_TAI_SAN, sum(NGUYEN_GIA0) as Nguyen_gia0,"
                 " sum(nguyen_gia0 - gia_tri_con_lai0) HM_LK0, sum(GIA_TRI_CON_LAI0) - sum(HAO_MON_PS) as GIA_TRI_CON_LAI2"
                 " from qdBCTG_TS group by ID_TS, MA_TAI_SAN order by ID_TS");
        q.open();
        QCOMPARE(q.rowCount(), 2);
        QCOMPARE(typeAndValues(q, "Nguyen_gia0"),
                 QString("orv::data::Currency:123456789012.3455 orv::data::Currency:0.1"));
        // The third row's NULL residual drops out of sum(a - b) as SQL has it.
        QCOMPARE(typeAndValues(q, "HM_LK0"), QString("orv::data::Currency:23456789012.3455 orv::data::Currency:-0.1"));
        QCOMPARE(typeAndValues(q, "GIA_TRI_CON_LAI2"),
                 QString("orv::data::Currency:99999999999.9999 orv::data::Currency:-0.1"));
        QCOMPARE(q.fieldByName("MA_TAI_SAN").type(), FieldType::String);
        QCOMPARE(q.fieldByName("MA_TAI_SAN").asString(), QString("00123"));  // a code stays text
        QCOMPARE(q.fieldByName("ID_TS").type(), FieldType::LargeInt);
        QCOMPARE(q.fieldByName("Nguyen_gia0").type(), FieldType::Currency);
    }

    void resultColumnTypes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("type");
        const QString from = " from qdBCTG_TS";
        QTest::newRow("a decimal read as it is keeps its kind") << "select GIA_TRI_CON_LAI0" + from << "GIA_TRI_CON_LAI0" << int(FieldType::Bcd);
        QTest::newRow("star") << "select *" + from << "HAO_MON_PS" << int(FieldType::FmtBcd);
        QTest::newRow("a sum without alias") << "select sum(nguyen_gia0)" + from << "sum(nguyen_gia0)" << int(FieldType::Currency);
        QTest::newRow("qualified and quoted") << "select t.\"nguyen_gia0\" + 0 as X" + from + " t" << "X" << int(FieldType::Currency);
        QTest::newRow("case") << "select case when LOAI_BD = 0 then NGUYEN_GIA0 else 0 end as X" + from << "X" << int(FieldType::Currency);
        QTest::newRow("count is no amount") << "select count(NGUYEN_GIA0) as N" + from << "N" << int(FieldType::LargeInt);
        QTest::newRow("a name in a literal or comment") << "select 'NGUYEN_GIA0' as X /* , NGUYEN_GIA0 */" + from << "X" << int(FieldType::String);
        QTest::newRow("a date read as it is") << "select max(NGAY) as M, NGAY" + from << "NGAY" << int(FieldType::Date);
        QTest::newRow("an integer expression") << "select LOAI_BD * 2 as K" + from << "K" << int(FieldType::LargeInt);
        QTest::newRow("a column a sub-select computes") << "select G * 1 as G2 from (select sum(NGUYEN_GIA0) as G" + from + ")"
                                                       << "G2" << int(FieldType::Currency);
        QTest::newRow("a column of a WITH clause") << "with s(x) as (select 1) select G from (with g as (select sum(HAO_MON_PS) G"
                                                      + from + ") select G from g)" << "G" << int(FieldType::Currency);
        QTest::newRow("a column declared decimal") << "select sum(LOAI_BD) * 10000 as D" + from << "D" << int(FieldType::Currency);
    }
    void resultColumnTypes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, column);
        QFETCH(int, type);
        MemTable rows("qdBCTG_TS");
        fillBookRows(rows);
        VirtualQuery q("qv");
        if (column == "D")
            q.addField("D", FieldType::Currency);
        q.addSource(rows);
        q.setSql(sql);
        q.open();
        QCOMPARE(int(q.fieldByName(column).type()), type);
        if (column == "G2")
            QCOMPARE(q.fieldByName("G2").asCurrency(), money("123456789012.4455"));
        if (column == "D")
            QCOMPARE(q.fieldByName("D").asCurrency(), money("5"));
    }

    void datesOrderAsDates()
    {
        MemTable rows("qdBCTG_TS");
        fillBookRows(rows);
        VirtualQuery q("qv");
        q.addSource(rows);
        q.setSql("select LOAI_BD, NGAY from qdBCTG_TS where NGAY >= :PNGAY order by NGAY desc");
        q.params().param("PNGAY").setAsDate(QDate(2026, 1, 1));
        q.open();
        QCOMPARE(typeAndValues(q, "NGAY"), QString("QDate:2026-11-30 QDate:2026-03-09 QDate:2026-01-01"));
    }

    // The copy reuses a column's buffer from row to row: a short text after a long one, a text
    // of four-byte characters, an empty text and a null each keep their own value.
    void textsAndDatesAreCopiedCellByCell()
    {
        MemTable rows("src");
        rows.addField("K", FieldType::Integer);
        rows.addField("T", FieldType::String, 200);
        rows.addField("NGAY", FieldType::Date);
        rows.open();
        const QString longText = QString("Nhà làm việc của Ủy ban nhân dân xã ").repeated(4);
        rows.appendValues({1, longText, QDate(2026, 3, 9)});
        rows.appendValues({2, "Kho", QDate(999, 1, 2)});
        rows.appendValues({3, "Kho 🏠", QVariant()});
        rows.appendValues({4, "", QDate(2026, 12, 31)});
        rows.appendValues({5, QVariant(), QDate(2026, 1, 1)});
        VirtualQuery q("qv");
        q.addSource(rows);
        q.setSql("select K, T, typeof(T) as KIND, length(T) as LEN, cast(NGAY as text) as DAY_TEXT, NGAY"
                 " from src where NGAY is null or NGAY < '2026-06-01' or K = 4 order by K");
        q.open();
        struct Expected { const char* kind; int length; const char* day; };
        const Expected expected[] = {{"text", int(longText.size()), "2026-03-09"}, {"text", 3, "0999-01-02"},
                                     {"text", 5, nullptr}, {"text", 0, "2026-12-31"}, {"null", -1, "2026-01-01"}};
        QCOMPARE(q.rowCount(), 5);
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(q.valueAt(r, "T"), rows.valueAt(r, "T").isValid() ? rows.valueAt(r, "T") : QVariant());
            QCOMPARE(q.valueAt(r, "KIND").toString(), QString(expected[r].kind));
            if (expected[r].length >= 0)
                QCOMPARE(q.valueAt(r, "LEN").toInt(), expected[r].length);
            QCOMPARE(q.valueAt(r, "DAY_TEXT").toString(), QString(expected[r].day));
            QCOMPARE(q.valueAt(r, "NGAY"), rows.valueAt(r, "NGAY"));
        }
    }

    void aFigurePast64BitsIsAnError_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("read");
        for (const bool read : {false, true}) {
            // Read by a query of its database, the rows go through a table of their own first.
            const char* tag = read ? " (read by another query)" : "";
            QTest::addRow("sum%s", tag) << "select sum(NGUYEN_GIA0) as S from qdBCTG_TS" << "integer overflow" << read;
            QTest::addRow("difference%s", tag) << "select max(NGUYEN_GIA0) - min(NGUYEN_GIA0) as D from qdBCTG_TS"
                                               << "D is out of the exact range" << read;
            // A whole number as a REAL, which an integer column would take as exact.
            QTest::addRow("total() is inexact%s", tag) << "select total(NGUYEN_GIA0) as T from qdBCTG_TS"
                                                       << "T is out of the exact range" << read;
        }
    }
    void aFigurePast64BitsIsAnError()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        QFETCH(bool, read);
        // Two amounts that each fit, whose sum and difference need more than 64 bits.
        const qint64 half = std::numeric_limits<qint64>::max() / 2 + 1;
        MemTable rows("qdBCTG_TS");
        rows.addField("NGUYEN_GIA0", FieldType::Currency);
        rows.open();
        rows.appendValues({QVariant::fromValue(Currency::fromScaled(half))});
        rows.appendValues({QVariant::fromValue(Currency::fromScaled(half))});
        rows.appendValues({QVariant::fromValue(Currency::fromScaled(-half))});
        VirtualQuery q("qvTS");
        q.addSource(rows);
        q.setSql(sql);
        VirtualQuery reader("qvBD", q);
        if (read)
            reader.addSource(q);
        try {
            q.open();
            QFAIL("a figure past 64 bits was returned");
        } catch (const DataError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            QVERIFY(e.message().startsWith("qvTS: "));
        }
        QVERIFY(!q.isActive());
        if (read) {  // nor does its reader find the figure: the query never opened
            reader.setSql("select count(*) as N from qvTS");
            QVERIFY_THROWS_EXCEPTION(DataError, reader.open());
        }
    }

    void detailFollowsTheMastersCurrentRow()
    {
        MemTable rows("qdBCTG_TS");
        fillBookRows(rows);
        VirtualQuery assets("qvTS");
        assets.addSource(rows);
        assets.setSql("select ID_TS, MA_TAI_SAN from qdBCTG_TS group by ID_TS, MA_TAI_SAN order by ID_TS");
        VirtualQuery changes0("qvBD0");
        changes0.addSource(rows);
        changes0.setSql("select * from qdBCTG_TS where LOAI_BD > 0");
        VirtualQuery changes("qvBD");
        changes.addSource(changes0, {}, "ID_TS");
        changes.setSql("select LOAI_BD, NGUYEN_GIA0 from qvBD0 where ID_TS = :ID_TS order by LOAI_BD");
        assets.open();
        changes0.open();
        changes.open();
        changes.setMaster(&assets, "ID_TS", "ID_TS", MasterLinkMode::Requery);
        QCOMPARE(typeAndValues(changes, "NGUYEN_GIA0"), QString("orv::data::Currency:0.0001 orv::data::Currency:-0.0002"));
        assets.next();
        QCOMPARE(changes.rowCount(), 0);  // the second asset has no change rows
        // A report asks for the rows of one master row without moving the dataset.
        changes.params().param("ID_TS").setAsLargeInt(1);
        QCOMPARE(changes.fetch().rows.size(), std::size_t(2));
        QCOMPARE(changes.rowCount(), 0);

        // The source changes: the next opening reads its new rows, through both queries.
        rows.appendValues({qint64(2), "00456", 5, QDate(2026, 6, 1), cur("-0.1"), cur("-0.2"), cur("0")});
        changes0.refresh();
        assets.first();
        assets.next();
        QCOMPARE(typeAndValues(changes, "NGUYEN_GIA0"), QString("orv::data::Currency:-0.1"));
        // Also while the source's controls are disabled, as on a worker behind the wait window.
        rows.disableControls();
        rows.appendValues({qint64(2), "00456", 7, QDate(2026, 7, 1), cur("0"), cur("0"), cur("0")});
        changes0.refresh();
        QCOMPARE(changes0.rowCount(), 4);
        rows.enableControls();
        rows.close();
        changes0.refresh();
        QCOMPARE(changes0.rowCount(), 0);  // a closed source is an empty table
    }

    void queriesOfOneDatabaseShareItsTables()
    {
        MemTable rows("qdBCTG_TS");
        fillBookRows(rows);
        auto assets = std::make_unique<VirtualQuery>("qvTS");
        assets->addSource(rows, {}, "ID_TS");
        assets->setSql("select ID_TS, sum(NGUYEN_GIA0) as NG from qdBCTG_TS group by ID_TS order by ID_TS");
        VirtualQuery changes("qvBD", *assets);
        changes.setSql("select LOAI_BD, NGUYEN_GIA0 from qdBCTG_TS where LOAI_BD > 0 and ID_TS = :ID_TS order by LOAI_BD");
        assets->open();
        changes.open();
        changes.setMaster(assets.get(), "ID_TS", "ID_TS", MasterLinkMode::Requery);
        QCOMPARE(typeAndValues(changes, "NGUYEN_GIA0"), QString("orv::data::Currency:0.0001 orv::data::Currency:-0.0002"));
        // One table per source in the database, whichever query adds it.
        QVERIFY_THROWS_EXCEPTION(DataError, changes.addSource(rows, "again"));

        // The source changes: either query reads its new rows.
        rows.appendValues({qint64(2), "00456", 5, QDate(2026, 6, 1), cur("-0.1"), cur("-0.2"), cur("0")});
        assets->refresh();
        QCOMPARE(typeAndValues(*assets, "NG"), QString("orv::data::Currency:123456789012.3455 orv::data::Currency:0"));
        assets->next();
        QCOMPARE(typeAndValues(changes, "NGUYEN_GIA0"), QString("orv::data::Currency:-0.1"));

        // The host goes first: the other query keeps the database and its tables.
        changes.clearMaster();
        assets.reset();
        changes.params().param("ID_TS").setAsLargeInt(1);
        const RowSet left = changes.fetch();
        QCOMPARE(left.rows.size(), std::size_t(2));
        QCOMPARE(left.rows[1][1].value<Currency>(), Currency::fromScaled(-2));
        rows.close();
        QCOMPARE(changes.fetch().rows.size(), std::size_t(0));  // a closed source is an empty table
    }

    // A query read by another of its database writes its rows where the reader finds them:
    // in its order, with its types, its parameters' rows, as each opening or refresh left them.
    void aQueryIsReadByAnotherOfItsDatabase()
    {
        MemTable rows("qdBCTG_TS");
        fillBookRows(rows);
        VirtualQuery assets("qvTS");
        assets.addSource(rows);
        assets.setSql("select ID_TS, MA_TAI_SAN, sum(NGUYEN_GIA0) as NG, max(NGAY) as LAST from qdBCTG_TS"
                      " where LOAI_BD >= :PLOAI group by ID_TS, MA_TAI_SAN order by ID_TS desc");
        assets.params().param("PLOAI").setAsInteger(0);
        VirtualQuery reader("qvBD", assets);
        reader.addSource(assets, {}, "ID_TS");
        reader.setSql("select * from qvTS");
        VirtualQuery one("qvOne", assets);
        one.setSql("select NG from qvTS where ID_TS = :ID_TS");
        const auto readerRows = [&reader]() -> QString {
            reader.close();
            reader.open();
            return typeAndValues(reader, "MA_TAI_SAN") + " / " + typeAndValues(reader, "NG");
        };
        assets.open();
        QCOMPARE(readerRows(), QString("QString:00456 QString:00123 / orv::data::Currency:0.1 orv::data::Currency:123456789012.3455"));
        QCOMPARE(reader.fieldByName("ID_TS").type(), FieldType::LargeInt);
        QCOMPARE(reader.fieldByName("NG").type(), FieldType::Currency);
        one.params().param("ID_TS").setAsLargeInt(1);
        QCOMPARE(one.fetch().rows.at(0).at(0).value<Currency>(), money("123456789012.3455"));

        // Another parameter, new source rows: the refresh writes its new rows.
        rows.appendValues({qint64(2), "00456", 5, QDate(2026, 6, 1), cur("-0.1"), cur("-0.2"), cur("0")});
        assets.params().param("PLOAI").setAsInteger(2);
        assets.refresh();
        QCOMPARE(readerRows(), QString("QString:00456 QString:00123 / orv::data::Currency:-0.1 orv::data::Currency:-0.0001"));
        // A filter of it hides rows from its reader too.
        assets.setFilter([](const RecordView& r) { return r.value("ID_TS").toLongLong() == 1; });
        assets.setFiltered(true);
        QCOMPARE(readerRows(), QString("QString:00123 / orv::data::Currency:-0.0001"));
        assets.setFiltered(false);
        QCOMPARE(readerRows(), QString("QString:00456 QString:00123 / orv::data::Currency:-0.1 orv::data::Currency:-0.0001"));
        // A refresh that fails leaves the rows the query still shows.
        assets.setSql("select ID_TS, MA_TAI_SAN, total(NGUYEN_GIA0) as NG from qdBCTG_TS group by ID_TS, MA_TAI_SAN");
        QVERIFY_THROWS_EXCEPTION(DataError, assets.refresh());
        QCOMPARE(readerRows(), QString("QString:00456 QString:00123 / orv::data::Currency:-0.1 orv::data::Currency:-0.0001"));
        // Closed, it is an empty table.
        assets.close();
        QCOMPARE(one.fetch().rows.size(), std::size_t(0));
        QCOMPARE(readerRows(), QString(" / "));
    }

    void theStatementsFailuresAreDataErrors()
    {
        MemTable rows("qdBCTG_TS");
        fillBookRows(rows);
        VirtualQuery q("qv");
        q.addSource(rows);
        QVERIFY_THROWS_EXCEPTION(DataError, q.addSource(rows, "other"));  // one table per source
        MemTable never("never");  // no fields before its first opening: no table
        q.addSource(never);
        for (const char* sql : {"select * from no_such_table", "select * from never", "select load_extension('libm')"}) {
            q.close();
            q.setSql(sql);
            QVERIFY_THROWS_EXCEPTION(DataError, q.open());
            QVERIFY(!q.isActive());
        }
        q.setSql("select count(*) as N from qdBCTG_TS");
        q.open();
        QCOMPARE(q.fieldByName("N").asInteger(), 4);
        QVERIFY(!q.canModify());
    }
};

QTEST_GUILESS_MAIN(TestVirtualQuery)
#include "tst_virtual_query.moc"
