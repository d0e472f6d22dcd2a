/*
 * Sends the SQL and parameters of several tables as parallel lists in one pooled request and hands
 * the reply's elements back to the tables by position. The two required pointers are checked
 * first, then the lists are built, the call is made and every element is decoded; only after that
 * are the tables touched. The private client serves only as a holder of the session token.
 */
#include "framework/client/MyMultiQueryClient.h"

#include "framework/client/InvalidResultSet.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/WireValue.h"

#include <optional>
#include <vector>

using orv::mw::MwError;

QString TZkMultiQueryClient::FunctionName(TDbServer server)
{
    switch (server) {
    case TDbServer::sUniDac: return QStringLiteral("MULTI_QUERY");
    case TDbServer::sFireDac: return QStringLiteral("MULTI_QUERYFIREDAC");
    case TDbServer::sIBO: return QStringLiteral("MULTI_QUERYIBO");
    case TDbServer::sFIBPLUS: return QStringLiteral("MULTI_QUERYFIBPLUS");
    case TDbServer::sZDBC: return orv::mw::query::MultiQuery;
    }
    // Reached only by a value outside the enumerators, such as a cast integer, which then gets the
    // same function as sUniDac.
    return QStringLiteral("MULTI_QUERY");
}

QVariant TZkMultiQueryClient::GetMultiQueryData(const QVector<TZkKbmMemTable*>& ADatasets)
{
    if (!TransportStreamFormat)
        throw MwError(ErrNoStreamFormat, QStringLiteral("TransportStreamFormat not specified."));
    if (!ConnectionPool)
        throw MwError(ErrNoPool, QStringLiteral("Connection pool not specified."));

    // The chosen client lends its session; the request itself always goes through the pool.
    const orv::mw::SimpleClient* chosen = (Client && !ClientAsTemplate) ? Client : &m_internal;
    // The pointer chosen above already refers to m_internal in this case, so the token copied here
    // is the one the carrier receives below. It also stays in m_internal for later calls made
    // without a Client.
    if (Client && ClientAsTemplate)
        m_internal.setSessionToken(Client->sessionToken());
    orv::mw::SimpleClient carrier(ConnectionPool);
    carrier.setSessionToken(chosen->sessionToken());

    QStringList statements;
    QVariantList blocks, tags;
    // Each pass adds one entry to all three lists, so index i means the same table in each of them
    // and in the reply.
    for (TZkKbmMemTable* table : ADatasets) {
        statements.append(table->SQL().join(QLatin1Char('\n')));
        blocks.append(table->BuildParamsArray());
        tags.append(table->Tag());
    }
    QVariantList args{QVariant(statements), QVariant(blocks)};
    // Only the sZDBC function gets the tags, as a third argument. The QVariant wrapper keeps them
    // one element; appending the bare list would splice its items into args.
    if (DbServer == TDbServer::sZDBC)
        args.append(QVariant(tags));

    orv::mw::SimpleClient::SharedReply shared;
    try {
        shared = carrier.requestShared(QueryService, QueryServiceVersion, FunctionName(DbServer), args,
                                       ConnectionWaitTimeout);
    } catch (const MwError& e) {
        // The pool's failure is recognised by its exact text, so a reworded message would pass
        // through with its original code instead of ErrNoConnection.
        if (e.message() == QLatin1String("No connection could be obtained."))
            throw MwError(ErrNoConnection, e.message());
        throw;
    }
    if (!orv::mw::isArray(shared.value))
        throw MwError(ErrNotArray, QStringLiteral("Expected return of an array."));

    // Every result is read before any table changes, so a bad element leaves them all as they were.
    const QVariantList results = shared.value.toList();
    std::vector<std::optional<orv::data::RowSet>> loaded(size_t(ADatasets.size()));
    for (qsizetype i = 0; i < ADatasets.size(); ++i) {
        // value() yields an invalid QVariant past the end: with three tables and two results, the
        // third table ends up closed and empty.
        const QVariant element = results.value(i);
        if (element.typeId() == QMetaType::QByteArray && !element.toByteArray().isEmpty()) {
            try {
                loaded[size_t(i)] = TransportStreamFormat->load(element.toByteArray());
            } catch (const orv::mw::WireFormatError& e) {
                throw orv::client::invalidResultSet(QString::fromUtf8(e.what()));
            }
        }
    }
    for (qsizetype i = 0; i < ADatasets.size(); ++i) {
        TZkKbmMemTable* table = ADatasets[i];
        table->close();   // closing drops the rows
        if (loaded[size_t(i)])
            table->loadRowSet(*loaded[size_t(i)]);
    }
    return QVariant(true);
}
