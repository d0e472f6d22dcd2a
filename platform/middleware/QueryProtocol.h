#pragma once

#include <QLatin1String>

namespace orv::mw::query {

/// Function names of a query service and the shapes of their arguments and values. Row sets
/// travel as byte arrays (RowSetCodec), parameter blocks as `[1, [name, ptype, dtype,
/// value], ...]` or null.
///
/// Logon: [unit, user, password] -> [session token (bytes), user row set, unit row set]
inline constexpr QLatin1String Logon{"LOGON"};
/// End the request's session: [] -> null
inline constexpr QLatin1String Logoff{"LOGOFF"};
/// Open a query: [sql, parameter block] -> row set
inline constexpr QLatin1String Open{"QUERY"};
/// Execute a statement: [sql, parameter block] -> rows affected (int64)
inline constexpr QLatin1String Execute{"EXECUTE"};
/// Resolve change logs in one transaction: [[delta bytes, ...]] -> rows written (int64)
inline constexpr QLatin1String Resolve{"RESOLVE"};
/// Run a stored procedure: [name, parameter block] -> row set, or null when it returns none
inline constexpr QLatin1String StoredProc{"STOREDPROC"};

}  // namespace orv::mw::query
