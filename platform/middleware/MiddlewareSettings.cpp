/*
 * Loads the middleware group of an INI file into a MiddlewareSettings whose member initializers
 * serve as the defaults. Numbers go through readNumber(), which checks their range, and texts
 * through readText(), which restores commas. The first bad number throws, so the caller gets
 * either complete settings or an exception.
 */
#include "platform/middleware/MiddlewareSettings.h"

#include <QFileInfo>
#include <QSettings>

#include <stdexcept>

namespace orv::mw {
namespace {

qint64 readNumber(QSettings& s, const char* key, qint64 fallback, qint64 min, qint64 max)
{
    // Only a missing key takes the fallback; a key that is present but empty fails the conversion
    // below and throws.
    if (!s.contains(key))
        return fallback;
    bool ok = false;
    const qint64 v = s.value(key).toString().trimmed().toLongLong(&ok);
    // Both bounds are allowed values: for the port, 65535 passes and 65536 throws. The bounds
    // load() gives for its int members fit an int, so its casts lose nothing.
    if (!ok || v < min || v > max)
        throw std::runtime_error(std::string("settings: invalid value of middleware/") + key);
    return v;
}

// QSettings splits a value at commas into a list; a pass phrase may hold commas.
QString readText(QSettings& s, const char* key, const QString& fallback)
{
    const QVariant v = s.value(key, fallback);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

}  // namespace

MiddlewareSettings MiddlewareSettings::load(const QString& settingsFile)
{
    // QSettings treats a missing file as an empty one, so without this test a mistyped path would
    // silently give the defaults.
    if (!QFileInfo::exists(settingsFile))
        throw std::runtime_error("settings file not found: " + settingsFile.toStdString());
    QSettings s(settingsFile, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("middleware"));
    MiddlewareSettings m;
    // Not trimmed, unlike the address and the trace file, since blanks may belong to a pass
    // phrase.
    m.passphrase = readText(s, "passphrase", m.passphrase);
    m.listenAddress = readText(s, "listen_address", m.listenAddress).trimmed();
    // Zero is allowed; ListenSocket::listen() takes it as a request for a port picked by the
    // system.
    m.port = int(readNumber(s, "port", m.port, 0, 65535));
    m.connectTimeoutSeconds = int(readNumber(s, "connect_timeout_seconds", m.connectTimeoutSeconds, 1, 3600));
    m.requestTimeoutSeconds = int(readNumber(s, "request_timeout_seconds", m.requestTimeoutSeconds, 1, 86400));
    m.maxFrameBytes = readNumber(s, "max_frame_bytes", m.maxFrameBytes, 4096, 2047ll * 1024 * 1024);
    // The upper bound, 2147483648, is one more than an int can hold, so this value stays a qint64.
    m.maxFrameElements = readNumber(s, "max_frame_elements", m.maxFrameElements, 1024, 1ll << 31);
    m.idleBeforeLogonSeconds = int(readNumber(s, "idle_before_logon_seconds", m.idleBeforeLogonSeconds, 1, 3600));
    m.idleSeconds = int(readNumber(s, "idle_seconds", m.idleSeconds, 1, 30 * 86400));
    m.maxConnectionsBeforeLogon =
        int(readNumber(s, "max_connections_before_logon", m.maxConnectionsBeforeLogon, 1, 100000));
    m.maxWorkers = int(readNumber(s, "max_workers", m.maxWorkers, 1, 4096));
    m.maxRequestsPerSession = int(readNumber(s, "max_requests_per_session", m.maxRequestsPerSession, 1, 4096));
    m.maxConnectionsPerSession = int(readNumber(s, "max_connections_per_session", m.maxConnectionsPerSession, 1, 4096));
    m.maxSessionsPerAccount = int(readNumber(s, "max_sessions_per_account", m.maxSessionsPerAccount, 1, 100000));
    m.maxRequestsPerAccount = int(readNumber(s, "max_requests_per_account", m.maxRequestsPerAccount, 1, 4096));
    m.maxConnectionsPerAccount = int(readNumber(s, "max_connections_per_account", m.maxConnectionsPerAccount, 1, 100000));
    m.maxFrameElementsPerAccount =
        readNumber(s, "max_frame_elements_per_account", m.maxFrameElementsPerAccount, 1024, 1ll << 31);
    m.statementTimeoutSeconds = int(readNumber(s, "statement_timeout_seconds", m.statementTimeoutSeconds, 1, 30 * 86400));
    m.procedureTimeoutSeconds = int(readNumber(s, "procedure_timeout_seconds", m.procedureTimeoutSeconds, 1, 30 * 86400));
    m.logonFreeFailures = int(readNumber(s, "logon_free_failures", m.logonFreeFailures, 0, 1000));
    m.logonDelayMs = int(readNumber(s, "logon_delay_ms", m.logonDelayMs, 0, 3600 * 1000));
    m.logonDelayMaxMs = int(readNumber(s, "logon_delay_max_ms", m.logonDelayMaxMs, 0, 3600 * 1000));
    // Zero is accepted here, while the idle limits of connections start at 1.
    m.sessionIdleSeconds = int(readNumber(s, "session_idle_seconds", m.sessionIdleSeconds, 0, 30 * 86400));
    const QString trace = s.value("trace", QStringLiteral("false")).toString().trimmed().toLower();
    // Any other word, even a misspelt one, means off and does not throw as a bad number does.
    m.trace = trace == "true" || trace == "1" || trace == "yes" || trace == "on";
    m.traceFile = readText(s, "trace_file", QString()).trimmed();
    // For settings in /etc/app/server.ini the trace goes to /etc/app/server-trace.log, whatever
    // the working directory.
    if (m.traceFile.isEmpty())
        m.traceFile = QFileInfo(settingsFile).absolutePath() + QStringLiteral("/server-trace.log");
    return m;
}

}  // namespace orv::mw
