/*
 * Brings the embedded query server up and down in the order its parts depend on one another. Start
 * halts the server, replaces both pools, fills the context the services share, hands over the
 * options and activates last. Services refer to that context, so the pools behind it may change
 * only while the server is inactive. Stop halts the server before it closes anything the requests
 * use.
 */
#include "core/server/SvMain.h"

#include "core/server/SqlSV.h"

#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"

#include <QCoreApplication>

namespace {

// The logon check needs few connections: logons are rare and short.
constexpr int OwnerPoolSize = 8;

/// Lists the services a server offers.
class InventoryService : public orv::mw::Service {
public:
    explicit InventoryService(orv::mw::Server& server) : m_server(server) {}
    QVariant call(orv::mw::CallContext&, const QString& function, const QVariantList&) override
    {
        if (function != QLatin1String("SERVICES"))
            throw orv::mw::MwError(orv::mw::UnknownFunction, QStringLiteral("Unknown function %1").arg(function));
        return m_server.services();
    }

private:
    orv::mw::Server& m_server;
};

}  // namespace

// Settings are loaded in the initialiser list: if load throws, no object exists and the
// destructor, with its Stop, does not run.
TMainForm2::TMainForm2(const QString& settingsFile, QObject* parent)
    : QObject(parent), m_settings(orv::server::ServerSettings::load(settingsFile))
{
    setObjectName(QStringLiteral("MainForm2"));
    AppPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

TMainForm2::~TMainForm2() { Stop(); }

void TMainForm2::RegSv()
{
    // Start calls this each time, and the flag keeps a restart from registering the services
    // again. The factories only capture `this`; a service is built later, when m_context is
    // filled.
    if (!reged) {
        Svr.registerService(QStringLiteral("INVENTORY"), QStringLiteral("1.0"),
                            [this] { return std::make_unique<InventoryService>(Svr); });
        Svr.registerService(orv::mw::query::ServiceName, orv::mw::query::ServiceVersion,
                            [this] { return std::make_unique<TZobSqlSv>(m_context); });
        reged = true;
    }
    m_context.trace.configure(m_settings.middleware.trace, m_settings.middleware.traceFile);
}

void TMainForm2::Start()
{
    // Reconnect the database: new pools, so a second start never reuses a stale connection.
    Svr.deactivate();
    const orv::mw::MiddlewareSettings& mw = m_settings.middleware;
    const int statementTimeoutMs = mw.statementTimeoutSeconds * 1000;
    // The assignment destroys the previous pool while m_context still points at it, so no service
    // may run until the context is set again below.
    CnnPool = std::make_unique<orv::server::PgConnectionPool>(m_settings.appConninfo(), m_settings.maxConnections,
                                                              m_settings.connectionWaitMs, statementTimeoutMs);
    m_ownerPool = std::make_unique<orv::server::PgConnectionPool>(m_settings.ownerConninfo(), OwnerPoolSize,
                                                                  m_settings.connectionWaitMs, statementTimeoutMs);
    // Connect once now, so an unreachable database fails the start rather than the first request.
    { orv::server::PgLease probe = CnnPool->acquire(); }
    m_context.appPool = CnnPool.get();
    m_context.ownerPool = m_ownerPool.get();
    m_context.waitMs = m_settings.connectionWaitMs;
    m_context.procedureTimeoutMs = mw.procedureTimeoutSeconds * 1000;
    // An SQL identifier doubles its inner quotes: a role `my"app` becomes `"my""app"`.
    m_context.quotedAppRole = '"' + m_settings.appUser.toUtf8().replace('"', "\"\"") + '"';

    orv::mw::ServerOptions options;
    options.listenAddress = m_settings.middleware.listenAddress;
    options.port = quint16(m_settings.middleware.port);
    options.masterKey = orv::mw::deriveMasterKey(m_settings.middleware.passphrase);
    options.maxFrameBytes = mw.maxFrameBytes;
    options.maxFrameElements = mw.maxFrameElements;
    options.idleBeforeLogonMs = mw.idleBeforeLogonSeconds * 1000;
    options.idleMs = mw.idleSeconds * 1000;
    options.maxConnectionsBeforeLogon = mw.maxConnectionsBeforeLogon;
    options.maxWorkers = mw.maxWorkers;
    options.maxRequestsPerSession = mw.maxRequestsPerSession;
    options.maxConnectionsPerSession = mw.maxConnectionsPerSession;
    options.maxSessionsPerAccount = mw.maxSessionsPerAccount;
    options.maxRequestsPerAccount = mw.maxRequestsPerAccount;
    options.maxConnectionsPerAccount = mw.maxConnectionsPerAccount;
    options.maxFrameElementsPerAccount = mw.maxFrameElementsPerAccount;
    Svr.setOptions(options);
    // The values are matched by position; the last one keeps the throttle's own default, as no
    // setting exists for it.
    m_context.logonThrottle.setOptions({mw.logonFreeFailures, std::chrono::milliseconds(mw.logonDelayMs),
                                        std::chrono::milliseconds(mw.logonDelayMaxMs),
                                        orv::mw::LogonThrottle::Options().forgetAfter});
    Svr.sessions().setIdleTimeout(std::chrono::seconds(mw.sessionIdleSeconds));
    // Without this reset the new watcher would be built while the old one was still running. The
    // new one is in place before activate, so sessions are watched from the first logon.
    m_userWatcher.reset();
    m_userWatcher = std::make_unique<orv::server::UserSessionWatcher>(m_settings.ownerConninfo(), Svr.sessions());
    RegSv();
    Svr.activate();
}

void TMainForm2::Stop()
{
    // The pools are closed but not destroyed, so the context's pointers stay valid. Either pool is
    // null if Start never got that far.
    Svr.deactivate();
    m_userWatcher.reset();
    if (CnnPool)
        CnnPool->closeAll();
    if (m_ownerPool)
        m_ownerPool->closeAll();
}
