#pragma once

#include "core/server/PgConnection.h"
#include "core/server/RequestTrace.h"

#include "platform/data/Delta.h"

namespace orv::server {

/// Writes one change log into its table: an INSERT, UPDATE or DELETE per changed row, in
/// log order, on the caller's connection and transaction.
///
/// The table and every field are checked against the database catalog and written by their
/// catalog names; values are always parameters. An UPDATE writes the in-update fields whose
/// value changed and the key fields; UPDATE and DELETE find the row by the keys' original
/// values (by the where-fields when no key is marked). A statement that touches no row
/// raises, and so does any database error (its message unchanged).
class DeltaResolver {
public:
    DeltaResolver(PgConnection& conn, RequestTrace& trace) : m_conn(conn), m_trace(trace) {}

    /// Returns the number of rows written. Throws orv::mw::MwError or DbError.
    qint64 apply(const orv::data::Delta& delta);

private:
    PgConnection& m_conn;
    RequestTrace& m_trace;
};

}  // namespace orv::server
