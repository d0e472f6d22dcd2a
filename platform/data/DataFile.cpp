/*
 * Writes a dataset as a text data file: a head with the table definition and a line of column
 * names, then one line of quoted values per row. Writer sorts each field into a form once, and
 * appendValue and the typed append methods use that form to choose the helper that formats a value
 * straight into a byte buffer. Values carry their own trailing comma, so they must be appended in
 * column order and the row closed with endRow. The write function drives this for a whole dataset
 * and passes the bytes through Sink, which hands them to the device in large blocks.
 */
#include "platform/data/DataFile.h"

#include "platform/data/Currency.h"
#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>

#include <array>
#include <charconv>
#include <cmath>

namespace orv::data::datafile {

namespace {

// The buffer is handed to the device once it holds this many bytes (1 MiB).
constexpr qsizetype FlushSize = 1 << 20;

void appendQuoted(QByteArray& out, const QByteArray& text)
{
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

/// Text with the file's escapes; quotes are doubled by appendQuoted afterwards.
QByteArray escapeText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    // Working byte by byte is sound in UTF-8, because these ASCII values do not occur inside
    // multi-byte characters.
    for (char c : utf8) {
        switch (c) {
        case '\r': out += "%c"; break;
        case '\n': out += "%n"; break;
        case '\0': out += "%0"; break;
        // The escape sign is itself doubled, so a literal "%n" is written "%%n" and stays distinct
        // from a line break.
        case '%': out += "%%"; break;
        default: out += c;
        }
    }
    return out;
}

/// The bytes that a quoted text value does not hold as they are.
constexpr auto SpecialInText = [] {
    // Indexed by the unsigned byte value; a plain char could be negative for bytes above 127.
    std::array<bool, 256> special{};
    for (unsigned char c : {'"', '\r', '\n', '\0', '%'})
        special[c] = true;
    return special;
}();

/// UTF-8 text as a quoted value with the file's escapes and inner quotes doubled, in runs.
void appendTextValue(QByteArray& out, const char* data, qsizetype size)
{
    out += '"';
    const char* run = data;
    const char* const end = data + size;
    for (const char* p = data; p < end; ++p) {
        if (!SpecialInText[static_cast<unsigned char>(*p)])
            continue;
        // Copies the ordinary bytes since the last special one in a single append, then writes the
        // replacement. For a%b the pieces are "a", "%%" and, after the loop, "b".
        out.append(run, p - run);
        switch (*p) {
        case '"': out += "\"\""; break;
        case '\r': out += "%c"; break;
        case '\n': out += "%n"; break;
        case '\0': out += "%0"; break;
        default: out += "%%"; break;
        }
        run = p + 1;
    }
    out.append(run, end - run);
    out += "\",";
}

/// Bytes in the file's 6-bit groups as a quoted value (the groups may include a quote).
void appendBinaryValue(QByteArray& out, const char* data, qsizetype size)
{
    out += '"';
    unsigned acc = 0;
    int bits = 0;
    const auto put = [&out](unsigned group) {
        const char c = char(32 + group);
        // Groups 0 to 63 map to the characters 32 to 95. Group 2 is the quote character and has to
        // be doubled inside the quoted value.
        if (c == '"')
            out += '"';
        out += c;
    };
    for (qsizetype i = 0; i < size; ++i) {
        // New bytes enter above the leftover bits, so groups leave lowest bits first. Bytes 0x41
        // 0x42 give the groups 1, 9 and 4, written as !)$.
        acc |= unsigned(static_cast<unsigned char>(data[i])) << bits;
        bits += 8;
        while (bits >= 6) {
            put(acc & 63u);
            acc >>= 6;
            bits -= 6;
        }
    }
    // The last 2 or 4 bits go out as a group of their own, with zeros in the upper bits.
    if (bits > 0)
        put(acc & 63u);
    out += "\",";
}

void appendDigits(QByteArray& out, qint64 value)
{
    // A qint64 needs at most 20 characters, sign included.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr - buf);
}

/// `value` in at least `width` digits, zeros in front (a negative value: "-5" as "00-5").
void appendPadded(QByteArray& out, int value, int width)
{
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    for (qsizetype n = r.ptr - buf; n < width; ++n)
        out += '0';
    out.append(buf, r.ptr - buf);
}

void appendDateText(QByteArray& out, const QDate& d)
{
    // An invalid date keeps the zeros and is written as 00/00/0000.
    int year = 0, month = 0, day = 0;
    if (d.isValid())
        d.getDate(&year, &month, &day);
    appendPadded(out, day, 2);
    out += '/';
    appendPadded(out, month, 2);
    out += '/';
    appendPadded(out, year, 4);
}

// Writes whole seconds; milliseconds are not part of the text.
void appendTimeText(QByteArray& out, const QTime& t)
{
    appendPadded(out, t.hour(), 2);
    out += ':';
    appendPadded(out, t.minute(), 2);
    out += ':';
    appendPadded(out, t.second(), 2);
}

void appendNumber(QByteArray& out, double value)
{
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    // Also catches negative zero, which would otherwise get a minus sign.
    if (value == 0) {
        out += '0';
        return;
    }
    // 15 significant digits: "d.dddddddddddddde[+-]xx".
    char buf[40];
    // 14 digits after the point make 15 in all. 1234.5 gives "1.23450000000000e+03", which the
    // code below reduces to the digits 12345 and the exponent 3. The sign is left out here and
    // added later.
    const char* const end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14).ptr;
    char digits[16];
    int n = 0;
    const char* p = buf;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[n++] = *p;
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is stepped over.
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    while (n > 1 && digits[n - 1] == '0')
        --n;
    char text[48];
    int t = 0;
    if (value < 0)
        text[t++] = '-';
    // Exponents from -5 to 14 are written out plainly; others use the E form, so 1e15 becomes
    // "1E15".
    if (exponent < 15 && exponent >= -5) {
        if (exponent >= 0) {
            // Places beyond the kept digits are zeros: digits 15 with exponent 3 give 1500.
            for (int i = 0; i <= exponent; ++i)
                text[t++] = i < n ? digits[i] : '0';
            if (n > exponent + 1) {
                text[t++] = '.';
                for (int i = exponent + 1; i < n; ++i)
                    text[t++] = digits[i];
            }
        } else {
            text[t++] = '0';
            text[t++] = '.';
            // Exponent -5 needs four zeros after the point: digits 1234 give 0.00001234.
            for (int z = 1; z < -exponent; ++z)
                text[t++] = '0';
            for (int i = 0; i < n; ++i)
                text[t++] = digits[i];
        }
        out.append(text, t);
        return;
    }
    text[t++] = digits[0];
    if (n > 1) {
        text[t++] = '.';
        for (int i = 1; i < n; ++i)
            text[t++] = digits[i];
    }
    text[t++] = 'E';
    t = int(std::to_chars(text + t, text + sizeof text, exponent).ptr - text);
    out.append(text, t);
}

/// A decimal given as units x 10^4, as formatNumber writes the nearest double. Up to 15
/// digits that double rounds back to the decimal itself, so the digits are written as they
/// are; a larger value goes through the double.
void appendScaledNumber(QByteArray& out, qint64 scaled)
{
    constexpr qint64 ExactBelow = 1'000'000'000'000'000;   // 10^15: 15 significant digits
    if (scaled <= -ExactBelow || scaled >= ExactBelow) {
        appendNumber(out, double(scaled) / Currency::Scale);
        return;
    }
    if (scaled == 0) {
        out += '0';
        return;
    }
    char buf[24];
    const bool negative = scaled < 0;
    const auto r = std::to_chars(buf, buf + sizeof buf, negative ? -scaled : scaled);
    qsizetype n = r.ptr - buf;   // the digits, the last four after the point
    qsizetype fraction = 4;
    // Trailing zeros are removed only from the four decimals, so 10000 ends as "1" and whole tens
    // keep their zeros. For 12345000, n ends at 5 and fraction at 1, which gives 1234.5.
    while (fraction > 0 && buf[n - 1] == '0') {
        --n;
        --fraction;
    }
    // Zero or negative when the digits do not reach the units place. A scaled 50 leaves one digit
    // and fraction 3, so whole is -2, and the loop below adds two zeros to make 0.005.
    const qsizetype whole = n - fraction;
    if (negative)
        out += '-';
    if (whole > 0)
        out.append(buf, whole);
    else
        out += '0';
    if (fraction > 0) {
        out += '.';
        for (qsizetype z = whole; z < 0; ++z)
            out += '0';
        out.append(buf + std::max<qsizetype>(whole, 0), n - std::max<qsizetype>(whole, 0));
    }
}

bool isBinaryType(FieldType t)
{
    switch (t) {
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic: return true;
    default: return false;
    }
}

QByteArray definitionLine(const Field& f)
{
    // The definition is assembled with its own quoted label and then quoted as a whole, so the
    // quotes around the label appear doubled in the file, and a quote within the label is doubled
    // twice.
    QByteArray def = f.name().toUtf8() + '=' + typeName(int(f.type())) + ',' + QByteArray::number(f.size()) + ',';
    appendQuoted(def, escapeText(f.displayLabel()));
    def += ",\"\",";  // no edit mask
    def += QByteArray::number(f.effectiveDisplayWidth());
    if (f.required)
        def += ",REQ";
    if (f.readOnly)
        def += ",RO";
    if (!f.visible)
        def += ",INV";
    def += ",Data,\"\"";  // every written field is a data field; no default expression
    QByteArray line;
    appendQuoted(line, def);
    return line + "\r\n";
}

// Collects output in memory and passes it to the device in blocks. Nothing is written on
// destruction, so the owner must call flush() after the last row.
class Sink {
public:
    // The spare room lets a moderate row run past the flush limit without a reallocation.
    explicit Sink(QIODevice& out) : m_out(out) { m_buf.reserve(FlushSize + 4096); }
    QByteArray& buffer() { return m_buf; }
    void maybeFlush()
    {
        if (m_buf.size() >= FlushSize)
            flush();
    }
    void flush()
    {
        // A short write counts as a failure as well as an error result, since either would leave
        // the file incomplete.
        if (!m_buf.isEmpty() && m_out.write(m_buf) != m_buf.size())
            throw DataError(QStringLiteral("Không ghi được tệp dữ liệu: %1").arg(m_out.errorString()));
        m_buf.clear();
    }

private:
    QIODevice& m_out;
    QByteArray m_buf;
};

}  // namespace

// Gives the type names used in the definition lines; some differ in case from the enumerators,
// such as "BCD" and "FMTBcd". A number that matches no enumerator ends as "Unknown".
const char* typeName(int fieldType)
{
    switch (FieldType(fieldType)) {
    case FieldType::String: return "String";
    case FieldType::SmallInt: return "SmallInt";
    case FieldType::Integer: return "Integer";
    case FieldType::Word: return "Word";
    case FieldType::Boolean: return "Boolean";
    case FieldType::Float: return "Float";
    case FieldType::Currency: return "Currency";
    case FieldType::Bcd: return "BCD";
    case FieldType::Date: return "Date";
    case FieldType::Time: return "Time";
    case FieldType::DateTime: return "DateTime";
    case FieldType::Bytes: return "Bytes";
    case FieldType::VarBytes: return "VarBytes";
    case FieldType::AutoInc: return "AutoInc";
    case FieldType::Blob: return "Blob";
    case FieldType::Memo: return "Memo";
    case FieldType::Graphic: return "Graphic";
    case FieldType::FmtMemo: return "FmtMemo";
    case FieldType::FixedChar: return "FixedChar";
    case FieldType::WideString: return "WideString";
    case FieldType::LargeInt: return "LargeInt";
    case FieldType::Guid: return "Guid";
    case FieldType::TimeStamp: return "TimeStamp";
    case FieldType::FmtBcd: return "FMTBcd";
    case FieldType::FixedWideChar: return "FixedWideChar";
    case FieldType::ShortInt: return "ShortInt";
    case FieldType::Unknown: break;
    }
    return "Unknown";
}

QByteArray formatNumber(double value)
{
    QByteArray out;
    appendNumber(out, value);
    return out;
}

// Uses the same grouping as appendBinaryValue but returns the bare characters: there are no
// surrounding quotes, and a quote among the groups is not doubled.
QByteArray encodeBinary(const QByteArray& bytes)
{
    QByteArray out;
    // The exact length, 8 bits per byte in groups of 6 rounded up: one byte gives 2 characters,
    // three bytes give 4.
    out.reserve((4 * bytes.size() + 2) / 3);
    unsigned acc = 0;
    int bits = 0;
    for (char c : bytes) {
        acc |= unsigned(static_cast<unsigned char>(c)) << bits;
        bits += 8;
        while (bits >= 6) {
            out += char(32 + (acc & 63u));
            acc >>= 6;
            bits -= 6;
        }
    }
    if (bits > 0)
        out += char(32 + (acc & 63u));
    return out;
}

// Settles the form of each column once, so that writing a value needs only a lookup; m_forms and
// m_fields share their indexes. The field pointers are kept and used later by head and
// appendValue, so the fields must outlive the writer.
Writer::Writer(std::vector<const Field*> fields) : m_fields(std::move(fields))
{
    m_forms.reserve(m_fields.size());
    for (const Field* f : m_fields) {
        const FieldType t = f->type();
        m_forms.push_back(isTextType(t)                                         ? Form::Text
                          : isBinaryType(t)                                     ? Form::Binary
                          : t == FieldType::Boolean                             ? Form::Boolean
                          : t == FieldType::Float || isDecimalType(t)           ? Form::Number
                          : t == FieldType::Date                                ? Form::Date
                          : isIntegerType(t)                                    ? Form::Integer
                                                                                : Form::Other);
    }
}

namespace {
// Picks the fields of kind Data in dataset order; this order becomes the column order of the head
// and of the rows.
std::vector<const Field*> dataFields(const Dataset& dataset)
{
    std::vector<const Field*> fields;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        if (dataset.field(i)->kind() == FieldKind::Data)
            fields.push_back(dataset.field(i));
    return fields;
}
}  // namespace

Writer::Writer(const Dataset& dataset) : Writer(dataFields(dataset)) {}

// Builds what must come before the first row: the version, the field definitions, an empty index
// section and the column names. The names end with a comma each, the last one included, as the row
// values do.
QByteArray Writer::head() const
{
    QByteArray b = "\"@@FILE VERSION@@\",\"251\"\r\n\"@@TABLEDEF START@@\"\r\n";
    for (const Field* f : m_fields)
        b += definitionLine(*f);
    b += "\"@@INDEXDEF START@@\"\r\n\"@@INDEXDEF END@@\"\r\n\"@@TABLEDEF END@@\"\r\n";
    for (const Field* f : m_fields) {
        appendQuoted(b, f->name().toUtf8());
        b += ',';
    }
    b += "\r\n";
    return b;
}

void Writer::appendValue(QByteArray& out, std::size_t column, const QVariant& value) const
{
    // A null is a bare comma, which keeps it distinct from empty text, written as "" and a comma.
    if (!value.isValid()) {
        out += ',';
        return;
    }
    switch (m_forms[column]) {
    case Form::Text: {
        const QByteArray utf8 = value.toString().toUtf8();
        appendTextValue(out, utf8.constData(), utf8.size());
        return;
    }
    case Form::Binary: {
        const QByteArray bytes = value.toByteArray();
        appendBinaryValue(out, bytes.constData(), bytes.size());
        return;
    }
    case Form::Boolean: appendBool(out, column, value.toBool()); return;
    case Form::Number:
        // A Currency keeps its exact scaled integer, and scaled() throws if the amount exceeds 64
        // bits. Other numeric values go through double.
        if (value.metaType() == QMetaType::fromType<Currency>())
            appendScaled(out, column, value.value<Currency>().scaled());
        else
            appendDouble(out, column, value.toDouble());
        return;
    case Form::Date:
        out += '"';
        appendDateText(out, value.toDate());
        out += "\",";
        return;
    case Form::Integer: appendInteger(out, column, value.toLongLong()); return;
    case Form::Other: break;
    }
    // The Other form covers times and date-times as well as types with no form of their own; the
    // latter are written as text.
    const FieldType type = m_fields[column]->type();
    if (type != FieldType::Time && type != FieldType::DateTime && type != FieldType::TimeStamp) {
        const QByteArray utf8 = value.toString().toUtf8();
        appendTextValue(out, utf8.constData(), utf8.size());
        return;
    }
    out += '"';
    if (type == FieldType::Time) {
        appendTimeText(out, value.toTime());
    } else {
        const QDateTime dt = value.toDateTime();
        appendDateText(out, dt.date());
        // A date-time at midnight is written as the date alone.
        if (dt.time() != QTime(0, 0)) {
            out += ' ';
            appendTimeText(out, dt.time());
        }
    }
    out += "\",";
}

// Like the typed methods below, returns false with the buffer untouched when the column's form
// does not match, so the value can still be written another way.
bool Writer::appendUtf8(QByteArray& out, std::size_t column, const char* data, qsizetype size) const
{
    // Text that is not valid UTF-8 is written as its QString would be (with replacements).
    if (m_forms[column] != Form::Text || !QByteArrayView(data, size).isValidUtf8())
        return false;
    appendTextValue(out, data, size);
    return true;
}

bool Writer::appendInteger(QByteArray& out, std::size_t column, qint64 value) const
{
    // Number columns take integers by way of double, so they come out with at most 15 significant
    // digits.
    if (m_forms[column] == Form::Number)
        return appendDouble(out, column, double(value));
    if (m_forms[column] != Form::Integer)
        return false;
    out += '"';
    appendDigits(out, value);
    out += "\",";
    return true;
}

bool Writer::appendScaled(QByteArray& out, std::size_t column, qint64 scaled) const
{
    if (m_forms[column] != Form::Number)
        return false;
    out += '"';
    appendScaledNumber(out, scaled);
    out += "\",";
    return true;
}

bool Writer::appendDouble(QByteArray& out, std::size_t column, double value) const
{
    if (m_forms[column] != Form::Number)
        return false;
    out += '"';
    appendNumber(out, value);
    out += "\",";
    return true;
}

bool Writer::appendDate(QByteArray& out, std::size_t column, qint64 julianDay) const
{
    if (m_forms[column] != Form::Date)
        return false;
    out += '"';
    // A day number outside QDate's range gives an invalid date and so the all-zero text.
    appendDateText(out, QDate::fromJulianDay(julianDay));
    out += "\",";
    return true;
}

bool Writer::appendBool(QByteArray& out, std::size_t column, bool value) const
{
    if (m_forms[column] != Form::Boolean)
        return false;
    out += value ? "\"True\"," : "\"False\",";
    return true;
}

bool Writer::appendBytes(QByteArray& out, std::size_t column, const char* data, qsizetype size) const
{
    if (m_forms[column] != Form::Binary)
        return false;
    appendBinaryValue(out, data, size);
    return true;
}

void write(const Dataset& dataset, QIODevice& out)
{
    const Writer writer(dataset);
    const std::vector<const Field*>& fields = writer.fields();
    Sink sink(out);
    // Rows are formatted directly into the sink's buffer through this reference, which stays
    // usable across flushes.
    QByteArray& b = sink.buffer();
    b += writer.head();
    // Takes a function from column to value, so both row sources below share the same formatting
    // and flushing.
    auto writeRow = [&](auto valueOf) {
        for (std::size_t c = 0; c < fields.size(); ++c)
            writer.appendValue(b, c, valueOf(c));
        Writer::endRow(b);
        // Checked between rows, so the buffer can exceed the limit by one row at most.
        sink.maybeFlush();
    };
    if (!dataset.isFiltered() && !dataset.master()) {
        // The visible rows are every stored row: read them in place.
        for (int r = 0; r < dataset.rowCount(); ++r)
            writeRow([&](std::size_t c) { return dataset.valueAt(r, fields[c]->index()); });
    } else {
        // With a filter or a master the rows come from toRowSet. Values are then taken by column
        // position, so its columns must follow the order of fields.
        const RowSet all = dataset.toRowSet();
        for (const auto& row : all.rows)
            writeRow([&](std::size_t c) { return row.value(qsizetype(c)); });
    }
    // Sends the remainder that never reached the flush limit; without it a small dataset would
    // write nothing.
    sink.flush();
}

// Runs write against an in-memory device and so returns the same bytes a file would receive, held
// in memory as a whole.
QByteArray encode(const Dataset& dataset)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    write(dataset, buffer);
    return data;
}

}  // namespace orv::data::datafile
