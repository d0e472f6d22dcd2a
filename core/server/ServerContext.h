#pragma once

#include "core/server/ChangeLogTables.h"
#include "core/server/PgConnectionPool.h"
#include "core/server/PgTypes.h"
#include "core/server/RequestTrace.h"
#include "core/server/SessionUser.h"

#include "platform/middleware/LogonThrottle.h"

#include <atomic>

namespace orv::server {

/// What every service instance of one running server shares: the database pools of the two
/// roles, the column catalog, the tables change logs wrote to, the request trace and the
/// count of failed logons.
struct ServerContext {
    PgConnectionPool* appPool = nullptr;     ///< client SQL, under the application role
    PgConnectionPool* ownerPool = nullptr;   ///< the logon check and writes to the user tables
    QByteArray quotedAppRole = "\"orvakez_app\"";   ///< the role of `appPool`'s connections, quoted
    int waitMs = 3000;                       ///< wait for a free database connection
    int procedureTimeoutMs = 3600000;        ///< how long a published procedure may run
    ColumnCatalog catalog;
    ChangeLogTables changeLogTables;   ///< the tables change logs wrote to
    RequestTrace trace;
    orv::mw::LogonThrottle logonThrottle;

    /// A connection of the application role bound to `who`: the database shows its
    /// statements only the rows of `who`'s units. Whatever the lease's work leaves in the
    /// session is cleared before the connection serves anyone else. Throws DbError.
    PgLease lendTo(const SessionUser& who, orv::mw::CancelSignal* cancel = nullptr);
    /// A connection of the owner role, bound to `who` for the statements it runs as the
    /// application role (SET ROLE). Throws DbError.
    PgLease lendOwnerTo(const SessionUser& who, orv::mw::CancelSignal* cancel = nullptr);
    /// How many times a connection was bound to a session so far (a lending to another
    /// session than the connection served last, or to a new connection).
    quint64 bindCount() const { return m_binds.load(std::memory_order_relaxed); }

private:
    /// Binds `conn`'s backend to `who` unless it already is, through `binder` (a connection
    /// of the owner role, which alone writes bindings).
    void bind(PgConnection& conn, PgConnection& binder, const SessionUser& who);
    std::atomic<quint64> m_binds{0};
};

}  // namespace orv::server
