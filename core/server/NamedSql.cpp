/*
 * Leaves the parameter scan to the shared toPositional and converts its text to UTF-8 bytes.
 */
#include "core/server/NamedSql.h"

#include "platform/data/Params.h"

namespace orv::server {

NamedSql NamedSql::parse(const QString& text)
{
    const orv::data::PositionalSql positional = orv::data::sql::toPositional(text);
    return NamedSql{positional.text.toUtf8(), positional.names};
}

}  // namespace orv::server
