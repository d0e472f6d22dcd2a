#include "platform/sheet/WorkbookXml.h"

#include "platform/sheet/SheetError.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>

namespace orv::sheet {

namespace {

std::vector<QDomElement> children(const QDomElement& parent, const QString& tag)
{
    std::vector<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        out.push_back(e);
    return out;
}

// "C13" -> ("C", 13)
std::pair<QString, int> splitRef(const QString& ref)
{
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    return {ref.left(i), ref.mid(i).toInt()};
}

int columnNumber(const QString& letters)
{
    int col = 0;
    for (QChar c : letters.toUpper())
        col = col * 26 + (c.unicode() - 'A' + 1);
    return col;
}

}  // namespace

// ---- SheetXml ----

SheetXml::SheetXml(const QByteArray& xml, const QString& source)
{
    const auto result = m_doc.setContent(xml, false);
    if (!result)
        throw SheetError(QStringLiteral("Trang tính %1 hỏng").arg(source));
    m_sheetData = m_doc.documentElement().firstChildElement(QStringLiteral("sheetData"));
    if (m_sheetData.isNull())
        throw SheetError(QStringLiteral("Trang tính %1 không có dữ liệu ô").arg(source));
    // Rows and cells without numbers take them from their order, so every one has its own.
    int next = 1;
    for (QDomElement row : rows()) {
        if (!row.hasAttribute(QStringLiteral("r")))
            row.setAttribute(QStringLiteral("r"), next);
        next = rowNumber(row) + 1;
        int col = 1;
        for (QDomElement c : children(row, QStringLiteral("c"))) {
            if (!c.hasAttribute(QStringLiteral("r")))
                c.setAttribute(QStringLiteral("r"), CellRef::columnName(col) + QString::number(rowNumber(row)));
            col = columnNumber(splitRef(c.attribute(QStringLiteral("r"))).first) + 1;
        }
    }
}

std::vector<QDomElement> SheetXml::rows() const { return children(m_sheetData, QStringLiteral("row")); }

std::vector<QDomElement> SheetXml::rowsBetween(int first, int last) const
{
    std::vector<QDomElement> out;
    for (const QDomElement& row : rows()) {
        const int r = rowNumber(row);
        if (r >= first && r <= last)
            out.push_back(row);
    }
    return out;
}

int SheetXml::rowNumber(const QDomElement& row) { return row.attribute(QStringLiteral("r")).toInt(); }

void SheetXml::setRowNumber(QDomElement& row, int number) const
{
    row.setAttribute(QStringLiteral("r"), number);
    for (QDomElement c : children(row, QStringLiteral("c")))
        c.setAttribute(QStringLiteral("r"), splitRef(c.attribute(QStringLiteral("r"))).first + QString::number(number));
}

void SheetXml::transformFormulas(QDomElement& row, const std::function<QString(const QString&)>& fn)
{
    for (QDomElement c : children(row, QStringLiteral("c"))) {
        QDomElement f = c.firstChildElement(QStringLiteral("f"));
        if (f.isNull() || f.text().isEmpty())
            continue;
        const QString moved = fn(f.text());
        if (moved != f.text()) {
            while (f.hasChildNodes())
                f.removeChild(f.firstChild());
            f.appendChild(f.ownerDocument().createTextNode(moved));
        }
    }
}

void SheetXml::expandSharedFormulas()
{
    struct Master {
        QString text;
        int row, col;
    };
    std::map<QString, Master> masters;
    for (const QDomElement& row : rows())
        for (QDomElement c : children(row, QStringLiteral("c"))) {
            QDomElement f = c.firstChildElement(QStringLiteral("f"));
            if (f.isNull() || f.attribute(QStringLiteral("t")) != QLatin1String("shared"))
                continue;
            const auto [letters, r] = splitRef(c.attribute(QStringLiteral("r")));
            const QString si = f.attribute(QStringLiteral("si"));
            if (!f.text().isEmpty()) {
                masters[si] = {f.text(), r, columnNumber(letters)};
            } else {
                auto it = masters.find(si);
                if (it == masters.end())
                    throw SheetError(QStringLiteral("Công thức dùng chung %1 không có ô gốc").arg(si));
                const QString text = RowShift::copy(r - it->second.row, columnNumber(letters) - it->second.col).formula(it->second.text);
                f.appendChild(f.ownerDocument().createTextNode(text));
            }
            f.removeAttribute(QStringLiteral("t"));
            f.removeAttribute(QStringLiteral("si"));
            f.removeAttribute(QStringLiteral("ref"));
        }
}

QString SheetXml::cellText(const QDomElement& c, const std::vector<QString>& sharedStrings) const
{
    const QString t = c.attribute(QStringLiteral("t"));
    if (t == QLatin1String("s")) {
        const int i = c.firstChildElement(QStringLiteral("v")).text().toInt();
        return i >= 0 && i < int(sharedStrings.size()) ? sharedStrings[size_t(i)] : QString();
    }
    if (t == QLatin1String("inlineStr")) {
        QString out;
        const QDomNodeList ts = c.firstChildElement(QStringLiteral("is")).elementsByTagName(QStringLiteral("t"));
        for (int i = 0; i < ts.size(); ++i)
            out += ts.at(i).toElement().text();
        return out;
    }
    if (t == QLatin1String("str"))
        return c.firstChildElement(QStringLiteral("v")).text();
    return {};
}

void SheetXml::clearValue(QDomElement& c)
{
    for (const QString& tag : {QStringLiteral("v"), QStringLiteral("is")})
        for (QDomElement e = c.firstChildElement(tag); !e.isNull(); e = c.firstChildElement(tag))
            c.removeChild(e);
    c.removeAttribute(QStringLiteral("t"));
}

void SheetXml::setNumber(QDomElement& c, const QString& number)
{
    QDomElement v = c.ownerDocument().createElement(QStringLiteral("v"));
    v.appendChild(c.ownerDocument().createTextNode(number));
    c.appendChild(v);
}

void SheetXml::setBool(QDomElement& c, bool value)
{
    c.setAttribute(QStringLiteral("t"), QStringLiteral("b"));
    setNumber(c, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SheetXml::setText(QDomElement& c, const QString& text)
{
    c.setAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
    QDomDocument doc = c.ownerDocument();
    QDomElement is = doc.createElement(QStringLiteral("is"));
    QDomElement t = doc.createElement(QStringLiteral("t"));
    t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    t.appendChild(doc.createTextNode(text));
    is.appendChild(t);
    c.appendChild(is);
}

void SheetXml::moveMerges(int first, int last, int copies, const RowShift& shift, const QString& sheetName)
{
    QDomElement merges = m_doc.documentElement().firstChildElement(QStringLiteral("mergeCells"));
    if (merges.isNull())
        return;
    static const QRegularExpression rowsOf(QStringLiteral("^[A-Za-z]+(\\d+):[A-Za-z]+(\\d+)$"));
    const int h = last - first + 1;
    for (QDomElement m : children(merges, QStringLiteral("mergeCell"))) {
        const QString ref = m.attribute(QStringLiteral("ref"));
        const auto match = rowsOf.match(ref);
        const bool inside = match.hasMatch() && match.captured(1).toInt() >= first && match.captured(2).toInt() <= last;
        if (inside) {
            for (int k = 1; k < copies; ++k) {
                QDomElement copy = m.cloneNode(true).toElement();
                copy.setAttribute(QStringLiteral("ref"), RowShift::copy(k * h).range(ref));
                merges.appendChild(copy);
            }
            if (copies == 0)
                merges.removeChild(m);
            continue;
        }
        const QString moved = shift.range(ref, sheetName);
        if (moved.isEmpty())
            merges.removeChild(m);
        else
            m.setAttribute(QStringLiteral("ref"), moved);
    }
    const int count = int(children(merges, QStringLiteral("mergeCell")).size());
    if (count == 0)
        m_doc.documentElement().removeChild(merges);
    else
        merges.setAttribute(QStringLiteral("count"), count);
}

void SheetXml::moveRanges(const RowShift& shift, const QString& sheetName)
{
    const QDomElement root = m_doc.documentElement();
    auto moveAttr = [&](QDomElement e, const QString& attr, QDomElement parent) {
        const QString moved = shift.range(e.attribute(attr), sheetName);
        if (moved.isEmpty())
            parent.removeChild(e);
        else
            e.setAttribute(attr, moved);
    };
    for (QDomElement cf : children(root, QStringLiteral("conditionalFormatting")))
        moveAttr(cf, QStringLiteral("sqref"), root);
    for (QDomElement dv : children(root.firstChildElement(QStringLiteral("dataValidations")), QStringLiteral("dataValidation")))
        moveAttr(dv, QStringLiteral("sqref"), root.firstChildElement(QStringLiteral("dataValidations")));
    for (QDomElement link : children(root.firstChildElement(QStringLiteral("hyperlinks")), QStringLiteral("hyperlink")))
        moveAttr(link, QStringLiteral("ref"), root.firstChildElement(QStringLiteral("hyperlinks")));
    for (QDomElement brk : children(root.firstChildElement(QStringLiteral("rowBreaks")), QStringLiteral("brk"))) {
        const QString moved = shift.formula(QStringLiteral("A") + brk.attribute(QStringLiteral("id")));
        if (const auto ref = CellRef::parse(moved))
            brk.setAttribute(QStringLiteral("id"), ref->row);
    }
}

void SheetXml::dropCachedFormulaValues()
{
    for (const QDomElement& row : rows())
        for (QDomElement c : children(row, QStringLiteral("c")))
            if (!c.firstChildElement(QStringLiteral("f")).isNull()) {
                QDomElement v = c.firstChildElement(QStringLiteral("v"));
                if (!v.isNull())
                    c.removeChild(v);
                c.removeAttribute(QStringLiteral("t"));
            }
}

void SheetXml::updateDimension()
{
    QDomElement dim = m_doc.documentElement().firstChildElement(QStringLiteral("dimension"));
    if (dim.isNull())
        return;
    int maxRow = 1, maxCol = 1, minRow = 0, minCol = 0;
    for (const QDomElement& row : rows())
        for (const QDomElement& c : children(row, QStringLiteral("c"))) {
            const auto [letters, r] = splitRef(c.attribute(QStringLiteral("r")));
            const int col = columnNumber(letters);
            maxRow = std::max(maxRow, r);
            maxCol = std::max(maxCol, col);
            minRow = minRow == 0 ? r : std::min(minRow, r);
            minCol = minCol == 0 ? col : std::min(minCol, col);
        }
    dim.setAttribute(QStringLiteral("ref"), QStringLiteral("%1%2:%3%4")
                                                .arg(CellRef::columnName(std::max(1, minCol))).arg(std::max(1, minRow))
                                                .arg(CellRef::columnName(maxCol)).arg(maxRow));
}

// ---- WorkbookXml ----

WorkbookXml::WorkbookXml(ZipArchive archive, const QString& source) : m_zip(std::move(archive)), m_source(source)
{
    m_workbook = parse(QStringLiteral("xl/workbook.xml"));
    const QDomDocument rels = parse(QStringLiteral("xl/_rels/workbook.xml.rels"));
    QHash<QString, QString> targets;
    for (const QDomElement& r : children(rels.documentElement(), QStringLiteral("Relationship"))) {
        QString target = r.attribute(QStringLiteral("Target"));
        target = target.startsWith('/') ? target.mid(1) : QStringLiteral("xl/") + target;
        targets.insert(r.attribute(QStringLiteral("Id")), target);
    }
    for (const QDomElement& s : children(m_workbook.documentElement().firstChildElement(QStringLiteral("sheets")), QStringLiteral("sheet"))) {
        const QString path = targets.value(s.attribute(QStringLiteral("r:id")));
        if (path.isEmpty() || !m_zip.contains(path))
            throw SheetError(QStringLiteral("Tệp mẫu %1 thiếu trang tính %2").arg(source, s.attribute(QStringLiteral("name"))));
        m_sheets.push_back({s.attribute(QStringLiteral("name")), path});
    }
    readSharedStrings();
    readStyles();
}

QDomDocument WorkbookXml::parse(const QString& entry) const
{
    QDomDocument doc;
    if (!m_zip.contains(entry) || !doc.setContent(m_zip.data(entry), false))
        throw SheetError(QStringLiteral("Tệp mẫu %1 không phải sổ tính XLSX (thiếu hoặc hỏng %2)").arg(m_source, entry));
    return doc;
}

void WorkbookXml::readSharedStrings()
{
    const QString entry = QStringLiteral("xl/sharedStrings.xml");
    if (!m_zip.contains(entry))
        return;
    QXmlStreamReader xml(m_zip.data(entry));
    QString current;
    int depth = 0;  // inside <si>
    bool inPhonetic = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si")) { current.clear(); depth = 1; }
            else if (xml.name() == QLatin1String("rPh")) inPhonetic = true;
            else if (xml.name() == QLatin1String("t") && depth && !inPhonetic) current += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("si")) { m_sharedStrings.push_back(current); depth = 0; }
            else if (xml.name() == QLatin1String("rPh")) inPhonetic = false;
        }
    }
    if (xml.hasError())
        throw SheetError(QStringLiteral("Tệp mẫu %1 hỏng (chuỗi dùng chung)").arg(m_source));
}

void WorkbookXml::readStyles()
{
    const QString entry = QStringLiteral("xl/styles.xml");
    if (!m_zip.contains(entry))
        return;
    const QDomDocument styles = parse(entry);
    QSet<int> dateFormats = {14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                             45, 46, 47, 50, 51, 52, 53, 54, 55, 56, 57, 58};
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\."));
    for (const QDomElement& f : children(styles.documentElement().firstChildElement(QStringLiteral("numFmts")), QStringLiteral("numFmt"))) {
        QString code = f.attribute(QStringLiteral("formatCode"));
        code.remove(quoted);
        if (code.contains(QRegularExpression(QStringLiteral("[dmyhsDMYHS]"))) && !code.contains(QLatin1String("General"), Qt::CaseInsensitive))
            dateFormats.insert(f.attribute(QStringLiteral("numFmtId")).toInt());
    }
    int index = 0;
    for (const QDomElement& xf : children(styles.documentElement().firstChildElement(QStringLiteral("cellXfs")), QStringLiteral("xf"))) {
        if (dateFormats.contains(xf.attribute(QStringLiteral("numFmtId")).toInt()))
            m_dateStyles.insert(index);
        ++index;
    }
}

SheetXml WorkbookXml::sheetXml(int sheet) const
{
    return SheetXml(m_zip.data(m_sheets[size_t(sheet)].path), m_sheets[size_t(sheet)].path);
}

void WorkbookXml::setSheetXml(int sheet, const SheetXml& xml) { m_zip.set(m_sheets[size_t(sheet)].path, xml.toByteArray()); }

std::vector<WorkbookXml::Name> WorkbookXml::definedNames() const
{
    std::vector<Name> out;
    for (const QDomElement& n : children(m_workbook.documentElement().firstChildElement(QStringLiteral("definedNames")), QStringLiteral("definedName")))
        out.push_back({n.attribute(QStringLiteral("name")), n.text()});
    return out;
}

void WorkbookXml::moveDefinedNames(const RowShift& shift, const QString& sheetName)
{
    for (QDomElement n : children(m_workbook.documentElement().firstChildElement(QStringLiteral("definedNames")), QStringLiteral("definedName"))) {
        // Defined names are always qualified: an unqualified reference is not ours to move.
        const QString moved = shift.formula(n.text(), sheetName.isEmpty() ? QStringLiteral("\x01") : sheetName);
        if (moved == n.text())
            continue;
        while (n.hasChildNodes())
            n.removeChild(n.firstChild());
        n.appendChild(m_workbook.createTextNode(moved));
    }
}

bool WorkbookXml::parseRowRange(const QString& text, int* sheet, int* first, int* last) const
{
    static const QRegularExpression re(QStringLiteral(
        "^(?:'((?:[^']|'')+)'|([^!']+))!(?:\\$?[A-Za-z]{1,3})?\\$?(\\d+)(?::(?:\\$?[A-Za-z]{1,3})?\\$?(\\d+))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1).replace(QLatin1String("''"), QLatin1String("'"));
    *sheet = -1;
    for (int i = 0; i < sheetCount(); ++i)
        if (m_sheets[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            *sheet = i;
    *first = m.captured(3).toInt();
    *last = m.captured(4).isEmpty() ? *first : m.captured(4).toInt();
    if (*first > *last)
        std::swap(*first, *last);
    return *sheet >= 0 && *first >= 1;
}

void WorkbookXml::prepareForRecalculation()
{
    QDomElement root = m_workbook.documentElement();
    QDomElement calc = root.firstChildElement(QStringLiteral("calcPr"));
    if (calc.isNull()) {
        calc = m_workbook.createElement(QStringLiteral("calcPr"));
        QDomElement anchor = root.firstChildElement(QStringLiteral("definedNames"));
        if (anchor.isNull())
            anchor = root.firstChildElement(QStringLiteral("sheets"));
        root.insertAfter(calc, anchor);
    }
    calc.setAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
    m_zip.set(QStringLiteral("xl/workbook.xml"), m_workbook.toByteArray(-1));

    const QString chain = QStringLiteral("xl/calcChain.xml");
    if (!m_zip.contains(chain))
        return;
    m_zip.remove(chain);
    QDomDocument rels = parse(QStringLiteral("xl/_rels/workbook.xml.rels"));
    for (QDomElement r : children(rels.documentElement(), QStringLiteral("Relationship")))
        if (r.attribute(QStringLiteral("Type")).endsWith(QLatin1String("/calcChain")))
            rels.documentElement().removeChild(r);
    m_zip.set(QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toByteArray(-1));
    QDomDocument types = parse(QStringLiteral("[Content_Types].xml"));
    for (QDomElement o : children(types.documentElement(), QStringLiteral("Override")))
        if (o.attribute(QStringLiteral("PartName")) == QLatin1String("/xl/calcChain.xml"))
            types.documentElement().removeChild(o);
    m_zip.set(QStringLiteral("[Content_Types].xml"), types.toByteArray(-1));
}

}  // namespace orv::sheet
