/*
 * Writes QVariants as tagged binary values and reads them back, either as QVariants or, for single
 * values, as light ValueViews. A one-byte tag leads each value and settles how the following bytes
 * are read, so writer and readers must agree on tags and field order. Writing follows the C++
 * type, not the size of the number, and some types merge on the way: a short returns as an int, a
 * QStringList as a QVariantList. Values that cannot be encoded, or fail a check on reading, throw
 * WireFormatError.
 */
#include "platform/middleware/WireValue.h"

#include "platform/data/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

#include <limits>

#include <utility>
#include <vector>

namespace orv::mw {
namespace {

// Nesting deeper than this is refused so a hostile frame cannot exhaust the stack.
constexpr int MaxDepth = 32;

// The date and time are written as the clock shows them in the value's own zone, followed by what
// is needed to place them. A named time zone is reduced to its offset at that moment: one hour
// ahead of UTC travels as 3600, without the name.
void writeDateTime(ByteWriter& w, const QDateTime& dt)
{
    w.u8(tag::DateTime);
    w.svarint(dt.date().toJulianDay());
    w.varint(std::uint64_t(dt.time().msecsSinceStartOfDay()));
    switch (dt.timeSpec()) {
    case Qt::UTC: w.u8(tag::SpecUtc); break;
    case Qt::OffsetFromUTC:
    case Qt::TimeZone:
        w.u8(tag::SpecOffset);
        w.svarint(dt.offsetFromUtc());
        break;
    default: w.u8(tag::SpecLocal); break;
    }
}

// With `gather` set, large byte arrays are not copied into the writer's array: it is closed
// as a part after their length, and the byte array itself becomes the next part.
struct Gather {
    QByteArray& out;
    std::vector<QByteArray>& parts;
};
// Inclusive: an array of 65535 bytes is copied into the writer, one of 65536 becomes a part of its
// own.
constexpr qsizetype GatherFromBytes = 64 * 1024;

void writeValueAt(ByteWriter& w, const QVariant& v, int depth, const Gather* gather = nullptr)
{
    if (depth > MaxDepth)
        throw WireFormatError("values nested too deeply");
    if (!v.isValid()) {
        w.u8(tag::Null);
        return;
    }
    const int type = v.typeId();
    // Tested ahead of the switch because a custom type's id is assigned at run time and cannot be
    // a case label.
    if (type == qMetaTypeId<orv::data::Currency>()) {
        const orv::data::Currency c = v.value<orv::data::Currency>();
        if (c.fitsScaled()) {
            w.u8(tag::Currency);
            w.svarint(c.scaled());
        } else {
            // The wide form is split into a signed upper half and the low 64 bits: -2^64 - 1 goes
            // out as -2 and 2^64 - 1.
            const orv::data::Currency::Wide s = c.wideScaled();
            w.u8(tag::WideCurrency);
            w.svarint(std::int64_t(s >> 64));
            w.varint(std::uint64_t(s));
        }
        return;
    }
    switch (type) {
    case QMetaType::Bool: w.u8(v.toBool() ? tag::True : tag::False); return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        w.u8(tag::Int32);
        w.svarint(v.toInt());
        return;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        w.u8(tag::Int64);
        w.svarint(v.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qulonglong u = v.toULongLong(&ok);
        // From 2^63 up the cast to qint64 would turn negative, so such values are refused instead
        // of arriving changed.
        if (!ok || u > qulonglong(std::numeric_limits<qint64>::max()))
            throw WireFormatError("unsigned value out of the 64-bit signed range");
        w.u8(tag::Int64);
        w.svarint(qint64(u));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        w.u8(tag::Double);
        w.f64(v.toDouble());
        return;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        // Invalid dates, times and date-times become Null, so they come back as an empty QVariant
        // and not as an invalid date.
        if (!d.isValid()) { w.u8(tag::Null); return; }
        w.u8(tag::Date);
        w.svarint(d.toJulianDay());
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid()) { w.u8(tag::Null); return; }
        w.u8(tag::Time);
        w.varint(std::uint64_t(t.msecsSinceStartOfDay()));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) { w.u8(tag::Null); return; }
        writeDateTime(w, dt);
        return;
    }
    case QMetaType::QString: {
        w.u8(tag::String);
        w.text(v.toString());
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        w.u8(tag::Bytes);
        if (gather && b.size() >= GatherFromBytes) {
            // The length must be written before `out` is taken, so that the part ahead of the
            // array ends with it; the exchange leaves `out` empty for what follows. A list of a
            // number, a 100000-byte array and a string thus gives two parts, with the string left
            // in `out`.
            w.varint(std::uint64_t(b.size()));
            gather->parts.push_back(std::exchange(gather->out, QByteArray()));
            gather->parts.push_back(b);
            return;
        }
        w.bytes(b);
        return;
    }
    case QMetaType::QStringList: {
        const QStringList list = v.toStringList();
        w.u8(tag::List);
        w.varint(std::uint64_t(list.size()));
        // Same layout as a QVariantList of strings, so the reader needs no separate tag for it.
        for (const QString& s : list) {
            w.u8(tag::String);
            w.text(s);
        }
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        w.u8(tag::List);
        w.varint(std::uint64_t(list.size()));
        for (const QVariant& e : list)
            writeValueAt(w, e, depth + 1, gather);
        return;
    }
    default:
        throw WireFormatError(std::string("cannot encode a value of type ") +
                              (v.typeName() ? v.typeName() : "unknown"));
    }
}

// A DateTime's fields after its tag.
ValueView readDateTimeView(ByteReader& r)
{
    ValueView v;
    v.kind = ValueView::Kind::DateTime;
    v.integer = r.svarint();
    const std::uint64_t ms = r.varint();
    // The bound is the milliseconds of one day; it also guarantees that the cast to int below
    // cannot overflow.
    if (!QDate::fromJulianDay(v.integer).isValid() || ms >= 86400000ull)
        throw WireFormatError("invalid date and time");
    v.msecs = int(ms);
    v.zone = r.u8();
    switch (v.zone) {
    case tag::SpecLocal:
    case tag::SpecUtc: return v;
    case tag::SpecOffset: {
        const std::int64_t off = r.svarint();
        if (off < -86400 || off > 86400)
            throw WireFormatError("invalid time offset");
        v.offsetSeconds = int(off);
        return v;
    }
    default: throw WireFormatError("invalid time specification");
    }
}

QVariant readValueAt(ByteReader& r, int depth)
{
    // The outermost value has depth 0, so one inside 32 lists is read and one inside 33 is
    // refused.
    if (depth > MaxDepth)
        throw WireFormatError("values nested too deeply");
    // The variable hides the namespace name only in plain use: before `::` the compiler looks up
    // namespaces and types alone, so tag::Null still names the constant.
    const std::uint8_t tag = r.u8();
    switch (tag) {
    case tag::Null: return QVariant();
    case tag::False: return QVariant(false);
    case tag::True: return QVariant(true);
    case tag::Int32: {
        const std::int64_t v = r.svarint();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw WireFormatError("32-bit integer out of range");
        return QVariant(int(v));
    }
    case tag::Int64: return QVariant(qint64(r.svarint()));
    case tag::Double: return QVariant(r.f64());
    case tag::Currency:
        return QVariant::fromValue(orv::data::Currency::fromScaled(r.svarint()));
    case tag::WideCurrency: {
        // Joined by multiplying, as shifting a negative upper half left is undefined in older C++
        // standards: -2 * 2^64 + (2^64 - 1) gives -2^64 - 1 again.
        const std::int64_t high = r.svarint();
        const std::uint64_t low = r.varint();
        return QVariant::fromValue(orv::data::Currency::fromWideScaled(orv::data::Currency::Wide(high) * (orv::data::Currency::Wide(1) << 64)
                                                                       + orv::data::Currency::Wide(low)));
    }
    case tag::Date: {
        const QDate d = QDate::fromJulianDay(r.svarint());
        if (!d.isValid())
            throw WireFormatError("invalid date");
        return QVariant(d);
    }
    case tag::Time: {
        const std::uint64_t ms = r.varint();
        if (ms >= 86400000ull)
            throw WireFormatError("invalid time");
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(ms)));
    }
    case tag::DateTime: return QVariant(dateTimeOf(readDateTimeView(r)));
    case tag::String: return QVariant(r.text());
    case tag::Bytes: return QVariant(r.bytes());
    case tag::List: {
        const qsizetype n = r.count();
        QVariantList list;
        list.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            list.append(readValueAt(r, depth + 1));
        return QVariant(list);
    }
    default: throw WireFormatError("unknown value tag");
    }
}

}  // namespace

void writeValue(ByteWriter& w, const QVariant& v) { writeValueAt(w, v, 0); }

// The whole encoding is the parts added to `parts`, in order, and then what `out` still holds, so
// the caller must send both. Without a large array everything stays in `out`.
void writeValueGathered(QByteArray& out, const QVariant& v, std::vector<QByteArray>& parts)
{
    ByteWriter w(out);
    const Gather gather{out, parts};
    writeValueAt(w, v, 0, &gather);
}
QVariant readValue(ByteReader& r) { return readValueAt(r, 0); }

// Reads one single value without building a QVariant: numbers and dates land in the view's fields,
// text and bytes as a pointer and size obtained from the reader. Lists and wide currencies are
// refused, though readValue() accepts both.
ValueView readValueView(ByteReader& r)
{
    using Kind = ValueView::Kind;
    ValueView v;
    const std::uint8_t tag = r.u8();
    switch (tag) {
    case tag::Null: return v;
    case tag::False:
    case tag::True:
        v.kind = Kind::Bool;
        v.boolean = tag == tag::True;
        return v;
    case tag::Int32:
        v.integer = r.svarint();
        if (v.integer < std::numeric_limits<int>::min() || v.integer > std::numeric_limits<int>::max())
            throw WireFormatError("32-bit integer out of range");
        v.kind = Kind::Int;
        return v;
    case tag::Int64:
        v.kind = Kind::Int;
        v.integer = r.svarint();
        return v;
    case tag::Double:
        v.kind = Kind::Double;
        v.real = r.f64();
        return v;
    case tag::Currency:
        v.kind = Kind::Currency;
        v.integer = r.svarint();
        return v;
    case tag::Date:
        v.kind = Kind::Date;
        v.integer = r.svarint();
        if (!QDate::fromJulianDay(v.integer).isValid())
            throw WireFormatError("invalid date");
        return v;
    case tag::Time: {
        const std::uint64_t ms = r.varint();
        if (ms >= 86400000ull)
            throw WireFormatError("invalid time");
        v.kind = Kind::Time;
        v.msecs = int(ms);
        return v;
    }
    case tag::DateTime: return readDateTimeView(r);
    case tag::String:
        v.kind = Kind::Text;
        v.data = r.bytesView(v.size);
        return v;
    case tag::Bytes:
        v.kind = Kind::Bytes;
        v.data = r.bytesView(v.size);
        return v;
    case tag::List: throw WireFormatError("a list where a single value was expected");
    case tag::WideCurrency: throw WireFormatError("a decimal beyond the range of a stored value");
    default: throw WireFormatError("unknown value tag");
    }
}

// Expects fields that readDateTimeView() has checked. A zone that is neither UTC nor an offset is
// taken as local time on the reading machine, so such a value keeps its clock reading and not
// necessarily its instant.
QDateTime dateTimeOf(const ValueView& v)
{
    const QDate d = QDate::fromJulianDay(v.integer);
    const QTime t = QTime::fromMSecsSinceStartOfDay(v.msecs);
    switch (v.zone) {
    case tag::SpecUtc: return QDateTime(d, t, Qt::UTC);
    case tag::SpecOffset: return QDateTime(d, t, Qt::OffsetFromUTC, v.offsetSeconds);
    default: return QDateTime(d, t);
    }
}

QByteArray encodeValue(const QVariant& v)
{
    QByteArray out;
    ByteWriter w(out);
    writeValue(w, v);
    return out;
}

QVariant decodeValue(const QByteArray& bytes)
{
    ByteReader r(bytes);
    QVariant v = readValue(r);
    // A value must use up all its bytes: an encoded `true` with one more byte behind it is
    // refused.
    if (!r.atEnd())
        throw WireFormatError("trailing bytes after a value");
    return v;
}


// Both types count because both are written as tag::List.
bool isArray(const QVariant& v)
{
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

}  // namespace orv::mw
