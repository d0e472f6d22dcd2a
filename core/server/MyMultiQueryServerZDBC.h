#pragma once

#include "core/server/ServerContext.h"

#include <QString>
#include <QVariant>

#include <vector>

/// Answers the multi-query call: several statements, each with its parameter block and
/// execution flag, run in order on one pooled connection in one transaction; the reply holds
/// each opened statement's whole row set (empty for executed ones). Any failure rolls the
/// transaction back before the connection goes back to the pool, and the call fails whole.
/// One instance belongs to one service instance; the statement and block are per call.
class TZkMultiQueryServerZDBC {
public:
    QString SessionName;
    orv::server::PgConnectionPool* ConnectionPool = nullptr;
    /// Lends `ConnectionPool`'s connections bound to the calling session.
    orv::server::ServerContext* Context = nullptr;
    int ConnectionWaitTimeout = 3000;
    orv::server::ColumnCatalog* Catalog = nullptr;
    orv::server::RequestTrace* Trace = nullptr;

    /// Arguments: [statements], [parameter blocks], [flags]; returns the array of results.
    /// The statements see the rows of `who`'s units. Throws orv::mw::MwError (or DbError)
    /// with the failing step's text.
    /// `cancel`, when given, cancels the running statement once the client stops waiting.
    QVariant DoGetMultiQueryData(const QVariantList& args, const orv::server::SessionUser& who,
                                 orv::mw::CancelSignal* cancel = nullptr);

private:
    QString m_statement;
    QVariant m_block;
    /// One buffer per statement position, reused by later calls once their reply is sent.
    std::vector<QByteArray> m_results;
};
