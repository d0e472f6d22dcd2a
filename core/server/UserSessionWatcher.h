#pragma once

#include "platform/middleware/SessionStore.h"

#include <QString>

#include <atomic>
#include <thread>

namespace orv::server {

/// Ends the sessions of a user whose row is deleted or whose password or identity changes,
/// whoever made the change: the user table notifies each such change on commit, and this
/// watcher, on a connection and a thread of its own, closes that user's sessions (but the
/// session that changed its own password, which the change names).
class UserSessionWatcher {
public:
    /// The database channel the user table notifies on.
    static constexpr const char* Channel = "orvakez_users";

    UserSessionWatcher(const QString& conninfo, orv::mw::SessionStore& sessions);
    ~UserSessionWatcher();
    UserSessionWatcher(const UserSessionWatcher&) = delete;
    UserSessionWatcher& operator=(const UserSessionWatcher&) = delete;

    /// Handles one notification's payload: "<userid> <session to keep, or empty>".
    static void endSessions(orv::mw::SessionStore& sessions, const QString& payload);

private:
    void run();

    const QString m_conninfo;
    orv::mw::SessionStore& m_sessions;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace orv::server
