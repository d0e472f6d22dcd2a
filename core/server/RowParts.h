#pragma once

#include "core/server/PgTypes.h"
#include "core/server/RequestTrace.h"
#include "core/server/SqlRunner.h"

#include "platform/middleware/Message.h"

namespace orv::server {

/// Rows read from the query's cursor per part handed over. A part of the widest asset table
/// (about 2 KiB a row) is held several times on its way (the database's result, the one read
/// meanwhile, the encoded part, the part being written out): 2,048 rows took about 10 MiB off
/// the backup's peak against 8,192, for one more round trip per 2,048 rows.
constexpr int RowPartRows = 2048;

/// Runs the query of `statement` through a cursor in the transaction `conn` has open and hands
/// its rows to `parts` as they are read, RowPartRows at a time, each part a row set of its own
/// in wire form (RowSetCodec) with the same fields; the first part comes even when there are
/// no rows. So a large result is never held whole. Returns how many rows were handed over.
/// Throws DbError, or what `parts` throws.
qint64 sendRowsInParts(PgConnection& conn, const ClientStatement& statement, ColumnCatalog& catalog,
                       RequestTrace& trace, const QString& function, const orv::mw::ReplyParts& parts);

}  // namespace orv::server
