#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orv::server {

/// A statement whose `:name` parameters were replaced by `$1`, `$2` ... (the same name,
/// matched without case, gets the same number). Text inside quotes, dollar quotes and
/// comments is left alone, and `::` casts are not parameters.
struct NamedSql {
    QByteArray sql;      ///< UTF-8 text for libpq
    QStringList names;   ///< parameter names in the order of their numbers, as first written

    static NamedSql parse(const QString& text);
};

}  // namespace orv::server
