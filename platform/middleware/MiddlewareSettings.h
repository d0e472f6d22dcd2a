#pragma once

#include "platform/middleware/QueryProtocol.h"

#include <QString>

namespace orv::mw {

/// The [middleware] section of the program's settings file (INI).
struct MiddlewareSettings {
    QString passphrase = QStringLiteral("vomp");
    QString listenAddress = QStringLiteral("127.0.0.1");
    int port = query::DefaultPort;
    int connectTimeoutSeconds = 10;
    int requestTimeoutSeconds = 120;
    qint64 maxFrameBytes = query::DefaultMaxFrameBytes;
    /// The most values all requests together may hold decoded at once.
    qint64 maxFrameElements = query::DefaultMaxFrameElements;
    /// A connection that has shown no live session is closed after this long idle...
    int idleBeforeLogonSeconds = 10;
    /// ... and one that has, after this long.
    int idleSeconds = 600;
    /// Connections not yet logged on held at once; the oldest idle one makes room.
    int maxConnectionsBeforeLogon = 128;
    /// Requests served at once; the others wait their turn.
    int maxWorkers = 64;
    /// Requests of one session served at once (its others wait), and the connections one
    /// session may use.
    int maxRequestsPerSession = 4;
    int maxConnectionsPerSession = 8;
    /// The same for all sessions of one user together, with the sessions one user may hold
    /// and the values the user's requests may hold decoded at once.
    int maxSessionsPerAccount = 64;
    int maxRequestsPerAccount = 16;
    int maxConnectionsPerAccount = 128;
    qint64 maxFrameElementsPerAccount = query::DefaultMaxFrameElements / 2;
    /// How long a client statement may run on the database.
    int statementTimeoutSeconds = 600;
    /// How long a published procedure may run, and a client waits for one.
    int procedureTimeoutSeconds = 3600;
    /// Failed logons in a row (per user, per address) before each further attempt waits.
    int logonFreeFailures = 5;
    /// The first wait, doubled at each further failure up to the longest.
    int logonDelayMs = 1000;
    int logonDelayMaxMs = 30000;
    /// A session unused this long ends (its next request is refused as without logon).
    int sessionIdleSeconds = 8 * 3600;
    bool trace = false;
    /// Where the request trace goes when `trace` is on.
    QString traceFile;

    /// Reads the keys passphrase, listen_address, port, connect_timeout_seconds,
    /// request_timeout_seconds, max_frame_bytes, max_frame_elements,
    /// idle_before_logon_seconds, idle_seconds, max_connections_before_logon, max_workers,
    /// max_requests_per_session, max_connections_per_session, max_sessions_per_account,
    /// max_requests_per_account, max_connections_per_account, max_frame_elements_per_account,
    /// statement_timeout_seconds, procedure_timeout_seconds, logon_free_failures,
    /// logon_delay_ms, logon_delay_max_ms, session_idle_seconds, trace, trace_file; a missing
    /// key keeps its default, a value out of range throws std::runtime_error naming the key.
    static MiddlewareSettings load(const QString& settingsFile);
};

}  // namespace orv::mw
