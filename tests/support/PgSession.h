#pragma once

#include <libpq-fe.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace dbtest {

/// One libpq connection for a test: runs SQL and reports the server's verdict instead of
/// throwing, so a test can assert that a statement is refused.
class PgSession {
public:
    explicit PgSession(const QString& conninfo);
    bool ok() const;
    QString error() const { return m_error; }

    /// Runs `sql`; true when the server accepted it, else the error text is in error().
    bool exec(const QString& sql);
    /// First column of every row of `sql` (empty on error).
    QStringList column(const QString& sql);
    QString scalar(const QString& sql);
    /// The server process of this session (what a session binding names).
    int backendPid() const { return PQbackendPID(m_conn.get()); }

private:
    struct Finish {
        void operator()(PGconn* c) const { PQfinish(c); }
    };
    std::unique_ptr<PGconn, Finish> m_conn;
    QString m_error;
};

}  // namespace dbtest
