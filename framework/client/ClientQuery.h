#pragma once

#include "platform/data/Dataset.h"
#include "platform/data/Params.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/SimpleClient.h"

#include <QString>
#include <QVector>

#include <functional>

/// Where the client datasets send their requests: the client (with its pool and session),
/// the query service and its version, and the wait for a pooled connection.
struct QueryConnection {
    orv::mw::SimpleClient* client = nullptr;
    QString service = orv::mw::query::ServiceName;
    QString version = orv::mw::query::ServiceVersion;
    int waitMs = 3000;

    /// Sends one request; throws orv::mw::MwError (the server's text unchanged).
    QVariant call(const QString& function, const QVariantList& args) const;
    /// The same, for a function that may hand its result over in parts while it runs.
    QVariant callInParts(const QString& function, const QVariantList& args, const orv::mw::ReplyParts& parts) const;
    /// The same as call, for a reply of large byte arrays (row sets) read once: they point into
    /// the reply's bytes instead of being copied out of them.
    orv::mw::SimpleClient::SharedReply callSharing(const QString& function, const QVariantList& args) const;
};

/// A dataset with SQL text and `:name` parameters that opens through the query service and
/// sends its change log to the server's resolver. Every row is fetched on open.
class ClientQuery : public orv::data::Dataset {
public:
    explicit ClientQuery(const QString& objectName = {}) : orv::data::Dataset(objectName) {}

    QueryConnection connection;

    const QString& sql() const { return m_sql; }
    /// A new text rebuilds the parameters, keeping the values of the names that remain.
    void setSql(const QString& text);
    orv::data::Params& params() { return m_params; }
    orv::data::Params* queryParams() override { return &m_params; }

    /// Key fields of the table (";" or "," separated); the resolver finds rows by them.
    QString keyFields;

    /// Runs the query and hands its rows, still encoded, to `take` as they come, leaving the
    /// dataset as it is: for a caller that writes a large result out as it arrives. Every
    /// part has the same fields and the first comes even without rows. From a service in
    /// this process the parts come while the query is read, so the whole result is never
    /// held; over TCP the whole result is one part. Throws MwError, or what `take` threw
    /// (which stops the query).
    void fetchParts(const std::function<void(orv::mw::RowSetBlocks&&)>& take);
    /// Runs the statement without fetching rows; returns the rows it touched.
    qint64 execSQL();
    /// Sends the change log to the resolver: true when it was written (the log is then
    /// merged), false when there was nothing to send. A refusal throws with the server's
    /// text and leaves the log as it was; a server too busy to take it is asked once more
    /// after BusyRetryWaitMs (so is TransactionResolver's).
    bool resolve() { return applyUpdates(); }
    static constexpr int BusyRetryWaitMs = 1000;

protected:
    void doOpen() override { fetch(); }
    void doRefresh() override { fetch(); }
    void doApplyUpdates(const orv::data::Delta& delta) override;

private:
    void fetch();
    QString m_sql;
    orv::data::Params m_params;
};

/// Writes the change logs of several client queries in one server transaction: all are
/// written or none. On success every log is merged; a refusal throws and leaves every log
/// as it was.
class TransactionResolver {
public:
    explicit TransactionResolver(QueryConnection connection) : m_connection(std::move(connection)) {}
    /// Posts pending edits, sends the logs that hold changes; false when none held any.
    bool resolve(const QVector<ClientQuery*>& datasets);

private:
    QueryConnection m_connection;
};

/// A stored procedure called through the query service by its published name ("@NAME").
/// Its result rows, when it returns any, become the dataset's rows.
class ClientStoredProc : public orv::data::Dataset {
public:
    explicit ClientStoredProc(const QString& objectName = {}) : orv::data::Dataset(objectName) {}

    QueryConnection connection;
    QString procedureName;
    orv::data::Params& params() { return m_params; }
    orv::data::Params* queryParams() override { return &m_params; }

    /// Runs the procedure; its rows (if any) replace the dataset's. Throws MwError.
    void execProc();

private:
    orv::data::Params m_params;
};
