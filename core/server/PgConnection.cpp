#include "core/server/PgConnection.h"

#include <algorithm>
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
    m_prepared.clear();   // a new session knows none of them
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

QByteArray PgConnection::preparedName(const Statement& s, bool& prepare)
{
    // Data statements are kept prepared, so repeated requests skip parsing and planning;
    // other statements (DDL, DO blocks) run unnamed.
    constexpr int MaxPrepared = 256;
    prepare = false;
    const QByteArray head = s.sql.left(16).trimmed().toLower();
    static const char* const kinds[] = {"select", "with", "insert", "update", "delete", "values"};
    bool dataStatement = false;
    for (const char* k : kinds)
        if (head.startsWith(k)) dataStatement = true;
    if (!dataStatement)
        return {};
    QByteArray key = s.sql;
    key.append('\0');
    key.append(reinterpret_cast<const char*>(s.params.types.data()), qsizetype(s.params.types.size() * sizeof(Oid)));
    const auto it = m_prepared.constFind(key);
    if (it != m_prepared.constEnd())
        return *it;
    if (m_prepared.size() >= MaxPrepared)
        return {};
    prepare = true;
    const QByteArray name = "orv_s" + QByteArray::number(++m_preparedCount);
    m_prepared.insert(key, name);
    return name;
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
    // What each result in the pipeline answers: -1 BEGIN / COMMIT, -2 - k the k-th prepare,
    // else the statement's index.
    std::vector<int> answers;
    std::vector<QByteArray> newlyPrepared;
    static const QByteArray Begin("BEGIN"), Commit("COMMIT");
    send(Begin, nullptr);
    answers.push_back(-1);
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& st = statements[i];
        bool prepare = false;
        const QByteArray name = preparedName(st, prepare);
        if (name.isEmpty()) {
            send(st.sql, &st.params);
        } else {
            const int n = st.params.size();
            if (prepare) {
                if (PQsendPrepare(m_conn, name.constData(), st.sql.constData(), n, n ? st.params.types.data() : nullptr) != 1)
                    throw connectionError();
                answers.push_back(-2 - int(newlyPrepared.size()));
                newlyPrepared.push_back(name);
            }
            std::vector<const char*> values(static_cast<size_t>(n));
            std::vector<int> lengths(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k) {
                values[size_t(k)] = st.params.nulls[size_t(k)] ? nullptr : st.params.values[size_t(k)].constData();
                lengths[size_t(k)] = int(st.params.values[size_t(k)].size());
            }
            if (PQsendQueryPrepared(m_conn, name.constData(), n, n ? values.data() : nullptr, n ? lengths.data() : nullptr,
                                    n ? st.params.formats.data() : nullptr, 0) != 1)
                throw connectionError();
        }
        answers.push_back(int(i));
    }
    send(Commit, nullptr);
    answers.push_back(-1);
    if (PQpipelineSync(m_conn) != 1)
        throw connectionError();

    std::vector<PgResult> results;
    results.reserve(statements.size());
    std::optional<DbError> firstError;
    std::vector<bool> prepared(newlyPrepared.size(), false);
    for (const int answer : answers) {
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
            if (answer >= 0)
                results.push_back(std::move(checked));
            else if (answer <= -2)
                prepared[size_t(-2 - answer)] = true;
        } catch (const DbError& e) {
            if (!firstError)
                firstError = e;
        }
    }
    // A prepare that failed or was skipped after a failure is not known to the server
    // (prepared statements outlive a rolled-back transaction, so the others stay).
    for (size_t k = 0; k < newlyPrepared.size(); ++k)
        if (!prepared[k])
            for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
                if (it.value() == newlyPrepared[k]) {
                    m_prepared.erase(it);
                    break;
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
