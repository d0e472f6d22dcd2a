#include "platform/zip/PackQueue.h"

#include "platform/zip/ZipError.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <optional>

namespace orv::zip {

PackQueue::PackQueue(const QString& workFolder, int preset) : m_folder(workFolder), m_preset(preset) {}

PackQueue::~PackQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_queued.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

void PackQueue::add(const QString& name, const QString& source)
{
    const QString body = QDir(m_folder).filePath(QStringLiteral("body-%1.lzma").arg(++m_serial));
    if (auto old = m_jobs.find(name); old != m_jobs.end()) {
        old->second.wait();
        m_jobs.erase(old);
    }
    Job job{source, body, {}};
    m_jobs.emplace(name, job.result.get_future().share());
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    // A worker more while the queue has files waiting for one.
    const int most = std::clamp(QThread::idealThreadCount(), 1, MaxPackers);
    if (int(m_workers.size()) < most && int(m_workers.size()) < m_serial)
        m_workers.emplace_back([this] { work(); });
    m_queued.notify_one();
}

void PackQueue::work()
{
    std::optional<LzmaPacker> packer;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_queued.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        try {
            if (!packer)
                packer.emplace(m_preset);
            job.result.set_value(packer->pack(job.source, job.body));
        } catch (...) {
            job.result.set_exception(std::current_exception());
        }
    }
}

void PackQueue::writeTo(ZipWriter& writer, const QStringList& order)
{
    for (const QString& name : order) {
        const auto job = m_jobs.find(name);
        if (job == m_jobs.end())
            throw ZipError(QStringLiteral("Không có tệp %1 để nén").arg(name));
        writer.addPacked(name, job->second.get());
    }
}

}  // namespace orv::zip
