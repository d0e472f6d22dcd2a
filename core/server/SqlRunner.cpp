#include "core/server/SqlRunner.h"

#include "core/server/PgTypes.h"

#include <QElapsedTimer>

namespace orv::server {

ClientStatement::ClientStatement(const QString& text)
    : m_text(text), m_parsed(NamedSql::parse(text)), m_params(m_parsed.names)
{
}

PgResult ClientStatement::run(PgConnection& conn, RequestTrace& trace, const QString& function) const
{
    QElapsedTimer timer;
    timer.start();
    PgResult r = conn.execParams(m_parsed.sql, bindParams(m_params));
    conn.noteClientCommand(r);
    trace.statement(function, m_text, timer.nsecsElapsed() / 1000);
    return r;
}

}  // namespace orv::server
