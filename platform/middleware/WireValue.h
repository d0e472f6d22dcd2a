#pragma once

#include "platform/middleware/ByteBuffer.h"

#include <QByteArray>
#include <QVariant>

namespace orv::mw {

/// Our binary encoding of the values that travel in requests and replies: null (an invalid
/// QVariant), bool, int, qint64 (and the other integer types), double, orv::data::Currency,
/// QDate, QTime, QDateTime, QString, QByteArray and nested QVariantList / QStringList.
/// Any other type cannot be encoded and throws WireFormatError.
void writeValue(ByteWriter& w, const QVariant& v);
QVariant readValue(ByteReader& r);

/// One value as a byte array, and back. Decoding rejects trailing bytes.
QByteArray encodeValue(const QVariant& v);
QVariant decodeValue(const QByteArray& bytes);

/// True when `v` is a list as the wire carries it (QVariantList or QStringList).
bool isArray(const QVariant& v);

}  // namespace orv::mw
