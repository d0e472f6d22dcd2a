#pragma once

#include "core/server/ChangeLogPlan.h"
#include "core/server/PgConnection.h"
#include "core/server/ServerContext.h"
#include "core/server/SessionUser.h"

#include <QLatin1String>
#include <QVariant>

namespace orv::server {

/// The rules for writes to the user table and the menu rights, checked on the server so that
/// no client can step around the user manager:
/// - only an administrator adds or deletes users, and only in his own unit; a protected
///   account (DEV 1) is neither edited nor deleted, and no write makes one;
/// - a user who is not an administrator edits only his own row and never its
///   administrator flag; no write moves a user to another unit or changes its USERID;
/// - a new user is added only together with its password (through `SaveUser`); no change
///   log writes USERPASS (the database refuses it to the application role, `SaveUser`
///   refuses it itself);
/// - only an administrator writes UMENU rows, and only those of users of his unit.
/// Rows are identified by USERID (USERS) and by USERID and ID (UMENU); a change log that
/// finds its rows by other fields is refused. The rules read a change log through its plan,
/// the reading the resolver writes.
class UserWriteRules {
public:
    enum class Table { None, Users, UMenu };
    /// The guarded table a planned change log writes, or None.
    static Table guardedTable(const ChangeLogPlan& plan);

    /// Throws orv::mw::MwError when the change log breaks a rule (a log that writes USERPASS
    /// always does). `viaSaveUser`: the log came with a password, which is what allows a new
    /// user. Reads on `conn`, in the caller's transaction.
    static void check(PgConnection& conn, const SessionUser& who, const ChangeLogPlan& plan,
                      bool viaSaveUser = false);
};

/// The server's requests for users and passwords, beside the query service's own. Passwords
/// are hashed here (Argon2id) and written under the owner role, the only role that may
/// touch USERPASS; nothing ever sends a stored password back.
class UserAdminService {
public:
    /// [users change log (bytes), password (text) or null] -> rows written (int64). Checks
    /// the log by UserWriteRules, writes it and, when a password came, stores its hash in the
    /// log's one row, all in one transaction.
    static constexpr QLatin1String SaveUser{"USERS_SAVE"};
    /// [USERID (int64), password (text)] -> null. An administrator sets the password of any
    /// user of his unit, any other user only his own.
    static constexpr QLatin1String SetPassword{"USERS_SETPASS"};

    static bool handles(const QString& function);

    explicit UserAdminService(ServerContext& context) : m_context(context) {}

    QVariant call(const QVariantMap& session, const QString& function, const QVariantList& args);

private:
    QVariant saveUser(const SessionUser& who, const QVariantList& args);
    QVariant setPassword(const SessionUser& who, const QVariantList& args);

    ServerContext& m_context;
};

}  // namespace orv::server
