#pragma once

#include "core/server/PgConnectionPool.h"
#include "core/server/PgTypes.h"
#include "core/server/RequestTrace.h"

namespace orv::server {

/// What every service instance of one running server shares: the database pools of the two
/// roles, the column catalog and the request trace.
struct ServerContext {
    PgConnectionPool* appPool = nullptr;     ///< client SQL, under the application role
    PgConnectionPool* ownerPool = nullptr;   ///< the logon check and writes to the user tables
    int waitMs = 3000;                       ///< wait for a free database connection
    ColumnCatalog catalog;
    RequestTrace trace;
};

}  // namespace orv::server
