#pragma once

#include "platform/middleware/SessionStore.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace orv::mw {

/// What a service call knows of its caller.
struct CallContext {
    /// The session's attributes as its logon recorded them; empty for a function that needs
    /// no session.
    QVariantMap session;
    /// The server's sessions, where a logon function opens one.
    SessionStore& sessions;
    /// The peer's address and port ("address:port"), for log lines.
    QString peer;
    /// The token the request carried (empty before logon).
    QByteArray sessionToken;

    /// The peer's address without its port.
    QString peerAddress() const { return peer.left(peer.lastIndexOf(QLatin1Char(':'))); }
};

/// A named, versioned set of functions served by the middleware server. One instance serves
/// one connection, one request at a time; the server makes an instance per connection.
class Service {
public:
    virtual ~Service() = default;
    /// False only for the functions a client may call before it has logged on.
    virtual bool requiresSession(const QString& function) const
    {
        Q_UNUSED(function);
        return true;
    }
    /// Runs one function. Throws MwError (its code and text reach the client) or another
    /// std::exception (the client sees its text with code Failed).
    virtual QVariant call(CallContext& context, const QString& function, const QVariantList& args) = 0;
};

using ServiceFactory = std::function<std::unique_ptr<Service>()>;

}  // namespace orv::mw
