#pragma once

#include <QString>

#include <stdexcept>

/// Why a backup archive was not unpacked: unreadable, damaged, without its entry, or holding
/// an entry whose name reaches outside a plain file name.
class RestoreArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// True when `name` is a bare file name: no folder, no "..", no drive and no root.
bool IsBareEntryName(const QString& name);

/// Unpacks the one entry `entryName` of the archive `archivePath` into `folder` and returns
/// the file's path. The archive is outside input: every entry name must be bare, and the
/// entry must be complete with a matching CRC before the file appears. Throws
/// RestoreArchiveError; `folder` then holds no file of that name.
QString ExtractBackupEntry(const QString& archivePath, const QString& entryName, const QString& folder);
