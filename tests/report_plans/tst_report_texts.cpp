// The texts a report run writes: period, description and legal-form lines, the unit of money,
// and the increase list's description and statement.
#include "reports/plans/IncreaseList.h"
#include "reports/run/ReportTexts.h"

#include <QtTest>

namespace {
// Lines in these texts are parted by a lone carriage return, character 13. The comparisons are
// exact, so a line feed in its place would fail them.
const QString CR = QString(QChar(13));
}

// Checks the wording of report headings letter by letter, including capitals, spaces and line
// breaks, and then the increase list's SQL. The fixed lines share one table of pairs, in which the
// text is produced while the data rows are built and the test merely compares. The description
// tests feed codes with names through the same filter type that the statement test uses, so both
// see padded and blank codes. No window and no database are needed.
class TestReportTexts : public QObject {
    Q_OBJECT
private slots:
    void runTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("year") << ReportTexts::yearLine(2026) << QStringLiteral("Năm 2026");
        // The word for year is in lower case here and capitalised in the as-of line below; the two
        // are separate wordings, so merging them would change a heading.
        QTest::newRow("year end") << ReportTexts::yearEndLine(2026)
                                  << QStringLiteral("Thời điểm: Ngày 31 tháng 12 năm 2026");
        // A day and a month below ten keep a leading zero: 5 March gives 05 and 03.
        QTest::newRow("as of, two digits") << ReportTexts::asOfLine(QDate(2026, 3, 5))
                                           << QStringLiteral("Thời điểm: Ngày 05 tháng 03 Năm 2026");
        QTest::newRow("period") << ReportTexts::periodLine(QDate(2026, 1, 1), QDate(2026, 6, 30))
                                << QStringLiteral("Từ ngày 01/01/2026 đến ngày 30/06/2026");
        QTest::newRow("class 1") << ReportTexts::classLine(1) << QStringLiteral("Loại tài sản: Đặc biệt");
        QTest::newRow("class 2") << ReportTexts::classLine(2) << QStringLiteral("Loại tài sản: Chuyên dùng");
        QTest::newRow("class 3") << ReportTexts::classLine(3)
                                 << QStringLiteral("Loại tài sản: Phục vụ công tác quản lý");
        // Class 0 names no class, so the line is empty.
        QTest::newRow("class 0") << ReportTexts::classLine(0) << QString();
        // The ending shared by the three form rows. A carriage return stands before it and another
        // inside it, while the italic tag stays open across the break.
        const QString tail = CR + QStringLiteral("<i>(Ban hành kèm theo Thông tư") + CR
            + QStringLiteral("số 237/2020/TT-KEZ ngày 16/10/2020)</i>");
        // The number comes from the form and the letter from the class: 1 gives A, 2 gives B, and
        // 0 falls to C.
        QTest::newRow("form 2, class 1") << ReportTexts::legalFormLine(2, 1)
                                         << QStringLiteral("<b><i>Mẫu số 2A</i></b>") + tail;
        QTest::newRow("form 5, class 2") << ReportTexts::legalFormLine(5, 2)
                                         << QStringLiteral("<b><i>Mẫu số 5B</i></b>") + tail;
        QTest::newRow("form 7, class 0 is C") << ReportTexts::legalFormLine(7, 0)
                                              << QStringLiteral("<b><i>Mẫu số 7C</i></b>") + tail;
        // The result is an expression, so the text carries its own single quotes; without them it
        // would no longer be a string literal.
        QTest::newRow("thousands") << ReportTexts::moneyUnitExpression(true) << QStringLiteral("'Nghìn đồng'");
        QTest::newRow("dong") << ReportTexts::moneyUnitExpression(false) << QStringLiteral("'Đồng'");
    }
    void runTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void descriptionLines()
    {
        // The first code becomes the first line; later ones follow a carriage return; a code
        // of spaces adds nothing.
        QString lines;
        // Code and name are both trimmed before they are joined: " 501 " and "Máy " give "501 -
        // Máy".
        ReportTexts::appendLine(lines, QStringLiteral("Nhóm tài sản: "), QStringLiteral(" 501 "), QStringLiteral("Máy "));
        ReportTexts::appendLine(lines, QStringLiteral("Đơn vị quản lý: "), QStringLiteral("   "), QStringLiteral("x"));
        // A code whose name was cleared (its lookup cancelled) heads nothing.
        ReportTexts::appendLine(lines, QStringLiteral("Đơn vị cấp dưới: "), QStringLiteral("DV02"), QStringLiteral("  "));
        ReportTexts::appendLine(lines, QStringLiteral("Lực lượng: "), QStringLiteral("LL1"), QStringLiteral("Một"));
        // Of the four calls two leave a line, and the skipped ones leave no stray carriage return
        // between them.
        QCOMPARE(lines, QStringLiteral("Nhóm tài sản: 501 - Máy") + CR + QStringLiteral("Lực lượng: LL1 - Một"));
        // When the string already holds a class line, the first code has to start on a new line.
        QString afterClass = ReportTexts::classLine(1);
        ReportTexts::appendLine(afterClass, QStringLiteral("Nhóm tài sản: "), QStringLiteral("501"), QStringLiteral("M"));
        QCOMPARE(afterClass, QStringLiteral("Loại tài sản: Đặc biệt") + CR + QStringLiteral("Nhóm tài sản: 501 - M"));
    }

    void increaseDescription_data()
    {
        QTest::addColumn<int>("comparison");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("expected");
        QTest::newRow("=") << 0 << QString() << QStringLiteral("Nguyên giá /01 tài sản bằng 25.000.000");
        QTest::newRow(">=") << 1 << QString() << QStringLiteral("Nguyên giá /01 tài sản từ 25.000.000 đồng trở lên");
        QTest::newRow("<=") << 2 << QString() << QStringLiteral("Nguyên giá /01 tài sản từ 25.000.000 đồng trở xuống");
        // The amounts stand in the order given, even when the first is the larger; they are not
        // swapped.
        QTest::newRow("between") << 3 << QString()
                                 << QStringLiteral("Nguyên giá /01 tài sản từ 25.000.000 đến 1.500.000 đồng");
        // With the cost ignored there is no first sentence, yet the group line still begins with a
        // carriage return. That differs from appendLine on an empty string, which adds none.
        QTest::newRow("ignore, group only: leading return")
            << 4 << QStringLiteral("501") << CR + QStringLiteral("Nhóm tài sản: 501 - Máy móc");
        QTest::newRow(">= and group") << 1 << QStringLiteral("501")
                                      << QStringLiteral("Nguyên giá /01 tài sản từ 25.000.000 đồng trở lên") + CR
                                             + QStringLiteral("Nhóm tài sản: 501 - Máy móc");
    }
    void increaseDescription()
    {
        QFETCH(int, comparison);
        QFETCH(QString, group);
        QFETCH(QString, expected);
        IncreaseListFilter f;
        // Both amounts are passed for each comparison, so the rows also show that the second one
        // stays out of the text unless the mode is between.
        f.cost = AmountCondition::whole(comparison, 25000000, 1500000);
        // The name is filled in even when the group is empty, which shows that the code decides
        // whether the line appears.
        f.codes = FilterValues::of({{QStringLiteral("pma_lts"), QStringLiteral("Nhóm tài sản: "), group,
                                     QStringLiteral("Máy móc")}});
        QCOMPARE(IncreaseList::description(f), expected);
        // Built afresh from the filters: a second run says the same.
        QCOMPARE(IncreaseList::description(f), expected);
    }

    void increaseStatementBindsEveryFilter()
    {
        IncreaseListFilter f;
        f.unit = QStringLiteral("DV01");
        // The quote inside the code would end a string literal if it were pasted into the SQL, so
        // it makes a strict test value.
        f.codes = FilterValues::of({{QStringLiteral("pma_lts"), QStringLiteral("Nhóm tài sản: "), QStringLiteral("50'1"), {}},
                                    {QStringLiteral("pma_pb"), QStringLiteral("Đơn vị quản lý: "), QStringLiteral(" PB01 "), {}},
                                    {QStringLiteral("pma_dvsd"), QStringLiteral("Đối tượng sử dụng: "), QStringLiteral(" "), {}}});
        f.cost.mode = AmountCondition::Between;
        const SqlStatement s = IncreaseList::build(f);
        // Typed values never reach the text.
        QVERIFY(!s.sql.contains(QStringLiteral("50'1")));
        QVERIFY(!s.sql.contains(QStringLiteral("PB01")));
        QStringList names;
        for (const auto& [name, value] : s.params)
            names << name;
        // The order follows the statement, not the filter list: pma_pb comes before pma_lts
        // although it was given second. The blank pma_dvsd is left out altogether, whereas the
        // balance call binds a blank filter as NULL.
        QCOMPARE(names, (QStringList{"pma_dv2", "pngay1", "pngay2", "pma_pb", "pma_lts", "ptien1", "ptien2"}));
        // Index 3 is pma_pb in the list just checked; its spaces are gone.
        QCOMPARE(s.params.at(3).second.toString(), QStringLiteral("PB01"));
        QVERIFY(s.sql.endsWith(QStringLiteral("ORDER BY ta.ngay_ct, ta.ma_tai_san")));
        f.byDepartment = true;
        // The mode returned for this text puts no condition on the cost, so the amount parameter
        // must vanish from the statement.
        f.cost.mode = AmountCondition::modeOf(QStringLiteral("không có"));
        const SqlStatement grouped = IncreaseList::build(f);
        // Grouping by department puts ma_pb in front of the usual order, which keeps the rows of a
        // department together.
        QVERIFY(grouped.sql.endsWith(QStringLiteral("ORDER BY ta.ma_pb, ta.ngay_ct, ta.ma_tai_san")));
        QVERIFY(!grouped.sql.contains(QStringLiteral(":ptien1")));
    }
};

QTEST_GUILESS_MAIN(TestReportTexts)
#include "tst_report_texts.moc"
