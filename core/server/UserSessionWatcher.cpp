#include "core/server/UserSessionWatcher.h"

#include "core/server/PgConnection.h"

#include "platform/middleware/Server.h"

#include <QStringList>

#include <memory>
#include <poll.h>

namespace orv::server {
namespace {

constexpr int PollMs = 200;   // how soon a stop is seen
constexpr int RetryMs = 1000; // between attempts to reconnect
constexpr const char* ListenSql = "LISTEN orvakez_users";

}  // namespace

UserSessionWatcher::UserSessionWatcher(const QString& conninfo, orv::mw::SessionStore& sessions)
    : m_conninfo(conninfo), m_sessions(sessions)
{
    // Listening before the first logon is served, so no change after it goes unseen.
    auto first = std::make_unique<PgConnection>(m_conninfo);
    first->exec(ListenSql);
    m_thread = std::thread([this, c = first.release()]() mutable {
        std::unique_ptr<PgConnection> conn(c);
        while (!m_stop) {
            if (!conn || conn->isBroken()) {
                conn.reset();
                std::this_thread::sleep_for(std::chrono::milliseconds(RetryMs));
                try {
                    conn = std::make_unique<PgConnection>(m_conninfo);
                    conn->exec(ListenSql);
                    qCWarning(lcMwServer, "middleware: user change watcher reconnected");
                } catch (const std::exception& e) {
                    qCWarning(lcMwServer, "middleware: user change watcher cannot connect: %s", e.what());
                    conn.reset();
                }
                continue;
            }
            pollfd p{PQsocket(conn->raw()), POLLIN, 0};
            if (::poll(&p, 1, PollMs) <= 0)
                continue;
            if (!PQconsumeInput(conn->raw()))
                continue;  // broken: reconnected above
            while (PGnotify* n = PQnotifies(conn->raw())) {
                endSessions(m_sessions, QString::fromUtf8(n->extra));
                PQfreemem(n);
            }
        }
    });
}

UserSessionWatcher::~UserSessionWatcher()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void UserSessionWatcher::endSessions(orv::mw::SessionStore& sessions, const QString& payload)
{
    const QStringList parts = payload.split(QLatin1Char(' '));
    bool ok = false;
    const qint64 userId = parts.value(0).toLongLong(&ok);
    if (!ok)
        return;
    bool keepGiven = false;
    const qint64 keep = parts.value(1).toLongLong(&keepGiven);
    const int ended = sessions.closeWhere([&](const QVariantMap& s) {
        return s.value(QStringLiteral("userId")).toLongLong() == userId
               && !(keepGiven && s.value(QStringLiteral("session")).toLongLong() == keep);
    });
    if (ended > 0)
        qCInfo(lcMwServer, "middleware: %d session(s) of user %lld ended: the user changed", ended, userId);
}

}  // namespace orv::server
