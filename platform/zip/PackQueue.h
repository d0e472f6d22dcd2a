#pragma once

#include "platform/zip/LzmaBody.h"
#include "platform/zip/ZipEntry.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orv::zip {

class ZipWriter;

/// Packs entries into LZMA bodies on worker threads while their text is written, then writes
/// the entries into an archive in the order the caller names. Each entry's text goes into the
/// device open() gives; a worker compresses what arrives as it arrives, so an entry is packed
/// a moment after its last byte. Several threads may write entries at once, one entry each.
/// A few workers (at most MaxPackers), each with an encoder it keeps, take the entries in the
/// order they are opened. At most MaxHeldBytes of text wait for the workers, and a writer
/// waits while more is held, unless nothing of its own entry is: an entry that no worker has
/// taken yet can then never hold back the entries being packed. The bodies are kept in
/// `workFolder` (which the caller owns and removes). open(), contains() and writeTo() may be
/// called from any thread; writeTo() once every entry is committed or dropped.
class PackQueue {
public:
    /// Entries packed at once, at most: each encoder holds about 10 MiB.
    static constexpr int MaxPackers = 3;
    /// Text written but not yet compressed, at most (over all entries).
    static constexpr qsizetype MaxHeldBytes = qsizetype(16) << 20;

    class Entry;

    explicit PackQueue(const QString& workFolder, LzmaLevel level = {});
    /// Waits for the packing still running and drops what has not started (errors too).
    ~PackQueue();
    PackQueue(const PackQueue&) = delete;
    PackQueue& operator=(const PackQueue&) = delete;

    /// Opens the entry `name` for writing: its bytes are packed as they come. The entry counts
    /// only once committed (Entry::commit), and then replaces an entry of the same name; one
    /// dropped before that leaves no trace.
    std::unique_ptr<Entry> open(const QString& name);
    bool contains(const QString& name) const;
    /// Waits for the named entries and adds them to `writer` in that order. Throws ZipError
    /// for a name never committed and passes on the first packing error.
    void writeTo(ZipWriter& writer, const QStringList& order);

private:
    struct Feed;
    void work();
    /// Hands `bytes` of `feed` to its worker; waits while too much is held. False when its
    /// packing failed (the feed then holds the error).
    bool push(Feed& feed, QByteArray&& bytes);
    void close(const std::shared_ptr<Feed>& feed, bool keep);

    QString m_folder;
    LzmaLevel m_level;
    int m_serial = 0;
    std::map<QString, std::shared_future<PackedBody>> m_jobs;   // the committed entries
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Feed>> m_waiting;   // opened entries no worker has taken yet
    qsizetype m_held = 0;
    int m_idle = 0;
    bool m_stop = false;
    std::vector<std::thread> m_workers;   // started as entries come, up to MaxPackers
};

/// The text of one entry on its way to a packer (write-only, sequential). commit() ends the
/// entry; destroying it before then drops it. A packing error shows as a failed write with
/// the packer's message as the device's error string.
class PackQueue::Entry : public QIODevice {
public:
    ~Entry() override;
    /// Ends the entry and lets the queue keep it. Throws ZipError when its packing failed.
    void commit();
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    friend class PackQueue;
    Entry(PackQueue& queue, QString name, std::shared_ptr<Feed> feed);
    bool flushBuffer();
    PackQueue& m_queue;
    QString m_name;
    std::shared_ptr<Feed> m_feed;
    QByteArray m_buffer;   // small writes gathered before they go to the worker
    bool m_done = false;
};

}  // namespace orv::zip
