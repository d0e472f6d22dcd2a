#pragma once

#include "framework/client/ClientQuery.h"

#include <QString>

/// The client side of the server's user requests. Passwords go to the server, which stores
/// their hash; no request ever brings a stored password back.
class UserAdminRequests {
public:
    /// Posts a pending edit of `users` (rows of USERS without the password) and sends its
    /// change log, with `password` unless it is empty (empty keeps the stored password), in
    /// one request written in one transaction. On success the log is merged; a refusal
    /// throws orv::mw::MwError with the server's text and leaves the log as it was.
    static void SaveUser(ClientQuery& users, const QString& password);
    /// Sets the password of user `userId`. Throws orv::mw::MwError.
    static void SetPassword(const QueryConnection& connection, qint64 userId, const QString& password);
};
