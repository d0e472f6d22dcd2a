/*
 * Prepares a client's statement and runs it. Building a ClientStatement checks the text and throws
 * if it holds a NUL or its first word is COPY, so nothing refused here reaches a connection.
 * Callers then fill the parameters and call run, which binds their values at that moment.
 */
#include "core/server/SqlRunner.h"

#include "core/server/PgTypes.h"
#include "core/server/StorableText.h"

#include <QElapsedTimer>

namespace orv::server {

namespace {

/// The statement's first word, past blanks and comments, lower-cased.
QString leadingWord(const QString& sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && sql[i].isSpace())
            ++i;
        if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            // Block comments nest.
            int depth = 0;
            do {
                if (sql.mid(i, 2) == QLatin1String("/*")) {
                    ++depth;
                    i += 2;
                } else if (sql.mid(i, 2) == QLatin1String("*/")) {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            } while (depth > 0 && i < n);
        } else {
            break;
        }
    }
    const qsizetype start = i;
    while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_')))
        ++i;
    return sql.mid(start, i - start).toLower();
}

const QString& storable(const QString& statement)
{
    StorableText::require(statement, "the statement");
    // A COPY's data would travel between the database and the client, which the service
    // does not carry: it is refused before it is sent.
    if (leadingWord(statement) == QLatin1String("copy"))
        throw DbError(QStringLiteral("COPY is not served by the query service"), "0A000");
    return statement;
}

}  // namespace

// Members are set in the order the class declares them: storable throws before anything is parsed,
// and m_params needs the names found by m_parsed.
ClientStatement::ClientStatement(const QString& text)
    : m_text(storable(text)), m_parsed(NamedSql::parse(text)), m_params(m_parsed.names)
{
}

PgResult ClientStatement::run(PgLease& conn, RequestTrace& trace, const QString& function) const
{
    QElapsedTimer timer;
    timer.start();
    // One statement goes in, so the front result is its own; a statement that throws leaves no
    // trace line.
    std::vector<PgResult> results = conn.runTransaction({{m_parsed.sql, bindParams(m_params)}});
    trace.statement(function, m_text, timer.nsecsElapsed() / 1000);
    return std::move(results.front());
}

}  // namespace orv::server
