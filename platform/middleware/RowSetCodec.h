#pragma once

#include "platform/data/Delta.h"
#include "platform/data/RowSet.h"

#include <QByteArray>

namespace orv::mw {

/// The binary form of a whole result set (field definitions with name, wire type ordinal,
/// size, required flag, origin table and column; then every row) as a reply carries it in one
/// byte-array element. Decoding checks the structure and throws WireFormatError.
QByteArray encodeRowSet(const orv::data::RowSet& rows);
orv::data::RowSet decodeRowSet(const QByteArray& bytes);

/// The binary form of one change log as the resolver receives it.
QByteArray encodeDelta(const orv::data::Delta& delta);
orv::data::Delta decodeDelta(const QByteArray& bytes);

}  // namespace orv::mw
