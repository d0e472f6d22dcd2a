/*
 * Sends queries, statements, change logs and procedure calls to the query service and takes in
 * what comes back. The requests go through QueryConnection, which throws when it has no client and
 * picks the reply time-out. Parameters travel as an encoded block beside the SQL text or procedure
 * name, and row bytes that cannot be read become an invalid-result error. The resolver takes a
 * list of change logs, so a single query and a transaction of several share one sending routine.
 */
#include "framework/client/ClientQuery.h"

#include "framework/client/InvalidResultSet.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/ParamBlock.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"

#include <QThread>

#include <exception>
#include <optional>

using orv::mw::MwError;
namespace query = orv::mw::query;

namespace {

/// Sends change logs to the resolver. A server busy with other requests refuses them before
/// anything is written, so they are sent once more after a short wait; a second refusal is
/// the user's to see.
void resolveRetryingOnce(const QueryConnection& connection, const QVariantList& deltas)
{
    try {
        connection.call(query::Resolve, {QVariant(deltas)});
        return;
    } catch (const MwError& e) {
        // Any other error may leave it open whether the changes were written, and sending them
        // again could apply them twice.
        if (e.code() != orv::mw::Busy)
            throw;
    }
    // Blocks the calling thread for the whole second, so a window on that thread does not respond
    // meanwhile.
    QThread::msleep(ClientQuery::BusyRetryWaitMs);
    connection.call(query::Resolve, {QVariant(deltas)});
}

orv::data::RowSet decodeRows(const QVariant& v)
{
    try {
        return orv::mw::decodeRowSet(v.toByteArray());
    } catch (const orv::mw::WireFormatError& e) {
        throw orv::client::invalidResultSet(QString::fromUtf8(e.what()));
    }
}

/// True when two parts of one result have the same columns in the same order.
bool sameColumns(const QVector<orv::data::FieldDef>& a, const QVector<orv::data::FieldDef>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type)
            return false;
    return true;
}

}  // namespace

QVariant QueryConnection::call(const QString& function, const QVariantList& args) const
{
    return callInParts(function, args, {});
}

namespace {

/// The reply time-out of `function` (0: the pool's): a published procedure may run far longer
/// than a query, and the pool knows how long.
int timeoutOf(const orv::mw::SimpleClient& client, const QString& function)
{
    // Everything but a stored procedure, and a client without a pool, gets 0.
    return function == query::StoredProc && client.pool() ? client.pool()->options().procedureTimeoutMs : 0;
}

}  // namespace

QVariant QueryConnection::callInParts(const QString& function, const QVariantList& args,
                                      const orv::mw::ReplyParts& parts) const
{
    if (!client)
        throw MwError(orv::mw::ConnectionFailed, QStringLiteral("Connection pool not specified."));
    return client->requestInParts(service, version, function, args, parts, waitMs, timeoutOf(*client, function));
}

orv::mw::SimpleClient::SharedReply QueryConnection::callSharing(const QString& function, const QVariantList& args) const
{
    if (!client)
        throw MwError(orv::mw::ConnectionFailed, QStringLiteral("Connection pool not specified."));
    return client->requestShared(service, version, function, args, waitMs, timeoutOf(*client, function));
}

void ClientQuery::setSql(const QString& text)
{
    // Setting the same text again leaves the parameters untouched.
    if (text == m_sql)
        return;
    m_sql = text;
    m_params.rebuildFrom(text);
}

void ClientQuery::fetch()
{
    const auto reply = connection.callSharing(query::Open, {m_sql, query::encodeParamBlock(m_params)});
    // The value may point into the reply's own bytes, so `reply` has to stay alive until the rows
    // are decoded.
    const orv::data::RowSet rows = decodeRows(reply.value);
    loadRowSet(rows);
    // Commas become semicolons on a copy, so "A,B" is passed as "A;B" and keyFields keeps its
    // text. A blank keyFields sets no keys.
    if (!keyFields.trimmed().isEmpty())
        setKeyFields(QString(keyFields).replace(QLatin1Char(','), QLatin1Char(';')));
}

void ClientQuery::fetchParts(const std::function<void(orv::mw::RowSetBlocks&&)>& take)
{
    QVector<orv::data::FieldDef> fields;
    qsizetype parts = 0;
    qint64 rows = 0;
    const auto hand = [&](const QByteArray& bytes) {
        std::optional<orv::mw::RowSetBlocks> part;
        try {
            part.emplace(bytes);
        } catch (const orv::mw::WireFormatError& e) {
            throw orv::client::invalidResultSet(QString::fromUtf8(e.what()));
        }
        // The first part's columns are the reference for all later ones, so `take` can rely on one
        // layout for the whole result.
        if (parts++ == 0)
            fields = part->fields();
        else if (!sameColumns(part->fields(), fields))
            throw orv::client::invalidResultSet(QStringLiteral("its parts differ"));
        // Counted before the part is moved into `take`, after which it must not be read.
        rows += part->rowCount();
        take(std::move(*part));
    };
    // What `take` throws stops the query; the caller gets it rather than the reply it caused.
    std::exception_ptr takeError;
    QVariant value;
    try {
        value = connection.callInParts(query::Open, {m_sql, query::encodeParamBlock(m_params)}, [&](QByteArray&& bytes) {
            try {
                hand(bytes);
            } catch (...) {
                // Also catches the errors hand() raises itself, such as parts that differ.
                takeError = std::current_exception();
                throw;
            }
        });
    } catch (...) {
        if (takeError)
            std::rethrow_exception(takeError);
        throw;
    }
    // Without parts, a byte array is the whole result and is handed over as one part. Otherwise
    // the reply is the number of rows sent: 500 announced against parts of 300 and 150 is an
    // error. By then `take` has had those rows, so its caller must discard what it wrote when this
    // throws.
    if (parts == 0 && value.typeId() == QMetaType::QByteArray)
        hand(value.toByteArray());
    else if (parts == 0 || value.toLongLong() != rows)
        throw orv::client::invalidResultSet(QStringLiteral("%1 rows announced, %2 sent").arg(value.toLongLong()).arg(rows));
}

qint64 ClientQuery::execSQL()
{
    return connection.call(query::Execute, {m_sql, query::encodeParamBlock(m_params)}).toLongLong();
}

void ClientQuery::doApplyUpdates(const orv::data::Delta& delta)
{
    resolveRetryingOnce(connection, QVariantList{orv::mw::encodeDelta(delta)});
}

bool TransactionResolver::resolve(const QVector<ClientQuery*>& datasets)
{
    QVariantList deltas;
    QVector<ClientQuery*> changed;
    for (ClientQuery* ds : datasets) {
        // Comes before changeDelta(), or the row still being edited would be missing from the
        // delta.
        ds->checkBrowseMode();
        const orv::data::Delta delta = ds->changeDelta(ds->updateTableName);
        if (delta.isEmpty())
            continue;
        deltas.append(orv::mw::encodeDelta(delta));
        changed.append(ds);
    }
    if (deltas.isEmpty())
        return false;
    // One call carries all the logs, which makes them one transaction; a call for each dataset
    // could leave some written and others not.
    resolveRetryingOnce(m_connection, deltas);
    // Reached only once the server has accepted the logs. After a throw none is merged, so the
    // same changes can be sent again.
    for (ClientQuery* ds : changed)
        ds->mergeChangeLog();
    return true;
}

void ClientStoredProc::execProc()
{
    const QVariant rows = connection.call(query::StoredProc, {procedureName, query::encodeParamBlock(m_params)});
    // A procedure that returns no rows leaves the dataset's present rows in place. With rows, the
    // dataset is closed before they are decoded, so it stays closed if decoding throws.
    if (rows.typeId() == QMetaType::QByteArray && !rows.toByteArray().isEmpty()) {
        close();
        loadRowSet(decodeRows(rows));
    }
}
