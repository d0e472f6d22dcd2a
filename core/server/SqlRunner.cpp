#include "core/server/SqlRunner.h"

#include "core/server/PgTypes.h"
#include "core/server/StorableText.h"

#include <QElapsedTimer>

namespace orv::server {

namespace {

const QString& storable(const QString& statement)
{
    StorableText::require(statement, "the statement");
    return statement;
}

}  // namespace

ClientStatement::ClientStatement(const QString& text)
    : m_text(storable(text)), m_parsed(NamedSql::parse(text)), m_params(m_parsed.names)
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
