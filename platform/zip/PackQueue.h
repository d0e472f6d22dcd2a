#pragma once

#include "platform/zip/LzmaBody.h"
#include "platform/zip/ZipEntry.h"

#include <QString>
#include <QStringList>

#include <future>
#include <map>
#include <memory>
#include <semaphore>

namespace orv::zip {

class ZipWriter;

/// Packs files into LZMA entry bodies on worker threads while the caller goes on producing
/// the next files, then writes the entries into an archive in the order the caller names.
/// At most as many files are packed at once as the machine has cores. The bodies are kept in
/// `workFolder` (which the caller owns and removes).
class PackQueue {
public:
    explicit PackQueue(const QString& workFolder, int preset = DefaultLzmaPreset);
    /// Waits for the packing still running (its errors are dropped with the queue).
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
    QString m_folder;
    int m_preset;
    int m_serial = 0;
    std::unique_ptr<std::counting_semaphore<>> m_slots;
    std::map<QString, std::shared_future<PackedBody>> m_jobs;
};

}  // namespace orv::zip
