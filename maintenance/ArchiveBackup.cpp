#include "maintenance/ArchiveBackup.h"

#include "platform/data/DataFile.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

/// A table's entry is packed by one encoder, which sets the pace of the largest table (the
/// monthly depreciation). Its text packs at preset 0 in about 60% of preset 1's time, 5%
/// larger; taking the match finder's first candidate only, and a match of 16 bytes at once,
/// takes another quarter off that, some 11% larger: a row's repeats lie a line back and are
/// short.
const orv::zip::LzmaLevel BackupLzmaLevel{0, 1, 16};

}  // namespace

ArchiveBackup::ArchiveBackup(const QString& folder) : m_work(QDir(folder).filePath(QStringLiteral(".TSKEZ-XXXXXX")))
{
    if (!m_work.isValid())
        throw std::runtime_error(QStringLiteral("Không tạo được thư mục tạm trong %1: %2")
                                     .arg(folder, m_work.errorString())
                                     .toStdString());
    m_packer = std::make_unique<orv::zip::PackQueue>(m_work.path(), BackupLzmaLevel);
}

ArchiveBackup::~ArchiveBackup()
{
    stop();
    m_packer.reset();  // the packing threads end before their folder goes
}

void ArchiveBackup::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    for (std::thread& t : m_readers)
        t.join();
    m_readers.clear();
}

void ArchiveBackup::start(QVector<Table> tables, const QueryConnection& connection)
{
    if (!m_readers.empty() || !m_tables.isEmpty())
        throw std::logic_error("the backup's tables are started once");
    m_tables = std::move(tables);
    m_outcomes.assign(size_t(m_tables.size()), {});
    m_connection = connection;
    const int readers = int(std::min<qsizetype>(ReadersAtOnce, m_tables.size()));
    for (int i = 0; i < readers; ++i)
        m_readers.emplace_back([this] { read(); });
}

void ArchiveBackup::waitFor(const QString& fileName)
{
    qsizetype index = 0;
    while (index < m_tables.size() && m_tables[index].fileName != fileName)
        ++index;
    if (index == m_tables.size())
        throw std::logic_error("the backup did not start " + fileName.toStdString());
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_outcomes[size_t(index)].done; });
    if (m_outcomes[size_t(index)].error)
        std::rethrow_exception(m_outcomes[size_t(index)].error);
}

void ArchiveBackup::read()
{
    // The formatting threads are shared out among the readers.
    DataFileRows rows(std::max(2, QThread::idealThreadCount() / ReadersAtOnce));
    ClientQuery query(QStringLiteral("qTbl"));
    query.connection = m_connection;
    for (;;) {
        qsizetype index = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop || m_next == m_tables.size())
                return;
            // From the last table back: the change and wear tables at the end read the most
            // per row, so they start first, and the first tables, which the caller waits for
            // first, come last into a reader freed by the small ones in between.
            index = m_tables.size() - 1 - m_next++;
        }
        std::exception_ptr error;
        try {
            exportTable(query, rows, m_tables[index]);
        } catch (...) {
            query.close();
            error = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            m_outcomes[size_t(index)] = {true, error};
        }
        m_changed.notify_all();
    }
}

void ArchiveBackup::exportTable(ClientQuery& query, DataFileRows& rows, const Table& table)
{
    query.close();
    query.setSql(table.sql);
    query.params().param(QStringLiteral("PMA_DV2")).setValue(table.unit);
    // The rows go into the entry as they come, a part at a time, and are packed meanwhile;
    // the query holds only the field definitions, which the file's definition lines are made
    // from (the first part brings them). An entry not committed is dropped.
    const std::unique_ptr<orv::zip::PackQueue::Entry> entry = m_packer->open(table.fileName);
    const auto fail = [&table](const QIODevice& out) {
        throw std::runtime_error(
            QStringLiteral("Không ghi được tệp %1: %2").arg(table.fileName, out.errorString()).toStdString());
    };
    std::optional<orv::data::datafile::Writer> writer;
    // The workers let go of the writer and the entry before they go, whatever happens.
    struct Abandon {
        DataFileRows& rows;
        ~Abandon() { rows.abandon(); }
    } abandon{rows};
    query.fetchParts([&](orv::mw::RowSetBlocks&& part) {
        if (m_stop)
            throw std::runtime_error("Đã dừng sao lưu");   // stops the query
        if (!writer) {
            query.loadRowSet(orv::data::RowSet{part.fields(), {}});
            writer.emplace(query);
            const QByteArray head = writer->head();
            if (entry->write(head) != head.size())
                fail(*entry);
            rows.begin(*writer, part.fields(), *entry);
        }
        rows.add(std::move(part));
    });
    rows.finish();
    entry->commit();
    query.close();
}

void ArchiveBackup::writeArchive(const QString& path, const QStringList& order)
{
    QSaveFile archive(path);
    if (!archive.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Không ghi được tệp %1: %2").arg(path, archive.errorString()).toStdString());
    orv::zip::ZipWriter writer(archive);
    m_packer->writeTo(writer, order);
    writer.finish();
    if (!archive.commit())
        throw std::runtime_error(QStringLiteral("Không ghi được tệp %1: %2").arg(path, archive.errorString()).toStdString());
}
