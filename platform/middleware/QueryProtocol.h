#pragma once

#include "platform/data/Params.h"

#include <QLatin1String>
#include <QtGlobal>

namespace orv::mw::query {

/// The query service as clients address it and as the server registers it.
inline constexpr QLatin1String ServiceName{"ZOB_QUERY"};
inline constexpr QLatin1String ServiceVersion{"kbmMW_1.0"};

/// Function names of the query service and the shapes of their arguments and values. Row
/// sets travel as byte arrays (RowSetCodec), parameter blocks as ParamBlock.h describes.
///
/// Logon: [unit, user, password] -> [session token (bytes), user row set, unit row set]
inline constexpr QLatin1String Logon{"LOGON"};
/// End the request's session: [] -> null
inline constexpr QLatin1String Logoff{"LOGOFF"};
/// Open a query: [sql, parameter block] -> row set. A caller taking the result in parts (a
/// client in the server's process) gets the rows in parts as they are read, each a row set
/// of the same fields (the first even without rows), and then their count.
inline constexpr QLatin1String Open{"QUERY"};
/// Execute a statement: [sql, parameter block] -> rows affected (int64)
inline constexpr QLatin1String Execute{"EXECUTE"};
/// Resolve change logs in one transaction: [[delta bytes, ...]] -> rows written (int64)
inline constexpr QLatin1String Resolve{"RESOLVE"};
/// Run a stored procedure: [name, parameter block] -> row set, or null when it returns none
inline constexpr QLatin1String StoredProc{"STOREDPROC"};
/// Several statements in one transaction: [[sql, ...], [parameter block, ...], [flag, ...]]
/// -> [row set, or null for a statement run with flag 1, ...]. Matched without case.
inline constexpr QLatin1String MultiQuery{"MULTI_QUERYZDBC"};

/// The port a service listens on and a client connects to unless the settings name another.
inline constexpr quint16 DefaultPort = 8787;
/// The largest message either side accepts in one frame unless the settings say otherwise.
inline constexpr qint64 DefaultMaxFrameBytes = 256ll * 1024 * 1024;
/// The largest frame a server reads on a connection that has not yet shown a live session:
/// a greeting and a logon fit, and a peer that only knows the pass phrase cannot make it
/// allocate more.
inline constexpr qint64 PreLogonMaxFrameBytes = 16 * 1024;
/// The most values (list items, cells) a server decodes from one request.
inline constexpr qint64 DefaultMaxFrameElements = 8ll * 1024 * 1024;

/// The direction of a parameter, whose number travels in a parameter block. It is the
/// parameter list's own enum, so that client and server read one number one way.
using ParamKind = orv::data::ParamType;

/// Kinds whose value a statement reads: input, input-output, and unknown (taken as input).
constexpr bool carriesInput(ParamKind kind)
{
    return kind == ParamKind::Unknown || kind == ParamKind::Input || kind == ParamKind::InputOutput;
}

}  // namespace orv::mw::query
