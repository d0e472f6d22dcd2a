#include "core/server/PgConnection.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <poll.h>
#include <sys/socket.h>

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

namespace {

// Start values of every session. A session's RESET ALL returns to them; the search path keeps
// temporary objects behind the schema's own tables.
const char* const SessionOptions =
    "-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c default_transaction_isolation=read\\ committed "
    "-c search_path=public,pg_temp";

// Run after a session's work, outside its transaction: the settings and the role back to the
// session's start values, then what else the work may have left (orv_clear_session).
const char* const ClearSessionSql[] = {"RESET ALL", "RESET ROLE", "SELECT public.orv_clear_session()"};
// What statements that only read and write rows can leave (a setting or the role set by a
// function, an advisory lock, sequence values, a table made by SELECT INTO) is cleared more
// cheaply: only a statement of another kind declares a cursor, listens or prepares.
const char* const ClearDataSessionSql[] = {"RESET ALL", "RESET ROLE", "SELECT pg_catalog.pg_advisory_unlock_all()",
                                           "DISCARD TEMP", "DISCARD SEQUENCES"};

bool isDataStatement(const QByteArray& sql)
{
    const QByteArray head = sql.left(16).trimmed().toLower();
    static const char* const kinds[] = {"select", "with", "insert", "update", "delete", "values"};
    for (const char* k : kinds)
        if (head.startsWith(k))
            return true;
    return false;
}

constexpr const char* UnknownPreparedStatement = "26000";
constexpr const char* FeatureNotSupported = "0A000";

// A statement past its limit is answered by the server's own time-out or, failing that, our
// cancel; this is how long either may take before the connection is given up.
constexpr int AnswerGraceMs = 2000;

bool isCopy(ExecStatusType status)
{
    return status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
}


}  // namespace

PgConnection::PgConnection(const QString& conninfo, int statementTimeoutMs)
{
    // The settings' string first; the later keywords override what it might say.
    const QByteArray info = conninfo.toUtf8();
    QByteArray options = SessionOptions;
    if (statementTimeoutMs > 0)
        options += " -c statement_timeout=" + QByteArray::number(statementTimeoutMs);
    m_statementTimeoutMs = m_statementLimitMs = qMax(0, statementTimeoutMs);
    const char* keywords[] = {"dbname", "client_encoding", "options", nullptr};
    const char* values[] = {info.constData(), "UTF8", options.constData(), nullptr};
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw DbError(message);
    }
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

void PgConnection::reset()
{
    m_prepared.clear();   // a new session knows none of them
    m_binding.clear();    // nor is it bound
    m_abandoned = false;
    m_clean = true;   // a new session
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw DbError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
}

DbError PgConnection::connectionError() const
{
    return DbError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
}

void PgConnection::abandon()
{
    m_abandoned = true;
    if (PQsocket(m_conn) >= 0)
        ::shutdown(PQsocket(m_conn), SHUT_RDWR);
    PQconsumeInput(m_conn);   // libpq sees the end of the connection
}

PGresult* PgConnection::nextResult()
{
    if (m_statementLimitMs > 0 && !m_abandoned) {
        QDeadlineTimer deadline(qint64(m_statementLimitMs) + AnswerGraceMs);
        bool cancelled = false;
        while (PQisBusy(m_conn) && PQsocket(m_conn) >= 0) {
            const qint64 left = deadline.remainingTime();
            if (left == 0) {
                if (cancelled) {
                    abandon();
                    throw DbError(QStringLiteral("The database did not answer within %1 ms; the connection was closed")
                                      .arg(m_statementLimitMs + 2 * AnswerGraceMs),
                                  "57014");
                }
                // Whatever stopped the server's own time-out (a client's SET), the statement ends now.
                if (PGcancel* handle = PQgetCancel(m_conn)) {
                    char error[256];
                    PQcancel(handle, error, int(sizeof error));
                    PQfreeCancel(handle);
                }
                cancelled = true;
                deadline = QDeadlineTimer(AnswerGraceMs);
                continue;
            }
            pollfd p{PQsocket(m_conn), POLLIN, 0};
            const int n = ::poll(&p, 1, int(std::min<qint64>(left, INT_MAX)));
            if (n < 0 && errno != EINTR)
                break;
            if (n > 0 && !PQconsumeInput(m_conn))
                break;   // PQgetResult tells the failure
        }
    }
    PGresult* r = PQgetResult(m_conn);
    if (r && isCopy(PQresultStatus(r))) {
        // The data of a COPY would have to come from or go to the client: the connection is
        // given up, which ends it on the server and leaves nothing behind.
        PQclear(r);
        abandon();
        throw DbError(QStringLiteral("COPY is not served by the query service"), FeatureNotSupported);
    }
    return r;
}

PGresult* PgConnection::lastResult()
{
    PGresult* kept = nullptr;
    try {
        const auto failed = [](PGresult* r) {
            return PQresultStatus(r) == PGRES_FATAL_ERROR || PQresultStatus(r) == PGRES_BAD_RESPONSE;
        };
        while (PGresult* r = nextResult()) {
            if (kept && failed(kept)) {
                PQclear(r);
                continue;
            }
            if (kept)
                PQclear(kept);
            kept = r;
        }
    } catch (...) {
        if (kept)
            PQclear(kept);
        throw;
    }
    return kept;
}

PgResult PgConnection::check(PGresult* r)
{
    PgResult result(r);
    const auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return result;
    if (!r)
        throw connectionError();
    if (status != PGRES_FATAL_ERROR && status != PGRES_NONFATAL_ERROR && status != PGRES_BAD_RESPONSE)
        throw DbError(QStringLiteral("A result of kind %1 is not served by the query service")
                          .arg(QString::fromLatin1(PQresStatus(status))),
                      FeatureNotSupported);
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const char* constraint = PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME);
    QString message = primary ? QString::fromUtf8(primary)
                              : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    throw DbError(message, state ? QByteArray(state) : QByteArray(), constraint ? QByteArray(constraint) : QByteArray());
}

PgResult PgConnection::exec(const char* sql)
{
    send(sql);
    return check(lastResult());
}

void PgConnection::send(const char* sql)
{
    m_clean = false;
    if (!PQsendQuery(m_conn, sql))
        throw connectionError();
}

PgResult PgConnection::takeResult()
{
    PGresult* r = nextResult();
    // One command gives one result; the null after it ends the command.
    try {
        while (PGresult* after = nextResult())
            PQclear(after);
    } catch (...) {
        PQclear(r);
        throw;
    }
    return check(r);
}

PgResult PgConnection::execParams(const QByteArray& sql, const BoundParams& params)
{
    const int n = params.size();
    std::vector<const char*> values(static_cast<size_t>(n));
    std::vector<int> lengths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        values[size_t(i)] = params.nulls[size_t(i)] ? nullptr : params.values[size_t(i)].constData();
        lengths[size_t(i)] = int(params.values[size_t(i)].size());
    }
    m_clean = false;
    if (PQsendQueryParams(m_conn, sql.constData(), n, n ? params.types.data() : nullptr, n ? values.data() : nullptr,
                          n ? lengths.data() : nullptr, n ? params.formats.data() : nullptr, 0) != 1)
        throw connectionError();
    return check(lastResult());
}

void PgConnection::clearSession()
{
    QByteArray sql;
    for (const char* step : ClearSessionSql)
        sql += QByteArray(step) + ';';
    exec(sql.constData());
    m_needsClearing = false;
    m_clean = true;
}

void PgConnection::commitClientWork()
{
    QByteArray sql = "COMMIT";
    for (const char* step : ClearSessionSql)
        sql += QByteArray("; ") + step;
    send(sql.constData());
    // The commit's result comes first and decides; a clean-up that fails after it leaves the
    // connection to be cleared once more, or dropped, when it goes back to the pool.
    PGresult* commit = nextResult();
    size_t cleared = 0;
    while (PGresult* r = nextResult()) {
        const auto status = PQresultStatus(r);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            ++cleared;
        PQclear(r);
    }
    check(commit);
    if (cleared == std::size(ClearSessionSql)) {
        m_needsClearing = false;
        m_clean = true;
    }
}

QByteArray PgConnection::preparedName(const Statement& s, bool& prepare)
{
    // Data statements are kept prepared, so repeated requests skip parsing and planning;
    // other statements (DDL, DO blocks) run unnamed.
    constexpr int MaxPrepared = 256;
    prepare = false;
    if (!isDataStatement(s.sql))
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

void PgConnection::forgetPrepared(const QByteArray& name)
{
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
        if (it.value() == name) {
            m_prepared.erase(it);
            return;
        }
}

void PgConnection::sendQuery(const QByteArray& sql, const BoundParams* params)
{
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
}

PgConnection::Pipeline PgConnection::sendPipeline(const std::vector<Statement>& statements, bool ownTransaction)
{
    using Kind = PipelineStep::Kind;
    static const QByteArray Begin("BEGIN"), Commit("COMMIT");
    const bool cameClean = m_clean;
    m_clean = false;
    Pipeline pipeline;
    if (ownTransaction) {
        sendQuery(Begin, nullptr);
        pipeline.steps.push_back({Kind::Control});
    }
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& st = statements[i];
        bool prepare = false;
        const QByteArray name = preparedName(st, prepare);
        if (name.isEmpty()) {
            sendQuery(st.sql, &st.params);
        } else {
            const int n = st.params.size();
            if (prepare) {
                if (PQsendPrepare(m_conn, name.constData(), st.sql.constData(), n, n ? st.params.types.data() : nullptr) != 1)
                    throw connectionError();
                pipeline.steps.push_back({Kind::Prepare, pipeline.newlyPrepared.size()});
                pipeline.newlyPrepared.push_back(name);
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
        pipeline.steps.push_back({Kind::Statement, i});
    }
    // What the statements left in the session ends with the request.
    if (ownTransaction) {
        sendQuery(Commit, nullptr);
        pipeline.steps.push_back({Kind::Control});
        // The connection came clean to this request: what its statements can leave is cleared.
        const bool dataOnly = cameClean && std::all_of(statements.begin(), statements.end(),
                                                            [](const Statement& st) { return isDataStatement(st.sql); });
        const auto clearing = [&](const auto& steps) {
            for (const char* step : steps) {
                sendQuery(QByteArray::fromRawData(step, qsizetype(strlen(step))), nullptr);
                pipeline.steps.push_back({Kind::Clearing});
            }
        };
        if (dataOnly)
            clearing(ClearDataSessionSql);
        else
            clearing(ClearSessionSql);
    }
    if (PQpipelineSync(m_conn) != 1)
        throw connectionError();
    return pipeline;
}

std::vector<PgResult> PgConnection::collectPipeline(const Pipeline& pipeline, bool& reachedServer,
                                                    std::optional<DbError>& firstError)
{
    using Kind = PipelineStep::Kind;
    // A connection given up on (a COPY, no answer in time) was reached: nothing is sent again.
    struct ReachedIfAbandoned {
        const bool& abandoned;
        bool& reached;
        ~ReachedIfAbandoned() { reached = reached || abandoned; }
    } reachedIfAbandoned{m_abandoned, reachedServer};
    std::vector<PgResult> results;
    std::vector<bool> prepared(pipeline.newlyPrepared.size(), false);
    bool clearingFailed = false;
    for (const PipelineStep& step : pipeline.steps) {
        PGresult* r = nextResult();
        if (!r)
            throw connectionError();
        reachedServer = true;
        // Each query's results end with a null result.
        try {
            while (PGresult* extra = nextResult())
                PQclear(extra);
        } catch (...) {
            PQclear(r);
            throw;
        }
        if (PQresultStatus(r) == PGRES_PIPELINE_ABORTED) {
            PQclear(r);
            continue;
        }
        try {
            PgResult checked = check(r);
            if (step.kind == Kind::Statement) {
                results.push_back(std::move(checked));
            } else if (step.kind == Kind::Prepare) {
                prepared[step.index] = true;
            }
        } catch (const DbError& e) {
            // The work is committed by then: a clean-up that fails leaves the connection to
            // be cleared once more, or dropped, when it goes back to the pool.
            if (step.kind == Kind::Clearing)
                clearingFailed = true;
            else if (!firstError)
                firstError = e;
        }
    }
    // A prepare that failed or was skipped after a failure is not known to the server
    // (prepared statements outlive a rolled-back transaction, so the others stay).
    for (size_t k = 0; k < pipeline.newlyPrepared.size(); ++k)
        if (!prepared[k])
            forgetPrepared(pipeline.newlyPrepared[k]);
    PGresult* sync = nextResult();
    if (!sync)
        throw connectionError();
    PQclear(sync);
    if (!firstError && !clearingFailed && !pipeline.steps.empty() && pipeline.steps.back().kind == Kind::Clearing) {
        m_needsClearing = false;
        m_clean = true;
    }
    return results;
}

std::vector<PgResult> PgConnection::runTransaction(const std::vector<Statement>& statements, bool& reachedServer)
{
    reachedServer = false;
    markInUse();
    for (int attempt = 0;; ++attempt) {
        std::optional<DbError> firstError;
        std::vector<PgResult> results;
        {
            if (PQenterPipelineMode(m_conn) != 1)
                throw connectionError();
            struct ExitPipeline {
                PGconn* c;
                ~ExitPipeline() { PQexitPipelineMode(c); }
            } exitPipeline{m_conn};
            const Pipeline pipeline = sendPipeline(statements);
            results = collectPipeline(pipeline, reachedServer, firstError);
        }
        if (!firstError)
            return results;
        // A client's DEALLOCATE took statements this connection keeps prepared: nothing was
        // committed, so prepare them again and run the transaction once more.
        if (attempt == 0 && firstError->sqlState() == UnknownPreparedStatement) {
            rollbackQuietly();
            m_prepared.clear();
            continue;
        }
        throw *firstError;
    }
}

std::vector<PgResult> PgConnection::runInTransaction(const std::vector<Statement>& statements)
{
    if (statements.empty())
        return {};
    std::optional<DbError> firstError;
    std::vector<PgResult> results;
    {
        if (PQenterPipelineMode(m_conn) != 1)
            throw connectionError();
        struct ExitPipeline {
            PGconn* c;
            ~ExitPipeline() { PQexitPipelineMode(c); }
        } exitPipeline{m_conn};
        bool reached = false;
        const Pipeline pipeline = sendPipeline(statements, false);
        results = collectPipeline(pipeline, reached, firstError);
    }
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
    try {
        send("ROLLBACK");
        PQclear(lastResult());
    } catch (const DbError&) {
    }   // a connection that did not answer is dropped by the pool
}

}  // namespace orv::server
