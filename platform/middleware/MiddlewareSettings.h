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
    bool trace = false;
    /// Where the request trace goes when `trace` is on.
    QString traceFile;

    /// Reads the keys passphrase, listen_address, port, connect_timeout_seconds,
    /// request_timeout_seconds, max_frame_bytes, trace, trace_file; a missing key keeps its
    /// default, a value out of range throws std::runtime_error naming the key.
    static MiddlewareSettings load(const QString& settingsFile);
};

}  // namespace orv::mw
