#pragma once

#include "maintenance/DataFileRows.h"

#include "platform/zip/PackQueue.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class ClientQuery;

/// The work of the archive backup without its window: each table of the unit as the text of a
/// ".data" file, packed on worker threads while its rows are read (the packed bodies wait in a
/// private work folder), then the archive written under a temporary name and put in place
/// only when complete. An older archive and the user's own files are never touched before that.
class ArchiveBackup {
public:
    /// `folder`: where the archive goes (the work folder is made inside it, on the same disc).
    /// Throws std::runtime_error when the work folder cannot be made.
    explicit ArchiveBackup(const QString& folder);
    ~ArchiveBackup();

    /// Fills `query` with `sql` for the unit `unit` (`PMA_DV2`) and packs its rows as the entry
    /// `fileName`. Throws the query's or the packing's error; the entry is then left out.
    void exportTable(ClientQuery& query, const QString& sql, const QString& unit, const QString& fileName);

    /// Waits for the packing and writes the archive `path` with the entries in `order`; an
    /// existing file of that name is replaced only once the new archive is complete. Throws
    /// ZipError or std::runtime_error.
    void writeArchive(const QString& path, const QStringList& order);

private:
    QTemporaryDir m_work;
    std::unique_ptr<orv::zip::PackQueue> m_packer;
    DataFileRows m_rows;   // its workers serve every table
};
