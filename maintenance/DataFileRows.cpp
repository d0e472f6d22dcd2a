#include "maintenance/DataFileRows.h"

#include "platform/data/DataFile.h"
#include "platform/data/Field.h"
#include "platform/middleware/RowSetCodec.h"

#include <QIODevice>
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
        try {
            for (int i = 0; i < workers; ++i)
                m_threads.emplace_back([this] { work(); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~BlockFormatter() { stop(); }
    BlockFormatter(const BlockFormatter&) = delete;
    BlockFormatter& operator=(const BlockFormatter&) = delete;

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
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
        m_threads.clear();
    }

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

}  // namespace

void writeDataFileRows(const orv::mw::RowSetBlocks& blocks, const orv::data::datafile::Writer& writer, QIODevice& out)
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
