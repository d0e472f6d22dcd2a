#pragma once

#include <QString>

/// Where the installation's settings file lies: the file named by the environment variable
/// ORVAKEZ_CONF when set, else "orvakez.conf" in the program folder `appPath`.
QString InstallationSettingsFile(const QString& appPath);
