// The summary forms' rules as data: the as-of date, the cost comparison each form passes,
// the other-asset form's first description line, and the vehicle form's description and
// legal form.
#include "framework/client/SqlStatement.h"
#include "reports/run/ReportTexts.h"
#include "summary/plans/SummaryRules.h"
#include "summary/plans/VehicleSummary.h"

#include <QtTest>

namespace {

// Invalid and null variants both print as NULL, so the expected strings make no difference between
// the two.
QString shown(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("NULL"); }

}  // namespace

// Feeds plain values to the summary rules and compares the dates, parameters, description lines
// and SQL that come back, with no database involved. Most tests are tables of cases in which an
// index stands for the entry chosen in the comparison list and -1 for a text typed there. The
// house form and the other-asset form treat the same index differently, so their rows must not be
// merged. The vehicle tests fill one filter structure and read the description, the legal form and
// the statement from it.
class TestSummaryRules : public QObject {
    Q_OBJECT
private slots:
    void asOfDate()
    {
        // With no date typed, the last day of the working year is taken.
        QCOMPARE(SummaryRules::asOfDate(QDate(), 2026), QDate(2026, 12, 31));
        // Any typed date stands, also one of another year.
        QCOMPARE(SummaryRules::asOfDate(QDate(2019, 2, 28), 2026), QDate(2019, 2, 28));
    }

    void comparisonParameters_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("params");  // ploc_tien/ptien1/ptien2
        // Houses: "Bỏ qua" and beyond send nothing; the second amount only between two.
        QTest::newRow("house =") << "house" << 0 << "0/100/NULL";
        QTest::newRow("house >=") << "house" << 1 << "1/100/NULL";
        QTest::newRow("house <=") << "house" << 2 << "2/100/NULL";
        // Index 3 is the one case in which the house form sends the second amount.
        QTest::newRow("house between") << "house" << 3 << "3/100/200";
        QTest::newRow("house Bỏ qua") << "house" << 4 << "NULL/NULL/NULL";
        // -1 is passed on as it is, with the first amount; the house form does not treat it as
        // between.
        QTest::newRow("house typed text") << "house" << -1 << "-1/100/NULL";
        // Other assets: "Bỏ qua" too is the index with both amounts; only 5 on sends nothing.
        QTest::newRow("other =") << "other" << 0 << "0/100/200";
        QTest::newRow("other between") << "other" << 3 << "3/100/200";
        // The same index 4 sends nothing for houses but is passed on here, along with both
        // amounts.
        QTest::newRow("other Bỏ qua") << "other" << 4 << "4/100/200";
        QTest::newRow("other typed text") << "other" << -1 << "-1/100/200";
        QTest::newRow("other past the list") << "other" << 5 << "NULL/NULL/NULL";
    }
    void comparisonParameters()
    {
        QFETCH(QString, form);
        QFETCH(int, index);
        QFETCH(QString, params);
        // A form other than "house" goes to the other-asset rule. The amounts stay at 100 and 200,
        // so a row can show at a glance which of them was sent.
        const SummaryRules::CostParams p = form == QLatin1String("house") ? SummaryRules::houseCost(index, 100, 200)
                                                                          : SummaryRules::otherAssetCost(index, 100, 200);
        SqlStatement call;
        // The parameters are bound to an empty statement and read back by name, which tests the
        // binding along with the rule.
        p.bind(call);
        QCOMPARE(QStringList({shown(call.value("ploc_tien")), shown(call.value("ptien1")), shown(call.value("ptien2"))})
                     .join(QLatin1Char('/')),
                 params);
    }

    void otherAssetCostLine_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("amount1");
        QTest::addColumn<qint64>("amount2");
        QTest::addColumn<QString>("line");
        // The closing remark on what the form leaves out. The expected texts put a space before it
        // after a between and after "Khác", but none in the other cases.
        const QString x = QStringLiteral("(trừ nhà, đất, ô tô, mô tô, xe máy)");
        // Exactly 100 million with "at least" is written in words; 250 million with the same index
        // is written in digits.
        QTest::newRow("the default: 100 million up") << 1 << qint64(100000000) << qint64(0)
                                                     << "Loại tài sản: Nguyên giá /01 tài sản từ 100 triệu đồng trở lên" + x;
        QTest::newRow("another first amount") << 1 << qint64(250000000) << qint64(0)
                                              << "Loại tài sản: Nguyên giá /01 tài sản từ 250.000.000 đồng trở lên" + x;
        QTest::newRow("100 million is words only at least") << 2 << qint64(100000000) << qint64(0)
                                                            << "Loại tài sản: Nguyên giá /01 tài sản từ 100.000.000 đồng trở xuống" + x;
        QTest::newRow("equal") << 0 << qint64(10000000) << qint64(0) << "Loại tài sản: Nguyên giá /01 tài sản bằng 10.000.000" + x;
        QTest::newRow("between") << 3 << qint64(1000) << qint64(2500000)
                                 << "Loại tài sản: Nguyên giá /01 tài sản từ 1.000 đến 2.500.000 đồng " + x;
        // The wording treats -1 as between, so both amounts are shown.
        QTest::newRow("a typed text reads as between") << -1 << qint64(1000) << qint64(2000)
                                                       << "Loại tài sản: Nguyên giá /01 tài sản từ 1.000 đến 2.000 đồng " + x;
        // The amount passed here does not show up, since index 4 replaces the whole cost phrase.
        QTest::newRow("Bỏ qua") << 4 << qint64(100000000) << qint64(0) << "Loại tài sản: Khác " + x;
    }
    void otherAssetCostLine()
    {
        QFETCH(int, index);
        QFETCH(qint64, amount1);
        QFETCH(qint64, amount2);
        QFETCH(QString, line);
        QCOMPARE(SummaryRules::otherAssetCostLine(index, amount1, amount2), line);
    }

    void vehicleDescriptionAndLegalForm_data()
    {
        QTest::addColumn<int>("oTo");
        QTest::addColumn<int>("assetClass");
        QTest::addColumn<bool>("codes");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("form");
        // The expected lines for the codes, each opened by a carriage return. The department has a
        // name but a blank code, so it is missing here.
        const QString frame = QStringLiteral("\rNhóm tài sản: 30101 - Xe ô tô\rLực lượng: LL1 - Lực lượng một");
        // Cars use form 5 and motorbikes form 6, with the letter taken from the class: A for 1, B
        // for 2, C for 0.
        QTest::newRow("cars, class 1") << 1 << 1 << false << "Loại tài sản: Ô tô" << "Mẫu số 5A";
        QTest::newRow("cars, class 2, with codes") << 1 << 2 << true << "Loại tài sản: Ô tô" + frame << "Mẫu số 5B";
        QTest::newRow("cars, all classes") << 1 << 0 << false << "Loại tài sản: Ô tô" << "Mẫu số 5C";
        QTest::newRow("motorbikes, class 2") << 0 << 2 << true << "Loại tài sản: Mô tô, xe máy" + frame << "Mẫu số 6B";
        QTest::newRow("motorbikes, class 3") << 0 << 3 << false << "Loại tài sản: Mô tô, xe máy" << "Mẫu số 6C";
        // Class 1 would give the letter A for cars; for motorbikes it has to end up as C.
        QTest::newRow("motorbikes have no 6A") << 0 << 1 << false << "Loại tài sản: Mô tô, xe máy" << "Mẫu số 6C";
    }
    void vehicleDescriptionAndLegalForm()
    {
        QFETCH(int, oTo);
        QFETCH(int, assetClass);
        QFETCH(bool, codes);
        QFETCH(QString, description);
        QFETCH(QString, form);
        VehicleSummaryFilter f;
        f.oTo = oTo;
        f.assetClass = assetClass;
        if (codes)
            f.codes = FilterValues::of({{"PMA_LTS", "Nhóm tài sản: ", " 30101 ", " Xe ô tô "},
                                        {"PMA_PB", "Đơn vị quản lý: ", "  ", "Phòng"},
                                        {"PMA_LL", "Lực lượng: ", "LL1", "Lực lượng một"}});
        QCOMPARE(VehicleSummary::description(f), description);
        // The form number and the class for its letter come from two functions because the class
        // may be changed on the way, as for motorbikes of class 1. Only the start of the line is
        // compared, as the rest does not depend on the vehicle.
        const QString line = ReportTexts::legalFormLine(VehicleSummary::legalForm(f), VehicleSummary::legalFormClass(f));
        QVERIFY2(line.startsWith(QStringLiteral("<b><i>") + form + QStringLiteral("</i></b>")), qPrintable(line));
    }

    void vehicleStatementCarriesEveryValueAsAParameter()
    {
        VehicleSummaryFilter f;
        f.unit = QStringLiteral("DV'01");
        f.asOf = QDate(2026, 6, 30);
        f.oTo = 1;
        f.assetClass = 3;
        // The underscore is a wildcard under LIKE and the quote ends an SQL literal, so these
        // codes come through unchanged only when they are bound and compared as plain values.
        f.codes = FilterValues::of({{"PMA_LTS", "Nhóm tài sản: ", "3_1'A", ""}, {"PMA_PB", "Đơn vị quản lý: ", "P'B_", ""}});
        f.comparison = SummaryRules::Typed;
        f.amount1 = 5;
        f.amount2 = 9;
        const SqlStatement s = VehicleSummary::build(f);
        // "2026" is in the list so that a date written into the text is caught as well as the
        // codes.
        for (const char* typed : {"DV'01", "3_1", "P'B", "2026"})
            QVERIFY2(!s.sql.contains(QString::fromLatin1(typed)), typed);
        // Without LIKE the underscore in 3_1'A stands for itself and cannot match some other
        // character.
        QVERIFY(!s.sql.contains(QStringLiteral("LIKE"), Qt::CaseInsensitive));
        QCOMPARE(s.value("PMA_LTS").toString(), QStringLiteral("3_1'A"));
        QCOMPARE(s.value("PMA_PB").toString(), QStringLiteral("P'B_"));
        QCOMPARE(s.value("PNGAY").toDate(), QDate(2026, 6, 30));
        // The wear of the whole as-of year; the depreciation of the months before June.
        QCOMPARE(s.value("PWEAR_TO").toInt(), 2026);
        // Months are counted as year times 12 plus the months already complete: 30 June 2026 gives
        // 24312 + 5 = 24317, so June itself is left out.
        QCOMPARE(s.value("PMONTH_TO").toInt(), 2026 * 12 + 5);
        // A typed comparison text compares between the two amounts.
        QVERIFY(s.sql.contains(QStringLiteral("BETWEEN :PTIEN1 AND :PTIEN2")));
        // A between needs its upper bound, so the second amount must be bound too.
        QCOMPARE(s.value("PTIEN2").toLongLong(), qint64(9));
        // The order has to close the statement; a condition added after it would fail here.
        QVERIFY(s.sql.endsWith(QStringLiteral("ORDER BY s.id_ts")));
    }
};

QTEST_MAIN(TestSummaryRules)
#include "tst_summary_rules.moc"
