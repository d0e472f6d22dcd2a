// Display formats and the expression language of layouts.

#include "platform/data/Currency.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Expression.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportError.h"

#include <QDate>
#include <QtTest>

using namespace orv::report;
using orv::data::Currency;

namespace {

// Amounts are given as text so that values such as 0.07 do not pass through a double. The parse
// result is dereferenced directly, so the text must be a valid amount.
QVariant money(const char* text) { return QVariant::fromValue(*Currency::parse(QString::fromLatin1(text))); }

// One row of fields, a variable and Page for expressions to read.
class Context : public EvalContext {
public:
    Context()
    {
        orv::data::RowSet rs;
        rs.fields = {{"NGUYEN_GIA", orv::data::FieldType::Currency}, {"NGAY", orv::data::FieldType::Date},
                     {"TEN", orv::data::FieldType::String}, {"BAC", orv::data::FieldType::SmallInt},
                     {"RONG", orv::data::FieldType::Currency}};
        // The values follow the order of the fields above. RONG gets an invalid QVariant, which
        // serves as the null in the expression tests.
        rs.rows.push_back({money("1500000.25"), QDate(2023, 7, 9), QStringLiteral("Nhà"), 1, QVariant()});
        m_source = std::make_shared<RowSetDataSource>(rs);
    }
    // Expressions turn a name into a slot number and then read by that slot. The one dataset has
    // slot 0, and another name throws, which unknownNamesFailWhenEvaluated relies on.
    int datasetSlot(const QString& name) override
    {
        if (name.compare(QLatin1String("rds"), Qt::CaseInsensitive) != 0)
            throw ReportError(QStringLiteral("no dataset ") + name);
        return 0;
    }
    // The context has a single row, so the index is 0 whatever the slot. The returned pointer
    // stays owned by m_source and is valid as long as the context.
    const ReportDataSource* currentRow(int, int* row) override { *row = 0; return m_source.get(); }
    int nameSlot(const QString& name) override
    {
        if (name.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0) return 0;
        if (name.compare(QLatin1String("vdvt"), Qt::CaseInsensitive) == 0) return 1;
        throw ReportError(QStringLiteral("no name ") + name);
    }
    // Slot 0 is Page, a Currency of 3 that prints as "3", and slot 1 is VDVT. The numbers must
    // agree with nameSlot().
    QVariant nameValue(int slot) override
    {
        return slot == 0 ? QVariant::fromValue(Currency::fromUnits(3)) : QVariant(QStringLiteral("Đồng"));
    }

private:
    std::shared_ptr<RowSetDataSource> m_source;
};

}  // namespace

class TestReportValues : public QObject {
    Q_OBJECT

private slots:
    // The column names and types must match the QFETCH lines in formats(). Expected texts use a
    // dot for thousands and a comma for decimals.
    void formats_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("hideZero");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole, thousands") << "%2.0n" << false << money("1234567") << "1.234.567";
        QTest::newRow("rounds half away") << "%2.0n" << false << money("1234567.5") << "1.234.568";
        // Halves round away from zero on both sides: -2.5 becomes -3, as 1234567.5 becomes
        // 1234568.
        QTest::newRow("negative half") << "%2.0n" << false << money("-2.5") << "-3";
        QTest::newRow("two decimals") << "%2.2n" << false << money("1234567.005") << "1.234.567,01";
        QTest::newRow("four decimals exact") << "%2.4n" << false << money("0.1234") << "0,1234";
        QTest::newRow("no double artefact") << "%2.2n" << false << money("0.07") << "0,07";
        QTest::newRow("largest currency") << "%2.4n" << false << QVariant::fromValue(Currency::fromScaled(std::numeric_limits<qint64>::max()))
                                          << "922.337.203.685.477,5807";
        // Three times the largest 64-bit amount: 3 * 922337203685477.5807 = 2767011611056432.7421.
        // The next row checks the same size with a minus sign.
        QTest::newRow("a sum past 64 bits") << "%2.0n" << false << money("2767011611056432.7421") << "2.767.011.611.056.433";
        QTest::newRow("a negative sum past 64 bits, two decimals") << "%2.2n" << false << money("-2767011611056432.7421")
                                                                   << "-2.767.011.611.056.432,74";
        // -0.4 rounds to zero and must lose its sign, not print "-0".
        QTest::newRow("small negative to zero") << "%2.0n" << false << money("-0.4") << "0";
        QTest::newRow("zero shown") << "%2.0n" << false << money("0") << "0";
        QTest::newRow("zero blank") << "%2.0n" << true << money("0") << "";
        // Blanking looks at the rounded value: 0.3 becomes 0 without decimals and so prints
        // nothing.
        QTest::newRow("rounds to zero, blank") << "%2.0n" << true << money("0.3") << "";
        QTest::newRow("integer field") << "%2.0n" << false << QVariant(1234567) << "1.234.567";
        QTest::newRow("float field") << "%2.2n" << false << QVariant(0.1 + 0.2) << "0,30";
        QTest::newRow("fixed without thousands") << "%2.1f" << false << money("1234.56") << "1234,6";
        QTest::newRow("whole number") << "%d" << false << money("1234.56") << "1235";
        QTest::newRow("plain number") << "" << false << money("1234.5600") << "1234,56";
        QTest::newRow("plain zero blank") << "" << true << QVariant(0) << "";
        QTest::newRow("date") << "dd/mm/yyyy" << false << QVariant(QDate(2020, 10, 16)) << "16/10/2020";
        // In these patterns mm is the month and nn the minutes, so 13:45 on 2 January gives 01 in
        // the date and 45 in the time.
        QTest::newRow("date time") << "dd/mm/yyyy hh:nn" << false << QVariant(QDateTime(QDate(2020, 1, 2), QTime(13, 45))) << "02/01/2020 13:45";
        QTest::newRow("date without pattern") << "" << false << QVariant(QDate(2020, 1, 2)) << "02/01/2020";
        QTest::newRow("null") << "%2.0n" << false << QVariant() << "";
        QTest::newRow("text unchanged") << "%2.0n" << false << QVariant(QStringLiteral("Ghi chú")) << "Ghi chú";
    }
    void formats()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, hideZero);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(DisplayFormat(pattern, hideZero).apply(value), text);
    }

    void spreadsheetFormats()
    {
        QCOMPARE(DisplayFormat(QStringLiteral("%2.0n")).spreadsheetFormat(), QStringLiteral("#,##0"));
        // With zero hidden, the format gets three sections, for positive, negative and zero, the
        // last an empty text. Without it, as in the line above, one section is enough.
        QCOMPARE(DisplayFormat(QStringLiteral("%2.2n"), true).spreadsheetFormat(), QStringLiteral("#,##0.00;-#,##0.00;\"\""));
        QCOMPARE(DisplayFormat(QStringLiteral("dd/mm/yyyy")).spreadsheetFormat(), QStringLiteral("dd/mm/yyyy"));
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");  // the value through the plain display format
        QTest::newRow("field") << "rDS.NGUYEN_GIA" << "1500000,25";
        QTest::newRow("field any case") << "rds.nguyen_gia" << "1500000,25";
        QTest::newRow("quoted field") << "rDS.\"TEN\"" << "Nhà";
        QTest::newRow("arithmetic exact") << "rDS.NGUYEN_GIA - 0.25 + 1 * 2" << "1500002";
        QTest::newRow("precedence") << "(1 + 2) * 3 - 4 / 2" << "7";
        // A division by zero yields an empty value instead of an error, so one bad row does not
        // stop a report.
        QTest::newRow("division by zero is blank") << "1 / 0" << "";
        QTest::newRow("null counts as zero") << "rDS.RONG + 5" << "5";
        QTest::newRow("negation") << "-rDS.BAC" << "-1";
        QTest::newRow("concatenation") << "'Năm ' + year(rDS.NGAY)" << "Năm 2023";
        // A null adds nothing to a text, while in arithmetic, two rows above, it counts as 0.
        QTest::newRow("null in text") << "'[' + rDS.RONG + ']'" << "[]";
        QTest::newRow("quote in literal") << "'it''s'" << "it's";
        // For 9 July this is 7 * 100 + 9 = 709.
        QTest::newRow("month, day") << "month(rDS.NGAY) * 100 + day(rDS.NGAY)" << "709";
        // Adding a number to a date counts days: 22 days reach 31 July and the other 8 lead to 8
        // August. The result is still a date and prints as one.
        QTest::newRow("date plus days") << "rDS.NGAY + 30" << "08/08/2023";
        QTest::newRow("condition") << "iif(rDS.BAC = 1, 'cấp một', 'khác')" << "cấp một";
        // BAC is 1, so not (1 > 1) is true. In the second part 1 = 2 is false but 'a' < 'b' is
        // true, so both sides of the "and" hold.
        QTest::newRow("and or not") << "iif(not (rDS.BAC > 1) and (1 = 2 or 'a' < 'b'), 'y', 'n')" << "y";
        QTest::newRow("text compare") << "iif(rDS.TEN <> 'Đất', 1, 0)" << "1";
        QTest::newRow("name") << "'Trang ' + Page" << "Trang 3";
        QTest::newRow("variable") << "upper(VDVT)" << "ĐỒNG";
        QTest::newRow("format function") << "format(rDS.NGUYEN_GIA, '%2.0n') + ' ' + VDVT" << "1.500.000 Đồng";
        // 1500000.25 to one place is 1500000.3, the half again going away from zero.
        QTest::newRow("round") << "round(rDS.NGUYEN_GIA, 1)" << "1500000,3";
        QTest::newRow("abs") << "abs(0 - 2.5)" << "2,5";
        QTest::newRow("trim") << "'[' + trim('  a ') + ']'" << "[a]";
    }
    void expressions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        Context ctx;
        // compile() gets no context, so dataset and name lookups have to wait for evaluate().
        const Expression e = Expression::compile(expression);
        QCOMPARE(DisplayFormat().apply(e.evaluate(ctx)), result);
        QCOMPARE(DisplayFormat().apply(e.evaluate(ctx)), result);  // cached lookups give the same
    }

    void badExpressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("dangling operator") << "1 +";
        QTest::newRow("open parenthesis") << "(1 + 2";
        QTest::newRow("open quote") << "'abc";
        // Unlike an unknown field or variable, an unknown function is already rejected by
        // compile().
        QTest::newRow("unknown function") << "exec('rm')";
        QTest::newRow("stray character") << "1 ; 2";
    }
    void badExpressions()
    {
        QFETCH(QString, expression);
        QVERIFY_THROWS_EXCEPTION(ReportError, Expression::compile(expression));
    }

    void unknownNamesFailWhenEvaluated()
    {
        Context ctx;
        // Three different lookups fail here: a missing field of a known dataset, then an unknown
        // dataset, refused by datasetSlot(), and an unknown plain name, refused by nameSlot().
        QVERIFY_THROWS_EXCEPTION(ReportError, Expression::compile(QStringLiteral("rDS.KHONG")).evaluate(ctx));
        QVERIFY_THROWS_EXCEPTION(ReportError, Expression::compile(QStringLiteral("rXX.TEN")).evaluate(ctx));
        QVERIFY_THROWS_EXCEPTION(ReportError, Expression::compile(QStringLiteral("KHONG_CO")).evaluate(ctx));
    }
};

// Formats and expressions need no window system, so this main creates a QCoreApplication and the
// tests also run without a display.
QTEST_GUILESS_MAIN(TestReportValues)
#include "tst_report_values.moc"
