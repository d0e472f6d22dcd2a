/*
 * Writes the text items of a prepared report as cells of one worksheet. The left and right edges
 * of the items, gathered over the whole report, become the columns, so they must be collected
 * before a band is written; the tops of the items in a band become its rows, and bands stack one
 * below the other. Each item then fills a cell or a merged range, with a format shared by items
 * that look the same. The file's content is written when the book is closed, so an export has
 * succeeded only after the explicit close.
 */
#include "platform/report/Exporters.h"

#include "platform/report/Expression.h"
#include "platform/report/ReportError.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace orv::report {

namespace {

// Positions are compared at a tenth of a millimetre.
int tenth(double mm) { return int(std::lround(mm * 10)); }

// Identity of a cell format in the cache. Whatever formatFor lets vary has to be a member and take
// part in the comparison, or two different looks would share one format.
struct FormatKey {
    QString numFormat;
    bool bold, italic;
    int align;
    quint8 borders;
    bool wrap;
    bool operator<(const FormatKey& o) const
    {
        return std::tie(numFormat, bold, italic, align, borders, wrap)
             < std::tie(o.numFormat, o.bold, o.italic, o.align, o.borders, o.wrap);
    }
};

// Owns the workbook from construction until it is closed. The sheet and the formats belong to the
// book and go with it, so write() must come before close().
class XlsxWriter {
public:
    explicit XlsxWriter(const QString& path)
    {
        m_path = path.toUtf8();
        m_book = workbook_new(m_path.constData());
        if (!m_book)
            throw ReportError(QStringLiteral("Không tạo được tệp %1").arg(path));
        m_sheet = workbook_add_worksheet(m_book, "Report");
    }
    // Still holds a book only when close() was not reached, as when write() throws; workbook_close
    // is what frees it.
    ~XlsxWriter()
    {
        if (m_book)
            workbook_close(m_book);
    }
    void write(const PreparedReport& report)
    {
        collectColumns(report);
        lxw_row_t row = 0;
        for (int p = 0; p < report.pageCount(); ++p) {
            const PreparedPage& page = report.pages[size_t(p)];
            for (const PreparedBand& band : page.bands) {
                // The sheet runs on without page breaks, so the page header is kept from the first
                // page alone and footers are dropped.
                if (band.type == Band::Type::PageFooter || (band.type == Band::Type::PageHeader && p > 0))
                    continue;
                row = writeBand(page, band, row);
            }
        }
        // The last edge only closes the column before it, hence one column fewer than edges.
        // Widths go from tenths of a millimetre to character units at 1.9 mm each: edges 100 and
        // 290 are 19 mm apart and give a width of 10.
        for (size_t c = 0; c + 1 < m_edges.size(); ++c)
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), (m_edges[c + 1] - m_edges[c]) / 10.0 / 1.9, nullptr);
    }
    void close(const QString& path)
    {
        const lxw_error err = workbook_close(m_book);
        // workbook_close frees the book even when it fails, so the pointer is cleared before the
        // throw; otherwise the destructor would close it a second time.
        m_book = nullptr;
        if (err != LXW_NO_ERROR)
            throw ReportError(QStringLiteral("Không ghi được tệp %1: %2").arg(path, QString::fromUtf8(lxw_strerror(err))));
    }

private:
    static bool exported(const PreparedItem& item) { return item.kind == PreparedItem::Kind::Text; }
    void collectColumns(const PreparedReport& report)
    {
        // The set sorts the edges and drops duplicates, which the binary search in columnOf
        // depends on.
        std::set<int> edges;
        for (const PreparedPage& page : report.pages)
            for (const PreparedItem& item : page.items)
                if (exported(item)) {
                    edges.insert(tenth(item.rect.left()));
                    edges.insert(tenth(item.rect.right()));
                }
        m_edges.assign(edges.begin(), edges.end());
    }
    // Index of the edge at x. An exported item's edges are found exactly, since they were rounded
    // by the same tenth() when collected.
    int columnOf(double x) const
    {
        const auto it = std::lower_bound(m_edges.begin(), m_edges.end(), tenth(x));
        return int(it - m_edges.begin());
    }
    lxw_format* formatFor(const PreparedItem& item, bool number, bool date)
    {
        const MemoLook& look = *item.look;
        FormatKey key;
        key.numFormat = number || date ? look.format.spreadsheetFormat() : QString();
        // A date cell without a date format would show as a bare serial number, so it gets a
        // default one.
        if (date && !look.format.isDate())
            key.numFormat = QStringLiteral("dd/mm/yyyy");
        // The item's variant bits (1 bold, 2 italic) can add to the look's font but not take away
        // from it.
        key.bold = look.font.bold || (item.fontVariant & 1);
        key.italic = look.font.italic || (item.fontVariant & 2);
        key.align = int(look.hAlign);
        // One bit a side: a frame with left and top lines gives 1 + 4 = 5. The tests below use the
        // same bits.
        key.borders = quint8((look.frame.left ? 1 : 0) | (look.frame.right ? 2 : 0) | (look.frame.top ? 4 : 0)
                             | (look.frame.bottom ? 8 : 0));
        key.wrap = look.wordWrap && !number;
        auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(m_book);
        if (!key.numFormat.isEmpty() && key.numFormat != QLatin1String("General"))
            format_set_num_format(f, key.numFormat.toUtf8().constData());
        if (key.bold) format_set_bold(f);
        if (key.italic) format_set_italic(f);
        // Indexed by the numeric value of the look's hAlign, so the order here has to follow that
        // enum.
        static const lxw_format_alignments aligns[] = {LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT, LXW_ALIGN_JUSTIFY};
        format_set_align(f, aligns[key.align]);
        // Horizontal and vertical alignment are separate settings in the library, so this second
        // call leaves the first in force.
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (key.wrap) format_set_text_wrap(f);
        if (key.borders & 1) format_set_left(f, LXW_BORDER_THIN);
        if (key.borders & 2) format_set_right(f, LXW_BORDER_THIN);
        if (key.borders & 4) format_set_top(f, LXW_BORDER_THIN);
        if (key.borders & 8) format_set_bottom(f, LXW_BORDER_THIN);
        m_formats.emplace(key, f);
        return f;
    }
    // Places one band from firstRow on and returns the row after it. A band without text items
    // takes no row.
    lxw_row_t writeBand(const PreparedPage& page, const PreparedBand& band, lxw_row_t firstRow)
    {
        std::vector<const PreparedItem*> items;
        std::set<int> tops;
        for (int i = band.firstItem; i < band.firstItem + band.itemCount; ++i) {
            const PreparedItem& item = page.items[size_t(i)];
            if (exported(item)) {
                items.push_back(&item);
                tops.insert(tenth(item.rect.top()));
            }
        }
        if (items.empty())
            return firstRow;
        const std::vector<int> rowTops(tops.begin(), tops.end());
        auto rowOf = [&](double y) {
            return int(std::lower_bound(rowTops.begin(), rowTops.end(), tenth(y)) - rowTops.begin());
        };
        std::sort(items.begin(), items.end(), [](const PreparedItem* a, const PreparedItem* b) {
            return std::make_pair(a->rect.top(), a->rect.left()) < std::make_pair(b->rect.top(), b->rect.left());
        });
        std::set<std::pair<int, int>> used;
        for (const PreparedItem* item : items) {
            const int r1 = rowOf(item->rect.top());
            // The row before the first top at or below the item's bottom is the last one it
            // covers. With tops at 0, 5 and 10 mm, an item from 0 to 10 mm covers rows 0 and 1.
            // The max keeps an item lower than a row in its own row; columns work likewise.
            const int r2 = std::max(r1, rowOf(item->rect.bottom()) - 1);
            const int c1 = columnOf(item->rect.left());
            const int c2 = std::max(c1, columnOf(item->rect.right()) - 1);
            // The first item in order of top, then left, keeps a cell; a later one starting in the
            // same cell is not written.
            if (used.count({r1, c1}))
                continue;
            // Merged ranges may not overlap in a sheet, so an item whose range is partly taken
            // falls back to its first cell.
            bool free = true;
            for (int r = r1; r <= r2 && free; ++r)
                for (int c = c1; c <= c2 && free; ++c)
                    free = !used.count({r, c});
            const bool merge = free && (r2 > r1 || c2 > c1);
            const lxw_row_t row = lxw_row_t(firstRow + lxw_row_t(r1));
            writeCell(*item, row, lxw_col_t(c1), merge ? lxw_row_t(firstRow + lxw_row_t(r2)) : row,
                      lxw_col_t(merge ? c2 : c1), merge);
            for (int r = r1; r <= (merge ? r2 : r1); ++r)
                for (int c = c1; c <= (merge ? c2 : c1); ++c)
                    used.insert({r, c});
        }
        for (size_t r = 0; r < rowTops.size(); ++r) {
            // A row reaches to the next top, the last one to the band's bottom, with at least 4
            // mm. Row heights are in points: 5 mm gives about 14.2.
            const double next = r + 1 < rowTops.size() ? rowTops[r + 1] / 10.0 : band.height + band.top;
            const double h = std::max(4.0, next - rowTops[r] / 10.0);
            worksheet_set_row(m_sheet, lxw_row_t(firstRow + r), h / 25.4 * 72.0, nullptr);
        }
        return lxw_row_t(firstRow + rowTops.size());
    }
    void writeCell(const PreparedItem& item, lxw_row_t row, lxw_col_t col, lxw_row_t lastRow, lxw_col_t lastCol, bool merge)
    {
        const QVariant& v = item.value;
        // A string stays text even if it reads as a number. Other values that convert come back in
        // ten-thousandths, so 12500 is written as 1.25.
        const auto scaled = v.typeId() == QMetaType::QString ? std::nullopt : toScaled(v);
        const bool date = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
        lxw_format* f = formatFor(item, scaled.has_value(), date);
        // Formats the whole range and leaves its first cell empty; the write below then puts the
        // value there.
        if (merge)
            worksheet_merge_range(m_sheet, row, col, lastRow, lastCol, "", f);
        if (scaled) {
            // A zero that the report printed as nothing stays empty here too, unless the look has
            // a number format.
            if (*scaled == 0 && item.text.isEmpty() && !item.look->format.isNumber())
                return;
            worksheet_write_number(m_sheet, row, col, double(*scaled) / 10000.0, f);
        } else if (date) {
            const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            lxw_datetime x = {dt.date().year(), dt.date().month(), dt.date().day(),
                              dt.time().hour(), dt.time().minute(), double(dt.time().second())};
            worksheet_write_datetime(m_sheet, row, col, &x, f);
        } else {
            // A cell holds plain text, so tags go. An empty text still needs a blank cell to carry
            // its borders, which a merge has already made.
            const QString text = item.look->html ? stripTags(item.text) : item.text;
            if (!text.isEmpty())
                worksheet_write_string(m_sheet, row, col, text.toUtf8().constData(), f);
            else if (!merge)
                worksheet_write_blank(m_sheet, row, col, f);
        }
    }

    QByteArray m_path;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::vector<int> m_edges;
    std::map<FormatKey, lxw_format*> m_formats;
};

}  // namespace

void exportXlsx(const PreparedReport& report, const QString& path)
{
    // Opening for writing finds a locked or forbidden path before the work starts, and with the
    // system's own reason. It also creates the file or empties an existing one, and has to be
    // closed again before the library writes there.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Không ghi được tệp %1: %2").arg(path, probe.errorString()));
    probe.close();
    XlsxWriter writer(path);
    writer.write(report);
    writer.close(path);
}

}  // namespace orv::report
