#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace orv::server {

/// A database error; the text is the database's own message, unchanged.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QByteArray& sqlState = {})
        : std::runtime_error(message.toStdString()), m_sqlState(sqlState) {}
    QByteArray sqlState() const { return m_sqlState; }

private:
    QByteArray m_sqlState;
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

/// One connection to PostgreSQL: UTF-8, ISO dates, read committed.
class PgConnection {
public:
    /// Connects; throws DbError with libpq's message.
    explicit PgConnection(const QString& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PGconn* raw() const { return m_conn; }
    bool isBroken() const { return PQstatus(m_conn) != CONNECTION_OK; }
    PGTransactionStatusType transactionStatus() const { return PQtransactionStatus(m_conn); }

    /// Runs a command without parameters; throws DbError.
    PgResult exec(const char* sql);
    /// Runs one statement with parameters; throws DbError with the database's message.
    PgResult execParams(const QByteArray& sql, const BoundParams& params);

    /// One statement of a pipelined transaction.
    struct Statement {
        QByteArray sql;
        BoundParams params;
    };
    /// Runs BEGIN, the statements in order and COMMIT in one round trip to the server
    /// (libpq's pipeline mode) and returns each statement's result. The first failure
    /// throws its DbError; the transaction is then left failed for the caller to roll back.
    /// `reachedServer` tells whether any answer came back (false: the connection was dead).
    std::vector<PgResult> runTransaction(const std::vector<Statement>& statements, bool& reachedServer);

    void begin() { exec("BEGIN"); }
    void commit() { exec("COMMIT"); }
    /// Rolls back whatever is open; never throws (a broken connection is left to the pool).
    void rollbackQuietly();

    /// Reconnects with the same settings (after the server dropped the connection).
    void reset();

private:
    /// Name of the prepared statement for `sql` with these parameter types: existing, or
    /// to be prepared (`prepare` set); empty when the statement is not kept prepared.
    QByteArray preparedName(const Statement& s, bool& prepare);

    PgResult check(PGresult* r);
    QHash<QByteArray, QByteArray> m_prepared;   // sql + types -> statement name
    quint64 m_preparedCount = 0;
    void configure();
    PGconn* m_conn = nullptr;
};

}  // namespace orv::server
