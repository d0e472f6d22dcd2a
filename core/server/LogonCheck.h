#pragma once

#include "core/server/PgConnectionPool.h"
#include "core/server/PgTypes.h"

#include "platform/data/RowSet.h"

#include <QString>

namespace orv::server {

/// The server-side logon check, under the owner role: the unit must exist, the user must
/// exist in it, and the password must match the stored Argon2id hash, or the older clear
/// value, which is then replaced by a hash. Failures throw orv::mw::MwError with
/// LogonUnknownOrganisation, LogonUnknownUser or LogonWrongPassword and the text to show,
/// or LogonServerBusy when no owner connection came free in time. No owner connection is
/// held while a password is hashed.
class LogonCheck {
public:
    struct Result {
        qint64 userId = 0;
        orv::data::RowSet unitRow;   ///< the unit's row of DMDV
        orv::data::RowSet userRow;   ///< the user's row of USERS, without the password column
    };

    LogonCheck(PgConnectionPool& ownerPool, ColumnCatalog& catalog) : m_pool(ownerPool), m_catalog(catalog) {}
    Result check(const QString& unit, const QString& user, const QString& password);

    /// Argon2id hash text of `password` (libsodium's crypto_pwhash_str, interactive limits).
    static QString hashPassword(const QString& password);
    /// True when `stored` is a hash text this check verifies (else an older clear value).
    static bool isHashed(const QString& stored);
    /// Compares a typed password with a stored value of either form.
    static bool matches(const QString& password, const QString& stored);
    /// Spends the time of one hash verification, so that a refusal for an unknown unit or
    /// user, or a stored clear value, takes as long as a wrong password.
    static void spendHashTime(const QString& password);

private:
    /// An owner connection; throws MwError (LogonServerBusy) when none comes free in time.
    PgLease lease();

    PgConnectionPool& m_pool;
    ColumnCatalog& m_catalog;
};

}  // namespace orv::server
