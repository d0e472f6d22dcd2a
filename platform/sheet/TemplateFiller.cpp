/*
 * Fills a spreadsheet template: cells hold ##dataset##field tags, and defined names like
 * __dataset__ mark bands of rows repeated once per dataset row. The workbook is read and its bands
 * collected, then each sheet is handled in turn: its bands from the smallest up, then the
 * remaining tags, row deletions and row heights. Repeated rows are described as runs, with queued
 * edits that apply when the rows are produced. Whatever changes the number of rows must carry row
 * numbers, runs, formulas, merges, ranges and defined names along. Finished sheets wait in
 * temporary files until the new archive is written.
 */
#include "platform/sheet/TemplateFiller.h"

#include "platform/data/Currency.h"
#include "platform/sheet/CellReference.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookXml.h"
#include "platform/sheet/ZipArchive.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace orv::sheet {

using orv::data::Currency;

namespace {

const QString DeleteRowMark = QStringLiteral("...delete row...");

const QRegularExpression& tagPattern()
{
    // A tag has no closing mark: the field runs as far as letters, digits and underscores do, so
    // text directly behind it needs a separator.
    static const QRegularExpression re(QStringLiteral("##([A-Za-z0-9_]+)##([A-Za-z0-9_]+)"));
    return re;
}

// Rows are 1-based and inclusive. The defined name is read just once, so these numbers are kept
// current while other bands of the sheet grow or shrink.
struct BandRange {
    QString name;     // the defined name
    QString dataset;  // upper case
    int sheet = -1;
    int first = 0, last = 0;
};

// Days since 1899-12-30, the spreadsheet date serial.
QString dateSerial(const QDateTime& dt)
{
    const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
    // Milliseconds are dropped. Noon is 43200 / 86400, so it adds 0.5 to the day number.
    const int secs = dt.time().msecsSinceStartOfDay() / 1000;
    if (secs == 0)
        return QString::number(days);
    return QString::number(double(days) + secs / 86400.0, 'f', 8);
}

// A cell of a band's row whose text holds tags of the band's dataset, read once: the text
// before each tag with the tag's field, and what follows the last one.
struct TaggedCell {
    // An index into the row's cells, not a column number.
    size_t cell = 0;
    bool whole = false;  // one tag and nothing else: the cell takes the typed value
    std::vector<std::pair<QString, int>> pieces;
    QString tail;
};

// One row of a band as each of its copies starts: its formulas read once, its tags found.
struct BandRow {
    SheetRow row;
    std::vector<std::pair<size_t, FormulaCopies>> formulas;
    std::vector<TaggedCell> tags;
};

// One object serves one sheet: fillBand for each of its bands, then finish once. Queued run edits
// hold a pointer to it, so it has to outlive the writing of the sheet.
class SheetFiller {
public:
    SheetFiller(WorkbookXml& book, int sheet, const QHash<QString, SheetDataPtr>& data)
        : m_book(book), m_sheet(sheet), m_name(book.sheetName(sheet)), m_data(data), m_xml(book.sheetXml(sheet))
    {
        m_xml.expandSharedFormulas();
    }

    // Replaces the band by n copies of itself, n being the dataset's row count. One row fills the
    // band where it stands, none removes it, and more turn it into a run while everything below
    // moves down.
    void fillBand(BandRange& band, std::vector<BandRange>& all)
    {
        const SheetDataPtr data = m_data.value(band.dataset);
        const int n = data->rowCount();
        if (n == 1) {
            // Nothing moves here, so inner bands may stay inside. A run crossing the band's edge
            // is held as rows first, because an edit queued on it would reach its rows outside the
            // band too.
            holdRunsAcross(band.first, band.last);
            std::vector<SheetRow>& rows = m_xml.rows();
            const auto [begin, end] = m_xml.span(band.first, band.last);
            for (size_t i = begin; i < end; ++i)
                replaceTags(rows[i], band.dataset, 0);
            // Runs left by inner bands have no rows to change yet, so the replacement is queued
            // and done as each row is produced.
            for (RowRun& run : m_xml.runs())
                if (run.first() >= band.first && run.last() <= band.last)
                    run.edits.push_back([this, dataset = band.dataset](SheetRow& row) { replaceTags(row, dataset, 0); });
            return;
        }
        for (const BandRange& other : all)
            if (&other != &band && other.sheet == band.sheet && other.first >= band.first && other.last <= band.last
                && !(other.first == band.first && other.last == band.last))
                throw SheetError(QStringLiteral("Vùng %1 lặp theo nhiều dòng nhưng chứa vùng %2").arg(band.name, other.name));
        // Must come before span(), since held rows join the list that begin and end index into.
        m_xml.holdRuns(band.first, band.last);
        std::vector<SheetRow>& rows = m_xml.rows();
        const auto [begin, end] = m_xml.span(band.first, band.last);
        const int h = band.last - band.first + 1;
        // Band 5 to 6 with n = 3 gives h = 2 and delta = 4: row 7 becomes 11. With n = 0 delta is
        // -2, the band is removed and row 7 becomes 5.
        const int delta = (n - 1) * h;
        const RowShift outside = delta >= 0 ? RowShift::insert(band.last + 1, delta) : RowShift::remove(band.first, h);
        // Copies of the band, each moved down k band heights and filled with row k, are made
        // as the sheet is written.
        RowRun copies;
        // A band over rows the sheet does not store has nothing to copy, yet everything below
        // still moves.
        if (n > 0 && begin < end) {
            auto bandRows = std::make_shared<std::vector<BandRow>>();
            for (size_t i = begin; i < end; ++i) {
                bandRows->push_back(readBandRow(rows[i], outside, delta > 0, band.dataset, *data));
                copies.rows.push_back(bandRows->back().row);
            }
            copies.copies = n;
            copies.height = h;
            // k counts the copies from 0 and i the stored rows of the band. With h = 2, copy 3
            // shifts B5 to B11 and takes dataset row 3. The captured pointers keep the band and
            // the data alive until the run is written.
            copies.fill = [this, bandRows, data, h](int k, size_t i, SheetRow& row) {
                const BandRow& original = (*bandRows)[i];
                for (const auto& [cell, formula] : original.formulas)
                    row.cells[cell].formula = formula.at(k * h);
                for (const TaggedCell& tagged : original.tags)
                    fillTagged(row.cells[tagged.cell], tagged, *data, k);
            };
        }
        // Rows below move; formulas elsewhere follow.
        for (size_t i = 0; i < rows.size(); ++i) {
            // The band's own rows were read above with the shift applied and are erased below.
            if (i >= begin && i < end)
                continue;
            if (rows[i].number > band.last)
                rows[i].number += delta;
            SheetXml::transformFormulas(rows[i], [&](const QString& f) { return outside.formula(f, m_name); });
        }
        for (RowRun& run : m_xml.runs()) {
            if (run.first() > band.last)
                run.shift += delta;
            run.edits.push_back([this, outside](SheetRow& row) {
                SheetXml::transformFormulas(row, [&](const QString& f) { return outside.formula(f, m_name); });
            });
        }
        rows.erase(rows.begin() + qsizetype(begin), rows.begin() + qsizetype(end));
        // Added after the loop over the runs, or the copies would be shifted a second time.
        if (!copies.rows.empty())
            m_xml.addRun(std::move(copies));
        m_xml.moveMerges(band.first, band.last, n, outside, m_name);
        m_xml.moveRanges(outside, m_name);
        m_book.moveDefinedNames(outside, m_name);
        for (BandRange& other : all) {
            if (&other == &band || other.sheet != band.sheet)
                continue;
            other.first = moveLine(outside, other.first, true);
            other.last = moveLine(outside, other.last, false);
        }
        // Three copies of band 5 to 6 end at row 10; with no copies last is first - 1, an empty
        // band.
        band.last = band.first + n * h - 1;
    }

    /// Finishes the sheet and writes its XML to the new file `path`.
    void finish(const QString& path)
    {
        // Tags outside the bands take the first row of their dataset.
        m_xml.editRows([this](SheetRow& row) { replaceTags(row, QString(), 0); });
        // Marked rows go, bottom first.
        std::vector<int> marked;
        // Looked for after the tags are filled, so a mark that came in as a value counts too. A
        // row is noted once, however many of its cells carry the mark.
        auto markIfMarked = [&](const SheetRow& row) {
            for (const SheetCell& c : row.cells)
                if (SheetXml::cellText(c, m_book.sharedStrings()).trimmed() == DeleteRowMark) {
                    marked.push_back(row.number);
                    break;
                }
        };
        for (const SheetRow& row : m_xml.rows())
            markIfMarked(row);
        for (const RowRun& run : m_xml.runs())
            run.produce(markIfMarked);
        // Deleting row 12 before row 8 leaves the number 8 valid; the other way round 12 would
        // have become 11.
        std::sort(marked.rbegin(), marked.rend());
        for (int r : marked)
            deleteRow(r);
        m_xml.editRows([this](SheetRow& row) { fitLines(row); });
        // The stored results belong to the template's figures, not to the filled ones.
        m_xml.dropCachedFormulaValues();
        m_xml.updateDimension();
        QFile file(path);
        if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            throw SheetError(QStringLiteral("Không tạo được tệp tạm %1").arg(path));
        m_xml.writeTo(file);
        if (!file.flush())
            throw SheetError(QStringLiteral("Không ghi được tệp tạm %1").arg(path));
        file.close();
        m_book.setSheetFile(m_sheet, path);
    }

private:
    /// A row whose cells hold several lines gets the height of its longest cell's lines: a
    /// spreadsheet program keeps a row of the default height and shows only the first line.
    /// A line is the row's own height when the template set one, else the default one's.
    void fitLines(SheetRow& row) const
    {
        int lines = 1;
        for (const SheetCell& c : row.cells) {
            if (c.hasFormula)
                continue;
            QString text = SheetXml::cellText(c, m_book.sharedStrings());
            while (text.endsWith(QLatin1Char('\n')))
                text.chop(1);  // a closing line break shows no line
            lines = std::max(lines, int(text.count(QLatin1Char('\n'))) + 1);
        }
        if (lines == 1)
            return;
        constexpr double DefaultLinePt = 15;
        double line = DefaultLinePt;
        auto height = std::find_if(row.attributes.begin(), row.attributes.end(),
                                   [](const auto& a) { return a.first == QLatin1String("ht"); });
        if (height != row.attributes.end() && height->second.toDouble() > 0)
            line = height->second.toDouble();
        // Three lines at a template height of 18 give 54.00, without a height 45.00.
        const QString wanted = QString::number(line * lines, 'f', 2);
        if (height != row.attributes.end())
            height->second = wanted;
        else
            row.attributes.emplace_back(QStringLiteral("ht"), wanted);
        // customHeight tells the spreadsheet program that the height was set on purpose and is to
        // be kept.
        auto custom = std::find_if(row.attributes.begin(), row.attributes.end(),
                                   [](const auto& a) { return a.first == QLatin1String("customHeight"); });
        if (custom != row.attributes.end())
            custom->second = QStringLiteral("1");
        else
            row.attributes.emplace_back(QStringLiteral("customHeight"), QStringLiteral("1"));
    }
    // Runs that reach into first..last without lying wholly inside become held rows.
    void holdRunsAcross(int first, int last)
    {
        for (const RowRun& run : m_xml.runs())
            if (run.last() >= first && run.first() <= last && !(run.first() >= first && run.last() <= last)) {
                // The run is held whole, then the search starts again, as the list being walked
                // may have changed.
                m_xml.holdRuns(run.first(), run.last());
                return holdRunsAcross(first, last);
            }
    }
    static int moveLine(const RowShift& shift, int row, bool top)
    {
        // Lets the formula code do the arithmetic on a made-up cell in column A; a deleted row
        // comes back as #REF!, which does not parse. With rows 5 to 6 deleted, a top of 5 stays 5
        // and a bottom of 5 becomes 4.
        const QString moved = shift.formula(QStringLiteral("A%1").arg(row));
        if (const auto ref = CellRef::parse(moved))
            return ref->row;
        return top ? row : row - 1;  // deleted: the band shrinks
    }
    void deleteRow(int r)
    {
        const RowShift shift = RowShift::remove(r, 1);
        // The row may belong to a run. Holding it gives a stored row to erase and leaves each
        // remaining run wholly above or below r, so whole runs can be shifted.
        m_xml.holdRuns(r, r);
        std::vector<SheetRow>& rows = m_xml.rows();
        const auto [begin, end] = m_xml.span(r, r);
        rows.erase(rows.begin() + qsizetype(begin), rows.begin() + qsizetype(end));
        for (SheetRow& row : rows)
            if (row.number > r)
                row.number -= 1;
        for (RowRun& run : m_xml.runs())
            if (run.first() > r)
                run.shift -= 1;
        m_xml.editRows([this, shift](SheetRow& row) {
            SheetXml::transformFormulas(row, [&](const QString& f) { return shift.formula(f, m_name); });
        });
        m_xml.moveMerges(r, r, 0, shift, m_name);
        m_xml.moveRanges(shift, m_name);
        m_book.moveDefinedNames(shift, m_name);
    }
    // A band's row with the shift of the rows below applied to its formulas, its formulas
    // and the tags of `dataset` read for the copies.
    BandRow readBandRow(const SheetRow& row, const RowShift& outside, bool shifted, const QString& dataset,
                        const SheetDataSource& data) const
    {
        BandRow out{row, {}, {}};
        for (size_t i = 0; i < out.row.cells.size(); ++i) {
            SheetCell& c = out.row.cells[i];
            if (c.hasFormula) {
                if (!c.formula.isEmpty()) {
                    // The shift comes before the parsing, so references to rows below the band
                    // already point to their new place in the text the copies start from.
                    if (shifted)
                        c.formula = outside.formula(c.formula, m_name);
                    out.formulas.emplace_back(i, FormulaCopies(c.formula, m_name));
                }
                continue;
            }
            const QString text = SheetXml::cellText(c, m_book.sharedStrings());
            if (!text.contains(QLatin1String("##")))
                continue;
            TaggedCell tagged;
            tagged.cell = i;
            int last = 0;
            for (auto it = tagPattern().globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                // `last` stays put, so another dataset's tag remains in the text before the next
                // piece or in the tail, for a later pass to fill.
                if (m.captured(1).toUpper() != dataset)
                    continue;
                // For dataset D, "No ##D##A of ##D##B" gives the pieces "No " with field A and "
                // of " with field B. An unknown field raises here, before any copy is made.
                tagged.pieces.emplace_back(text.mid(last, m.capturedStart() - last), fieldOf(data, m.captured(2), m.captured(0)));
                tagged.whole = m.capturedStart() == 0 && m.capturedEnd() == text.size();
                last = m.capturedEnd();
            }
            if (tagged.pieces.empty())
                continue;
            tagged.tail = text.mid(last);
            out.tags.push_back(std::move(tagged));
        }
        return out;
    }
    void fillTagged(SheetCell& c, const TaggedCell& tagged, const SheetDataSource& data, int row)
    {
        // A lone tag keeps its type, so a number arrives as a number; mixed text turns each value
        // into a string.
        if (tagged.whole) {
            setValue(c, data.value(row, tagged.pieces.front().second));
            return;
        }
        QString out;
        for (const auto& [before, field] : tagged.pieces)
            out += before + asText(data.value(row, field));
        setValue(c, QString(out + tagged.tail));
    }
    static int fieldOf(const SheetDataSource& data, const QString& field, const QString& tag)
    {
        const int f = data.fieldIndex(field);
        if (f < 0)
            throw SheetError(QStringLiteral("Mẫu dùng thẻ %1 nhưng tập dữ liệu không có trường %2").arg(tag, field));
        return f;
    }
    // Replaces the tags of `dataset` (any dataset when empty) with values of `row`.
    void replaceTags(SheetRow& sheetRow, const QString& dataset, int row)
    {
        for (SheetCell& c : sheetRow.cells) {
            if (c.hasFormula)
                continue;
            const QString text = SheetXml::cellText(c, m_book.sharedStrings());
            if (!text.contains(QLatin1String("##")))
                continue;
            auto it = tagPattern().globalMatch(text);
            if (!it.hasNext())
                continue;
            QString out;
            int last = 0;
            bool changed = false, whole = false;
            QVariant single;
            while (it.hasNext()) {
                const auto m = it.next();
                const QString ds = m.captured(1).toUpper();
                if (!dataset.isEmpty() && ds != dataset)
                    continue;
                const QVariant v = valueOf(ds, m.captured(2), row, m.captured(0));
                if (m.capturedStart() == 0 && m.capturedEnd() == text.size()) {
                    whole = true;
                    single = v;
                }
                out += text.mid(last, m.capturedStart() - last) + asText(v);
                last = m.capturedEnd();
                changed = true;
            }
            if (!changed)
                continue;
            if (whole)
                setValue(c, single);
            else
                setValue(c, QString(out + text.mid(last)));
        }
    }
    QVariant valueOf(const QString& dataset, const QString& field, int row, const QString& tag) const
    {
        const auto it = m_data.constFind(dataset);
        if (it == m_data.constEnd())
            throw SheetError(QStringLiteral("Mẫu dùng thẻ %1 nhưng không có tập dữ liệu %2").arg(tag, dataset));
        // The field is checked before the row, so a misspelt field raises even for an empty
        // dataset; a row past the end gives an empty value.
        const int f = fieldOf(**it, field, tag);
        if (row >= (*it)->rowCount())
            return {};
        return (*it)->value(row, f);
    }
    static QString asText(const QVariant& v)
    {
        if (!v.isValid() || v.isNull())
            return {};
        if (v.typeId() == qMetaTypeId<Currency>())
            return v.value<Currency>().toString();
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        return v.toString();
    }
    void setValue(SheetCell& c, const QVariant& v)
    {
        // Clearing first means that a null value leaves an empty cell, not the tag.
        SheetXml::clearValue(c);
        if (!v.isValid() || v.isNull())
            return;
        const int type = v.typeId();
        if (type == qMetaTypeId<Currency>()) {
            SheetXml::setNumber(c, v.value<Currency>().toString());
        } else if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
                   || type == QMetaType::ULongLong || type == QMetaType::Short || type == QMetaType::UShort) {
            SheetXml::setNumber(c, QString::number(v.toLongLong()));
        } else if (type == QMetaType::Double || type == QMetaType::Float) {
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
            SheetXml::setNumber(c, QString::number(v.toDouble(), 'g', 15));
        } else if (type == QMetaType::Bool) {
            SheetXml::setBool(c, v.toBool());
        } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
            const QDateTime dt = type == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            // A serial shows as a date only under a date style; elsewhere it would appear as a
            // bare number such as 45292, so the date goes in as text.
            if (m_book.isDateStyle(c.style.isEmpty() ? 0 : c.style.toInt()))
                SheetXml::setNumber(c, dateSerial(dt));
            else
                SheetXml::setText(c, asText(v));
        } else {
            SheetXml::setText(c, v.toString());
        }
    }

    WorkbookXml& m_book;
    int m_sheet;
    QString m_name;
    // Held by reference and looked up by upper-case names, so the keys must be in upper case.
    const QHash<QString, SheetDataPtr>& m_data;
    SheetXml m_xml;
};

}  // namespace

void TemplateFiller::fill(const QString& templatePath, const QString& outputPath) const
{
    if (QFileInfo::exists(outputPath))
        throw SheetError(QStringLiteral("Tệp %1 đã có, không ghi đè").arg(outputPath));
    if (!QFileInfo(templatePath).isFile())
        throw SheetError(QStringLiteral("Không có tệp mẫu %1").arg(templatePath));
    WorkbookXml book(ZipArchive::read(templatePath), templatePath);

    std::vector<BandRange> bands;
    for (const WorkbookXml::Name& name : book.definedNames()) {
        static const QRegularExpression bandName(QStringLiteral("^__(.+)__$"));
        const auto m = bandName.match(name.name);
        // __LINES__ is a band when there is a dataset LINES; a defined name without a matching
        // dataset is not treated as a band.
        if (!m.hasMatch() || !m_data.contains(m.captured(1).toUpper()))
            continue;
        BandRange b;
        b.name = name.name;
        b.dataset = m.captured(1).toUpper();
        if (!book.parseRowRange(name.text, &b.sheet, &b.first, &b.last))
            throw SheetError(QStringLiteral("Vùng %1 của mẫu không hợp lệ: %2").arg(name.name, name.text));
        bands.push_back(b);
    }
    std::stable_sort(bands.begin(), bands.end(),
                     [](const BandRange& a, const BandRange& b) { return a.last - a.first < b.last - b.first; });
    // The sheets are written to files here as they are finished, so that a band's copies
    // are never all in memory at once.
    const QTemporaryDir work;
    if (!work.isValid())
        throw SheetError(QStringLiteral("Không tạo được thư mục tạm: %1").arg(work.errorString()));
    for (int sheet = 0; sheet < book.sheetCount(); ++sheet) {
        SheetFiller filler(book, sheet, m_data);
        // Bands in order of size, so inner bands are filled before the bands around them.
        for (BandRange& band : bands)
            if (band.sheet == sheet)
                filler.fillBand(band, bands);
        filler.finish(work.filePath(QStringLiteral("sheet%1.xml").arg(sheet)));
    }
    // finish() dropped the stored formula results, so they have to be worked out again when the
    // file is opened.
    book.prepareForRecalculation();
    // `work` is still in scope, so the sheet files exist while the archive is written.
    book.archive().writeNew(outputPath);
}

}  // namespace orv::sheet
