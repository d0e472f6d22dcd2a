#pragma once

#include <QString>

namespace orv::server {

/// The limits on the names a client sends the service (units, users, tables, fields,
/// procedures). A control character would be cut or read differently on the way to the
/// database (libpq ends a text at NUL), so such a name is never used, only refused.
struct ClientNames {
    static constexpr int MaxUnitCode = 20;        ///< DMDV.MA_DV2
    static constexpr int MaxUserName = 20;        ///< USERS.USERNAME
    static constexpr int MaxTableName = 130;      ///< "schema"."table", each up to 63 bytes
    static constexpr int MaxFieldName = 130;      ///< a quoted name with blanks around it
    static constexpr int MaxProcedureName = 64;

    /// True when `name` has no control character and at most `maxLength` characters.
    static bool acceptable(const QString& name, int maxLength);
    /// Throws orv::mw::MwError (BadRequest) naming `what` unless `name` is acceptable.
    static void require(const QString& name, int maxLength, const char* what);
    /// `name` with every control character shown as '?', for a message that quotes it.
    static QString printable(const QString& name);
    /// The first `maxLength` characters of `name`, printable, with "…" when cut: a message
    /// never echoes more of a name than a valid one could hold.
    static QString shown(const QString& name, int maxLength);
};

}  // namespace orv::server
