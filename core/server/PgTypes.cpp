/*
 * Turns PostgreSQL results into row sets or wire bytes, and parameter values into what a statement
 * binds. For results, fieldDefs describes the columns and picks a CellConv for each; convert then
 * makes a QVariant per cell for toRowSet, while writeCell writes the common forms straight to the
 * wire and leaves the rest to convert. For parameters, bindValue settles a field type, maps it to
 * an Oid and adds the value as text or bytes. ResultEncoder keeps the column description of a
 * first result for later ones, and encodes large results in parallel blocks.
 */
#include "core/server/PgTypes.h"

#include "core/server/StorableText.h"
#include "platform/data/Currency.h"
#include "platform/middleware/BlockWorkers.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/WireValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using orv::data::FieldType;

namespace orv::server {

// How a cell's text is read. convOf chooses it once per column, so the loops over cells need no
// type lookup.
enum class CellConv { Text, Bool, Int32, Int64, Double, Decimal, Date, Time, Timestamp, TimestampTz, Bytes };

namespace {

CellConv convOf(Oid t)
{
    switch (t) {
    case oid::Bool: return CellConv::Bool;
    case oid::Int2:
    case oid::Int4: return CellConv::Int32;
    case oid::Int8:
    case oid::Oid_: return CellConv::Int64;
    case oid::Float4:
    case oid::Float8: return CellConv::Double;
    case oid::Numeric: return CellConv::Decimal;
    case oid::Date: return CellConv::Date;
    case oid::Time: return CellConv::Time;
    case oid::Timestamp: return CellConv::Timestamp;
    case oid::TimestampTz: return CellConv::TimestampTz;
    case oid::Bytea: return CellConv::Bytes;
    default: return CellConv::Text;
    }
}

// Fixed-width decimal digits at p; -1 when one is not a digit.
int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

bool parseInt64(const char* p, int len, qint64& out)
{
    if (len <= 0)
        return false;
    bool neg = false;
    int i = 0;
    if (p[0] == '-') { neg = true; i = 1; }
    if (i >= len)
        return false;
    quint64 v = 0;
    for (; i < len; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        const quint64 next = v * 10 + quint64(p[i] - '0');
        // Unsigned arithmetic wraps, so dividing back reveals an overflow: with
        // 1844674407370955161 read so far, a next digit of 6 wraps to 0, and 0 / 10 is not the old
        // value.
        if (next / 10 != v)
            return false;
        v = next;
    }
    // The negative range reaches one further: 9223372036854775808 is accepted after a minus and
    // refused without one.
    if (v > quint64(std::numeric_limits<qint64>::max()) + (neg ? 1 : 0))
        return false;
    // Negated while unsigned, since the smallest qint64 has no positive counterpart to negate.
    out = neg ? qint64(0 - v) : qint64(v);
    return true;
}

// "YYYY-MM-DD" (DateStyle ISO); anything else (BC, infinity) goes the slow way or is null.
QDate parseDate(const char* p, int len)
{
    if (len >= 10 && p[4] == '-' && p[7] == '-') {
        const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    return QDate::fromString(QString::fromLatin1(p, len), Qt::ISODate);
}

// "HH:MM:SS[.ffffff]" with the position after it in `end`.
QTime parseTime(const char* p, int len, int& end)
{
    end = 0;
    if (len < 8 || p[2] != ':' || p[5] != ':')
        return {};
    const int h = digits(p, 2), m = digits(p + 3, 2), s = digits(p + 6, 2);
    if (h < 0 || m < 0 || s < 0)
        return {};
    int i = 8, ms = 0;
    if (i < len && p[i] == '.') {
        ++i;
        int scale = 100;
        while (i < len && p[i] >= '0' && p[i] <= '9') {
            // Three digits make the milliseconds and later ones add nothing, as scale has reached
            // 0: ".123456" gives 100 + 20 + 3 = 123, truncated, and ".5" gives 500.
            ms += (p[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
    }
    end = i;
    // The server can send 24:00:00, which QTime cannot hold, so the last millisecond of the day
    // stands for it. end is already set, so an offset after the time is still found.
    if (h == 24)
        return QTime(23, 59, 59, 999);
    return QTime(h, m, s, ms);
}

// "+HH", "+HH:MM" or "+HH:MM:SS" offset in seconds.
int parseOffset(const char* p, int len)
{
    if (len < 3)
        return 0;
    // The sign covers hours, minutes and seconds alike: "-05:30" gives -(18000 + 1800) = -19800.
    const int sign = p[0] == '-' ? -1 : 1;
    int seconds = digits(p + 1, 2) * 3600;
    if (len >= 6 && p[3] == ':')
        seconds += digits(p + 4, 2) * 60;
    if (len >= 9 && p[6] == ':')
        seconds += digits(p + 7, 2);
    return sign * seconds;
}

// A numeric's text ("-12.345") as an amount scaled by 10^4, rounded half away from zero;
// false when it does not fit or is not a plain decimal.
bool parseScaled(const char* p, int len, qint64& out)
{
    int i = 0;
    bool neg = false;
    if (i < len && (p[i] == '-' || p[i] == '+')) {
        neg = p[i] == '-';
        ++i;
    }
    quint64 whole = 0;
    bool any = false;
    for (; i < len && p[i] >= '0' && p[i] <= '9'; ++i) {
        whole = whole * 10 + quint64(p[i] - '0');
        // The bound is the largest qint64 divided by 10000. Tested at each digit, it also keeps
        // whole from wrapping on a long number.
        if (whole > 922337203685477ull)
            return false;
        any = true;
    }
    quint64 frac = 0;
    int digitsSeen = 0;
    bool roundUp = false;
    if (i < len && p[i] == '.') {
        for (++i; i < len && p[i] >= '0' && p[i] <= '9'; ++i) {
            if (digitsSeen < 4)
                frac = frac * 10 + quint64(p[i] - '0');
            else if (digitsSeen == 4)
                roundUp = p[i] >= '5';
            ++digitsSeen;
            any = true;
        }
    }
    // Leftover characters, or no digit at all, mean it is no plain decimal: "NaN", "1e5" and "-"
    // fail here.
    if (i != len || !any)
        return false;
    for (int d = digitsSeen; d < 4; ++d)
        frac *= 10;
    // Rounding works on the magnitude, before the sign, which takes halves away from zero:
    // "-12.34565" has whole 12, frac 3456 and a fifth decimal of 5, so v is 123457 and the result
    // -123457. The sum cannot wrap, but with whole at its bound it can still pass the qint64
    // limit, hence the next test.
    const quint64 v = whole * 10000 + frac + (roundUp ? 1 : 0);
    if (v > quint64(std::numeric_limits<qint64>::max()))
        return false;
    out = neg ? -qint64(v) : qint64(v);
    return true;
}

// Makes the QVariant for one cell that is not null. Dates and times that cannot be read become a
// null value, integers that cannot be read fall through to plain text, and a decimal that does not
// fit throws, naming the column.
QVariant convert(CellConv conv, const char* p, int len, const char* column)
{
    switch (conv) {
    case CellConv::Text: return QString::fromUtf8(p, len);
    case CellConv::Bool: return QVariant(len > 0 && p[0] == 't');
    case CellConv::Int32: {
        qint64 v = 0;
        if (parseInt64(p, len, v))
            return QVariant(int(v));
        break;
    }
    case CellConv::Int64: {
        qint64 v = 0;
        if (parseInt64(p, len, v))
            return QVariant(v);
        break;
    }
    case CellConv::Double: return QVariant(QByteArray::fromRawData(p, len).toDouble());
    case CellConv::Decimal: {
        qint64 scaled = 0;
        if (parseScaled(p, len, scaled))
            return QVariant::fromValue(orv::data::Currency::fromScaled(scaled));
        const auto c = orv::data::Currency::parse(QString::fromLatin1(p, len));
        if (c)
            return QVariant::fromValue(*c);
        throw orv::mw::MwError(orv::mw::Failed,
                               QStringLiteral("The value %1 of column %2 does not fit the decimal type")
                                   .arg(QString::fromLatin1(p, len), QString::fromUtf8(column)));
    }
    case CellConv::Date: {
        const QDate d = parseDate(p, len);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case CellConv::Time: {
        int end = 0;
        const QTime t = parseTime(p, len, end);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case CellConv::Timestamp:
    case CellConv::TimestampTz: {
        if (len < 19)
            return QVariant();
        // The positions are fixed: the date takes ten characters, the time starts at 11, and the
        // offset starts where the time ended. In "2024-03-05 14:07:09.25+02" the time is 11
        // characters long, so the offset is read at 22 and gives 7200 seconds.
        const QDate d = parseDate(p, 10);
        int end = 0;
        const QTime t = parseTime(p + 11, len - 11, end);
        if (!d.isValid() || !t.isValid())
            return QVariant();
        if (conv == CellConv::Timestamp)
            return QDateTime(d, t);
        return QDateTime(d, t, Qt::OffsetFromUTC, parseOffset(p + 11 + end, len - 11 - end));
    }
    case CellConv::Bytes:
        // The hex form "\x4142" becomes the two bytes 41 and 42; other text is copied as it
        // stands.
        if (len >= 2 && p[0] == '\\' && p[1] == 'x')
            return QByteArray::fromHex(QByteArray::fromRawData(p + 2, len - 2));
        return QByteArray(p, len);
    }
    return QString::fromUtf8(p, len);
}

Oid oidFor(FieldType t)
{
    switch (t) {
    case FieldType::Boolean: return oid::Bool;
    case FieldType::SmallInt:
    case FieldType::ShortInt: return oid::Int2;
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc: return oid::Int4;
    case FieldType::LargeInt: return oid::Int8;
    case FieldType::Float: return oid::Float8;
    case FieldType::Currency:
    case FieldType::Bcd:
    case FieldType::FmtBcd: return oid::Numeric;
    case FieldType::Date: return oid::Date;
    case FieldType::Time: return oid::Time;
    case FieldType::DateTime:
    case FieldType::TimeStamp: return oid::Timestamp;
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic: return oid::Bytea;
    default: return oid::Unknown;
    }
}

FieldType typeOfValue(const QVariant& v)
{
    // The id of a registered type is known at run time and cannot be a case label, so Currency is
    // tested before the switch.
    if (v.typeId() == qMetaTypeId<orv::data::Currency>())
        return FieldType::Currency;
    switch (v.typeId()) {
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort: return FieldType::Integer;
    // UInt takes the 64-bit type because its upper half does not fit a signed 32-bit one.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long: return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QTime: return FieldType::Time;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

QByteArray dateTimeText(const QDateTime& dt)
{
    QByteArray s = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    if (dt.timeSpec() == Qt::UTC)
        s += "+00";
    else if (dt.timeSpec() == Qt::OffsetFromUTC || dt.timeSpec() == Qt::TimeZone) {
        // The digits come from the magnitude and the sign is set apart: -19800 gives 5 hours and
        // 1800 / 60 = 30 minutes, written "-05:30". A local time gets no suffix.
        const int off = dt.offsetFromUtc();
        s += (off < 0 ? "-" : "+") + QByteArray::number(qAbs(off) / 3600).rightJustified(2, '0') + ":" +
             QByteArray::number((qAbs(off) % 3600) / 60).rightJustified(2, '0');
    }
    return s;
}

QByteArray valueText(const QVariant& v, FieldType type)
{
    if (v.typeId() == qMetaTypeId<orv::data::Currency>())
        return v.value<orv::data::Currency>().toString().toLatin1();
    switch (v.typeId()) {
    case QMetaType::Bool: {
        // The server does not read "t" as a number, so a boolean bound to an integer or decimal
        // field is written as a digit.
        if (orv::data::isIntegerType(type) || orv::data::isDecimalType(type))
            return v.toBool() ? "1" : "0";
        return v.toBool() ? "t" : "f";
    }
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (type == FieldType::Date)
            return dt.date().toString(Qt::ISODate).toLatin1();
        if (type == FieldType::Time)
            return dt.time().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        return dateTimeText(dt);
    }
    default: return v.toString().toUtf8();
    }
}

}  // namespace

FieldType fieldTypeOf(Oid t)
{
    switch (t) {
    case oid::Bool: return FieldType::Boolean;
    case oid::Int2: return FieldType::SmallInt;
    case oid::Int4: return FieldType::Integer;
    case oid::Int8:
    case oid::Oid_: return FieldType::LargeInt;
    case oid::Float4:
    case oid::Float8: return FieldType::Float;
    case oid::Numeric: return FieldType::Bcd;
    case oid::Date: return FieldType::Date;
    case oid::Time: return FieldType::Time;
    case oid::Timestamp:
    case oid::TimestampTz: return FieldType::DateTime;
    case oid::Bytea: return FieldType::Blob;
    case oid::Bpchar: return FieldType::FixedWideChar;
    case oid::Uuid: return FieldType::Guid;
    default: return FieldType::WideString;
    }
}

void bindValue(BoundParams& out, const QVariant& value, FieldType type, const char* what, QStringView name)
{
    // The declared type leads; the value's own type is used when the declared one is Unknown or no
    // known field type. This comes before the null test because a null is bound with an Oid too.
    if (type == FieldType::Unknown || !orv::data::isKnownFieldType(int(type)))
        type = typeOfValue(value);
    const Oid typeOid = oidFor(type);
    if (!value.isValid()) {
        out.addNull(typeOid);
        return;
    }
    // Binary data leaves before the text checks below, which would apply rules for text to
    // arbitrary bytes. A string bound to such a field goes as its UTF-8 bytes.
    if (typeOid == oid::Bytea) {
        out.add(value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8(),
                oid::Bytea, 1);
        return;
    }
    if (value.typeId() == QMetaType::QString)
        StorableText::require(*static_cast<const QString*>(value.constData()), what, name);
    else if (value.typeId() == QMetaType::QByteArray)
        StorableText::requireUtf8(*static_cast<const QByteArray*>(value.constData()), what, name);
    out.add(valueText(value, type), typeOid);
}

BoundParams bindParams(const QueryParams& params)
{
    BoundParams out;
    for (const auto& p : params.items())
        bindValue(out, p.value, p.dataType, "parameter", p.name);
    return out;
}

// The first request for a table loads all its columns, so later ones are answered from m_tables
// under the read lock. No lock is held during the query; two threads may therefore both load the
// same table, and the later insert replaces the earlier one.
ColumnCatalog::Column ColumnCatalog::lookup(PgConnection& conn, Oid tableOid, int attnum)
{
    {
        QReadLocker lock(&m_lock);
        const auto t = m_tables.constFind(tableOid);
        if (t != m_tables.constEnd())
            return t->value(attnum);
    }
    BoundParams p;
    p.add(QByteArray::number(tableOid), oid::Oid_);
    const PgResult r = conn.execParams(
        "SELECT c.relname, a.attnum, a.attname, a.attnotnull FROM pg_attribute a "
        "JOIN pg_class c ON c.oid = a.attrelid WHERE a.attrelid = $1 AND a.attnum > 0 AND NOT a.attisdropped "
        "AND c.relpersistence <> 't'",
        p);
    // The query filters out temporary tables, so they give no rows. Nothing is cached in that
    // case, and the caller gets a default Column.
    if (r.rows() == 0)
        return {};
    QHash<int, Column> columns;
    for (int i = 0; i < r.rows(); ++i)
        columns.insert(r.text(i, 1).toInt(), Column{r.text(i, 0), r.text(i, 2), r.text(i, 3) == QLatin1String("t"), true});
    QWriteLocker lock(&m_lock);
    m_tables.insert(tableOid, columns);
    return columns.value(attnum);
}

namespace {

QVector<orv::data::FieldDef> fieldDefs(PgConnection& conn, PGresult* r, ColumnCatalog& catalog, std::vector<CellConv>& convs)
{
    const int columns = PQnfields(r);
    convs.assign(static_cast<size_t>(columns), CellConv::Text);
    QVector<orv::data::FieldDef> fields;
    fields.reserve(columns);
    QList<Oid> undescribed;   // tables the catalog has nothing on: asked once per result
    for (int c = 0; c < columns; ++c) {
        orv::data::FieldDef f;
        f.name = QString::fromUtf8(PQfname(r, c));
        const Oid t = PQftype(r, c);
        f.type = fieldTypeOf(t);
        convs[size_t(c)] = convOf(t);
        const int mod = PQfmod(r, c);
        // The type modifier of these types is the declared length plus 4: varchar(30) reports 34
        // and gets size 30. Without a declared length it is -1, and size is not set.
        if ((t == oid::Varchar || t == oid::Bpchar) && mod > 4)
            f.size = mod - 4;
        const Oid table = PQftable(r, c);
        const int attnum = PQftablecol(r, c);
        // Computed columns have no source table and get no origin. A table the catalog could not
        // describe is not asked about again for its other columns.
        if (table != InvalidOid && attnum > 0 && !undescribed.contains(table)) {
            const auto col = catalog.lookup(conn, table, attnum);
            if (!col.known)
                undescribed.append(table);
            f.originTable = col.table;
            f.originColumn = col.column;
            f.required = col.notNull;
        }
        fields.append(f);
    }
    return fields;
}

// Room a cell of `len` bytes of text needs at most: the data, its length and tag, or the
// largest fixed-size value (a zoned date and time).
constexpr qsizetype CellSlack = 32;

// Writes a cell without building a QVariant where it can. The caller must have reserved len +
// CellSlack bytes; a form not handled here leaves the switch by break and goes through convert.
void writeCell(orv::mw::ReservedWriter& w, CellConv conv, const char* p, int len, const char* column)
{
    namespace wire = orv::mw::wire;
    switch (conv) {
    case CellConv::Text: wire::writeUtf8(w, p, len); return;
    case CellConv::Bool: wire::writeBool(w, len > 0 && p[0] == 't'); return;
    case CellConv::Int32: {
        qint64 v = 0;
        if (parseInt64(p, len, v)) { wire::writeInt32(w, qint32(v)); return; }
        break;
    }
    case CellConv::Int64: {
        qint64 v = 0;
        if (parseInt64(p, len, v)) { wire::writeInt64(w, v); return; }
        break;
    }
    case CellConv::Double: wire::writeDouble(w, QByteArray::fromRawData(p, len).toDouble()); return;
    case CellConv::Decimal: {
        qint64 scaled = 0;
        if (parseScaled(p, len, scaled)) { wire::writeCurrencyScaled(w, scaled); return; }
        break;
    }
    case CellConv::Date: {
        if (len == 10 && p[4] == '-' && p[7] == '-') {
            const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
            const QDate date(y, m, d);
            if (y >= 0 && m >= 0 && d >= 0 && date.isValid()) { wire::writeDate(w, date.toJulianDay()); return; }
        }
        break;
    }
    case CellConv::Time: {
        int end = 0;
        const QTime t = parseTime(p, len, end);
        if (t.isValid()) { wire::writeTime(w, t.msecsSinceStartOfDay()); return; }
        break;
    }
    case CellConv::Timestamp:
    case CellConv::TimestampTz: {
        if (len >= 19 && p[4] == '-' && p[7] == '-' && p[10] == ' ') {
            const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
            const QDate date(y, m, d);
            int end = 0;
            const QTime t = parseTime(p + 11, len - 11, end);
            // The year needs its own test: digits gives -1 for a bad one, and QDate accepts the
            // year -1. A month or day of -1 already makes the date invalid.
            if (y >= 0 && date.isValid() && t.isValid()) {
                const bool zoned = conv == CellConv::TimestampTz;
                wire::writeDateTime(w, date.toJulianDay(), t.msecsSinceStartOfDay(), zoned,
                                    zoned ? parseOffset(p + 11 + end, len - 11 - end) : 0);
                return;
            }
        }
        break;
    }
    default: break;
    }
    // The uncommon forms take the general conversion.
    const QByteArray value = orv::mw::encodeValue(convert(conv, p, len, column));
    w.reserve(value.size());
    w.raw(value.constData(), value.size());
}

}  // namespace

orv::data::RowSet toRowSet(PgConnection& conn, const PgResult& result, ColumnCatalog& catalog)
{
    orv::data::RowSet rs;
    PGresult* r = result.get();
    std::vector<CellConv> convs;
    rs.fields = fieldDefs(conn, r, catalog, convs);
    const int columns = PQnfields(r);
    const int rows = PQntuples(r);
    rs.rows.resize(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        QVector<QVariant>& row = rs.rows[size_t(i)];
        row.resize(columns);
        for (int c = 0; c < columns; ++c) {
            // A null cell keeps the invalid QVariant that resize put there.
            if (PQgetisnull(r, i, c))
                continue;
            row[c] = convert(convs[size_t(c)], PQgetvalue(r, i, c), PQgetlength(r, i, c), PQfname(r, c));
        }
    }
    return rs;
}

QByteArray encodeResult(PgConnection& conn, const PgResult& result, ColumnCatalog& catalog)
{
    QByteArray out;
    encodeResultInto(conn, result, catalog, out);
    return out;
}

void encodeResultInto(PgConnection& conn, const PgResult& result, ColumnCatalog& catalog, QByteArray& out)
{
    ResultEncoder(conn, result, catalog).encode(result, out);
}

// fieldDefs fills m_convs while m_fields is being initialized, so m_convs must be declared before
// m_fields in the class; the other way round it would be written before it is constructed. The
// connection is used here alone, for catalog queries, and encode does without it.
ResultEncoder::ResultEncoder(PgConnection& conn, const PgResult& first, ColumnCatalog& catalog)
    : m_fields(fieldDefs(conn, first.get(), catalog, m_convs))
{
}

namespace {

// Encodes rows [first, last) of `r` as one row block at the end of `w`.
void encodeBlock(orv::mw::ReservedWriter& w, PGresult* r, int first, int last, const std::vector<CellConv>& convs)
{
    const int columns = PQnfields(r);
    // The block is opened with its row count, and the value returned here must reach endRowBlock
    // after the last cell.
    const qsizetype block = orv::mw::beginRowBlock(w, last - first);
    for (int i = first; i < last; ++i)
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(r, i, c)) {
                w.reserve(1);
                orv::mw::wire::writeNull(w);
                continue;
            }
            const int len = PQgetlength(r, i, c);
            w.reserve(len + CellSlack);
            writeCell(w, convs[size_t(c)], PQgetvalue(r, i, c), len, PQfname(r, c));
        }
    orv::mw::endRowBlock(w, block);
}

}  // namespace

void ResultEncoder::encode(const PgResult& result, QByteArray& out) const
{
    PGresult* r = result.get();
    const int columns = PQnfields(r);
    // The conversions were chosen from the first result, so another number of columns would index
    // them wrongly. The count is compared, not the types.
    if (columns != m_fields.size())
        throw DbError(QStringLiteral("A result does not match the columns of the first"));
    const int rows = PQntuples(r);
    // A guess from the first row's cell lengths plus 3 bytes a cell: 1000 rows of two cells, 5 and
    // 9 long, give 256 + 8000 + 12000 = 20256. Longer cells further down are still covered, as
    // encodeBlock reserves room for each cell. With no rows there is no row 0 to measure.
    qsizetype estimate = 256;
    for (int c = 0; c < columns && rows > 0; ++c)
        estimate += qsizetype(rows) * (PQgetlength(r, 0, c) + 3);
    out.resize(0);
    out.reserve(estimate);
    {
        orv::mw::ByteWriter header(out);
        orv::mw::writeRowSetHeader(header, m_fields, rows);
    }
    const int perBlock = orv::mw::rowBlockRows(columns);
    // Rounded up: 2500 rows at 1000 a block give 3499 / 1000 = 3 blocks. No rows give 0 blocks,
    // and the header is then the whole output.
    const int blocks = (rows + perBlock - 1) / perBlock;
    if (blocks <= 1) {
        orv::mw::ReservedWriter w(out);
        if (rows > 0)
            encodeBlock(w, r, 0, rows, m_convs);
        return;
    }
    // A large result's blocks are encoded at once by the block workers, each into its own
    // array, then appended in order: the reply waits for the last block, not for all in turn.
    std::vector<QByteArray> encoded(static_cast<size_t>(blocks));
    // The workers read the result and m_convs together but write to separate elements of encoded,
    // whose size is fixed beforehand. With 2500 rows at 1000 a block, the third block runs from
    // 2000 up to 2500, cut short by qMin.
    orv::mw::runOnBlockWorkers(blocks, orv::mw::blockWorkerThreads(), [&](qsizetype b) {
        const int first = int(b) * perBlock;
        const int last = qMin(rows, first + perBlock);
        QByteArray& bytes = encoded[size_t(b)];
        bytes.reserve(estimate / blocks + 64);
        orv::mw::ReservedWriter w(bytes);
        encodeBlock(w, r, first, last, m_convs);
    });
    qsizetype total = out.size();
    for (const QByteArray& bytes : encoded)
        total += bytes.size();
    out.reserve(total);
    for (const QByteArray& bytes : encoded)
        out.append(bytes);
}

}  // namespace orv::server
