#include "core/server/PgConnection.h"

#include <optional>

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

std::vector<PgResult> PgConnection::runTransaction(const std::vector<Statement>& statements, bool& reachedServer)
{
    reachedServer = false;
    const auto connectionError = [this] { return DbError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()); };
    if (PQenterPipelineMode(m_conn) != 1)
        throw connectionError();
    struct ExitPipeline {
        PGconn* c;
        ~ExitPipeline() { PQexitPipelineMode(c); }
    } exitPipeline{m_conn};

    const auto send = [&](const QByteArray& sql, const BoundParams* params) {
        const int n = params ? params->size() : 0;
        std::vector<const char*> values(static_cast<size_t>(n));
        std::vector<int> lengths(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            values[size_t(i)] = params->nulls[size_t(i)] ? nullptr : params->values[size_t(i)].constData();
            lengths[size_t(i)] = int(params->values[size_t(i)].size());
        }
        if (PQsendQueryParams(m_conn, sql.constData(), n, n ? params->types.data() : nullptr, n ? values.data() : nullptr,
                              n ? lengths.data() : nullptr, n ? params->formats.data() : nullptr, 0) != 1)
            throw connectionError();
    };
    static const QByteArray Begin("BEGIN"), Commit("COMMIT");
    send(Begin, nullptr);
    for (const Statement& s : statements)
        send(s.sql, &s.params);
    send(Commit, nullptr);
    if (PQpipelineSync(m_conn) != 1)
        throw connectionError();

    std::vector<PgResult> results;
    results.reserve(statements.size());
    std::optional<DbError> firstError;
    const size_t queries = statements.size() + 2;
    for (size_t q = 0; q < queries; ++q) {
        PGresult* r = PQgetResult(m_conn);
        if (!r)
            throw connectionError();
        reachedServer = true;
        // Each query's results end with a null result.
        while (PGresult* extra = PQgetResult(m_conn))
            PQclear(extra);
        const auto status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_ABORTED) {
            PQclear(r);
            continue;
        }
        try {
            PgResult checked = check(r);
            if (q > 0 && q <= statements.size())
                results.push_back(std::move(checked));
        } catch (const DbError& e) {
            if (!firstError)
                firstError = e;
        }
    }
    PGresult* sync = PQgetResult(m_conn);
    if (!sync)
        throw connectionError();
    PQclear(sync);
    if (firstError)
        throw *firstError;
    return results;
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
