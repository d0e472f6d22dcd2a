/*
 * Writes a dataset to a one-sheet workbook with libxlsxwriter and opens exported files through a
 * replaceable function. The export picks the fields, creates the workbook under a temporary name,
 * prepares one format per kind of cell, then writes the titles and the typed values. The target is
 * replaced only after workbook_close has succeeded, and each failure reaches the caller as a
 * DataError. Opening is a separate call: exportToFile does not look at openAfterExport.
 */
#include "framework/lists/DatasetXlsxExport.h"

#include "framework/messages/MsgBox.h"

#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValue.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <xlsxwriter.h>

#include <memory>
#include <vector>

using orv::data::Currency;
using orv::data::DataError;
using orv::data::Dataset;
using orv::data::Field;
using orv::data::FieldType;

namespace {

// One opener for the whole program, created empty on first use; empty means that the desktop's
// program is used.
ExportedFileOpener& opener()
{
    static ExportedFileOpener o;
    return o;
}

enum class CellKind { Text, Integer, Decimal, Date, DateTime, Boolean };

// Types that match no earlier test are written as text in the field's own formatting.
CellKind kindOf(FieldType t)
{
    if (orv::data::isIntegerType(t)) return CellKind::Integer;
    if (orv::data::isDecimalType(t) || t == FieldType::Float) return CellKind::Decimal;
    if (t == FieldType::Date) return CellKind::Date;
    if (t == FieldType::DateTime || t == FieldType::TimeStamp) return CellKind::DateTime;
    if (t == FieldType::Boolean) return CellKind::Boolean;
    return CellKind::Text;
}

lxw_datetime toLxw(const QDateTime& dt)
{
    lxw_datetime d{};
    d.year = dt.date().year();
    d.month = dt.date().month();
    d.day = dt.date().day();
    d.hour = dt.time().hour();
    d.min = dt.time().minute();
    d.sec = dt.time().second();
    return d;
}

}  // namespace

// Returns the replaced opener so that the caller can put it back afterwards.
ExportedFileOpener setExportedFileOpener(ExportedFileOpener o)
{
    ExportedFileOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

void OpenExportedFile(const QString& path)
{
    if (opener()) {
        opener()(path);
        return;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(absolute)))
        // No program here opens it: the user must still find the file.
        Attention(QStringLiteral("File đã được ghi vào ") + QDir::toNativeSeparators(absolute));
}

QString XlsxDatasetExporter::sheetDateFormat() const
{
    // The spreadsheet writes months as "mm" like minutes and tells them apart by context.
    QString f = dateFormat;
    // Only the capital month letters change: "dd/MM/yyyy" becomes "dd/mm/yyyy".
    f.replace(QLatin1String("MM"), QLatin1String("mm"));
    return f;
}

void XlsxDatasetExporter::exportToFile(const Dataset& dataset, const QString& fileName) const
{
    std::vector<const Field*> fields;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        if (!onlyVisibleFields || dataset.field(i)->visible) fields.push_back(dataset.field(i));

    const QFileInfo target(fileName);
    // The temporary file lies in the target's folder, so the final rename stays on one volume.
    // "list.xlsx" is first written as ".~list.xlsx.part".
    const QString temp = target.absoluteDir().filePath(QStringLiteral(".~%1.part").arg(target.fileName()));
    const QByteArray tempPath = QFile::encodeName(temp);
    lxw_workbook* wb = workbook_new(tempPath.constData());
    if (!wb) throw DataError(QStringLiteral("Không ghi được tệp %1").arg(fileName));
    const QByteArray sheet = sheetName.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.constData());

    // Converts pixels to points at 96 pixels per inch, where a point is 1/72 inch: 15 pixels give
    // 11.25 points.
    const double points = fontPixels * 0.75;
    const QByteArray font = fontName.toUtf8();
    // The workbook owns the formats made here and frees them in workbook_close, so they must not
    // be used after it.
    auto newFormat = [&](const QString& numFormat, bool bold) {
        lxw_format* f = workbook_add_format(wb);
        format_set_font_name(f, font.constData());
        format_set_font_size(f, points);
        format_set_font_color(f, LXW_COLOR_BLACK);
        if (bold) format_set_bold(f);
        if (!numFormat.isEmpty()) format_set_num_format(f, numFormat.toUtf8().constData());
        return f;
    };
    lxw_format* caption = newFormat({}, true);
    lxw_format* text = newFormat({}, false);
    lxw_format* integer = newFormat(integerFormat, false);
    lxw_format* decimal = newFormat(floatFormat, false);
    lxw_format* date = newFormat(sheetDateFormat(), false);
    lxw_format* dateTime = newFormat(sheetDateFormat() + QStringLiteral(" hh:mm"), false);

    worksheet_set_margins(ws, marginLeft, marginRight, marginTop, marginBottom);
    lxw_header_footer_options header{};
    header.margin = headerMargin;
    worksheet_set_header_opt(ws, "", &header);
    lxw_header_footer_options footer{};
    footer.margin = footerMargin;
    worksheet_set_footer_opt(ws, "", &footer);

    for (std::size_t c = 0; c < fields.size(); ++c) {
        const auto col = lxw_col_t(c);
        worksheet_write_string(ws, 0, col, fields[c]->displayLabel().toUtf8().constData(), caption);
        // The width is held between 8 and 60 characters before a tenth is added: a field 5 wide
        // gets 8.8, one 100 wide gets 66.
        worksheet_set_column(ws, col, col, qBound(8, fields[c]->effectiveDisplayWidth(), 60) * 1.1, nullptr);
    }
    const int rows = dataset.rowCount();
    for (int r = 0; r < rows; ++r) {
        // Sheet row 0 holds the titles, so dataset row 0 goes to sheet row 1.
        const auto row = lxw_row_t(r + 1);
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const Field* f = fields[c];
            // The value is read by the field's own index, not by c, because skipped hidden fields
            // make the two differ: with field 1 hidden, column 1 shows field 2.
            const QVariant v = dataset.valueAt(r, f->index());
            // A null writes no cell at all, so it stays distinct from a zero or a false.
            if (orv::data::value::isNull(v)) continue;
            const auto col = lxw_col_t(c);
            switch (kindOf(f->type())) {
            case CellKind::Integer:
                worksheet_write_number(ws, row, col, double(v.toLongLong()), integer);
                break;
            case CellKind::Decimal:
                worksheet_write_number(ws, row, col,
                                       v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toDouble()
                                                                                       : v.toDouble(),
                                       decimal);
                break;
            case CellKind::Date: {
                lxw_datetime d = toLxw(QDateTime(v.toDate(), QTime(0, 0)));
                worksheet_write_datetime(ws, row, col, &d, date);
                break;
            }
            case CellKind::DateTime: {
                lxw_datetime d = toLxw(v.toDateTime());
                worksheet_write_datetime(ws, row, col, &d, dateTime);
                break;
            }
            case CellKind::Boolean:
                worksheet_write_boolean(ws, row, col, v.toBool() ? 1 : 0, text);
                break;
            case CellKind::Text:
                worksheet_write_string(ws, row, col, f->formatValue(v).toUtf8().constData(), text);
                break;
            }
        }
    }
    // The file is really written here, so a full disk or a missing folder shows up only now. The
    // call also frees the workbook, even on failure; wb and ws must not be used below.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp);
        throw DataError(QStringLiteral("Không ghi được tệp %1: %2").arg(fileName, QString::fromUtf8(lxw_strerror(err))));
    }
    // QFile::rename does not overwrite, so an existing target has to go first. If it cannot be
    // removed, the temporary file is dropped and the target stays.
    if (QFile::exists(fileName) && !QFile::remove(fileName)) {
        QFile::remove(temp);
        throw DataError(QStringLiteral("Không ghi được tệp %1: tệp đang được dùng").arg(fileName));
    }
    if (!QFile::rename(temp, fileName)) {
        QFile::remove(temp);
        throw DataError(QStringLiteral("Không ghi được tệp %1").arg(fileName));
    }
}
