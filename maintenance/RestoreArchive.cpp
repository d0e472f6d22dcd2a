/*
 * Takes a single database file out of a backup archive. Names are judged by IsBareEntryName()
 * before any extraction, and failures reach the caller as RestoreArchiveError.
 */
#include "maintenance/RestoreArchive.h"

#include "platform/zip/ZipReader.h"

#include <QDir>
#include <QFile>

#include <exception>

bool IsBareEntryName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Refusing the colon rules out drive prefixes such as "C:x", which contain no slash.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            return false;
    return true;
}

QString ExtractBackupEntry(const QString& archivePath, const QString& entryName, const QString& folder)
{
    const QString target = QDir(folder).filePath(entryName);
    QFile::remove(target);
    try {
        orv::zip::ZipReader reader(archivePath);
        int found = -1;
        // The loop does not stop at a match, so names after it are checked too. Should the name
        // occur twice, the last one is taken.
        for (int i = 0; i < reader.entries().size(); ++i) {
            const QString& name = reader.entries().at(i).name;
            if (!IsBareEntryName(name))
                throw RestoreArchiveError("entry name outside the archive's root: " + name.toStdString());
            if (name == entryName)
                found = i;
        }
        if (found < 0)
            throw RestoreArchiveError("the archive has no entry " + entryName.toStdString());
        reader.extractToFile(found, target);
    } catch (const RestoreArchiveError&) {
        throw;
    } catch (const std::exception& e) {
        QFile::remove(target);
        throw RestoreArchiveError(e.what());
    }
    return target;
}
