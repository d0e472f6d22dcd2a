#include "maintenance/ArchiveBackup.h"

#include "framework/client/ClientQuery.h"

#include "platform/data/DataFile.h"
#include "platform/data/Field.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QSaveFile>

#include <QThread>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

/// The row lines of an encoded row set, made on a few worker threads a block at a time and
/// handed out in block order. A worker keeps its row values between blocks, so their memory
/// is reused rather than asked for again; at most a few blocks are held as values or text.
class BlockFormatter {
public:
    BlockFormatter(const orv::mw::RowSetBlocks& blocks, const orv::data::datafile::Writer& writer)
        : m_blocks(blocks), m_writer(writer), m_texts(std::size_t(blocks.blockCount()))
    {
        for (const orv::data::Field* f : writer.fields()) {
            qsizetype column = -1;
            for (qsizetype c = 0; c < blocks.fields().size() && column < 0; ++c)
                if (blocks.fields()[c].name.compare(f->name(), Qt::CaseInsensitive) == 0)
                    column = c;
            if (column < 0)
                throw std::runtime_error(QStringLiteral("Không có cột %1 trong kết quả").arg(f->name()).toStdString());
            m_columns.push_back(column);
        }
        const int workers = int(std::min<qsizetype>(blocks.blockCount(), std::max(1, QThread::idealThreadCount())));
        m_ahead = qsizetype(workers) * 2;
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { work(); });
    }
    ~BlockFormatter()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    /// The lines of `block`, once made (blocks are taken in order); throws a worker's error.
    QByteArray take(qsizetype block)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_error || m_texts[std::size_t(block)].has_value(); });
        if (m_error)
            std::rethrow_exception(m_error);
        QByteArray text = std::move(*m_texts[std::size_t(block)]);
        m_texts[std::size_t(block)].reset();
        m_taken = block + 1;
        m_changed.notify_all();
        return text;
    }

private:
    void work()
    {
        std::vector<QVector<QVariant>> rows;
        for (;;) {
            qsizetype block;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || m_error || m_next >= m_blocks.blockCount() || m_next < m_taken + m_ahead; });
                if (m_stop || m_error || m_next >= m_blocks.blockCount())
                    return;
                block = m_next++;
            }
            try {
                QByteArray text = format(block, rows);
                std::lock_guard lock(m_mutex);
                m_texts[std::size_t(block)] = std::move(text);
            } catch (...) {
                std::lock_guard lock(m_mutex);
                if (!m_error)
                    m_error = std::current_exception();
            }
            m_changed.notify_all();
        }
    }

    QByteArray format(qsizetype block, std::vector<QVector<QVariant>>& rows) const
    {
        rows.resize(std::size_t(m_blocks.rowsOf(block)));
        m_blocks.decode(block, rows.data());
        QByteArray text;
        for (std::size_t r = 0; r < std::size_t(m_blocks.rowsOf(block)); ++r) {
            for (std::size_t c = 0; c < m_columns.size(); ++c)
                m_writer.appendValue(text, c, rows[r][m_columns[c]]);
            orv::data::datafile::Writer::endRow(text);
        }
        return text;
    }

    const orv::mw::RowSetBlocks& m_blocks;
    const orv::data::datafile::Writer& m_writer;
    std::vector<qsizetype> m_columns;  // the row set's column of each field of the file
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<QByteArray>> m_texts;
    qsizetype m_next = 0, m_taken = 0, m_ahead = 2;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::vector<std::thread> m_threads;
};

/// Writes the rows of `blocks` as the row lines of `writer`.
void writeRows(const orv::mw::RowSetBlocks& blocks, const orv::data::datafile::Writer& writer, QIODevice& out)
{
    if (blocks.blockCount() == 0)
        return;
    BlockFormatter formatter(blocks, writer);
    for (qsizetype block = 0; block < blocks.blockCount(); ++block) {
        const QByteArray text = formatter.take(block);
        if (out.write(text) != text.size())
            throw std::runtime_error(QStringLiteral("Không ghi được tệp dữ liệu: %1").arg(out.errorString()).toStdString());
    }
}

}  // namespace

ArchiveBackup::ArchiveBackup(const QString& folder) : m_work(QDir(folder).filePath(QStringLiteral(".TSKEZ-XXXXXX")))
{
    if (!m_work.isValid())
        throw std::runtime_error(QStringLiteral("Không tạo được thư mục tạm trong %1: %2")
                                     .arg(folder, m_work.errorString())
                                     .toStdString());
    m_packer = std::make_unique<orv::zip::PackQueue>(m_work.path());
}

ArchiveBackup::~ArchiveBackup()
{
    m_packer.reset();  // the packing threads end before their folder goes
}

void ArchiveBackup::exportTable(ClientQuery& query, const QString& sql, const QString& unit, const QString& fileName)
{
    query.close();
    query.setSql(sql);
    query.params().param(QStringLiteral("PMA_DV2")).setValue(unit);
    // The rows go from the reply into the file a block at a time; the query holds only
    // the field definitions, which the file's definition lines are made from.
    const orv::mw::RowSetBlocks blocks = query.fetchBlocks();
    query.loadRowSet(orv::data::RowSet{blocks.fields(), {}});
    const orv::data::datafile::Writer writer(query);
    const QString path = m_work.filePath(fileName);
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(QStringLiteral("Không ghi được tệp %1: %2").arg(path, file.errorString()).toStdString());
        const QByteArray head = writer.head();
        if (file.write(head) != head.size())
            throw std::runtime_error(QStringLiteral("Không ghi được tệp %1: %2").arg(path, file.errorString()).toStdString());
        writeRows(blocks, writer, file);
        if (!file.commit())
            throw std::runtime_error(QStringLiteral("Không ghi được tệp %1: %2").arg(path, file.errorString()).toStdString());
    }
    query.close();
    m_packer->add(fileName, path);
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
