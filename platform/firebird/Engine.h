#pragma once

#include <QString>

namespace orv::fb {

/// The Firebird client library's process-wide set-up.
///
/// The embedded engine keeps lock and temporary files in a folder of the machine
/// (/tmp/firebird by default), which may belong to another account or be shared by
/// unrelated programs. Before the first connection of the process this layer points the
/// engine at a private folder of its own (FIREBIRD_LOCK, FIREBIRD_TMP), unless the
/// environment names one already. A file is only ever opened by one engine at a time (the
/// engine locks it), so processes with different folders stay safe.
namespace engine {

/// Sets the engine's lock and temporary folders to `folder` (created with owner-only
/// rights) unless the environment sets them; only before the first connection. Returns the
/// lock folder in force.
QString configureFolders(const QString& folder = {});

/// The folder used when configureFolders() was not called: "orvakez-fb-<user id>" under
/// the system's temporary folder.
QString defaultFolder();

}  // namespace engine
}  // namespace orv::fb
