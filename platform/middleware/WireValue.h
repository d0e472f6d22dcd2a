#pragma once

#include "platform/middleware/ByteBuffer.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

#include <cstdint>

#include <vector>

namespace orv::mw {

/// Our binary encoding of the values that travel in requests and replies: null (an invalid
/// QVariant), bool, int, qint64 (and the other integer types), double, orv::data::Currency,
/// QDate, QTime, QDateTime, QString, QByteArray and nested QVariantList / QStringList.
/// Any other type cannot be encoded and throws WireFormatError.
void writeValue(ByteWriter& w, const QVariant& v);
QVariant readValue(ByteReader& r);
/// Appends the encoding of `v` to `out` as writeValue does, except that large byte arrays are
/// not copied: `out` so far and the byte array itself move to `parts`, and `out` starts
/// again. The encoding is then parts + out, in order.
void writeValueGathered(QByteArray& out, const QVariant& v, std::vector<QByteArray>& parts);

/// One value as a byte array, and back. Decoding rejects trailing bytes.
QByteArray encodeValue(const QVariant& v);
QVariant decodeValue(const QByteArray& bytes);

/// One encoded value seen where it lies, for readers that turn it straight into another form
/// without making a QVariant. Texts (UTF-8) and bytes point into the data being read.
struct ValueView {
    enum class Kind : std::uint8_t { Null, Bool, Int, Double, Currency, Date, Time, DateTime, Text, Bytes };
    Kind kind = Kind::Null;
    bool boolean = false;
    qint64 integer = 0;   // Int; Currency: the scaled value; Date, DateTime: the Julian day
    double real = 0;      // Double
    int msecs = 0;        // Time, DateTime: milliseconds of the day
    std::uint8_t zone = 0;   // DateTime: tag::SpecLocal, SpecUtc or SpecOffset
    int offsetSeconds = 0;   // DateTime with SpecOffset
    const char* data = nullptr;   // Text, Bytes
    qsizetype size = 0;
};
/// Reads one value as readValue would, with the same checks, except that a list throws
/// WireFormatError.
ValueView readValueView(ByteReader& r);
/// The QDateTime a DateTime view stands for (readValue's value). One in local time asks the
/// system's zone rules, which costs far more than the others.
QDateTime dateTimeOf(const ValueView& v);

/// True when `v` is a list as the wire carries it (QVariantList or QStringList).
bool isArray(const QVariant& v);

/// The tag byte that opens each encoded value.
namespace tag {
enum : std::uint8_t {
    Null = 0,
    False = 1,
    True = 2,
    Int32 = 3,
    Int64 = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Time = 8,
    DateTime = 9,
    String = 10,
    Bytes = 11,
    List = 12,
    /// A decimal beyond the 64-bit range of Currency (a sum): the high half of its scaled
    /// value as a signed varint, then the low half as an unsigned one.
    WideCurrency = 13,
};
/// How a date and time value names its zone.
enum : std::uint8_t { SpecLocal = 0, SpecUtc = 1, SpecOffset = 2 };
}  // namespace tag

/// Writers of single encoded values, for producers that have the data in another form than
/// QVariant (a database result); what they write reads back with readValue. `W` is a
/// ByteWriter or a ReservedWriter (with room reserved: at most 32 bytes plus the data).
namespace wire {
template <class W> void writeNull(W& w) { w.u8(tag::Null); }
template <class W> void writeBool(W& w, bool v) { w.u8(v ? tag::True : tag::False); }
template <class W> void writeInt32(W& w, qint32 v) { w.u8(tag::Int32); w.svarint(v); }
template <class W> void writeInt64(W& w, qint64 v) { w.u8(tag::Int64); w.svarint(v); }
template <class W> void writeDouble(W& w, double v) { w.u8(tag::Double); w.f64(v); }
template <class W> void writeCurrencyScaled(W& w, qint64 scaled) { w.u8(tag::Currency); w.svarint(scaled); }
template <class W> void writeDate(W& w, qint64 julianDay) { w.u8(tag::Date); w.svarint(julianDay); }
template <class W> void writeTime(W& w, int msecsOfDay) { w.u8(tag::Time); w.varint(std::uint64_t(msecsOfDay)); }
/// A date and time without zone (local), or at `offsetSeconds` from UTC when `hasOffset`.
template <class W>
void writeDateTime(W& w, qint64 julianDay, int msecsOfDay, bool hasOffset, int offsetSeconds)
{
    w.u8(tag::DateTime);
    w.svarint(julianDay);
    w.varint(std::uint64_t(msecsOfDay));
    if (hasOffset) {
        w.u8(tag::SpecOffset);
        w.svarint(offsetSeconds);
    } else {
        w.u8(tag::SpecLocal);
    }
}
/// Text given as UTF-8.
template <class W> void writeUtf8(W& w, const char* data, qsizetype size) { w.u8(tag::String); w.bytes(data, size); }
template <class W> void writeBytes(W& w, const char* data, qsizetype size) { w.u8(tag::Bytes); w.bytes(data, size); }
}  // namespace wire

}  // namespace orv::mw
