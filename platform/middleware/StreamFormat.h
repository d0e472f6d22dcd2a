#pragma once

#include "platform/data/RowSet.h"

#include <QByteArray>

namespace orv::mw {

/// How a whole result set is written into one reply element and read back: field
/// definitions, then every row (RowSetCodec). Client components name the format they load
/// with, as the server names the one it writes with.
class StreamFormat {
public:
    virtual ~StreamFormat() = default;
    virtual QByteArray save(const orv::data::RowSet& rows) const;
    /// Throws WireFormatError for bytes that are not a row set.
    virtual orv::data::RowSet load(const QByteArray& bytes) const;
};

}  // namespace orv::mw
