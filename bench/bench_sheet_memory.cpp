// Peak memory of filling a workbook template whose detail band repeats over many rows.
// Usage: bench_sheet_memory ROWS [OUTPUT.xlsx]
// Prints the peak resident memory before and after the fill; the values are made as they
// are read, so the growth is the filler's own.

#include "platform/data/Currency.h"
#include "platform/sheet/TemplateFiller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

using namespace orv::sheet;
using orv::data::Currency;

namespace {

// Holds just a count and the field names, so a larger ROWS adds nothing to the source's own
// memory.
class MadeRows : public SheetDataSource {
public:
    MadeRows(int count, QStringList fields) : m_count(count), m_fields(std::move(fields)) {}
    int rowCount() const override { return m_count; }
    // Upper-cases only the requested name, so the field list must be given in upper case; an
    // unknown name yields -1.
    int fieldIndex(const QString& name) const override { return m_fields.indexOf(name.toUpper()); }
    QVariant value(int row, int field) const override
    {
        // A one-row source returns the field name as its value, so the head's TITLE reads "TITLE".
        // With ROWS = 1 the detail fields do the same, COST and WEAR included.
        if (m_count == 1)
            return m_fields[field];
        // Fields 2 and up are money: in row 5, COST (field 2) gets 5002 units and WEAR (field 3)
        // gets 5003.
        if (field >= 2)
            return QVariant::fromValue(Currency::fromUnits(qint64(row) * 1000 + field));
        return QStringLiteral("%1 %2").arg(m_fields[field]).arg(row);
    }

private:
    int m_count;
    QStringList m_fields;
};

// Reads the kernel's high-water mark, which does not drop when memory is freed; -1 means it could
// not be read.
qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

void writeTemplate(const QString& path)
{
    // Cell calls count rows and columns from 0, while formulas and defined names count from 1: row
    // 2 here is row 3 in "=E3-F3".
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0");
    format_set_border(money, LXW_BORDER_THIN);
    worksheet_merge_range(ws, 0, 0, 0, 8, "##head##TITLE", nullptr);
    worksheet_write_formula(ws, 2, 0, "=ROW()-2", nullptr);
    worksheet_write_string(ws, 2, 1, "##rows##NAME", nullptr);
    worksheet_write_string(ws, 2, 2, "##rows##CODE", nullptr);
    worksheet_write_string(ws, 2, 3, "Mã ##rows##CODE", nullptr);
    worksheet_write_string(ws, 2, 4, "##rows##COST", money);
    worksheet_write_string(ws, 2, 5, "##rows##WEAR", money);
    worksheet_write_formula(ws, 2, 6, "=E3-F3", money);
    worksheet_write_string(ws, 3, 0, "...delete row...", nullptr);
    // The sum covers the detail row and the marker row below it.
    worksheet_write_formula(ws, 4, 4, "=SUM(E3:E4)", money);
    worksheet_write_string(ws, 6, 1, "##head##SIGNER", nullptr);
    workbook_define_name(wb, "__head__", "=Sheet1!$A$1:$I$7");
    // The one-row detail range lies inside the head range A1:I7.
    workbook_define_name(wb, "__rows__", "=Sheet1!$A$3:$I$3");
    worksheet_print_area(ws, 0, 0, 6, 8);
    // Closing is what writes the file, so it must come before the fill.
    workbook_close(wb);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ROWS [OUTPUT.xlsx]\n", argv[0]);
        return 2;
    }
    const int rows = QByteArray(argv[1]).toInt();
    QTemporaryDir dir;
    const QString tmpl = dir.filePath(QStringLiteral("template.xlsx"));
    writeTemplate(tmpl);
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("out.xlsx"));
    TemplateFiller filler;
    filler.setDataset(QStringLiteral("head"), std::make_shared<MadeRows>(1, QStringList{"TITLE", "SIGNER"}));
    filler.setDataset(QStringLiteral("rows"),
                      std::make_shared<MadeRows>(rows, QStringList{"NAME", "CODE", "COST", "WEAR"}));
    // Taken after the template is written, so that work counts in the baseline and not in the
    // growth.
    const qint64 before = peakKb();
    QElapsedTimer timer;
    timer.start();
    filler.fill(tmpl, out);
    const qint64 ms = timer.elapsed();
    const qint64 after = peakKb();
    std::printf("rows %d: peak before %lld kB, after %lld kB, growth %lld kB, %lld ms\n", rows, before, after,
                after - before, ms);
    return 0;
}
