#pragma once

#include "core/server/MyMultiQueryServerZDBC.h"
#include "core/server/ServerContext.h"

#include "platform/middleware/Service.h"

/// The query service "ZOB_QUERY": logon, client queries and statements, change-log
/// resolution, the published stored procedures and the multi-query function. Client SQL
/// runs under the application role; only the logon check uses the owner role.
class TZobSqlSv : public orv::mw::Service {
public:
    static constexpr const char* ServiceName = "ZOB_QUERY";
    static constexpr const char* ServiceVersion = "kbmMW_1.0";

    explicit TZobSqlSv(orv::server::ServerContext& context);

    bool requiresSession(const QString& function) const override;
    QVariant call(orv::mw::CallContext& context, const QString& function, const QVariantList& args) override;

private:
    QVariant logon(orv::mw::CallContext& context, const QVariantList& args);
    QVariant open(const QVariantList& args);
    QVariant execute(const QVariantList& args);
    QVariant resolve(const QVariantList& args);
    QVariant storedProc(const QVariantList& args);

    orv::server::ServerContext& m_context;
    TZkMultiQueryServerZDBC mqServer;
};
