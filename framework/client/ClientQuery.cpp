#include "framework/client/ClientQuery.h"

#include "platform/middleware/MwError.h"
#include "platform/middleware/ParamBlock.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"

using orv::mw::MwError;
namespace query = orv::mw::query;

namespace {

[[noreturn]] void invalidRows(const orv::mw::WireFormatError& e)
{
    throw MwError(orv::mw::ProtocolError, QStringLiteral("Invalid result set from the server: %1")
                                              .arg(QString::fromUtf8(e.what())));
}

orv::data::RowSet decodeRows(const QVariant& v)
{
    try {
        return orv::mw::decodeRowSet(v.toByteArray());
    } catch (const orv::mw::WireFormatError& e) {
        invalidRows(e);
    }
}

}  // namespace

QVariant QueryConnection::call(const QString& function, const QVariantList& args) const
{
    if (!client)
        throw MwError(orv::mw::ConnectionFailed, QStringLiteral("Connection pool not specified."));
    // A published procedure may run far longer than a query; the pool knows how long.
    const int timeoutMs = function == query::StoredProc && client->pool()
                              ? client->pool()->options().procedureTimeoutMs
                              : 0;
    return client->request(service, version, function, args, waitMs, timeoutMs);
}

void ClientQuery::setSql(const QString& text)
{
    if (text == m_sql)
        return;
    m_sql = text;
    m_params.rebuildFrom(text);
}

void ClientQuery::fetch()
{
    const orv::data::RowSet rows = decodeRows(connection.call(query::Open, {m_sql, query::encodeParamBlock(m_params)}));
    loadRowSet(rows);
    if (!keyFields.trimmed().isEmpty())
        setKeyFields(QString(keyFields).replace(QLatin1Char(','), QLatin1Char(';')));
}

orv::mw::RowSetBlocks ClientQuery::fetchBlocks()
{
    const QVariant rows = connection.call(query::Open, {m_sql, query::encodeParamBlock(m_params)});
    try {
        return orv::mw::RowSetBlocks(rows.toByteArray());
    } catch (const orv::mw::WireFormatError& e) {
        invalidRows(e);
    }
}

qint64 ClientQuery::execSQL()
{
    return connection.call(query::Execute, {m_sql, query::encodeParamBlock(m_params)}).toLongLong();
}

void ClientQuery::doApplyUpdates(const orv::data::Delta& delta)
{
    connection.call(query::Resolve, {QVariant(QVariantList{orv::mw::encodeDelta(delta)})});
}

bool TransactionResolver::resolve(const QVector<ClientQuery*>& datasets)
{
    QVariantList deltas;
    QVector<ClientQuery*> changed;
    for (ClientQuery* ds : datasets) {
        ds->checkBrowseMode();
        const orv::data::Delta delta = ds->changeDelta(ds->updateTableName);
        if (delta.isEmpty())
            continue;
        deltas.append(orv::mw::encodeDelta(delta));
        changed.append(ds);
    }
    if (deltas.isEmpty())
        return false;
    m_connection.call(query::Resolve, {QVariant(deltas)});
    for (ClientQuery* ds : changed)
        ds->mergeChangeLog();
    return true;
}

void ClientStoredProc::execProc()
{
    const QVariant rows = connection.call(query::StoredProc, {procedureName, query::encodeParamBlock(m_params)});
    if (rows.typeId() == QMetaType::QByteArray && !rows.toByteArray().isEmpty()) {
        close();
        loadRowSet(decodeRows(rows));
    }
}
