/*
 * Splits an XLSX package into parts that can be edited and puts them back. A sheet's rows are
 * lifted out of its DOM into plain structs, and a placeholder text marks their place; the rest of
 * the sheet stays DOM and is written back from it. Repeated rows can wait as runs, which are made
 * row by row while writing, so edits to them are queued instead of applied. Held rows and runs
 * both stay sorted by row number, because lookups are binary searches and writing merges the two
 * lists in one pass. Moved defined names reach the archive in prepareForRecalculation, so that
 * call belongs after them.
 */
#include "platform/sheet/WorkbookXml.h"

#include "platform/sheet/SheetError.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>

#include <map>

namespace orv::sheet {

namespace {

// The list is gathered before the caller starts its loop, so the loop may remove or append
// siblings without losing its place. A null parent gives an empty list, which spares callers a
// check for optional elements.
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
    // A reference without leading letters gives an empty column, and missing digits give row 0.
    return {ref.left(i), ref.mid(i).toInt()};
}

// Base 26 without a zero digit: A is 1, Z is 26, and "AB" is 1 * 26 + 2 = 28. An empty string
// gives 0.
int columnNumber(const QString& letters)
{
    int col = 0;
    for (QChar c : letters.toUpper())
        col = col * 26 + (c.unicode() - 'A' + 1);
    return col;
}

}  // namespace

// ---- SheetXml ----

namespace {

// Where the rows go when the sheet is written back.
const QString RowsPlaceholder = QStringLiteral("orv-sheet-rows-placeholder-5d0c");

// Callers skip the attributes they keep in fields of their own; otherwise these would be written
// twice, which is not well-formed XML.
SheetCell::Attributes attributesOf(const QDomElement& e, std::initializer_list<QLatin1String> skip)
{
    SheetCell::Attributes out;
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.size(); ++i) {
        const QDomAttr a = attrs.item(i).toAttr();
        if (std::find(skip.begin(), skip.end(), a.name()) == skip.end())
            out.emplace_back(a.name(), a.value());
    }
    return out;
}

// An indent of -1 adds no whitespace, so text kept as raw XML comes back unchanged.
QString xmlOf(const QDomNode& node)
{
    QString out;
    QTextStream stream(&out);
    node.save(stream, -1);
    return out;
}

// A missing attribute and an empty one both give an empty string.
QString attribute(const SheetCell::Attributes& attrs, const QString& name)
{
    for (const auto& [key, value] : attrs)
        if (key == name)
            return value;
    return {};
}

void removeAttributes(SheetCell::Attributes& attrs, std::initializer_list<QLatin1String> names)
{
    std::erase_if(attrs, [&](const auto& a) { return std::find(names.begin(), names.end(), a.first) != names.end(); });
}

// Common parts go into plain fields and rare ones into extras, which stays null for an ordinary
// cell. Copies of a cell share the extras through a pointer to const, so changes must go through
// ownExtras.
SheetCell readCell(const QDomElement& c)
{
    SheetCell cell;
    CellExtras extras;
    // The row number of the reference is dropped here. appendRow builds it again from the row, so
    // moving a row means changing one number.
    cell.column = splitRef(c.attribute(QStringLiteral("r"))).first;
    cell.style = c.attribute(QStringLiteral("s"));
    cell.type = c.attribute(QStringLiteral("t"));
    extras.attributes = attributesOf(c, {QLatin1String("r"), QLatin1String("s"), QLatin1String("t")});
    for (QDomElement e = c.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("f")) {
            cell.hasFormula = true;
            cell.formula = e.text();
            extras.formulaAttributes = attributesOf(e, {});
        } else if (e.tagName() == QLatin1String("v")) {
            cell.hasValue = true;
            cell.value = e.text();
        } else if (e.tagName() == QLatin1String("is")) {
            // Rich text has several t elements. Their texts are joined for reading, while
            // inlineXml keeps the original element with its formatting for writing back.
            const QDomNodeList ts = e.elementsByTagName(QStringLiteral("t"));
            for (int i = 0; i < ts.size(); ++i)
                cell.inlineText += ts.at(i).toElement().text();
            extras.inlineXml = xmlOf(e);
        } else {
            extras.otherXml += xmlOf(e);
        }
    }
    if (!extras.attributes.empty() || !extras.formulaAttributes.empty() || !extras.inlineXml.isEmpty() || !extras.otherXml.isEmpty())
        cell.extras = std::make_shared<const CellExtras>(std::move(extras));
    return cell;
}

// A cell's extras to change: its own copy, made when it shares them.
CellExtras& ownExtras(SheetCell& c)
{
    // A new object is made on each call, even for a cell without extras, so callers check first
    // that there is something to change.
    auto own = c.extras ? std::make_shared<CellExtras>(*c.extras) : std::make_shared<CellExtras>();
    // The reference is taken before the pointer moves into the cell, where it becomes const. It
    // stays valid as long as the cell, or a copy of it, holds these extras.
    CellExtras& ref = *own;
    c.extras = std::move(own);
    return ref;
}

// Writes text as UTF-8 with XML's escapes; control characters that XML 1.0 cannot hold are
// dropped.
void appendEscaped(QByteArray& out, QStringView text, bool inAttribute)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < 0x80) {
            switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += inAttribute ? "&quot;" : "\""; break;
            // A parser turns a raw line feed or tab inside an attribute into a space, so there
            // they are written as character references.
            case '\n': out += inAttribute ? "&#10;" : "\n"; break;
            // Escaped in element text too, since a parser would read a raw carriage return as a
            // line feed.
            case '\r': out += "&#13;"; break;
            case '\t': out += inAttribute ? "&#9;" : "\t"; break;
            default:
                if (ch >= 0x20)
                    out += char(ch);
            }
            continue;
        }
        char32_t code = ch;
        // A surrogate pair is joined into one code point and the index steps over its second half.
        // A lone surrogate has no UTF-8 form and is dropped.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            code = QChar::surrogateToUcs4(ch, text[++i].unicode());
        else if (QChar::isSurrogate(ch) || ch == 0xFFFE || ch == 0xFFFF)
            continue;
        // The branches write the leading bytes and the line after them adds the last six bits.
        // U+1EBF takes the middle branch: E1, BA, then BF.
        if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
        }
        out += char(0x80 | (code & 0x3F));
    }
}

// The name is written without escaping, so it must already be a valid XML name.
void appendAttribute(QByteArray& out, const char* name, QStringView value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value, true);
    out += '"';
}

void appendAttributes(QByteArray& out, const SheetCell::Attributes& attrs)
{
    for (const auto& [name, value] : attrs) {
        out += ' ';
        appendEscaped(out, name, true);
        out += "=\"";
        appendEscaped(out, value, true);
        out += '"';
    }
}

// Cell references are made from the column and the row's present number. The children of a cell
// follow the order the schema asks for: f, v, is, then the others.
void appendRow(QByteArray& out, const SheetRow& row)
{
    const QByteArray number = QByteArray::number(row.number);
    out += "<row r=\"";
    out += number;
    out += '"';
    appendAttributes(out, row.attributes);
    // A row without cells is still written, since its attributes may carry a height or a style.
    if (row.cells.empty() && row.otherXml.isEmpty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const SheetCell& c : row.cells) {
        out += "<c r=\"";
        appendEscaped(out, c.column, true);
        out += number;
        out += '"';
        if (!c.style.isEmpty())
            appendAttribute(out, "s", c.style);
        if (!c.type.isEmpty())
            appendAttribute(out, "t", c.type);
        const CellExtras* extras = c.extras.get();
        if (extras)
            appendAttributes(out, extras->attributes);
        out += '>';
        if (c.hasFormula) {
            out += "<f";
            if (extras)
                appendAttributes(out, extras->formulaAttributes);
            out += '>';
            appendEscaped(out, c.formula, false);
            out += "</f>";
        }
        if (c.hasValue) {
            out += "<v>";
            appendEscaped(out, c.value, false);
            out += "</v>";
        }
        // The raw XML wins over inlineText, so code that sets new text has to clear inlineXml
        // first, as setText does.
        if (extras && !extras->inlineXml.isEmpty()) {
            out += extras->inlineXml.toUtf8();
        } else if (c.type == QLatin1String("inlineStr")) {
            // Without xml:space a reader may drop leading and trailing spaces.
            out += "<is><t xml:space=\"preserve\">";
            appendEscaped(out, c.inlineText, false);
            out += "</t></is>";
        }
        if (extras)
            out += extras->otherXml.toUtf8();
        out += "</c>";
    }
    out += row.otherXml.toUtf8();
    out += "</row>";
}

}  // namespace

SheetXml::SheetXml(const QByteArray& xml, const QString& source)
{
    // Namespace processing is off, so prefixed attributes keep their names as written and go back
    // into the file the same way.
    const auto result = m_doc.setContent(xml, false);
    if (!result)
        throw SheetError(QStringLiteral("Trang tính %1 hỏng").arg(source));
    m_sheetData = m_doc.documentElement().firstChildElement(QStringLiteral("sheetData"));
    if (m_sheetData.isNull())
        throw SheetError(QStringLiteral("Trang tính %1 không có dữ liệu ô").arg(source));
    // Rows and cells without numbers take them from their order, so every one has its own.
    int next = 1;
    for (QDomElement row : children(m_sheetData, QStringLiteral("row"))) {
        SheetRow r;
        // After row 5, a row without a number becomes 6.
        r.number = row.hasAttribute(QStringLiteral("r")) ? row.attribute(QStringLiteral("r")).toInt() : next;
        next = r.number + 1;
        r.attributes = attributesOf(row, {QLatin1String("r")});
        int col = 1;
        for (QDomElement e = row.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() != QLatin1String("c")) {
                r.otherXml += xmlOf(e);
                continue;
            }
            SheetCell cell = readCell(e);
            if (cell.column.isEmpty())
                cell.column = CellRef::columnName(col);
            // Counts on from the cell just read: after C5, a cell without a reference lands in
            // column D.
            col = columnNumber(cell.column) + 1;
            r.cells.push_back(std::move(cell));
        }
        m_rows.push_back(std::move(r));
    }
    // span and holdRuns search by row number and need ascending order. The stable sort keeps rows
    // with equal numbers in file order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const SheetRow& a, const SheetRow& b) { return a.number < b.number; });
    // The rows now live in m_rows, so their nodes are dropped and the placeholder becomes the sole
    // child of sheetData.
    while (m_sheetData.hasChildNodes())
        m_sheetData.removeChild(m_sheetData.firstChild());
    m_sheetData.appendChild(m_doc.createTextNode(RowsPlaceholder));
}

// Holds the finished sheet in memory; writeTo with a file suits large sheets better.
QByteArray SheetXml::toByteArray() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeTo(buffer);
    return buffer.data();
}

// The DOM is serialised once and cut at the placeholder. The text before it, the rows and the text
// after it are then written in that order.
void SheetXml::writeTo(QIODevice& device) const
{
    const QByteArray doc = m_doc.toByteArray(-1);
    const QByteArray placeholder = RowsPlaceholder.toUtf8();
    const qsizetype at = doc.indexOf(placeholder);
    Q_ASSERT(at >= 0);  // sheetData always holds it
    // Output goes to the device in pieces of about 1 MiB, so the text of all rows need not be in
    // memory at once. The extra 64 KiB leaves room for the row that crosses the limit.
    constexpr qsizetype Chunk = 1 << 20;
    QByteArray out;
    out.reserve(Chunk + 64 * 1024);
    auto flush = [&](bool always) {
        if (!always && out.size() < Chunk)
            return;
        // A short write counts as a failure, so a full disk cannot pass for a finished sheet.
        if (device.write(out) != out.size())
            throw SheetError(QStringLiteral("Không ghi được trang tính: %1").arg(device.errorString()));
        out.clear();
    };
    out.append(doc.constData(), at);
    auto run = m_runs.begin();
    // Writes the runs that start above the given row, each as a whole. A held row must therefore
    // not lie inside a run's range: with a run over rows 10 to 19, a held row 12 would come out
    // after row 19. The iterator is kept between calls, so each run is written once.
    auto writeRunsBefore = [&](int number) {
        for (; run != m_runs.end() && run->first() < number; ++run)
            run->produce([&](SheetRow& row) {
                appendRow(out, row);
                flush(false);
            });
    };
    for (const SheetRow& row : m_rows) {
        writeRunsBefore(row.number);
        appendRow(out, row);
        flush(false);
    }
    // Runs below the last held row are still waiting here.
    writeRunsBefore(std::numeric_limits<int>::max());
    out.append(doc.constData() + at + placeholder.size(), doc.size() - at - placeholder.size());
    flush(true);
}

// Builds each row from a copy of its template, so the run itself is unchanged and can be produced
// again. With template rows 10 and 11, height 2, 3 copies and no shift, the rows are 10, 11, 12,
// 13, 14 and 15.
void RowRun::produce(const std::function<void(SheetRow&)>& fn) const
{
    for (int k = 0; k < copies; ++k)
        for (size_t i = 0; i < rows.size(); ++i) {
            SheetRow row = rows[i];
            // Set before fill and the edits run, so both see the row's own number and not the
            // template's.
            row.number += k * height + shift;
            fill(k, i, row);
            // Edits run after fill, in the order they were queued, so each sees the result of the
            // ones before it.
            for (const auto& edit : edits)
                edit(row);
            fn(row);
        }
}

// Inserts by first row to keep m_runs sorted, which writeTo relies on.
void SheetXml::addRun(RowRun run)
{
    const auto at = std::lower_bound(m_runs.begin(), m_runs.end(), run.first(),
                                     [](const RowRun& r, int n) { return r.first() < n; });
    m_runs.insert(at, std::move(run));
}

// Turns the runs that touch rows first to last into held rows, with their fill and queued edits
// applied, so that these rows can be reached through m_rows. A run that touches the range in a
// single row is converted whole.
void SheetXml::holdRuns(int first, int last)
{
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (it->last() < first || it->first() > last) {
            ++it;
            continue;
        }
        std::vector<SheetRow> made;
        it->produce([&](SheetRow& row) { made.push_back(std::move(row)); });
        // The run must yield at least one row, since the first one decides the place. The block
        // goes in as one piece, so m_rows stays sorted provided no held row lies between its rows.
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), made.front().number,
                                         [](const SheetRow& r, int n) { return r.number < n; });
        m_rows.insert(at, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
        it = m_runs.erase(it);
    }
}

// Held rows change now, while runs store the callback and call it each time their rows are
// produced. It must therefore own what it captures: a reference to a caller's local variable would
// be dead by then.
void SheetXml::editRows(const std::function<void(SheetRow&)>& edit)
{
    for (SheetRow& row : m_rows)
        edit(row);
    for (RowRun& run : m_runs)
        run.edits.push_back(edit);
}

// Gives a half-open pair of indexes into m_rows, not row numbers; rows still in runs are not
// counted. With held rows 1, 3 and 7, the span of 2 to 5 is {1, 2}, and that of 4 to 6 is the
// empty {2, 2}.
std::pair<size_t, size_t> SheetXml::span(int first, int last) const
{
    const auto begin = std::lower_bound(m_rows.begin(), m_rows.end(), first,
                                        [](const SheetRow& r, int n) { return r.number < n; });
    const auto end = std::upper_bound(begin, m_rows.end(), last, [](int n, const SheetRow& r) { return n < r.number; });
    return {size_t(begin - m_rows.begin()), size_t(end - m_rows.begin())};
}

// Cells with an empty formula are passed over; members of a shared formula look like this until
// expandSharedFormulas has run.
void SheetXml::transformFormulas(SheetRow& row, const std::function<QString(const QString&)>& fn)
{
    for (SheetCell& c : row.cells)
        if (c.hasFormula && !c.formula.isEmpty())
            c.formula = fn(c.formula);
}

// Gives each member of a shared formula its own text, so that rows can be moved and copied one by
// one. It works from the distance to the master cell and looks at held rows alone, so it has to
// run before rows are renumbered or put into runs.
void SheetXml::expandSharedFormulas()
{
    struct Master {
        QString text;
        int row, col;
    };
    std::map<QString, Master> masters;
    for (SheetRow& row : m_rows)
        for (SheetCell& c : row.cells) {
            if (!c.hasFormula || !c.extras || attribute(c.extras->formulaAttributes, QStringLiteral("t")) != QLatin1String("shared"))
                continue;
            const QString si = attribute(c.extras->formulaAttributes, QStringLiteral("si"));
            // The member with text is the master, and the others carry just its index. With a
            // master "A5*2" in C5, the member in C8 is 3 rows down and 0 columns across, and so
            // becomes "A8*2".
            if (!c.formula.isEmpty()) {
                masters[si] = {c.formula, row.number, columnNumber(c.column)};
            } else {
                auto it = masters.find(si);
                if (it == masters.end())
                    throw SheetError(QStringLiteral("Công thức dùng chung %1 không có ô gốc").arg(si));
                c.formula = RowShift::copy(row.number - it->second.row, columnNumber(c.column) - it->second.col).formula(it->second.text);
            }
            // Without these attributes the formula is an ordinary one; its other attributes stay.
            removeAttributes(ownExtras(c).formulaAttributes, {QLatin1String("t"), QLatin1String("si"), QLatin1String("ref")});
        }
}

// Gives text for text cells alone: numbers, booleans and errors come back empty, as does a shared
// string index outside the table.
QString SheetXml::cellText(const SheetCell& c, const std::vector<QString>& sharedStrings)
{
    if (c.type == QLatin1String("s")) {
        const int i = c.value.toInt();
        return i >= 0 && i < int(sharedStrings.size()) ? sharedStrings[size_t(i)] : QString();
    }
    if (c.type == QLatin1String("inlineStr"))
        return c.inlineText;
    if (c.type == QLatin1String("str"))
        return c.value;
    return {};
}

// Formula, style and the remaining extras stay. Clearing the type matters as well, because it says
// how the next value will be read.
void SheetXml::clearValue(SheetCell& c)
{
    c.hasValue = false;
    c.value.clear();
    c.inlineText.clear();
    if (c.extras && !c.extras->inlineXml.isEmpty())
        ownExtras(c).inlineXml.clear();
    c.type.clear();
}

// The type is left alone, so a text cell must go through clearValue first: in a cell of type "s",
// the value 12 would mean shared string 12.
void SheetXml::setNumber(SheetCell& c, const QString& number)
{
    c.hasValue = true;
    c.value = number;
}

void SheetXml::setBool(SheetCell& c, bool value)
{
    c.type = QStringLiteral("b");
    setNumber(c, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// The text is stored in the cell itself, so the shared string table need not grow. hasValue is not
// touched, so a cell that has a value goes through clearValue first.
void SheetXml::setText(SheetCell& c, const QString& text)
{
    c.type = QStringLiteral("inlineStr");
    if (c.extras && !c.extras->inlineXml.isEmpty())
        ownExtras(c).inlineXml.clear();
    c.inlineText = text;
}

// Rows first to last are the band and copies is how often it appears afterwards. Merges wholly
// inside the band are repeated with it, and the others are moved by the shift.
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
            // The original serves as copy 0. For a band of rows 5 to 6 with 3 copies, A5:B5 stays
            // and A7:B7 and A9:B9 are added. The loop runs over a list made earlier, so the added
            // merges are not visited.
            for (int k = 1; k < copies; ++k) {
                QDomElement copy = m.cloneNode(true).toElement();
                copy.setAttribute(QStringLiteral("ref"), RowShift::copy(k * h).range(ref));
                merges.appendChild(copy);
            }
            if (copies == 0)
                merges.removeChild(m);
            continue;
        }
        // An empty result means that nothing of the range is left, so the merge goes too.
        const QString moved = shift.range(ref, sheetName);
        if (moved.isEmpty())
            merges.removeChild(m);
        else
            m.setAttribute(QStringLiteral("ref"), moved);
    }
    // The count attribute has to match the children, and the schema does not allow an empty
    // mergeCells element.
    const int count = int(children(merges, QStringLiteral("mergeCell")).size());
    if (count == 0)
        m_doc.documentElement().removeChild(merges);
    else
        merges.setAttribute(QStringLiteral("count"), count);
}

void SheetXml::moveRanges(const RowShift& shift, const QString& sheetName)
{
    const QDomElement root = m_doc.documentElement();
    // An element whose range has vanished is removed from its parent, since it would apply to
    // nothing.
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
        // A break holds a bare row number, so it borrows column A to pass as a reference: 12
        // becomes "A12", and two rows inserted above make it "A14", hence 14. If the result is not
        // a cell reference, the break keeps its number.
        const QString moved = shift.formula(QStringLiteral("A") + brk.attribute(QStringLiteral("id")));
        if (const auto ref = CellRef::parse(moved))
            brk.setAttribute(QStringLiteral("id"), ref->row);
    }
}

// Goes through editRows so that rows still in runs are covered as well. The type is cleared
// because it described the dropped result, not the formula.
void SheetXml::dropCachedFormulaValues()
{
    editRows([](SheetRow& row) {
        for (SheetCell& c : row.cells)
            if (c.hasFormula) {
                c.hasValue = false;
                c.value.clear();
                c.type.clear();
            }
    });
}

void SheetXml::updateDimension()
{
    QDomElement dim = m_doc.documentElement().firstChildElement(QStringLiteral("dimension"));
    if (dim.isNull())
        return;
    // A minimum of 0 means that no cell has been seen yet. A sheet without cells ends up as A1:A1.
    int maxRow = 1, maxCol = 1, minRow = 0, minCol = 0;
    auto take = [&](const SheetRow& row, int number) {
        for (const SheetCell& c : row.cells) {
            const int col = columnNumber(c.column);
            maxRow = std::max(maxRow, number);
            maxCol = std::max(maxCol, col);
            minRow = minRow == 0 ? number : std::min(minRow, number);
            minCol = minCol == 0 ? col : std::min(minCol, col);
        }
    };
    for (const SheetRow& row : m_rows)
        take(row, row.number);
    // Edits never add or remove cells: a run's first and last copies bound it.
    for (const RowRun& run : m_runs)
        for (const SheetRow& row : run.rows) {
            // The same sum as in produce, for its first and last copy: template row 10 with height
            // 2, 3 copies and no shift gives 10 and 14.
            take(row, row.number + run.shift);
            take(row, row.number + (run.copies - 1) * run.height + run.shift);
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
        // A target with a leading slash counts from the package root, others from xl/.
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", the form in which the
        // archive names its entries.
        target = target.startsWith('/') ? target.mid(1) : QStringLiteral("xl/") + target;
        targets.insert(r.attribute(QStringLiteral("Id")), target);
    }
    // Sheets are kept in workbook order, and their position here is the sheet number the other
    // methods take.
    for (const QDomElement& s : children(m_workbook.documentElement().firstChildElement(QStringLiteral("sheets")), QStringLiteral("sheet"))) {
        const QString path = targets.value(s.attribute(QStringLiteral("r:id")));
        if (path.isEmpty() || !m_zip.contains(path))
            throw SheetError(QStringLiteral("Tệp mẫu %1 thiếu trang tính %2").arg(source, s.attribute(QStringLiteral("name"))));
        m_sheets.push_back({s.attribute(QStringLiteral("name")), path});
    }
    readSharedStrings();
    readStyles();
}

// For parts that must exist: a missing entry and malformed XML both throw. Callers check for
// optional parts beforehand.
QDomDocument WorkbookXml::parse(const QString& entry) const
{
    QDomDocument doc;
    if (!m_zip.contains(entry) || !doc.setContent(m_zip.data(entry), false))
        throw SheetError(QStringLiteral("Tệp mẫu %1 không phải sổ tính XLSX (thiếu hoặc hỏng %2)").arg(m_source, entry));
    return doc;
}

// Read as a stream, without building a DOM for a table that can be large. A workbook without this
// part leaves the list empty.
void WorkbookXml::readSharedStrings()
{
    const QString entry = QStringLiteral("xl/sharedStrings.xml");
    if (!m_zip.contains(entry))
        return;
    QXmlStreamReader xml(m_zip.data(entry));
    QString current;
    int depth = 0;  // inside <si>
    // rPh holds a reading aid for the text, which is not part of the cell's own string.
    bool inPhonetic = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si")) { current.clear(); depth = 1; }
            else if (xml.name() == QLatin1String("rPh")) inPhonetic = true;
            else if (xml.name() == QLatin1String("t") && depth && !inPhonetic) current += xml.readElementText();
        } else if (xml.isEndElement()) {
            // An empty string is stored too, because cells refer to strings by position and a gap
            // would shift all later ones.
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
    // Built-in formats need no numFmt element in the file, so the date and time ones are listed by
    // id.
    QSet<int> dateFormats = {14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                             45, 46, 47, 50, 51, 52, 53, 54, 55, 56, 57, 58};
    // Removes quoted text, bracketed parts and escaped characters before date letters are looked
    // for. "[Red]0.00" shrinks to "0.00" and is not taken for a date because of the d in Red,
    // while "[h]:mm" still keeps its mm.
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
        // Counts the other formats too, since a cell's style number is a position in cellXfs.
        ++index;
    }
}

// Parses the archive's entry anew on each call, so changes to the result stay apart until
// setSheetXml or setSheetFile stores them.
SheetXml WorkbookXml::sheetXml(int sheet) const
{
    return SheetXml(m_zip.data(m_sheets[size_t(sheet)].path), m_sheets[size_t(sheet)].path);
}

void WorkbookXml::setSheetXml(int sheet, const SheetXml& xml) { m_zip.set(m_sheets[size_t(sheet)].path, xml.toByteArray()); }

void WorkbookXml::setSheetFile(int sheet, const QString& path) { m_zip.setFile(m_sheets[size_t(sheet)].path, path); }

// The list is a snapshot, to be fetched again after moveDefinedNames.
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
        // QDomElement has no setter for its text, so the old child nodes make way for one new text
        // node.
        while (n.hasChildNodes())
            n.removeChild(n.firstChild());
        n.appendChild(m_workbook.createTextNode(moved));
    }
}

// Columns are accepted but ignored, as the result is whole rows: 'Q1''s'!$A$7:$F$5 names the sheet
// Q1's with rows 5 to 7, and a single cell gives one row. Lists of areas and other formulas do not
// match. The outputs may have been written even when the result is false, so they count only on
// true.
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
    // calcPr has a set place among the workbook's children, so a new one goes after definedNames,
    // or after sheets when there are no names.
    if (calc.isNull()) {
        calc = m_workbook.createElement(QStringLiteral("calcPr"));
        QDomElement anchor = root.firstChildElement(QStringLiteral("definedNames"));
        if (anchor.isNull())
            anchor = root.firstChildElement(QStringLiteral("sheets"));
        root.insertAfter(calc, anchor);
    }
    // Makes the application compute all formulas on opening, which replaces the results removed by
    // dropCachedFormulaValues.
    calc.setAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
    m_zip.set(QStringLiteral("xl/workbook.xml"), m_workbook.toByteArray(-1));

    // The calculation chain lists formula cells by address, which no longer fit once rows have
    // moved. The part is optional, and Excel builds it again.
    const QString chain = QStringLiteral("xl/calcChain.xml");
    if (!m_zip.contains(chain))
        return;
    m_zip.remove(chain);
    // The relationship and the content type entry must go along with the part, or the package
    // would refer to an entry it does not have.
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
