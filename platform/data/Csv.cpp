/*
 * Turns row sets into CSV text and back. On the way out a non-null value becomes locale-neutral
 * text inside quotes while a null is a bare empty cell, and the reading side relies on that
 * difference. Reading runs in two stages: parse splits the text into records of cells with their
 * line numbers, then decode maps header names to field positions and readCell converts each cell
 * to its field's type. A failure at either stage throws, so a caller gets the whole row set or
 * none.
 */
#include "platform/data/Csv.h"

#include "platform/data/Currency.h"
#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace orv::data::csv {
namespace {

QString quoted(const QString& s)
{
    return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString cellText(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
    switch (v.metaType().id()) {
    // 17 significant digits are enough for a double to come back from its text as the same value.
    case QMetaType::Double: case QMetaType::Float: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QTime: return v.toTime().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toBase64());
    default: return v.toString();
    }
}

// Keeps whether the cell was quoted, because readCell treats an empty quoted cell and an empty
// bare one differently.
struct Cell {
    QString text;
    bool quoted = false;
};

/// Splits the text into records of cells; `lines` receives each record's first line number.
std::vector<std::vector<Cell>> parse(const QString& text, std::vector<int>& lines)
{
    std::vector<std::vector<Cell>> records;
    std::vector<Cell> record;
    Cell cell;
    bool inQuotes = false, afterQuote = false, any = false;
    int line = 1, recordLine = 1;
    auto endCell = [&] { record.push_back(cell); cell = Cell(); afterQuote = false; };
    auto endRecord = [&] {
        endCell();
        // A blank line gives one empty unquoted cell and is dropped, while a line holding only ""
        // stays a record. Records and lines grow together, so an index into one is valid for the
        // other.
        if (!(record.size() == 1 && record[0].text.isEmpty() && !record[0].quoted)) {
            records.push_back(record);
            lines.push_back(recordLine);
        }
        record.clear();
        any = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                // A doubled quote stands for one, so "a""b" reads as a"b; the extra step keeps the
                // second quote from closing the cell.
                if (i + 1 < text.size() && text[i + 1] == u'"') { cell.text += u'"'; ++i; }
                else { inQuotes = false; afterQuote = true; }
            } else {
                // Line breaks inside quotes belong to the value but still count, so later errors
                // name the right line.
                if (c == u'\n') ++line;
                cell.text += c;
            }
            continue;
        }
        // Dropping carriage returns outside quotes lets both CRLF and LF end a record.
        if (c == u'\r') continue;
        if (!any) { recordLine = line; any = true; }
        if (c == u',') { endCell(); continue; }
        if (c == u'\n') { endRecord(); ++line; continue; }
        // Commas and line feeds are handled above, so whatever arrives here after a closing quote,
        // even a space, is refused.
        if (afterQuote) throw DataError(QStringLiteral("CSV line %1: text after a closing quote").arg(line));
        // A quote opens a quoted cell only as its first character; in a"b it is kept as plain
        // text.
        if (c == u'"' && cell.text.isEmpty() && !cell.quoted) { inQuotes = true; cell.quoted = true; continue; }
        cell.text += c;
    }
    // The scan has reached the end of the text by now, so the error names the line where the
    // record began.
    if (inQuotes) throw DataError(QStringLiteral("CSV line %1: unterminated quoted field").arg(recordLine));
    // Closes a last record that has no final line break; after a final break nothing is pending
    // and no extra record appears.
    if (any || !record.empty() || !cell.text.isEmpty() || cell.quoted) endRecord();
    return records;
}

QVariant readCell(const Cell& cell, const FieldDef& def, int line)
{
    // A bare empty cell is null for every type; a quoted empty one goes on and stays an empty
    // string in text fields.
    if (cell.text.isEmpty() && !cell.quoted) return {};
    const QString& t = cell.text;
    auto bad = [&]() -> DataError {
        return DataError(QStringLiteral("CSV line %1: \"%2\" is not a valid value for %3").arg(line).arg(t, def.name));
    };
    if (isTextType(def.type) || def.type == FieldType::Unknown) return t;
    if (t.isEmpty()) return {};
    if (isDecimalType(def.type)) {
        const auto c = Currency::parse(t);
        // Currency::parse takes a comma as the decimal mark, but this format allows only '.', so
        // "1,5" is refused.
        if (!c || t.contains(u',')) throw bad();
        return QVariant::fromValue(*c);
    }
    if (isIntegerType(def.type)) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok) throw bad();
        try {
            return value::convert(def.type, QVariant::fromValue<qint64>(n), def.name);
        } catch (const DataError&) {
            // Replaces the conversion's own error with one that carries the line number.
            throw bad();
        }
    }
    switch (def.type) {
    case FieldType::Float: {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) throw bad();
        return d;
    }
    case FieldType::Boolean:
        if (t == u"true") return true;
        if (t == u"false") return false;
        throw bad();
    case FieldType::Date: {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid()) throw bad();
        return d;
    }
    case FieldType::Time: {
        const QTime tm = QTime::fromString(t, Qt::ISODateWithMs);
        if (!tm.isValid()) throw bad();
        return tm;
    }
    case FieldType::DateTime: case FieldType::TimeStamp: {
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid()) throw bad();
        return dt;
    }
    default: {
        // The remaining types are read as base64, and the strict option refuses stray characters
        // instead of skipping them.
        auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) throw bad();
        return *decoded;
    }
    }
}

}  // namespace

QByteArray encode(const RowSet& rows)
{
    QString out;
    QStringList header;
    for (const FieldDef& f : rows.fields) header << quoted(f.name);
    out += header.join(u',') + u'\n';
    for (const auto& row : rows.rows) {
        QStringList cells;
        for (int c = 0; c < rows.fields.size(); ++c) {
            const QVariant v = row.value(c);
            cells << (value::isNull(v) ? QString() : quoted(cellText(v)));
        }
        out += cells.join(u',') + u'\n';
    }
    return out.toUtf8();
}

RowSet decode(const QByteArray& bytes, const QVector<FieldDef>& fields)
{
    QString text = QString::fromUtf8(bytes);
    // Left in place, the byte order mark would become part of the first header name.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    std::vector<int> lines;
    const auto records = parse(text, lines);
    RowSet out;
    if (records.empty()) {
        out.fields = fields;
        return out;
    }
    const auto& header = records.front();
    // Maps each file column to its position in out.fields, so the columns may come in any order.
    std::vector<int> columnTarget;
    if (fields.isEmpty()) {
        for (const Cell& h : header) {
            out.fields.append(FieldDef{h.text, FieldType::String, 0, false, {}, {}});
            columnTarget.push_back(out.fields.size() - 1);
        }
    } else {
        out.fields = fields;
        for (const Cell& h : header) {
            const int idx = out.indexOf(h.text);
            if (idx < 0) throw DataError(QStringLiteral("CSV line 1: unknown column \"%1\"").arg(h.text));
            if (std::find(columnTarget.begin(), columnTarget.end(), idx) != columnTarget.end())
                throw DataError(QStringLiteral("CSV line 1: column \"%1\" appears twice").arg(h.text));
            columnTarget.push_back(idx);
        }
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& rec = records[r];
        // Equal sizes keep columnTarget[c] in range below.
        if (rec.size() != header.size())
            throw DataError(QStringLiteral("CSV line %1: %2 cells, the header has %3")
                                .arg(lines[r]).arg(rec.size()).arg(header.size()));
        // Starts with all values null, which is what fields without a column keep.
        QVector<QVariant> row(out.fields.size());
        for (std::size_t c = 0; c < rec.size(); ++c) {
            const int idx = columnTarget[c];
            row[idx] = readCell(rec[c], out.fields[idx], lines[r]);
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace orv::data::csv
