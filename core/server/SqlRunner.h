#pragma once

#include "core/server/NamedSql.h"
#include "core/server/PgConnection.h"
#include "core/server/PgConnectionPool.h"
#include "core/server/QueryParams.h"
#include "core/server/RequestTrace.h"

#include <QString>

namespace orv::server {

/// One client statement: its text with `:name` turned into `$n`, and its parameters.
class ClientStatement {
public:
    explicit ClientStatement(const QString& text);

    QueryParams& params() { return m_params; }
    const QueryParams& params() const { return m_params; }
    const QString& text() const { return m_text; }
    /// The text with `$n` in place of the names, as libpq takes it.
    const QByteArray& positionalSql() const { return m_parsed.sql; }

    /// Runs it with the current parameter values in a transaction of its own, sent with its
    /// BEGIN, COMMIT and the session's clean-up in one round trip (PgLease::runTransaction;
    /// trace: text and time only).
    PgResult run(PgLease& conn, RequestTrace& trace, const QString& function) const;

private:
    QString m_text;
    NamedSql m_parsed;
    QueryParams m_params;
};

}  // namespace orv::server
