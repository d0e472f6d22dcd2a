#include "platform/sheet/TemplateFiller.h"

#include "platform/data/Currency.h"
#include "platform/sheet/CellReference.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookXml.h"
#include "platform/sheet/ZipArchive.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace orv::sheet {

using orv::data::Currency;

namespace {

const QString DeleteRowMark = QStringLiteral("...delete row...");

const QRegularExpression& tagPattern()
{
    static const QRegularExpression re(QStringLiteral("##([A-Za-z0-9_]+)##([A-Za-z0-9_]+)"));
    return re;
}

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
    const int secs = dt.time().msecsSinceStartOfDay() / 1000;
    if (secs == 0)
        return QString::number(days);
    return QString::number(double(days) + secs / 86400.0, 'f', 8);
}

class SheetFiller {
public:
    SheetFiller(WorkbookXml& book, int sheet, const QHash<QString, SheetDataPtr>& data)
        : m_book(book), m_sheet(sheet), m_name(book.sheetName(sheet)), m_data(data), m_xml(book.sheetXml(sheet))
    {
        m_xml.expandSharedFormulas();
    }

    void fillBand(BandRange& band, std::vector<BandRange>& all)
    {
        const SheetDataPtr& data = m_data.value(band.dataset);
        const int n = data->rowCount();
        if (n == 1) {
            for (QDomElement row : m_xml.rowsBetween(band.first, band.last))
                replaceTags(row, band.dataset, 0);
            return;
        }
        for (const BandRange& other : all)
            if (&other != &band && other.sheet == band.sheet && other.first >= band.first && other.last <= band.last
                && !(other.first == band.first && other.last == band.last))
                throw SheetError(QStringLiteral("Vùng %1 lặp theo nhiều dòng nhưng chứa vùng %2").arg(band.name, other.name));
        const int h = band.last - band.first + 1;
        const int delta = (n - 1) * h;
        const std::vector<QDomElement> originals = m_xml.rowsBetween(band.first, band.last);
        const RowShift outside = delta >= 0 ? RowShift::insert(band.last + 1, delta) : RowShift::remove(band.first, h);
        // Copies of the band, each moved down k band heights, filled with row k.
        std::vector<QDomElement> copies;
        for (int k = 0; k < n; ++k) {
            for (const QDomElement& original : originals) {
                QDomElement row = original.cloneNode(true).toElement();
                const int r = SheetXml::rowNumber(row);
                m_xml.setRowNumber(row, r + k * h);
                SheetXml::transformFormulas(row, [&](const QString& f) {
                    const QString inserted = delta > 0 ? outside.formula(f, m_name) : f;
                    return RowShift::copy(k * h).formula(inserted, m_name);
                });
                replaceTags(row, band.dataset, k);
                copies.push_back(row);
            }
        }
        QDomNode after = originals.empty() ? QDomNode() : originals.back().nextSibling();
        for (QDomElement& row : const_cast<std::vector<QDomElement>&>(originals))
            m_xml.sheetData().removeChild(row);
        // Rows below move; formulas elsewhere follow.
        for (QDomElement row : m_xml.rows()) {
            const int r = SheetXml::rowNumber(row);
            if (r > band.last)
                m_xml.setRowNumber(row, r + delta);
            SheetXml::transformFormulas(row, [&](const QString& f) { return outside.formula(f, m_name); });
        }
        for (const QDomElement& row : copies) {
            if (after.isNull())
                m_xml.sheetData().appendChild(row);
            else
                m_xml.sheetData().insertBefore(row, after);
        }
        m_xml.moveMerges(band.first, band.last, n, outside, m_name);
        m_xml.moveRanges(outside, m_name);
        m_book.moveDefinedNames(outside, m_name);
        for (BandRange& other : all) {
            if (&other == &band || other.sheet != band.sheet)
                continue;
            other.first = moveLine(outside, other.first, true);
            other.last = moveLine(outside, other.last, false);
        }
        band.last = band.first + n * h - 1;
    }

    void finish()
    {
        // Tags outside the bands take the first row of their dataset.
        for (QDomElement row : m_xml.rows())
            replaceTags(row, QString(), 0);
        // Marked rows go, bottom first.
        std::vector<int> marked;
        for (QDomElement row : m_xml.rows())
            for (QDomElement c = row.firstChildElement(QStringLiteral("c")); !c.isNull(); c = c.nextSiblingElement(QStringLiteral("c")))
                if (m_xml.cellText(c, m_book.sharedStrings()).trimmed() == DeleteRowMark) {
                    marked.push_back(SheetXml::rowNumber(row));
                    break;
                }
        std::sort(marked.rbegin(), marked.rend());
        for (int r : marked)
            deleteRow(r);
        m_xml.dropCachedFormulaValues();
        m_xml.updateDimension();
        m_book.setSheetXml(m_sheet, m_xml);
    }

private:
    static int moveLine(const RowShift& shift, int row, bool top)
    {
        const QString moved = shift.formula(QStringLiteral("A%1").arg(row));
        if (const auto ref = CellRef::parse(moved))
            return ref->row;
        return top ? row : row - 1;  // deleted: the band shrinks
    }
    void deleteRow(int r)
    {
        const RowShift shift = RowShift::remove(r, 1);
        for (QDomElement row : m_xml.rowsBetween(r, r))
            m_xml.sheetData().removeChild(row);
        for (QDomElement row : m_xml.rows()) {
            const int n = SheetXml::rowNumber(row);
            if (n > r)
                m_xml.setRowNumber(row, n - 1);
            SheetXml::transformFormulas(row, [&](const QString& f) { return shift.formula(f, m_name); });
        }
        m_xml.moveMerges(r, r, 0, shift, m_name);
        m_xml.moveRanges(shift, m_name);
        m_book.moveDefinedNames(shift, m_name);
    }
    // Replaces the tags of `dataset` (any dataset when empty) with values of `row`.
    void replaceTags(QDomElement& rowElement, const QString& dataset, int row)
    {
        for (QDomElement c = rowElement.firstChildElement(QStringLiteral("c")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("c"))) {
            if (!c.firstChildElement(QStringLiteral("f")).isNull())
                continue;
            const QString text = m_xml.cellText(c, m_book.sharedStrings());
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
        const int f = (*it)->fieldIndex(field);
        if (f < 0)
            throw SheetError(QStringLiteral("Mẫu dùng thẻ %1 nhưng tập dữ liệu không có trường %2").arg(tag, field));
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
    void setValue(QDomElement& c, const QVariant& v)
    {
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
            SheetXml::setNumber(c, QString::number(v.toDouble(), 'g', 15));
        } else if (type == QMetaType::Bool) {
            SheetXml::setBool(c, v.toBool());
        } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
            const QDateTime dt = type == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            if (m_book.isDateStyle(c.attribute(QStringLiteral("s"), QStringLiteral("0")).toInt()))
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
    for (int sheet = 0; sheet < book.sheetCount(); ++sheet) {
        SheetFiller filler(book, sheet, m_data);
        // Bands in order of size, so inner bands are filled before the bands around them.
        for (BandRange& band : bands)
            if (band.sheet == sheet)
                filler.fillBand(band, bands);
        filler.finish();
    }
    book.prepareForRecalculation();
    book.archive().writeNew(outputPath);
}

}  // namespace orv::sheet
