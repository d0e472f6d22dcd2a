/*
 * Keeps one libpq connection open for the life of the object and turns failures into a stored
 * error text. Each statement that runs replaces that text, and success clears it, so error()
 * speaks of the latest call alone.
 */
#include "tests/support/PgSession.h"

namespace dbtest {

PgSession::PgSession(const QString& conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
{
    // PQconnectdb hands back a connection object even when it fails, and the reason is read from
    // it.
    if (PQstatus(m_conn.get()) != CONNECTION_OK)
        m_error = QString::fromUtf8(PQerrorMessage(m_conn.get()));
    else
        PQsetClientEncoding(m_conn.get(), "UTF8");
}

bool PgSession::ok() const { return PQstatus(m_conn.get()) == CONNECTION_OK; }

bool PgSession::exec(const QString& sql)
{
    PGresult* res = PQexec(m_conn.get(), sql.toUtf8().constData());
    const auto status = PQresultStatus(res);
    const bool accepted = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    m_error = accepted ? QString() : QString::fromUtf8(PQresultErrorMessage(res));
    PQclear(res);
    return accepted;
}

QStringList PgSession::column(const QString& sql)
{
    QStringList out;
    PGresult* res = PQexec(m_conn.get(), sql.toUtf8().constData());
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        m_error.clear();
        // A NULL becomes a null string instead of being skipped, so list positions still match row
        // numbers.
        for (int r = 0; r < PQntuples(res); ++r)
            out << (PQgetisnull(res, r, 0) ? QString() : QString::fromUtf8(PQgetvalue(res, r, 0)));
    } else {
        m_error = QString::fromUtf8(PQresultErrorMessage(res));
    }
    PQclear(res);
    return out;
}

QString PgSession::scalar(const QString& sql)
{
    const QStringList rows = column(sql);
    return rows.isEmpty() ? QString() : rows.first();
}

}  // namespace dbtest
