#pragma once

#include "platform/zip/LzmaBody.h"
#include "platform/zip/ZipEntry.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace orv::zip {

class ZipWriter;

/// Packs files into LZMA entry bodies on worker threads while the caller goes on producing
/// the next files, then writes the entries into an archive in the order the caller names.
/// A few workers (at most MaxPackers), each with an encoder it keeps, pack the files in the
/// order they come. The bodies are kept in `workFolder` (which the caller owns and removes).
class PackQueue {
public:
    /// Files packed at once, at most: each encoder holds about 10 MiB, and the files of one
    /// program come one after another, seldom faster than a few encoders pack them.
    static constexpr int MaxPackers = 3;

    explicit PackQueue(const QString& workFolder, int preset = DefaultLzmaPreset);
    /// Waits for the packing still running and drops what has not started (errors too).
    ~PackQueue();
    PackQueue(const PackQueue&) = delete;
    PackQueue& operator=(const PackQueue&) = delete;

    /// Starts packing `source` as the entry `name`; a second file of the same name replaces
    /// the first.
    void add(const QString& name, const QString& source);
    bool contains(const QString& name) const { return m_jobs.count(name) != 0; }
    /// Waits for the named entries and adds them to `writer` in that order. Throws ZipError
    /// for a name never queued and passes on the first packing error.
    void writeTo(ZipWriter& writer, const QStringList& order);

private:
    struct Job {
        QString source, body;
        std::promise<PackedBody> result;
    };
    void work();

    QString m_folder;
    int m_preset;
    int m_serial = 0;
    std::map<QString, std::shared_future<PackedBody>> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<Job> m_queue;
    bool m_stop = false;
    std::vector<std::thread> m_workers;   // started as files come, up to MaxPackers
};

}  // namespace orv::zip
