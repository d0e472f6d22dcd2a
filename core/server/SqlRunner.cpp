#include "core/server/SqlRunner.h"

#include "core/server/PgTypes.h"

#include <QElapsedTimer>

namespace orv::server {

ClientStatement::ClientStatement(const QString& text)
    : m_text(text), m_parsed(NamedSql::parse(text)), m_params(m_parsed.names)
{
}

PgResult ClientStatement::run(PgLease& conn, RequestTrace& trace, const QString& function) const
{
    QElapsedTimer timer;
    timer.start();
    std::vector<PgResult> results = conn.runTransaction({{m_parsed.sql, bindParams(m_params)}});
    trace.statement(function, m_text, timer.nsecsElapsed() / 1000);
    return std::move(results.front());
}

}  // namespace orv::server
