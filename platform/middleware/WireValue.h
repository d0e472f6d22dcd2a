#pragma once

#include "platform/middleware/ByteBuffer.h"

#include <QByteArray>
#include <QVariant>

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
    const char* data = nullptr;   // Text, Bytes
    qsizetype size = 0;
};
/// Reads one value as readValue would, with the same checks, except that a DateTime's time
/// specification is checked and skipped, and a list throws WireFormatError.
ValueView readValueView(ByteReader& r);

/// True when `v` is a list as the wire carries it (QVariantList or QStringList).
bool isArray(const QVariant& v);

/// Writers of single encoded values, for producers that have the data in another form than
/// QVariant (a database result); what they write reads back with readValue.
namespace wire {
void writeNull(ByteWriter& w);
void writeBool(ByteWriter& w, bool v);
void writeInt32(ByteWriter& w, qint32 v);
void writeInt64(ByteWriter& w, qint64 v);
void writeDouble(ByteWriter& w, double v);
void writeCurrencyScaled(ByteWriter& w, qint64 scaled);
void writeDate(ByteWriter& w, qint64 julianDay);
void writeTime(ByteWriter& w, int msecsOfDay);
/// A date and time without zone (local), or at `offsetSeconds` from UTC when `hasOffset`.
void writeDateTime(ByteWriter& w, qint64 julianDay, int msecsOfDay, bool hasOffset, int offsetSeconds);
/// Text given as UTF-8.
void writeUtf8(ByteWriter& w, const char* data, qsizetype size);
void writeBytes(ByteWriter& w, const char* data, qsizetype size);
}  // namespace wire

}  // namespace orv::mw
