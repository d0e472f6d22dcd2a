#pragma once

#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/WireValue.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QIODevice;

namespace orv::data::datafile {
class Writer;
}

/// Writes the rows of encoded row sets into a file as the row lines of a ".data" writer while
/// they arrive, matching the writer's fields to the row sets' columns by name. Each block is
/// formatted straight from its encoded values (no QVariant, except for the rare value whose
/// field type converts it) on one of a few worker threads and written in order from the
/// caller's thread; at most a few blocks are held as text at a time, and a caller adding
/// faster than that waits. The workers and their row memory last from one file to the
/// next. Not thread-safe: one caller at a time begins a file, adds to it and finishes it.
class DataFileRows {
public:
    /// `maxWorkers`: formatting threads at most (0: one per core).
    explicit DataFileRows(int maxWorkers = 0);
    ~DataFileRows();
    DataFileRows(const DataFileRows&) = delete;
    DataFileRows& operator=(const DataFileRows&) = delete;

    /// Starts the rows of a file: `writer` and `out` are used until finish() or the next
    /// begin(), whatever happened to the file before. Throws when a field of `writer` has no
    /// column among `fields`.
    void begin(const orv::data::datafile::Writer& writer, const QVector<orv::data::FieldDef>& fields, QIODevice& out);
    /// Queues the rows of `part` (of the fields given to begin) after those added before,
    /// writing what is formatted meanwhile. Throws a worker's or the device's error.
    void add(orv::mw::RowSetBlocks&& part);
    /// Writes every row still queued. Throws a worker's or the device's error.
    void finish();
    /// Drops what is queued of the current file and waits for the blocks being formatted,
    /// so the writer and the device given to begin() may go. Never throws.
    void abandon();

private:
    struct Job {
        std::shared_ptr<const orv::mw::RowSetBlocks> part;
        qsizetype block;
    };
    /// A value of the row being formatted: where it starts, and what it holds.
    struct Cell {
        const char* at;
        orv::mw::ValueView value;
    };
    void work();
    QByteArray format(const Job& job, std::vector<Cell>& row, qsizetype sizeHint) const;
    void appendCell(QByteArray& text, std::size_t field, const Cell& cell, const char* blockEnd) const;
    /// Writes the formatted blocks that are next in order; waits for them while `until`
    /// (called under the lock) is false. Throws a worker's or the device's error.
    template <typename Until>
    void writeReadyUntil(Until until);
    void stop();

    const orv::data::datafile::Writer* m_writer = nullptr;
    QIODevice* m_out = nullptr;
    std::vector<qsizetype> m_columns;   // the row set's column of each field of the file
    const int m_maxWorkers;
    const qsizetype m_ahead;            // blocks queued or formatted but not yet written
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    std::deque<std::optional<QByteArray>> m_texts;   // from block m_written on
    qsizetype m_added = 0, m_written = 0;
    int m_formatting = 0;               // workers formatting a block now
    bool m_stop = false;
    std::exception_ptr m_error;
    std::vector<std::thread> m_threads;
};
