#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

/// The `[update]` section of the installation's settings file:
///   base_url   = scheme and host (and port) of the update server, http or https
///   public_key = the Ed25519 public key (base64) that update packages are signed with
struct UpdateSettings {
    QUrl baseUrl;
    /// 32 bytes when the setting holds a valid key, else empty.
    QByteArray publicKey;

    /// Reads `settingsFile`; missing values stay empty.
    static UpdateSettings read(const QString& settingsFile);
    /// The address of `fileName` under "/download/UPGRADE/" of the base address.
    QUrl fileUrl(const QString& fileName) const;
};
