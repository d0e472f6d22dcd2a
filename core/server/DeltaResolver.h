#pragma once

#include "core/server/ChangeLogPlan.h"
#include "core/server/PgConnection.h"
#include "core/server/RequestTrace.h"

namespace orv::server {

/// Writes one change log, as its plan reads it, into its table: an INSERT, UPDATE or DELETE
/// per changed row, in log order, on the caller's connection and transaction.
///
/// Table and columns are written by their catalog names; values are always parameters. An
/// UPDATE writes the fields the plan says the row writes; UPDATE and DELETE find the row by
/// the lookup fields' original values. A statement that touches no row raises, and so does
/// any database error (its message unchanged).
class DeltaResolver {
public:
    DeltaResolver(PgConnection& conn, RequestTrace& trace) : m_conn(conn), m_trace(trace) {}

    /// Returns the number of rows written. Throws orv::mw::MwError or DbError.
    qint64 apply(const ChangeLogPlan& plan);

    /// The statements `apply` would send for a log of inserts only, appended to `statements`
    /// with the rows each must write appended to `rows`; false (and nothing complete) when
    /// the log holds an update or delete.
    static bool insertStatements(const ChangeLogPlan& plan, std::vector<PgConnection::Statement>& statements,
                                 std::vector<qint64>& rows);
    /// Statements sent together in one round trip at most.
    static size_t maxRun();

private:
    PgConnection& m_conn;
    RequestTrace& m_trace;
};

}  // namespace orv::server
