#pragma once

#include "platform/middleware/MiddlewareSettings.h"

#include <QString>

namespace orv::server {

/// The [database] section of the program's settings file, and the [middleware] one.
struct ServerSettings {
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString database = QStringLiteral("orvakez");
    QString ownerUser;
    QString ownerPassword;
    QString appUser;
    QString appPassword;
    /// The pool of client connections; the logon check has a small pool of its own.
    int maxConnections = 4080;
    int connectionWaitMs = 3000;
    orv::mw::MiddlewareSettings middleware;

    /// Reads the settings file; missing keys keep their defaults, a missing file or an
    /// invalid value throws std::runtime_error.
    static ServerSettings load(const QString& settingsFile);

    /// libpq connection strings of the two roles (values quoted, never logged).
    QString ownerConninfo() const;
    QString appConninfo() const;
};

}  // namespace orv::server
