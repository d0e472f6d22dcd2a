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
