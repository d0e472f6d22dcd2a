#include "platform/zip/PackQueue.h"

#include "platform/zip/ZipError.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QThread>

namespace orv::zip {

PackQueue::PackQueue(const QString& workFolder, int preset)
    : m_folder(workFolder),
      m_preset(preset),
      m_slots(std::make_unique<std::counting_semaphore<>>(std::max(1, QThread::idealThreadCount())))
{
}

PackQueue::~PackQueue()
{
    for (auto& [name, job] : m_jobs)
        job.wait();
}

void PackQueue::add(const QString& name, const QString& source)
{
    const QString body = QDir(m_folder).filePath(QStringLiteral("body-%1.lzma").arg(++m_serial));
    auto* gate = m_slots.get();
    const int preset = m_preset;
    if (auto old = m_jobs.find(name); old != m_jobs.end()) {
        old->second.wait();
        m_jobs.erase(old);
    }
    m_jobs.emplace(name, std::async(std::launch::async, [gate, source, body, preset] {
                             gate->acquire();
                             struct Release {
                                 std::counting_semaphore<>* s;
                                 ~Release() { s->release(); }
                             } release{gate};
                             return packLzma(source, body, preset);
                         }).share());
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
