#include "maintenance/ArchiveBackup.h"

#include "framework/client/ClientQuery.h"

#include "platform/data/DataFile.h"
#include "platform/data/Field.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QSaveFile>

#include <QThread>

#include <deque>
#include <future>
#include <stdexcept>
#include <vector>

namespace {

/// Writes the rows of `blocks` as the row lines of `writer`: blocks are decoded and formatted
/// on worker threads, a few ahead of the one being written, so only those few are ever held
/// as values.
void writeRows(const orv::mw::RowSetBlocks& blocks, const orv::data::datafile::Writer& writer, QIODevice& out)
{
    std::vector<qsizetype> columns;  // the row set's column of each field of the file
    for (const orv::data::Field* f : writer.fields()) {
        qsizetype column = -1;
        for (qsizetype c = 0; c < blocks.fields().size() && column < 0; ++c)
            if (blocks.fields()[c].name.compare(f->name(), Qt::CaseInsensitive) == 0)
                column = c;
        if (column < 0)
            throw std::runtime_error(QStringLiteral("Không có cột %1 trong kết quả").arg(f->name()).toStdString());
        columns.push_back(column);
    }
    const auto format = [&](qsizetype block) {
        std::vector<QVector<QVariant>> rows(std::size_t(blocks.rowsOf(block)));
        blocks.decode(block, rows.data());
        QByteArray text;
        for (const QVector<QVariant>& row : rows) {
            for (std::size_t c = 0; c < columns.size(); ++c)
                writer.appendValue(text, c, row[columns[c]]);
            orv::data::datafile::Writer::endRow(text);
        }
        return text;
    };
    const qsizetype ahead = std::max(2, QThread::idealThreadCount());
    std::deque<std::future<QByteArray>> pending;
    qsizetype next = 0;
    for (qsizetype block = 0; block < blocks.blockCount(); ++block) {
        for (; next < blocks.blockCount() && next < block + ahead; ++next)
            pending.push_back(std::async(std::launch::async, format, next));
        const QByteArray text = pending.front().get();
        pending.pop_front();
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
