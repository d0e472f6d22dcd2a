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

#include <cmath>
#include <cstdio>

namespace orv::data::datafile {

namespace {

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
    for (char c : utf8) {
        switch (c) {
        case '\r': out += "%c"; break;
        case '\n': out += "%n"; break;
        case '\0': out += "%0"; break;
        case '%': out += "%%"; break;
        default: out += c;
        }
    }
    return out;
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

QByteArray twoDigits(int v) { return QByteArray::number(v).rightJustified(2, '0'); }

QByteArray dateText(const QDate& d)
{
    return twoDigits(d.day()) + '/' + twoDigits(d.month()) + '/' + QByteArray::number(d.year()).rightJustified(4, '0');
}

QByteArray timeText(const QTime& t)
{
    return twoDigits(t.hour()) + ':' + twoDigits(t.minute()) + ':' + twoDigits(t.second());
}

QByteArray valueText(const Field& f, const QVariant& v)
{
    const FieldType t = f.type();
    if (isTextType(t))
        return escapeText(v.toString());
    if (isBinaryType(t))
        return encodeBinary(v.toByteArray());
    switch (t) {
    case FieldType::Boolean: return v.toBool() ? "True" : "False";
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
    case FieldType::FmtBcd:
        return formatNumber(v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toDouble()
                                                                           : v.toDouble());
    case FieldType::Date: return dateText(v.toDate());
    case FieldType::Time: return timeText(v.toTime());
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dateText(dt.date()) : dateText(dt.date()) + ' ' + timeText(dt.time());
    }
    default:
        if (isIntegerType(t))
            return QByteArray::number(v.toLongLong());
        return escapeText(v.toString());
    }
}

QByteArray definitionLine(const Field& f)
{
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

class Sink {
public:
    explicit Sink(QIODevice& out) : m_out(out) { m_buf.reserve(FlushSize + 4096); }
    QByteArray& buffer() { return m_buf; }
    void maybeFlush()
    {
        if (m_buf.size() >= FlushSize)
            flush();
    }
    void flush()
    {
        if (!m_buf.isEmpty() && m_out.write(m_buf) != m_buf.size())
            throw DataError(QStringLiteral("Không ghi được tệp dữ liệu: %1").arg(m_out.errorString()));
        m_buf.clear();
    }

private:
    QIODevice& m_out;
    QByteArray m_buf;
};

}  // namespace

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
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    // 15 significant digits: "d.dddddddddddddde[+-]x".
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    QByteArray digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QByteArray out = value < 0 ? "-" : "";
    if (exponent < 15 && exponent >= -5) {
        if (exponent >= 0) {
            const QByteArray whole = digits.left(exponent + 1).leftJustified(exponent + 1, '0');
            const QByteArray fraction = digits.mid(exponent + 1);
            out += whole;
            if (!fraction.isEmpty())
                out += '.' + fraction;
        } else {
            out += "0." + QByteArray(-exponent - 1, '0') + digits;
        }
        return out;
    }
    out += digits.left(1);
    if (digits.size() > 1)
        out += '.' + digits.mid(1);
    return out + 'E' + QByteArray::number(exponent);
}

QByteArray encodeBinary(const QByteArray& bytes)
{
    QByteArray out;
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

Writer::Writer(const Dataset& dataset)
{
    for (int i = 0; i < dataset.fieldCount(); ++i)
        if (dataset.field(i)->kind() == FieldKind::Data)
            m_fields.push_back(dataset.field(i));
}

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
    if (value.isValid())
        appendQuoted(out, valueText(*m_fields[column], value));
    out += ',';
}

void write(const Dataset& dataset, QIODevice& out)
{
    const Writer writer(dataset);
    const std::vector<const Field*>& fields = writer.fields();
    Sink sink(out);
    QByteArray& b = sink.buffer();
    b += writer.head();
    auto writeRow = [&](auto valueOf) {
        for (std::size_t c = 0; c < fields.size(); ++c)
            writer.appendValue(b, c, valueOf(c));
        Writer::endRow(b);
        sink.maybeFlush();
    };
    if (!dataset.isFiltered() && !dataset.master()) {
        // The visible rows are every stored row: read them in place.
        for (int r = 0; r < dataset.rowCount(); ++r)
            writeRow([&](std::size_t c) { return dataset.valueAt(r, fields[c]->index()); });
    } else {
        const RowSet all = dataset.toRowSet();
        for (const auto& row : all.rows)
            writeRow([&](std::size_t c) { return row.value(qsizetype(c)); });
    }
    sink.flush();
}

QByteArray encode(const Dataset& dataset)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    write(dataset, buffer);
    return data;
}

}  // namespace orv::data::datafile
