#pragma once

#include "core/server/MyMultiQueryServerZDBC.h"
#include "core/server/ServerContext.h"

#include "platform/middleware/Service.h"

/// The query service (orv::mw::query::ServiceName): logon, client queries and statements, change-log
/// resolution, the published stored procedures and the multi-query function. Client SQL
/// runs under the application role on a connection bound to the session's unit; the logon
/// check and the writes to the user tables use the owner role.
class TZobSqlSv : public orv::mw::Service {
public:
    explicit TZobSqlSv(orv::server::ServerContext& context);

    bool requiresSession(const QString& function) const override;
    QVariant call(orv::mw::CallContext& context, const QString& function, const QVariantList& args) override;

private:
    QVariant logon(orv::mw::CallContext& context, const QVariantList& args);
    QVariant open(const orv::server::SessionUser& who, const QVariantList& args, const orv::mw::ReplyParts& parts);
    QVariant execute(const orv::server::SessionUser& who, const QVariantList& args);
    QVariant resolve(const orv::server::SessionUser& who, const QVariantList& args);
    QVariant storedProc(const orv::server::SessionUser& who, const QVariantList& args);

    orv::server::ServerContext& m_context;
    TZkMultiQueryServerZDBC mqServer;
    /// The running call's: raised when its client stops waiting, and its decoding bound.
    orv::mw::CancelSignal* m_cancel = nullptr;
    qint64 m_maxElements = 0;
    orv::mw::ElementLease* m_elements = nullptr;
};
