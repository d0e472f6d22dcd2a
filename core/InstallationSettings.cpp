/*
 * Picks the settings path: a blank variable counts as unset, and appPath must end with a separator
 * because the file name is appended directly.
 */
#include "core/InstallationSettings.h"

QString InstallationSettingsFile(const QString& appPath)
{
    const QString fromEnvironment = qEnvironmentVariable("ORVAKEZ_CONF");
    if (!fromEnvironment.trimmed().isEmpty())
        return fromEnvironment;
    return appPath + QStringLiteral("orvakez.conf");
}
