#pragma once

#include "platform/middleware/SessionStore.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace orv::server {

class PgConnection;

/// Ends the sessions of a user whose row is deleted or whose password or identity changes,
/// whoever made the change: the user table records each such change where only the owner
/// role writes (orv_user_change) and sends a notice on commit; this watcher, on a connection
/// and a thread of its own, then reads the changes it has not handled yet and closes that
/// user's sessions (but the session that changed its own password, which the change names).
/// A notice is only a wake-up: any client may send one, so its text ends nothing.
class UserSessionWatcher {
public:
    /// The database channel the user table notifies on.
    static constexpr const char* Channel = "orvakez_users";

    /// Connects and listens before it returns, so that no change after it goes unseen.
    /// Throws DbError.
    UserSessionWatcher(const QString& conninfo, orv::mw::SessionStore& sessions);
    ~UserSessionWatcher();
    UserSessionWatcher(const UserSessionWatcher&) = delete;
    UserSessionWatcher& operator=(const UserSessionWatcher&) = delete;

private:
    void run(std::unique_ptr<PgConnection> conn);
    /// Listens on `conn`; throws DbError.
    static void listen(PgConnection& conn);
    /// Ends the sessions of every recorded change not handled yet; throws DbError.
    void handleNewChanges(PgConnection& conn);
    void endSessions(qint64 userId, const QString& keep);

    const QString m_conninfo;
    orv::mw::SessionStore& m_sessions;
    qint64 m_since = 0;        ///< the last change recorded before the watcher started
    QSet<qint64> m_handled;    ///< changes after it already handled
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace orv::server
