#pragma once

#include "maintenance/DataFileRows.h"

#include "framework/client/ClientQuery.h"
#include "platform/zip/PackQueue.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// The work of the archive backup without its window: each table of the unit as the text of a
/// ".data" file, packed on worker threads while its rows are read (the packed bodies wait in a
/// private work folder), then the archive written under a temporary name and put in place
/// only when complete. An older archive and the user's own files are never touched before that.
///
/// The tables are read by a few threads of its own, each through a query and a connection of
/// its own, from the last table back: while the caller waits for one table, the others are
/// being read and packed. The caller still takes the tables one by one, in its order.
class ArchiveBackup {
public:
    /// One table to export: its query (with the parameter `PMA_DV2`), the unit, the entry.
    struct Table {
        QString sql;
        QString unit;
        QString fileName;
    };
    /// Tables read at once, at most: one more than there are packers, so that a large table
    /// late in the order (the wear rows) is read while the first ones are still being packed.
    static constexpr int ReadersAtOnce = orv::zip::PackQueue::MaxPackers + 1;

    /// `folder`: where the archive goes (the work folder is made inside it, on the same disc).
    /// Throws std::runtime_error when the work folder cannot be made.
    explicit ArchiveBackup(const QString& folder);
    /// Stops the readers: a table being read is abandoned, the others are never started.
    ~ArchiveBackup();
    ArchiveBackup(const ArchiveBackup&) = delete;
    ArchiveBackup& operator=(const ArchiveBackup&) = delete;

    /// Starts reading `tables` through `connection`. Call once, before waitFor().
    void start(QVector<Table> tables, const QueryConnection& connection);
    /// Waits until the table whose entry is `fileName` is exported. Throws the query's or the
    /// packing's error (the entry is then left out), or std::logic_error for a table that was
    /// not started.
    void waitFor(const QString& fileName);

    /// Waits for the packing and writes the archive `path` with the entries in `order`; an
    /// existing file of that name is replaced only once the new archive is complete. Throws
    /// ZipError or std::runtime_error.
    void writeArchive(const QString& path, const QStringList& order);

private:
    struct Outcome {
        bool done = false;
        std::exception_ptr error;
    };
    /// A reader's loop: exports the next table not yet taken until none is left.
    void read();
    void exportTable(ClientQuery& query, DataFileRows& rows, const Table& table);
    void stop();

    QTemporaryDir m_work;
    std::unique_ptr<orv::zip::PackQueue> m_packer;
    QueryConnection m_connection;
    QVector<Table> m_tables;
    std::vector<Outcome> m_outcomes;
    qsizetype m_next = 0;            // tables the readers have taken, from the last one back
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_readers;
};
