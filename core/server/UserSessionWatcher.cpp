#include "core/server/UserSessionWatcher.h"

#include "core/server/PgConnection.h"
#include "core/server/PgTypes.h"

#include "platform/middleware/Server.h"

#include <poll.h>

namespace orv::server {
namespace {

constexpr int PollMs = 200;   // how soon a stop is seen
constexpr int RetryMs = 1000; // between attempts to reconnect

}  // namespace

UserSessionWatcher::UserSessionWatcher(const QString& conninfo, orv::mw::SessionStore& sessions)
    : m_conninfo(conninfo), m_sessions(sessions)
{
    // Listening before the first logon is served; the changes recorded before are no
    // session's of this server.
    auto first = std::make_unique<PgConnection>(m_conninfo);
    listen(*first);
    m_since = first->exec("SELECT coalesce(max(id), 0) FROM orv_user_change").text(0, 0).toLongLong();
    m_thread = std::thread([this, c = first.release()] { run(std::unique_ptr<PgConnection>(c)); });
}

UserSessionWatcher::~UserSessionWatcher()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void UserSessionWatcher::listen(PgConnection& conn)
{
    const QByteArray sql = QByteArray("LISTEN ") + Channel;
    conn.exec(sql.constData());
}

void UserSessionWatcher::run(std::unique_ptr<PgConnection> conn)
{
    while (!m_stop) {
        try {
            if (!conn || conn->isBroken()) {
                conn.reset();
                std::this_thread::sleep_for(std::chrono::milliseconds(RetryMs));
                conn = std::make_unique<PgConnection>(m_conninfo);
                listen(*conn);
                qCWarning(lcMwServer, "middleware: user change watcher reconnected");
                handleNewChanges(*conn);   // those made while it was away
                continue;
            }
            pollfd p{PQsocket(conn->raw()), POLLIN, 0};
            if (::poll(&p, 1, PollMs) <= 0)
                continue;
            if (!PQconsumeInput(conn->raw()))
                continue;   // broken: reconnected above
            bool noticed = false;
            while (PGnotify* n = PQnotifies(conn->raw())) {
                noticed = true;
                PQfreemem(n);
            }
            if (noticed)
                handleNewChanges(*conn);
        } catch (const std::exception& e) {
            qCWarning(lcMwServer, "middleware: user change watcher: %s", e.what());
            if (conn && !conn->isBroken())
                std::this_thread::sleep_for(std::chrono::milliseconds(RetryMs));
        }
    }
}

void UserSessionWatcher::handleNewChanges(PgConnection& conn)
{
    // Read again after each notice: the changes commit in any order, so a change of a lower
    // number may come after one already handled.
    BoundParams since;
    since.add(QByteArray::number(m_since), oid::Int8);
    const PgResult changes =
        conn.execParams("SELECT id, userid, keep_session FROM orv_user_change WHERE id > $1 ORDER BY id", since);
    QSet<qint64> recorded;
    for (int i = 0; i < changes.rows(); ++i) {
        const qint64 id = changes.text(i, 0).toLongLong();
        recorded.insert(id);
        if (!m_handled.contains(id))
            endSessions(changes.text(i, 1).toLongLong(), changes.text(i, 2));
    }
    m_handled = recorded;   // what the table no longer holds is never read again
}

void UserSessionWatcher::endSessions(qint64 userId, const QString& keep)
{
    bool keepGiven = false;
    const qint64 kept = keep.toLongLong(&keepGiven);
    const int ended = m_sessions.closeWhere([&](const QVariantMap& s) {
        return s.value(QStringLiteral("userId")).toLongLong() == userId
               && !(keepGiven && s.value(QStringLiteral("session")).toLongLong() == kept);
    });
    if (ended > 0)
        qCInfo(lcMwServer, "middleware: %d session(s) of user %lld ended: the user changed", ended, userId);
}

}  // namespace orv::server
