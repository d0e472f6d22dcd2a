/*
 * Reads the update address and public key from the settings file and builds download URLs from the
 * address.
 */
#include "maintenance/UpdateSettings.h"

#include <QSettings>

#include <sodium.h>

UpdateSettings UpdateSettings::read(const QString& settingsFile)
{
    QSettings s(settingsFile, QSettings::IniFormat);
    UpdateSettings out;
    out.baseUrl = QUrl(s.value(QStringLiteral("update/base_url")).toString().trimmed());
    const QByteArray key = QByteArray::fromBase64(s.value(QStringLiteral("update/public_key")).toString().trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // A key of any other length than libsodium expects is dropped, leaving publicKey at its
    // default.
    if (key.size() == int(crypto_sign_PUBLICKEYBYTES))
        out.publicKey = key;
    return out;
}

QUrl UpdateSettings::fileUrl(const QString& fileName) const
{
    QUrl url = baseUrl;
    QString path = url.path();
    // Base paths "/a" and "/a/" both lead to "/a/download/UPGRADE/".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/download/UPGRADE/") + fileName);
    return url;
}
