/*
 * Reads the database settings from an INI file and turns them into libpq connection strings. load
 * takes the middleware settings from the same file, then the "database" group, and throws when the
 * port or a required user is unusable. The two conninfo methods differ only in the user and
 * password they pass on.
 */
#include "core/server/ServerSettings.h"

#include <QSettings>

#include <stdexcept>

namespace orv::server {
namespace {

QString text(QSettings& s, const char* key, const QString& fallback)
{
    const QVariant v = s.value(key, fallback);
    // QSettings splits an unquoted INI value at its commas, so a password a,b arrives as a list
    // and is joined again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

QString quoted(const QString& v)
{
    QString s = v;
    // Backslashes are doubled first, otherwise those added before quotes would be doubled too. The
    // value a'b becomes 'a\'b'.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString conninfo(const ServerSettings& s, const QString& user, const QString& password)
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 client_encoding=UTF8 "
                          "application_name='orvakez server' connect_timeout=10")
        .arg(quoted(s.host)).arg(s.port).arg(quoted(s.database), quoted(user), quoted(password));
}

}  // namespace

ServerSettings ServerSettings::load(const QString& settingsFile)
{
    ServerSettings out;
    out.middleware = orv::mw::MiddlewareSettings::load(settingsFile);
    QSettings s(settingsFile, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("database"));
    out.host = text(s, "host", out.host).trimmed();
    bool ok = true;
    // Without the key the default port stays and is still range-checked. A key with an empty value
    // fails in toInt.
    if (s.contains("port"))
        out.port = text(s, "port", {}).trimmed().toInt(&ok);
    if (!ok || out.port <= 0 || out.port > 65535)
        throw std::runtime_error("settings: invalid value of database/port");
    out.database = text(s, "name", out.database).trimmed();
    out.ownerUser = text(s, "owner_user", {}).trimmed();
    // Passwords are not trimmed, unlike the other texts, since a space may belong to them.
    out.ownerPassword = text(s, "owner_password", {});
    out.appUser = text(s, "app_user", {}).trimmed();
    out.appPassword = text(s, "app_password", {});
    if (out.ownerUser.isEmpty() || out.appUser.isEmpty())
        throw std::runtime_error("settings: database/owner_user and database/app_user are required");
    return out;
}

QString ServerSettings::ownerConninfo() const { return conninfo(*this, ownerUser, ownerPassword); }
QString ServerSettings::appConninfo() const { return conninfo(*this, appUser, appPassword); }

}  // namespace orv::server
