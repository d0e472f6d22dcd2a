/*
 * Saves and loads a whole row set by handing it straight to the RowSetCodec functions.
 */
#include "platform/middleware/StreamFormat.h"

#include "platform/middleware/RowSetCodec.h"

namespace orv::mw {

QByteArray StreamFormat::save(const orv::data::RowSet& rows) const { return encodeRowSet(rows); }

orv::data::RowSet StreamFormat::load(const QByteArray& bytes) const { return decodeRowSet(bytes); }

}  // namespace orv::mw
