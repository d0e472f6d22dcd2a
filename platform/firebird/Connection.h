#pragma once

#include "platform/data/RowSet.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace orv::fb {

/// Which client provider opens a database name.
enum class Provider {
    Embedded,  ///< a bare path: the engine runs inside this process
    Remote,    ///< "host:path" or "host/port:path": a Firebird server over the network
};

/// The provider for a database name: Remote when the text before the first ':' names a
/// host (at least two characters, so a drive letter such as "C:" stays a path).
Provider providerFor(const QString& database);

/// Where and as whom a connection attaches.
struct ConnectionParams {
    QString database;
    QString user = QStringLiteral("SYSDBA");
    /// Checked by a server; the embedded engine trusts the process.
    QString password;
    QString charset = QStringLiteral("UTF8");

    /// The given database, as SYSDBA without a password (enough for the embedded engine).
    static ConnectionParams of(const QString& database)
    {
        ConnectionParams p;
        p.database = database;
        return p;
    }
};

/// One attachment to a Firebird database file, with at most one transaction at a time.
///
/// Statements take positional '?' parameters as QVariant values (null is an invalid
/// QVariant) and return rows in the conventions of orv::data::RowSet: SMALLINT and INTEGER
/// as int, BIGINT as qint64, NUMERIC/DECIMAL with decimals as Currency (field type Bcd),
/// DOUBLE PRECISION as double, CHAR (trailing blanks cut) and VARCHAR as QString, DATE,
/// TIME and TIMESTAMP as QDate, QTime and QDateTime, BOOLEAN as bool, text BLOBs as
/// QString and binary BLOBs as QByteArray. Every failure throws FbError with the engine's
/// status text. A connection belongs to one thread at a time.
class Connection {
public:
    Connection();
    /// Rolls back an open transaction and detaches; errors on the way are dropped.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Opens an existing database; detaches from a previous one first.
    void attach(const ConnectionParams& params);
    /// Makes a new database file (dialect 3, default character set UTF8) and stays attached.
    void create(const ConnectionParams& params, int pageSize = 8192);
    /// Commits an open transaction, then detaches. Nothing happens when not attached.
    void detach();
    bool isAttached() const;
    const ConnectionParams& params() const { return m_params; }
    Provider provider() const { return providerFor(m_params.database); }

    void startTransaction();
    bool inTransaction() const;
    void commit();
    /// Commits and keeps the transaction open with its context (cursors, snapshot renewed).
    void commitRetaining();
    void rollback();

    /// Runs a statement in the current transaction (started when none is open) and returns
    /// the rows it selects (none for other statements).
    orv::data::RowSet query(const QString& sql, const QVariantList& params = {});
    /// Runs a statement in the current transaction; returns the number of rows it changed.
    qint64 execute(const QString& sql, const QVariantList& params = {});
    /// Runs one statement in a transaction of its own and commits it (DDL, scripts);
    /// an open transaction of the connection is not touched.
    void executeAndCommit(const QString& sql);

    struct Impl;

private:
    /// Creates the file or attaches to it; the one road both public calls take.
    void open(const ConnectionParams& params, bool create, int pageSize);
    std::unique_ptr<Impl> d;
    ConnectionParams m_params;
};

}  // namespace orv::fb
