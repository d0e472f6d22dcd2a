#pragma once

#include "framework/client/MykbmMemTable.h"

#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/SimpleClient.h"
#include "platform/middleware/StreamFormat.h"

#include <QString>
#include <QVariant>
#include <QVector>

enum class TDbServer { sUniDac, sFireDac, sIBO, sFIBPLUS, sZDBC };

/// Sends several memory tables' statements in one middleware request to the query
/// service's multi-query function and loads each table with its result. One call at a
/// time per component; the call blocks its thread until the reply arrives.
class TZkMultiQueryClient {
public:
    TDbServer DbServer = TDbServer::sUniDac;
    QString QueryService = orv::mw::query::ServiceName;
    QString QueryServiceVersion = orv::mw::query::ServiceVersion;
    /// Not owned; the caller keeps them alive while the component uses them.
    orv::mw::StreamFormat* TransportStreamFormat = nullptr;
    orv::mw::SimpleClient* Client = nullptr;
    bool ClientAsTemplate = false;
    orv::mw::ClientConnectionPool* ConnectionPool = nullptr;
    /// Wait for a free pooled connection in ms; 0 = the pool's default.
    int ConnectionWaitTimeout = 0;

    /// The service function for a server kind ("MULTI_QUERYZDBC" for sZDBC).
    static QString FunctionName(TDbServer server);

    /// One request for all tables, in order; each table is then emptied and loaded with its
    /// result (an executed statement leaves its table closed and empty). Returns true.
    /// Throws orv::mw::MwError: the texts below, or the server's text unchanged; on any
    /// failure the tables stay as they were.
    QVariant GetMultiQueryData(const QVector<TZkKbmMemTable*>& ADatasets);

    static constexpr int ErrNoStreamFormat = 0xF00004;   ///< "TransportStreamFormat not specified."
    static constexpr int ErrNoPool = 0xF00003;           ///< "Connection pool not specified."
    static constexpr int ErrNoConnection = 0xF10102;     ///< "No connection could be obtained."
    static constexpr int ErrNotArray = 0xF20203;         ///< "Expected return of an array."

private:
    orv::mw::SimpleClient m_internal;
};
