#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

/// What an ISO 9660 image holds, read with libisofs as a drive would present it.
struct DiscImage {
    QString volumeId;
    QStringList rootNames;  ///< names in the root folder (Joliet names when present)
    QString error;          ///< not empty when the image could not be read
};

/// Reads the image file `path`.
DiscImage readDiscImage(const QString& path);
/// The bytes of the file `name` in the image's root folder (empty on failure).
QByteArray readDiscFile(const QString& path, const QString& name);

}  // namespace testsupport
