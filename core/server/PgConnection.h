#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <vector>

namespace orv::server {

/// A database error; the text is the database's own message, unchanged, with its SQL state
/// and the constraint it broke (empty when the database names none).
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QByteArray& sqlState = {}, const QByteArray& constraint = {})
        : std::runtime_error(message.toStdString()), m_sqlState(sqlState), m_constraint(constraint) {}
    QByteArray sqlState() const { return m_sqlState; }
    QByteArray constraintName() const { return m_constraint; }

private:
    QByteArray m_sqlState;
    QByteArray m_constraint;
};

/// Owns one PGresult.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult* r) : m_result(r, &PQclear) {}
    PGresult* get() const { return m_result.get(); }
    int rows() const { return PQntuples(get()); }
    int columns() const { return PQnfields(get()); }
    bool hasTuples() const { return PQresultStatus(get()) == PGRES_TUPLES_OK; }
    /// Rows an INSERT, UPDATE or DELETE touched.
    qint64 affectedRows() const;
    QString text(int row, int column) const;
    bool isNull(int row, int column) const { return PQgetisnull(get(), row, column); }

private:
    std::shared_ptr<PGresult> m_result;
};

/// Parameters of one statement in libpq's form ($1, $2 ...).
struct BoundParams {
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    std::vector<Oid> types;
    std::vector<int> formats;   ///< 0 text, 1 binary

    void add(const QByteArray& value, Oid type, int format = 0)
    {
        values.push_back(value);
        nulls.push_back(false);
        types.push_back(type);
        formats.push_back(format);
    }
    void addNull(Oid type)
    {
        values.emplace_back();
        nulls.push_back(true);
        types.push_back(type);
        formats.push_back(0);
    }
    int size() const { return int(values.size()); }
};

/// One connection to PostgreSQL: UTF-8, ISO dates, read committed, the schema's search path.
/// These are the session's start values, so RESET ALL returns to them.
class PgConnection {
public:
    /// Connects; throws DbError with libpq's message. `statementTimeoutMs` (0: none) is the
    /// session's statement time-out, which RESET ALL keeps.
    explicit PgConnection(const QString& conninfo, int statementTimeoutMs = 0);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PGconn* raw() const { return m_conn; }
    bool isBroken() const { return m_abandoned || PQstatus(m_conn) != CONNECTION_OK; }
    PGTransactionStatusType transactionStatus() const { return PQtransactionStatus(m_conn); }
    /// The server process of this connection (what a session binding names).
    int backendPid() const { return PQbackendPID(m_conn); }

    /// Runs a command without parameters; throws DbError.
    PgResult exec(const char* sql);
    /// Runs one statement with parameters; throws DbError with the database's message.
    PgResult execParams(const QByteArray& sql, const BoundParams& params);
    /// Sends a command without parameters and returns at once, so the caller can work while
    /// the database runs it; takeResult() then gives its result, before anything else runs
    /// on the connection. Throws DbError.
    void send(const char* sql);
    /// The result of the command send() started, waiting for it; throws DbError.
    PgResult takeResult();

    /// One statement of a pipelined transaction.
    struct Statement {
        QByteArray sql;
        BoundParams params;
    };
    /// Runs BEGIN, the client's statements in order, COMMIT and the clean-up of clearSession
    /// in one round trip to the server (libpq's pipeline mode) and returns each statement's
    /// result. The first failure throws its DbError; the transaction is then left failed for
    /// the caller to roll back, and the session to be cleared. A statement kept prepared that the session no longer knows is prepared again and
    /// the transaction run once more. `reachedServer` tells whether any answer came back
    /// (false: the connection was dead).
    std::vector<PgResult> runTransaction(const std::vector<Statement>& statements, bool& reachedServer);
    /// Runs the statements in order in the transaction the caller has open, sent together in
    /// one round trip, and returns each statement's result. The first failure throws its
    /// DbError and leaves the transaction failed for the caller to roll back.
    std::vector<PgResult> runInTransaction(const std::vector<Statement>& statements);

    void begin() { exec("BEGIN"); }
    void commit() { exec("COMMIT"); }
    /// Commits a transaction that ran a session's work and clears what it left in the
    /// session (clearSession), in one round trip. Throws DbError when the commit fails; a
    /// clean-up that fails after it leaves the session to be cleared.
    void commitClientWork();
    /// Rolls back whatever is open; never throws (a broken connection is left to the pool).
    void rollbackQuietly();

    /// The connection now does a session's work, which may leave state in the session beyond
    /// its transaction (temporary objects, advisory locks, listens, settings ...), whatever
    /// its statements' command tags say: until a clean-up has run, the connection must not
    /// serve anyone else.
    void markInUse() { m_needsClearing = true; }
    /// True while work has run since the last clean-up.
    bool needsClearing() const { return m_needsClearing; }
    /// Clears what a session's work may have left (settings, role, cursors, listens, advisory
    /// locks, temporary objects, sequence values, statements a client prepared), outside a
    /// transaction; the statements the service keeps prepared stay. Throws DbError.
    void clearSession();

    /// The session this connection was last bound to (empty: none); see SessionBinder.
    const QByteArray& binding() const { return m_binding; }
    void setBinding(const QByteArray& binding) { m_binding = binding; }

    /// Reconnects with the same settings (after the server dropped the connection).
    void reset();

    /// How long one statement may run here (0: no bound): the session's statement time-out,
    /// or a longer one a caller set for its transaction. No wait for an answer lasts longer:
    /// past it (and a short grace) the statement is cancelled, and a connection that still
    /// does not answer is dropped.
    int statementLimitMs() const { return m_statementLimitMs; }
    void setStatementLimitMs(int ms) { m_statementLimitMs = qMax(0, ms); }
    void resetStatementLimit() { m_statementLimitMs = m_statementTimeoutMs; }

private:
    /// What each result of a pipeline answers.
    struct PipelineStep {
        enum class Kind { Control, Prepare, Statement, Clearing } kind;
        size_t index = 0;   ///< the statement, or the prepared name in `newlyPrepared`
    };
    struct Pipeline {
        std::vector<PipelineStep> steps;
        std::vector<QByteArray> newlyPrepared;
    };
    /// Name of the prepared statement for `sql` with these parameter types: existing, or
    /// to be prepared (`prepare` set); empty when the statement is not kept prepared.
    QByteArray preparedName(const Statement& s, bool& prepare);
    void sendQuery(const QByteArray& sql, const BoundParams* params);
    /// `ownTransaction`: wraps the statements in BEGIN, COMMIT and the clean-up.
    Pipeline sendPipeline(const std::vector<Statement>& statements, bool ownTransaction = true);
    /// Reads the pipeline's results; the statements' results in order, or the first error.
    std::vector<PgResult> collectPipeline(const Pipeline& pipeline, bool& reachedServer,
                                          std::optional<DbError>& firstError);
    void forgetPrepared(const QByteArray& name);
    DbError connectionError() const;
    /// The next result of what was sent, or null at the end of a command's results, waiting
    /// no longer than the statement limit allows. A result the service does not serve (a
    /// COPY's) throws after the connection has been dropped, as does a wait past the limit.
    PGresult* nextResult();
    /// Reads every result of what was sent up to the end of its commands (the null result):
    /// the first failed one if any, else the last, as PQexec gives.
    PGresult* lastResult();
    /// Cuts the connection off (the server ends what it ran); the pool then drops it.
    void abandon();

    PgResult check(PGresult* r);
    QHash<QByteArray, QByteArray> m_prepared;   // sql + types -> statement name
    quint64 m_preparedCount = 0;
    bool m_needsClearing = false;
    int m_statementTimeoutMs = 0;
    int m_statementLimitMs = 0;
    bool m_abandoned = false;
    /// Nothing has run since the last complete clean-up (or since the session began).
    bool m_clean = true;
    QByteArray m_binding;
    PGconn* m_conn = nullptr;
};

}  // namespace orv::server
