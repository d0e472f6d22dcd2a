#include "core/server/PgConnection.h"

namespace orv::server {

qint64 PgResult::affectedRows() const
{
    const char* n = PQcmdTuples(get());
    return (n && *n) ? QByteArray(n).toLongLong() : 0;
}

QString PgResult::text(int row, int column) const
{
    return QString::fromUtf8(PQgetvalue(get(), row, column), PQgetlength(get(), row, column));
}

PgConnection::PgConnection(const QString& conninfo)
{
    m_conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw DbError(message);
    }
    configure();
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

void PgConnection::configure()
{
    PQsetClientEncoding(m_conn, "UTF8");
    exec("SET DateStyle = ISO, YMD; SET IntervalStyle = postgres; "
         "SET default_transaction_isolation = 'read committed'");
}

void PgConnection::reset()
{
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw DbError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    configure();
}

PgResult PgConnection::check(PGresult* r)
{
    PgResult result(r);
    const auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return result;
    if (!r)
        throw DbError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    QString message = primary ? QString::fromUtf8(primary)
                              : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    throw DbError(message, state ? QByteArray(state) : QByteArray());
}

PgResult PgConnection::exec(const char* sql) { return check(PQexec(m_conn, sql)); }

PgResult PgConnection::execParams(const QByteArray& sql, const BoundParams& params)
{
    const int n = params.size();
    std::vector<const char*> values(static_cast<size_t>(n));
    std::vector<int> lengths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        values[size_t(i)] = params.nulls[size_t(i)] ? nullptr : params.values[size_t(i)].constData();
        lengths[size_t(i)] = int(params.values[size_t(i)].size());
    }
    return check(PQexecParams(m_conn, sql.constData(), n, n ? params.types.data() : nullptr,
                              n ? values.data() : nullptr, n ? lengths.data() : nullptr,
                              n ? params.formats.data() : nullptr, 0));
}

void PgConnection::rollbackQuietly()
{
    if (!m_conn || isBroken())
        return;
    if (transactionStatus() == PQTRANS_IDLE)
        return;
    PQclear(PQexec(m_conn, "ROLLBACK"));
}

}  // namespace orv::server
