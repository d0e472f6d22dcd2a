/*
 * Sends user edits and passwords to the user administration service. SaveUser posts the open edit
 * first so that the delta contains it, then makes one call for delta and password together, or
 * falls back to SetPassword when no row changed.
 */
#include "core/UserAdminRequests.h"

#include "core/server/UserAdminService.h"

#include "platform/middleware/RowSetCodec.h"

using orv::server::UserAdminService;

void UserAdminRequests::SaveUser(ClientQuery& users, const QString& password)
{
    users.checkBrowseMode();
    const orv::data::Delta delta = users.changeDelta(users.updateTableName);
    if (delta.isEmpty()) {
        // Nothing but the password changed.
        if (!password.isEmpty())
            SetPassword(users.connection, users.fieldByName(QStringLiteral("USERID")).asLargeInt(), password);
        return;
    }
    users.connection.call(UserAdminService::SaveUser,
                          {orv::mw::encodeDelta(delta), password.isEmpty() ? QVariant() : QVariant(password)});
    // Skipped when the call throws, so the changes stay pending and can be sent again.
    users.mergeChangeLog();
}

void UserAdminRequests::SetPassword(const QueryConnection& connection, qint64 userId, const QString& password)
{
    connection.call(UserAdminService::SetPassword, {QVariant(userId), QVariant(password)});
}
