#pragma once

#include "platform/middleware/MwError.h"

namespace orv::client {

/// The error of a reply whose result set the client cannot use; `why` says what was wrong.
inline orv::mw::MwError invalidResultSet(const QString& why)
{
    return orv::mw::MwError(orv::mw::ProtocolError, QStringLiteral("Invalid result set from the server: %1").arg(why));
}

}  // namespace orv::client
