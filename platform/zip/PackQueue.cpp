/*
 * Compresses entries on worker threads while their writers are still producing them, then adds the
 * finished bodies to a zip in a chosen order. open() queues a Feed and hands back an Entry; the
 * Entry gathers writes into pieces, push() passes them on, and a worker in work() packs them into
 * a body file. commit() ends the entry and files its future under its name, and writeTo() waits on
 * those futures. One mutex guards the shared state and one condition variable signals its changes,
 * so waiters check their own condition and changes wake them all. Entries refer back to the queue
 * and must be gone before it is destroyed.
 */
#include "platform/zip/PackQueue.h"

#include "platform/zip/ZipError.h"
#include "platform/zip/ZipWriter.h"

#include <QDateTime>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <optional>
#include <utility>

namespace orv::zip {

namespace {

/// Small writes are gathered into pieces of this size before they go to a worker.
constexpr qsizetype PieceBytes = qsizetype(256) << 10;

// Rethrowing is the way to get at the type inside an exception_ptr.
QString errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ZipError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Lỗi không rõ khi nén dữ liệu");
    }
}

}  // namespace

/// One entry between its writer and its worker; guarded by the queue's mutex.
struct PackQueue::Feed {
    QString body;
    std::deque<QByteArray> pieces;
    bool committed = false;   // no more pieces come
    bool dropped = false;     // the writer gave the entry up
    bool failed = false;      // the worker could not pack it (`error` says why)
    QString error;
    QDateTime modified;
    std::promise<PackedBody> result;
    // Must be declared after `result`, from which it is initialised. It is shared so that
    // writeTo() can take a copy and leave the stored one usable.
    std::shared_future<PackedBody> future = result.get_future().share();
};

PackQueue::PackQueue(const QString& workFolder, LzmaLevel level) : m_folder(workFolder), m_level(level) {}

PackQueue::~PackQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_waiting.clear();
    }
    m_changed.notify_all();
    // Joined without the lock, since a worker needs the mutex to see m_stop and return. An entry
    // in progress is abandoned, not finished.
    for (std::thread& t : m_workers)
        t.join();
}

std::unique_ptr<PackQueue::Entry> PackQueue::open(const QString& name)
{
    auto feed = std::make_shared<Feed>();
    {
        std::lock_guard lock(m_mutex);
        feed->body = QDir(m_folder).filePath(QStringLiteral("body-%1.lzma").arg(++m_serial));
        m_waiting.push_back(feed);
        // A worker more while every worker is busy with an entry before this one.
        const int most = std::clamp(QThread::idealThreadCount(), 1, MaxPackers);
        // With one idle worker and two entries waiting, 1 < 2 starts another, unless the limit is
        // reached. A worker keeps its entry until that is committed, dropped or failed, so entries
        // beyond the limit wait their turn.
        if (m_idle < qsizetype(m_waiting.size()) && int(m_workers.size()) < most)
            m_workers.emplace_back([this] { work(); });
    }
    m_changed.notify_all();
    return std::unique_ptr<Entry>(new Entry(*this, name, std::move(feed)));
}

bool PackQueue::push(Feed& feed, QByteArray&& bytes)
{
    {
        std::unique_lock lock(m_mutex);
        // An entry with no pieces queued may add one even when the budget is spent. Otherwise its
        // worker could wait for data while its writer waits for room that other entries hold. The
        // total can therefore pass MaxHeldBytes.
        m_changed.wait(lock, [&] { return m_held < MaxHeldBytes || feed.pieces.empty() || feed.failed || m_stop; });
        if (feed.failed || m_stop)
            return false;
        m_held += bytes.size();
        feed.pieces.push_back(std::move(bytes));
    }
    m_changed.notify_all();
    return true;
}

void PackQueue::close(const std::shared_ptr<Feed>& feed, bool keep)
{
    {
        std::lock_guard lock(m_mutex);
        // Checked under the same lock that sets `committed`: a failure before this point is thrown
        // here, a later one reaches writeTo() through the future.
        if (keep && feed->failed)
            throw ZipError(feed->error);
        if (keep) {
            feed->committed = true;
            feed->modified = QDateTime::currentDateTime();
        } else {
            feed->dropped = true;
            for (const QByteArray& piece : feed->pieces)
                m_held -= piece.size();
            feed->pieces.clear();
            // Takes the entry out if no worker has picked it up yet; one that has sees `dropped`
            // and moves on.
            m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), feed), m_waiting.end());
        }
    }
    m_changed.notify_all();
}

void PackQueue::work()
{
    // Kept across entries to reuse the encoder's memory, and built inside the try below so that a
    // bad level fails the entry instead of ending the thread.
    std::optional<LzmaPacker> packer;
    for (;;) {
        std::shared_ptr<Feed> feed;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_changed.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
            --m_idle;
            if (m_stop)
                return;
            feed = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        try {
            if (!packer)
                packer.emplace(m_level);
            packer->begin(feed->body);
            for (;;) {
                QByteArray piece;
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return m_stop || feed->dropped || feed->committed || !feed->pieces.empty(); });
                    if (m_stop || feed->dropped)
                        break;
                    // Pieces come before `committed`, so whatever was queued ahead of the commit
                    // is still packed.
                    if (!feed->pieces.empty()) {
                        piece = std::move(feed->pieces.front());
                        feed->pieces.pop_front();
                        m_held -= piece.size();
                    }
                }
                // No piece here means committed and drained. This relies on flushBuffer() not
                // pushing an empty piece, which would end the entry early.
                if (piece.isEmpty()) {
                    feed->result.set_value(packer->finish(feed->modified));
                    break;
                }
                m_changed.notify_all();   // room for the writer
                // Compression runs without the lock, so writers and other workers carry on
                // meanwhile.
                packer->feed(piece.constData(), std::size_t(piece.size()));
            }
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            {
                std::lock_guard lock(m_mutex);
                // Makes a blocked or later push() return false; the queued bytes are given back to
                // the budget for other entries.
                feed->failed = true;
                feed->error = errorText(error);
                for (const QByteArray& piece : feed->pieces)
                    m_held -= piece.size();
                feed->pieces.clear();
            }
            m_changed.notify_all();
            feed->result.set_exception(error);
        }
    }
}

bool PackQueue::contains(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.count(name) != 0;
}

void PackQueue::writeTo(ZipWriter& writer, const QStringList& order)
{
    for (const QString& name : order) {
        std::shared_future<PackedBody> job;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_jobs.find(name);
            if (found == m_jobs.end())
                throw ZipError(QStringLiteral("Không có tệp %1 để nén").arg(name));
            job = found->second;
        }
        // get() blocks until the body is packed and rethrows the worker's error. The lock is
        // released by then, as the worker needs it to finish.
        writer.addPacked(name, job.get());
    }
}

PackQueue::Entry::Entry(PackQueue& queue, QString name, std::shared_ptr<Feed> feed)
    : m_queue(queue), m_name(std::move(name)), m_feed(std::move(feed))
{
    QIODevice::open(QIODevice::WriteOnly);
}

PackQueue::Entry::~Entry()
{
    // Covers an entry given up and one whose commit() threw.
    if (!m_done)
        m_queue.close(m_feed, false);
}

qint64 PackQueue::Entry::writeData(const char* data, qint64 size)
{
    if (m_done)
        return -1;
    m_buffer.append(data, size);
    // The buffer goes over whole: 200000 bytes held plus a write of 100000 passes 262144 and makes
    // one piece of 300000.
    if (m_buffer.size() >= PieceBytes && !flushBuffer())
        return -1;
    return size;
}

bool PackQueue::Entry::flushBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    // The buffer is emptied even when push() refuses, so those bytes are lost and the entry cannot
    // be resumed.
    if (m_queue.push(*m_feed, std::exchange(m_buffer, QByteArray())))
        return true;
    std::lock_guard lock(m_queue.m_mutex);
    setErrorString(m_feed->failed ? m_feed->error : QStringLiteral("Đã dừng nén dữ liệu"));
    return false;
}

void PackQueue::Entry::commit()
{
    if (m_done)
        throw ZipError(QStringLiteral("Tệp %1 đã đóng").arg(m_name));
    if (!flushBuffer())
        throw ZipError(errorString());
    m_queue.close(m_feed, true);
    m_done = true;
    QIODevice::close();
    std::lock_guard lock(m_queue.m_mutex);
    // Filed only after the commit, so writeTo() cannot wait on an entry still being written. A
    // second entry of the same name replaces the first.
    m_queue.m_jobs[m_name] = m_feed->future;
}

}  // namespace orv::zip
