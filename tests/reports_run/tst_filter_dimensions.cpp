// The filter dimensions as data: each one's lookup, caption, parameter and prefix, and what a
// run reads from its row: a blank code or one of spaces is NULL and writes no line, a filled
// one its line under the dimension's prefix, the lines in the rows' order.
#include "reports/run/FilterDimensions.h"
#include "reports/run/FilterValues.h"

#include <QtTest>

// Declared for QVariant, so that a data row can hold a whole dimension and the test can fetch it
// by value.
Q_DECLARE_METATYPE(FilterDimension)

namespace {

// Builds the row a form would hand over for one dimension. The prefix is read as UTF-8 because it
// holds Vietnamese text, the parameter name as Latin-1. Code and name pass through untouched, so
// the trimming seen in the results is done by FilterValues::of.
FilterEntry entryOf(const FilterDimension& d, const QString& code, const QString& name)
{
    return {QString::fromLatin1(d.param), QString::fromUtf8(d.prefix), code, name};
}

}  // namespace

// The data-driven test checks each dimension alone, once blank and once filled. The other test
// feeds the whole table through one FilterValues, to check that order and numbering hold when some
// rows are blank.
class TestFilterDimensions : public QObject {
    Q_OBJECT
private slots:
    void eachDimensionReadsItsRow_data()
    {
        QTest::addColumn<FilterDimension>("dimension");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("line");  // of the code " X1 " named " Tên "
        using namespace FilterDimensions;
        QTest::newRow("group") << Group << "LuLTS" << "Chọn nhóm tài sản" << "PMA_LTS" << "Nhóm tài sản: X1 - Tên";
        QTest::newRow("managing unit") << ManagingUnit << "LuPB" << "Chọn đơn vị quản lý" << "PMA_PB"
                                       << "Đơn vị quản lý: X1 - Tên";
        QTest::newRow("force") << Force << "luLL" << "Chọn lực lượng" << "PMA_LL" << "Lực lượng: X1 - Tên";
        QTest::newRow("using unit") << UsingUnit << "luDVTS" << "Chọn đối tượng sử dụng" << "PMA_DVSD"
                                    << "Đối tượng sử dụng: X1 - Tên";
        QTest::newRow("tracked object 1") << TrackedObject1 << "luDT1" << "Chọn đối tượng theo dõi 1" << "PMA_DT1"
                                          << "Đối tượng theo dõi 1: X1 - Tên";
        QTest::newRow("tracked object 2") << TrackedObject2 << "luDT2" << "Chọn đối tượng theo dõi 2" << "PMA_DT2"
                                          << "Đối tượng theo dõi 2: X1 - Tên";
        QTest::newRow("subordinate unit") << SubordinateUnit << "LuDvcd" << "Chọn đơn vị cấp dưới" << "PMA_DVCD"
                                          << "Đơn vị cấp dưới: X1 - Tên";
        QTest::newRow("tool group") << ToolGroup << "luNCCDC" << "Chọn nhóm CCDC" << "PMA_NHOM" << "Nhóm CCDC: X1 - Tên";
        QTest::newRow("tool") << Tool << "luCCDC" << "Chọn CCDC" << "PMA_CCDC" << "Mã CCDC: X1 - Tên";
        // describedAs changes the prefix alone: lookup, caption and parameter are expected to
        // equal those of the plain group above.
        QTest::newRow("group described otherwise")
            << Group.describedAs("Loại tài sản: ") << "LuLTS" << "Chọn nhóm tài sản" << "PMA_LTS" << "Loại tài sản: X1 - Tên";
    }
    void eachDimensionReadsItsRow()
    {
        QFETCH(FilterDimension, dimension);
        QFETCH(QString, lookup);
        QFETCH(QString, caption);
        QFETCH(QString, param);
        QFETCH(QString, line);
        QCOMPARE(QString::fromLatin1(dimension.lookup), lookup);
        QCOMPARE(QString::fromUtf8(dimension.caption), caption);
        QCOMPARE(QString::fromLatin1(dimension.param), param);
        // A null string and one of three spaces must behave alike. The name is filled in both
        // cases, which shows that the code alone decides whether a row counts.
        for (const QString& blank : {QString(), QStringLiteral("   ")}) {
            const FilterValues v = FilterValues::of({entryOf(dimension, blank, QStringLiteral("Tên"))});
            // A blank row still yields its parameter, bound as NULL, so a statement that names it
            // finds a value for it.
            QCOMPARE(v.params.size(), 1);
            QCOMPARE(v.params.at(0).first, param);
            QVERIFY(v.params.at(0).second.isNull());
            QVERIFY(v.value(param.toLower()).isNull());
            QVERIFY(v.lines.isEmpty());
        }
        // Code and name are both trimmed before they are joined: " X1 " and " Tên " give "X1 -
        // Tên" after the prefix.
        const FilterValues v = FilterValues::of({entryOf(dimension, QStringLiteral(" X1 "), QStringLiteral(" Tên "))});
        // The parameter is stored in upper case and asked for in lower case, so the lookup must
        // ignore case.
        QCOMPARE(v.value(param.toLower()).toString(), QStringLiteral("X1"));
        QCOMPARE(v.lines, QStringList{line});
    }

    void theLinesFollowTheRowsOrder()
    {
        // Every dimension of the table filled but the force and the tool group: their
        // parameters stay in place as NULL, their lines are left out.
        QVector<FilterEntry> rows;
        QStringList expected;
        // Counts filled rows only, because ++i runs in just one branch of the conditional below.
        // The force is blank, so the using unit after it gets C3, not C4.
        int i = 0;
        for (const FilterDimension& d : FilterDimensions::all()) {
            const bool blank = QLatin1String(d.param) == QLatin1String("PMA_LL")
                || QLatin1String(d.param) == QLatin1String("PMA_NHOM");
            const QString code = blank ? QStringLiteral(" ") : QStringLiteral("C%1").arg(++i);
            rows.append(entryOf(d, code, QStringLiteral("N")));
            if (!blank)
                expected << QString::fromUtf8(d.prefix) + code + QStringLiteral(" - N");
        }
        const FilterValues v = FilterValues::of(rows);
        QStringList params;
        for (const auto& [name, value] : v.params)
            params << name + QLatin1Char('=') + (value.isNull() ? QStringLiteral("NULL") : value.toString());
        // Pins the order of FilterDimensions::all() as well as the values: moving or adding a
        // dimension there changes this list.
        QCOMPARE(params, (QStringList{"PMA_LTS=C1", "PMA_PB=C2", "PMA_LL=NULL", "PMA_DVSD=C3", "PMA_DT1=C4", "PMA_DT2=C5",
                                      "PMA_DVCD=C6", "PMA_NHOM=NULL", "PMA_CCDC=C7"}));
        QCOMPARE(v.lines, expected);
        QString description = QStringLiteral("Loại tài sản: Đặc biệt");
        v.appendTo(description);
        // Seven filled dimensions add seven lines to the one already in the description, so
        // splitting at the carriage return gives 8 parts. The two blank ones leave no empty part.
        QCOMPARE(description.split(QChar(13)).size(), 8);
        QVERIFY(description.endsWith(QStringLiteral("Mã CCDC: C7 - N")));
    }
};

// The tests handle only strings and values, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestFilterDimensions)
#include "tst_filter_dimensions.moc"
