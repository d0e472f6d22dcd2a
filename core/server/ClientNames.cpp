/*
 * Checks the names a client sends and words the refusal, quoting the name only in a shortened form
 * with its control characters replaced.
 */
#include "core/server/ClientNames.h"

#include "platform/middleware/MwError.h"

namespace orv::server {

bool ClientNames::acceptable(const QString& name, int maxLength)
{
    // A name of exactly maxLength UTF-16 units passes, and so does an empty one.
    if (name.size() > maxLength)
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

void ClientNames::require(const QString& name, int maxLength, const char* what)
{
    if (!acceptable(name, maxLength))
        throw orv::mw::MwError(orv::mw::BadRequest,
                               QStringLiteral("Invalid %1 \"%2\": control characters or more than %3 characters")
                                   .arg(QLatin1String(what), shown(name, maxLength))
                                   .arg(maxLength));
}

QString ClientNames::printable(const QString& name)
{
    QString out = name;
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return out;
}

QString ClientNames::shown(const QString& name, int maxLength)
{
    if (name.size() <= maxLength)
        return printable(name);
    // With a limit of 20, a name of 25 characters shows its first 20 and the ellipsis, 21 in all.
    return printable(name.left(maxLength)) + QChar(0x2026);
}

}  // namespace orv::server
