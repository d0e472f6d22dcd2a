// Filling an inventory-record template: a header band over a one-row dataset, a detail
// band repeated per row with formulas, a marker row removed and totals below whose SUM
// ranges must cover exactly the detail rows.

#include "platform/data/Currency.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/TemplateFiller.h"
#include "platform/sheet/ZipArchive.h"
#include "tests/platform_sheet/FilledWorkbook.h"

#include <QDomDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>

using namespace orv::sheet;
using testsupport::Filled;
using orv::data::Currency;
using orv::data::FieldType;
using orv::data::RowSet;

namespace {

// Builds the template as the inventory form's own: bands "__dbf2__" B1:O25 and "__qbd__"
// A13:O13, "__MAIN__" without a dataset, a print area, landscape page with a footer.
void writeTemplate(const QString& path)
{
    // libxlsxwriter counts rows and columns from zero, so row 12, column 1 below is cell B13, and
    // the merge 0, 1, 0, 14 is B1:O1.
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "GR661TC");
    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 14);
    format_set_font_name(title, "Times New Roman");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "_-* #,##0_-;-* #,##0_-;_-* \"\"_-;_-@_-");
    format_set_border(money, LXW_BORDER_THIN);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    // One width for each of the columns A to O, set column by column;
    // bandRepeatsWithFormulasAndTotals counts the 15 col elements this gives and compares them
    // after the fill.
    const double widths[] = {0.43, 3.71, 25.29, 13.29, 6.71, 15, 8.86, 12.86, 12.57, 8.86, 12.86, 12.57, 8.86, 12.86, 12.57};
    for (int c = 0; c < 15; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    worksheet_merge_range(ws, 0, 1, 0, 14, "BIÊN BẢN KIỂM KÊ TÀI SẢN CỐ ĐỊNH", title);
    worksheet_merge_range(ws, 1, 1, 1, 14, "##dbf2##TEN_PB", title);
    worksheet_write_string(ws, 2, 2, "Thời điểm kiểm kê:", nullptr);
    // The tag is text, but the cell has a date format: the fill must replace it with a date serial
    // for the format to take effect.
    worksheet_write_string(ws, 2, 6, "##dbf2##NGAY", date);
    worksheet_write_string(ws, 9, 2, "Tên tài sản cố định", nullptr);
    // Row 13: the detail band, taller than the others.
    worksheet_set_row(ws, 12, 30, nullptr);
    // A running number: row 13 gives 1, and a copy in row 62 gives 50. The 12 is no reference, so
    // it must stay the same in each copy.
    worksheet_write_formula(ws, 12, 1, "=ROW()-12", nullptr);
    // The tags here differ in case from the band name __qbd__, and some from the field names in
    // assets, so filling works only if dataset and field names are matched without regard to case.
    worksheet_write_string(ws, 12, 2, "##qBD##TEN_TAI_SAN", nullptr);
    worksheet_write_string(ws, 12, 3, "##qBD##ma_tai_san", nullptr);
    worksheet_write_string(ws, 12, 4, "##qBD##NAM_SD", nullptr);
    // Two tags inside other text: the first asset must give the single string "Mã TS1 năm 2000",
    // whereas a tag alone in its cell keeps the type of its value.
    worksheet_write_string(ws, 12, 5, "Mã ##qBD##ma_tai_san năm ##qBD##NAM_SD", nullptr);
    // Letters for the totals loop below, starting at column 6: c = 7 takes cols[1], which is H.
    const char* cols = "GHIJKLMNO";
    worksheet_write_string(ws, 12, 6, "##qBD##SO_KHOI_LUONG2", money);
    worksheet_write_string(ws, 12, 7, "##qBD##NGUYEN_GIA2", money);
    worksheet_write_string(ws, 12, 8, "##qBD##GIA_TRI_CON_LAI2", money);
    worksheet_write_string(ws, 12, 9, "##qBD##SO_KHOI_LUONG2", money);
    worksheet_write_string(ws, 12, 10, "##qBD##NGUYEN_GIA2", money);
    worksheet_write_string(ws, 12, 11, "##qBD##GIA_TRI_CON_LAI2", money);
    worksheet_write_formula(ws, 12, 12, "=G13-J13", money);
    worksheet_write_formula(ws, 12, 13, "=H13-K13", money);
    worksheet_write_formula(ws, 12, 14, "=I13-L13", money);
    // Row 14, the marker row, must be gone after a fill. The totals' ranges include it, so its
    // removal also has to shorten them.
    worksheet_write_string(ws, 13, 0, "...delete row...", nullptr);
    worksheet_write_string(ws, 14, 2, "Cộng", title);
    for (int c = 7; c < 15; ++c) {
        if (c == 9)
            continue;
        // For c = 7 this is =SUM(H13:H14), the detail row and the marker. With 50 assets it must
        // end as SUM(H13:H62), on the last detail row.
        const QString f = QStringLiteral("=SUM(%1%2:%1%3)").arg(QChar(cols[c - 6])).arg(13).arg(14);
        worksheet_write_formula(ws, 14, lxw_col_t(c), f.toUtf8().constData(), money);
    }
    // In H16, pointing at the totals row just above. Both the relative and the absolute reference
    // have to follow that row when it moves.
    worksheet_write_formula(ws, 15, 7, "=H15/$H$15", nullptr);  // a formula below, with an absolute ref
    worksheet_merge_range(ws, 18, 2, 18, 4, "##dbf2##NLB", title);
    worksheet_merge_range(ws, 23, 2, 23, 4, "##dbf2##Ten_NLB", title);
    // This band encloses the detail band, so its tags in rows 19 and 24 sit below the repeated
    // rows and must be filled at their moved places.
    workbook_define_name(wb, "__dbf2__", "=GR661TC!$B$1:$O$25");
    workbook_define_name(wb, "__qbd__", "=GR661TC!$A$13:$O$13");
    workbook_define_name(wb, "__MAIN__", "=GR661TC!$A$7:$O$26");
    // The print area is B1:O24, so its last row has to move with the rows inserted and removed
    // above it.
    worksheet_print_area(ws, 0, 1, 23, 14);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    worksheet_set_print_scale(ws, 85);
    worksheet_set_footer(ws, "&CTrang &P / &N");
    // workbook_close writes the file and frees all that was made from wb, so it has to come last.
    // A failing QVERIFY marks the test as failed but returns only from this helper.
    QVERIFY(workbook_close(wb) == LXW_NO_ERROR);
}

// The one-row dataset behind the heading and the signatures. An empty tenPb becomes a null
// QVariant, not an empty string, so the tests can see how a null field is filled in.
RowSet header(const QString& tenPb)
{
    RowSet rs;
    rs.fields = {{"TEN_PB", FieldType::String}, {"NLB", FieldType::String}, {"TEN_NLB", FieldType::String},
                 {"NGAY", FieldType::Date}};
    rs.rows.push_back({tenPb.isEmpty() ? QVariant() : QVariant(tenPb), QStringLiteral("Người lập biểu"),
                       QStringLiteral("Nguyễn Văn A"), QDate(2024, 12, 31)});
    return rs;
}

// Makes rows whose values follow from their index, so a test can work out any cell. The scaled
// amount has four decimals: for i = 0 it is 10,000,005,000, read as 1,000,000.5, which shows
// whether fractions survive.
RowSet assets(int count)
{
    RowSet rs;
    rs.fields = {{"ten_tai_san", FieldType::String}, {"MA_TAI_SAN", FieldType::String}, {"nam_sd", FieldType::Integer},
                 {"so_khoi_luong2", FieldType::Bcd}, {"nguyen_gia2", FieldType::Bcd}, {"gia_tri_con_lai2", FieldType::Bcd}};
    for (int i = 0; i < count; ++i)
        rs.rows.push_back({QStringLiteral("Xe ô tô số %1").arg(i + 1), QStringLiteral("TS%1").arg(i + 1), 2000 + i,
                           QVariant::fromValue(Currency::fromUnits(1)),
                           QVariant::fromValue(Currency::fromScaled(qint64(i + 1) * 1000000 * 10000 + 5000)),
                           QVariant::fromValue(Currency::fromUnits(qint64(i) * 1000))});
    return rs;
}

// Assets made as they are read, so that only what the filler itself holds shows in memory.
class MadeAssets : public SheetDataSource {
public:
    explicit MadeAssets(int count) : m_count(count) {}
    int rowCount() const override { return m_count; }
    // Names are matched in upper case, so the tag ma_tai_san finds index 1. An unknown name gives
    // -1.
    int fieldIndex(const QString& name) const override { return m_fields.indexOf(name.toUpper()); }
    QVariant value(int row, int field) const override
    {
        // The numbers are positions in m_fields: 2 is the year, 3 and above are amounts, and the
        // first two are text. Adding or reordering fields means changing these tests too.
        if (field == 2)
            return 2000 + row % 25;
        if (field >= 3)
            return QVariant::fromValue(Currency::fromUnits(qint64(row) * 1000 + field));
        return QStringLiteral("%1 tài sản %2").arg(m_fields[field]).arg(row);
    }

private:
    int m_count;
    QStringList m_fields{"TEN_TAI_SAN", "MA_TAI_SAN", "NAM_SD", "SO_KHOI_LUONG2", "NGUYEN_GIA2", "GIA_TRI_CON_LAI2"};
};

// The peak resident memory of this process so far, in kB.
qint64 peakMemoryKb()
{
    // This file exists on Linux only. Elsewhere the result is -1, which the memory test's check
    // for a positive value turns into a failure.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmHWM:   51200 kB": six characters of label are cut off, then the
    // number is what stands before the next space.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

}  // namespace

// One template is written once and filled by each test into a file of its own, which is then read
// back. With n detail rows, n - 1 rows are added and the marker row goes, so whatever stood below
// the marker moves by n - 2: for n = 50, row 19 becomes 67; for n = 0, row 15 becomes 13.
class TestTemplateFiller : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the shared template, set by initTestCase; the tests only read that file.
    QString m_template;

    // Fills the shared template with a header and the given number of assets, and returns the
    // output's path. Each call needs a new name, because the filler refuses a file that exists. A
    // SheetError passes through to the caller.
    QString fill(int rows, const QString& tenPb, const QString& name)
    {
        TemplateFiller filler;
        filler.setDataset(QStringLiteral("dbf2"), std::make_shared<RowSetSheetSource>(header(tenPb)));
        filler.setDataset(QStringLiteral("qBD"), std::make_shared<RowSetSheetSource>(assets(rows)));
        const QString out = m_dir.filePath(name);
        filler.fill(m_template, out);
        return out;
    }

private slots:
    // Qt Test runs this before the other slots and runs none of them if it fails, so they can
    // count on the template being there.
    void initTestCase()
    {
        m_template = m_dir.filePath(QStringLiteral("BBKK.xlsx"));
        writeTemplate(m_template);
    }

    void bandRepeatsWithFormulasAndTotals_data()
    {
        QTest::addColumn<int>("rows");
        // With one row nothing is inserted and only the marker goes, so the totals move up; with
        // fifty they move down. The two cases cover both directions.
        QTest::newRow("one row") << 1;
        QTest::newRow("fifty rows") << 50;
    }
    void bandRepeatsWithFormulasAndTotals()
    {
        QFETCH(int, rows);
        const Filled f(fill(rows, QStringLiteral("Đơn vị quản lý: P01 - Phòng Tài vụ"), QStringLiteral("filled%1.xlsx").arg(rows)));
        // For 1 row these are 13 and 14, for 50 rows 62 and 63.
        const int last = 12 + rows;   // last detail row
        const int total = last + 1;   // the marker row is gone, totals move up under the band
        QCOMPARE(f.value(QStringLiteral("B2")), QStringLiteral("Đơn vị quản lý: P01 - Phòng Tài vụ"));
        QCOMPARE(f.value(QStringLiteral("G3")), QStringLiteral("45657"));  // 31/12/2024 as a date serial
        for (int i = 0; i < rows; ++i) {
            const int r = 13 + i;
            QCOMPARE(f.value(QStringLiteral("C%1").arg(r)), QStringLiteral("Xe ô tô số %1").arg(i + 1));
            QCOMPARE(f.value(QStringLiteral("D%1").arg(r)), QStringLiteral("TS%1").arg(i + 1));
            QCOMPARE(f.value(QStringLiteral("E%1").arg(r)), QString::number(2000 + i));
            // Without a t attribute a cell holds a number. As text the year would look the same
            // but could not be used in calculations.
            QCOMPARE(f.cells.value(QStringLiteral("E%1").arg(r)).attribute(QStringLiteral("t")), QString());  // a number
            QCOMPARE(f.value(QStringLiteral("F%1").arg(r)), QStringLiteral("Mã TS%1 năm %2").arg(i + 1).arg(2000 + i));
            QCOMPARE(f.value(QStringLiteral("H%1").arg(r)), QString::number((i + 1) * 1000000) + QStringLiteral(".5"));
            QCOMPARE(f.formula(QStringLiteral("B%1").arg(r)), QStringLiteral("ROW()-12"));
            // Each copy must refer to its own row: M13 is G13-J13 and M62 is G62-J62.
            QCOMPARE(f.formula(QStringLiteral("M%1").arg(r)), QStringLiteral("G%1-J%1").arg(r));
            QCOMPARE(f.formula(QStringLiteral("O%1").arg(r)), QStringLiteral("I%1-L%1").arg(r));
            QVERIFY(f.cells.value(QStringLiteral("H%1").arg(r)).hasAttribute(QStringLiteral("s")));  // style kept
        }
        QVERIFY(!f.cells.contains(QStringLiteral("C%1").arg(last + 1)) || f.value(QStringLiteral("C%1").arg(last + 1)) == QStringLiteral("Cộng"));
        QVERIFY(!f.sheetXml.contains(QStringLiteral("delete row")));
        QVERIFY(!f.sheetXml.contains(QStringLiteral("##")));
        QCOMPARE(f.value(QStringLiteral("C%1").arg(total)), QStringLiteral("Cộng"));
        // Columns G and J are left out because the template has no totals for them.
        for (const char* col : {"H", "I", "K", "L", "M", "N", "O"})
            QCOMPARE(f.formula(QStringLiteral("%1%2").arg(QLatin1String(col)).arg(total)),
                     QStringLiteral("SUM(%1%2:%1%3)").arg(QLatin1String(col)).arg(13).arg(last));
        // For 50 rows, H64 holds H63/$H$63. The $ does not hold the row back here, since the
        // totals row itself moved; it matters only when a formula is copied.
        QCOMPARE(f.formula(QStringLiteral("H%1").arg(total + 1)), QStringLiteral("H%1/$H$%1").arg(total));
        // Merges, print area and page setup stay, moved with their rows.
        const QStringList merges = f.merges();
        QVERIFY(merges.contains(QStringLiteral("B1:O1")));
        // For 50 rows the merge C19:E19 becomes C67:E67, for one row C18:E18.
        QVERIFY(merges.contains(QStringLiteral("C%1:E%1").arg(19 + rows - 2)));
        QVERIFY(merges.contains(QStringLiteral("C%1:E%1").arg(24 + rows - 2)));
        QCOMPARE(f.value(QStringLiteral("C%1").arg(24 + rows - 2)), QStringLiteral("Nguyễn Văn A"));
        QCOMPARE(f.definedName(QStringLiteral("_xlnm.Print_Area")), QStringLiteral("GR661TC!$B$1:$O$%1").arg(24 + rows - 2));
        QVERIFY(f.sheetXml.contains(QStringLiteral("orientation=\"landscape\"")));
        QVERIFY(f.sheetXml.contains(QStringLiteral("scale=\"85\"")));
        QVERIFY(f.sheetXml.contains(QStringLiteral("<oddFooter>&amp;CTrang &amp;P / &amp;N</oddFooter>")));
        const QString tmpl = QString::fromUtf8(ZipArchive::read(m_template).data(QStringLiteral("xl/worksheets/sheet1.xml")));
        // Lists each col element as min-max:width, so two sheets can be compared without regard to
        // their other attributes.
        auto cols = [](const QString& xml) {
            QDomDocument doc;
            doc.setContent(xml);
            QStringList out;
            const QDomNodeList list = doc.elementsByTagName(QStringLiteral("col"));
            for (int i = 0; i < list.size(); ++i) {
                const QDomElement c = list.at(i).toElement();
                out << c.attribute(QStringLiteral("min")) + '-' + c.attribute(QStringLiteral("max")) + ':' + c.attribute(QStringLiteral("width"));
            }
            return out;
        };
        // Checked first, since two empty lists would also compare equal below.
        QCOMPARE(cols(tmpl).size(), 15);
        QCOMPARE(cols(f.sheetXml), cols(tmpl));  // column widths as the template has them
        // This flag asks the spreadsheet program to compute every formula on opening, so the
        // results shown do not depend on values stored in the file.
        QVERIFY(f.workbook.toString().contains(QStringLiteral("fullCalcOnLoad=\"1\"")));
    }

    void memoryDoesNotGrowWithTheRows()
    {
#ifdef __SANITIZE_ADDRESS__
        // AddressSanitizer (the compiler's flag for ORVAKEZ_SANITIZE) keeps freed blocks in
        // quarantine and pads every block, so the peak says nothing about what the filler holds.
        QSKIP("the peak memory of a sanitized build is the sanitizer's");
#endif
        // Fills from MadeAssets instead of a RowSet, whose 100,000 rows would themselves raise the
        // peak and hide what the filler uses.
        auto fillMade = [&](int rows) {
            TemplateFiller filler;
            filler.setDataset(QStringLiteral("dbf2"), std::make_shared<RowSetSheetSource>(header(QStringLiteral("P01"))));
            filler.setDataset(QStringLiteral("qBD"), std::make_shared<MadeAssets>(rows));
            const QString out = m_dir.filePath(QStringLiteral("made%1.xlsx").arg(rows));
            filler.fill(m_template, out);
            return out;
        };
        fillMade(2000);  // the filler's own working set, reached at any size
        // The peak never falls, so it is read after the small fill and again after the big one;
        // the difference is what the extra rows cost beyond the peak already reached.
        const qint64 before = peakMemoryKb();
        QVERIFY(before > 0);
        const QString big = fillMade(100000);
        // To be read before the result is opened below: unpacking the whole sheet into a string
        // takes much memory and would count as the filler's.
        const qint64 growth = peakMemoryKb() - before;
        // Held in memory, 100,000 filled rows take several hundred MB.
        QVERIFY2(growth < 48 * 1024, qPrintable(QStringLiteral("peak grew by %1 kB").arg(growth)));
        const QString sheet = QString::fromUtf8(ZipArchive::read(big).data(QStringLiteral("xl/worksheets/sheet1.xml")));
        // Rows are made from index 0, so 99999 is the last one; finding it shows that the data was
        // written to its end.
        QVERIFY(sheet.contains(QStringLiteral("TEN_TAI_SAN tài sản 99999</t>")));
        // The band starts at row 13, so 100,000 rows end at 12 + 100,000 = 100,012.
        QVERIFY(sheet.contains(QStringLiteral("<f>SUM(H13:H100012)</f>")));
    }

    // With an empty dataset the band's own row goes as well as the marker, so the totals move from
    // row 15 to 13 and the print area ends at 22 instead of 24.
    void noRowsLeavesHeadingAndTotals()
    {
        const Filled f(fill(0, QString(), QStringLiteral("empty.xlsx")));
        QCOMPARE(f.value(QStringLiteral("B2")), QString());  // no managing unit: the line stays empty
        QCOMPARE(f.value(QStringLiteral("C10")), QStringLiteral("Tên tài sản cố định"));
        QCOMPARE(f.value(QStringLiteral("C13")), QStringLiteral("Cộng"));
        // Both rows the range covered are gone, so SUM(0) is expected rather than a #REF!. On
        // failure the start of the sheet's data is printed.
        QVERIFY2(f.formula(QStringLiteral("H13")) == QStringLiteral("SUM(0)"), qPrintable(f.sheetXml.mid(f.sheetXml.indexOf(QStringLiteral("<sheetData")), 3000)));
        QCOMPARE(f.definedName(QStringLiteral("_xlnm.Print_Area")), QStringLiteral("GR661TC!$B$1:$O$22"));
    }

    void existingOutputIsNeverOverwritten()
    {
        const QString out = m_dir.filePath(QStringLiteral("exists.xlsx"));
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        TemplateFiller filler;
        filler.setDataset(QStringLiteral("dbf2"), std::make_shared<RowSetSheetSource>(header(QString())));
        filler.setDataset(QStringLiteral("qbd"), std::make_shared<RowSetSheetSource>(assets(2)));
        // Template and datasets are all in order here, which leaves the existing file as the
        // reason to throw. The content is then read back to show it was not truncated.
        QVERIFY_THROWS_EXCEPTION(SheetError, filler.fill(m_template, out));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep"));
    }

    // Each case spoils one input and names a piece of the message expected, so a failure for some
    // other reason does not pass.
    void badInputsFailWithoutOutput_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("withHeader");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing template") << "none.xlsx" << true << "Không có tệp mẫu";
        QTest::newRow("not a workbook") << "plain.txt" << true << "Không mở được";
        QTest::newRow("tag of an unbound dataset") << "BBKK.xlsx" << false << "DBF2";
    }
    void badInputsFailWithoutOutput()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, withHeader);
        QFETCH(QString, message);
        // Written anew for each case, though only one uses it as its template; opening with
        // WriteOnly truncates what the case before left.
        QFile plain(m_dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a zip");
        plain.close();
        TemplateFiller filler;
        if (withHeader)
            filler.setDataset(QStringLiteral("dbf2"), std::make_shared<RowSetSheetSource>(header(QString())));
        filler.setDataset(QStringLiteral("qbd"), std::make_shared<RowSetSheetSource>(assets(2)));
        const QString out = m_dir.filePath(QStringLiteral("bad.xlsx"));
        try {
            filler.fill(m_dir.filePath(templateName), out);
            // Reached only if fill returns without throwing, which is itself the failure.
            QFAIL("filled");
        } catch (const SheetError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // The cases share this output name, so a file left behind by one would also make the next
        // fail for the wrong reason.
        QVERIFY(!QFile::exists(out));
    }

    // Text with XML's special characters, a character beyond the BMP and a control character
    // (which XML cannot hold) reads back whole; the band's row height goes to every copy.
    void textIsWrittenSafelyAndRowsKeepTheirAttributes()
    {
        RowSet rs = assets(2);
        // The second asset's name, which lands in C14. The spaces after \x01 and \x9E also end
        // those escapes, which would otherwise take in any hex digits that follow.
        rs.rows[1][0] = QString::fromUtf8("A & B <x> \"q\"\x01 \xF0\x9D\x84\x9E ô");
        TemplateFiller filler;
        filler.setDataset(QStringLiteral("dbf2"), std::make_shared<RowSetSheetSource>(header(QString())));
        filler.setDataset(QStringLiteral("qbd"), std::make_shared<RowSetSheetSource>(rs));
        const QString out = m_dir.filePath(QStringLiteral("text.xlsx"));
        filler.fill(m_template, out);
        const Filled f(out);
        QVERIFY(!f.cells.isEmpty());  // the sheet parses as XML
        // Only the control character is dropped; the space after it stays.
        QCOMPARE(f.value(QStringLiteral("C14")), QString::fromUtf8("A & B <x> \"q\" \xF0\x9D\x84\x9E ô"));
        const QDomNodeList rows = f.sheet.elementsByTagName(QStringLiteral("row"));
        int tall = 0;
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).toElement().attribute(QStringLiteral("ht")) == QLatin1String("30"))
                ++tall;
        // Only the template's row 13 has the height 30, so two assets must give exactly two such
        // rows.
        QCOMPARE(tall, 2);
    }

    // A cell of several lines makes its row as tall as its lines, a line being the row's own
    // height (the band's 30) or the default one's; one-line rows keep theirs.
    void rowsOfSeveralLinesGetTheirHeight()
    {
        RowSet rs = assets(2);
        // Three lines in the first asset make row 13 three times the band's height: 3 × 30 = 90.
        rs.rows[0][0] = QStringLiteral("Điều hòa\nCông suất 24000 BTU\nMặt lạnh treo tường");
        TemplateFiller filler;
        filler.setDataset(QStringLiteral("dbf2"), std::make_shared<RowSetSheetSource>(header(QStringLiteral("Đơn vị A\nPhòng B"))));
        filler.setDataset(QStringLiteral("qbd"), std::make_shared<RowSetSheetSource>(rs));
        const QString out = m_dir.filePath(QStringLiteral("lines.xlsx"));
        filler.fill(m_template, out);
        const Filled f(out);
        QHash<int, QString> heights;
        const QDomNodeList rows = f.sheet.elementsByTagName(QStringLiteral("row"));
        for (int i = 0; i < rows.size(); ++i) {
            const QDomElement row = rows.at(i).toElement();
            // Only rows with a height of their own are recorded, so a missing key, read as an
            // empty string, means the default height.
            if (row.hasAttribute(QStringLiteral("ht")))
                heights.insert(row.attribute(QStringLiteral("r")).toInt(),
                               row.attribute(QStringLiteral("ht")) + QLatin1Char('/') + row.attribute(QStringLiteral("customHeight")));
        }
        // Two lines in B2, whose row has no height in the template, so the default of 15 is
        // doubled. The 1 after the slash is customHeight, which marks the height as set and not
        // automatic.
        QCOMPARE(heights.value(2), QStringLiteral("30.00/1"));
        QCOMPARE(heights.value(13), QStringLiteral("90.00/1"));
        // Compared as a number, so "30" as the template has it and "30.00" as computed both pass.
        QCOMPARE(heights.value(14).section(QLatin1Char('/'), 0, 0).toDouble(), 30.0);
        QCOMPARE(heights.value(15), QString());  // the totals: no height of their own
    }

    void unknownFieldIsAnError()
    {
        RowSet rs = assets(1);
        // Field 1 is MA_TAI_SAN; renamed, it leaves the template's tag without a field. The
        // message must name that field in the tag's own lower-case spelling, as contains heeds
        // case.
        rs.fields[1].name = QStringLiteral("KHAC");
        TemplateFiller filler;
        filler.setDataset(QStringLiteral("dbf2"), std::make_shared<RowSetSheetSource>(header(QString())));
        filler.setDataset(QStringLiteral("qbd"), std::make_shared<RowSetSheetSource>(rs));
        try {
            filler.fill(m_template, m_dir.filePath(QStringLiteral("field.xlsx")));
            QFAIL("filled");
        } catch (const SheetError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("ma_tai_san")), qPrintable(e.message()));
        }
    }

    void libreOfficeComputesTheFilledWorkbook()
    {
        // Searches the PATH. Without LibreOffice the test is skipped, not failed.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed");
        const QString path = fill(50, QStringLiteral("Phòng Tài vụ"), QStringLiteral("calc.xlsx"));
        QTemporaryDir out;
        QProcess p;
        p.setProgram(soffice);
        // A profile inside the temporary directory keeps the run apart from the user's settings
        // and from a LibreOffice already open. In the filter options, 59 is the character code of
        // the semicolon on which the lines are split below.
        p.setArguments({QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                        QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false,false"),
                        QStringLiteral("--outdir"), out.path(), path});
        p.start();
        // Waits up to three minutes; a program that did not start or is still running then fails
        // here.
        QVERIFY(p.waitForFinished(180000));
        QFile csv(out.filePath(QStringLiteral("calc.csv")));
        // The converter names its output after the input, so calc.xlsx gives calc.csv. If that is
        // missing, the program's error output is shown as the reason.
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(p.readAllStandardError())));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n');
        // Row 13 and row 62: the first and last detail rows; row 63: the totals.
        const QStringList first = lines.value(12).split(';');
        const QStringList lastRow = lines.value(61).split(';');
        const QStringList totals = lines.value(62).split(';');
        QCOMPARE(first.value(1), QStringLiteral("1"));
        QCOMPARE(first.value(2), QStringLiteral("Xe ô tô số 1"));
        // ROW()-12 as computed in row 62.
        QCOMPARE(lastRow.value(1), QStringLiteral("50"));
        QCOMPARE(lastRow.value(3), QStringLiteral("TS50"));
        QCOMPARE(totals.value(2), QStringLiteral("Cộng"));
        // 1 + 2 + ... + 50 millions plus 50 halves: 1,275,000,025 dong.
        // The values as computed (not as shown).
        QCOMPARE(totals.value(7), QStringLiteral("1275000025"));
        QCOMPARE(totals.value(12), QStringLiteral("0"));  // counted equals booked: no difference
        QCOMPARE(lines.value(63).split(';').value(7), QStringLiteral("1"));  // H64 = H63 / $H$63
    }
};

// Runs without a GUI application, so no display is needed. The moc include after it supplies the
// meta-object code for the class declared in this source file.
QTEST_GUILESS_MAIN(TestTemplateFiller)
#include "tst_template_filler.moc"
