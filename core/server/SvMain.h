#pragma once

#include "core/server/PgConnectionPool.h"
#include "core/server/ServerContext.h"
#include "core/server/ServerSettings.h"
#include "core/server/UserSessionWatcher.h"

#include "platform/middleware/Server.h"

#include <QObject>
#include <QString>

#include <memory>

/// The embedded query server of a workstation in local mode: the middleware server `Svr`
/// with its listening transport, and the database pools (`CnnPool` for client SQL under the
/// application role, one under the owner role for the logon check). Created inactive by the
/// main data module; `Start` runs the local-mode start sequence, `Stop` ends it.
class TMainForm2 : public QObject {
    Q_OBJECT
public:
    /// `settingsFile` is the program's settings file ([database] and [middleware]).
    explicit TMainForm2(const QString& settingsFile, QObject* parent = nullptr);
    ~TMainForm2() override;

    /// Registers the inventory service and the query service "ZOB_QUERY" with `Svr`, once
    /// per process (flag `reged`); every call applies the request-trace setting.
    void RegSv();
    /// The local-mode start: drop and reconnect the database pools, deactivate the server,
    /// set the transport (address, port, cipher key, frame limit), RegSv, activate. Throws
    /// std::exception when the database cannot be reached or the address cannot be bound.
    void Start();
    /// Deactivates the server and closes the database connections.
    void Stop();

    bool isActive() const { return Svr.isActive(); }
    /// The port listened on (the settings' port, or the one the system chose for port 0).
    quint16 port() const { return Svr.port(); }
    const orv::server::ServerSettings& settings() const { return m_settings; }
    orv::mw::Server& server() { return Svr; }
    const orv::server::ServerContext& context() const { return m_context; }

    QString AppPath;
    bool reged = false;

private:
    orv::server::ServerSettings m_settings;
    orv::mw::Server Svr;
    std::unique_ptr<orv::server::PgConnectionPool> CnnPool;
    std::unique_ptr<orv::server::PgConnectionPool> m_ownerPool;
    orv::server::ServerContext m_context;
    /// Ends the sessions of deleted users and of changed passwords; goes before `Svr`.
    std::unique_ptr<orv::server::UserSessionWatcher> m_userWatcher;
};
