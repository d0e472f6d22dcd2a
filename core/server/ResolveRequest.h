#pragma once

#include "core/server/ServerContext.h"
#include "core/server/SessionUser.h"

#include "platform/data/Delta.h"

#include <QVector>

#include <optional>

namespace orv::server {

/// Writes the change logs of one resolve request in one transaction on one connection:
/// every log is planned, the logs of the user and rights tables are checked against the
/// administrator rules and written under the owner role, the only role that may write them,
/// and every other log is written under the application role, so the database's unit rules
/// hold for it. Without a log of those two tables the whole request runs on a connection of
/// the application role. The tables read are kept for later requests.
class ResolveRequest {
public:
    /// `cancel`, when given, stops the writes once the client has stopped waiting.
    ResolveRequest(ServerContext& context, const SessionUser& who, orv::mw::CancelSignal* cancel = nullptr)
        : m_context(context), m_who(who), m_cancel(cancel) {}

    /// Returns the number of rows written. Throws orv::mw::MwError or DbError; nothing is
    /// written then.
    qint64 run(const QVector<orv::data::Delta>& deltas);

private:
    /// A request of inserts only, into tables already read that write every row they are
    /// given, goes as one pipelined transaction: the migration check, the inserts and the
    /// commit in one round trip. Empty when the request is not of that kind, or what was kept
    /// of a table proved stale (then nothing was written); the rows written otherwise.
    std::optional<qint64> runAsOneRoundTrip(const QVector<orv::data::Delta>& deltas);

    ServerContext& m_context;
    SessionUser m_who;
    orv::mw::CancelSignal* m_cancel;
};

}  // namespace orv::server
