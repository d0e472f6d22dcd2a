#include "maintenance/ArchiveBackup.h"

#include "framework/client/ClientQuery.h"
#include "platform/data/DataFile.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QSaveFile>

#include <memory>

#include <optional>
#include <stdexcept>

namespace {

/// The backup's text packs at preset 0 in about 60% of preset 1's time, 5% larger: a
/// table's entry is packed by one encoder, which sets the pace of the largest table.
constexpr int BackupLzmaPreset = 0;

}  // namespace

ArchiveBackup::ArchiveBackup(const QString& folder) : m_work(QDir(folder).filePath(QStringLiteral(".TSKEZ-XXXXXX")))
{
    if (!m_work.isValid())
        throw std::runtime_error(QStringLiteral("Không tạo được thư mục tạm trong %1: %2")
                                     .arg(folder, m_work.errorString())
                                     .toStdString());
    m_packer = std::make_unique<orv::zip::PackQueue>(m_work.path(), BackupLzmaPreset);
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
    // The rows go into the entry as they come, a part at a time, and are packed meanwhile;
    // the query holds only the field definitions, which the file's definition lines are made
    // from (the first part brings them). An entry not committed is dropped.
    const std::unique_ptr<orv::zip::PackQueue::Entry> entry = m_packer->open(fileName);
    const auto fail = [&fileName](const QIODevice& out) {
        throw std::runtime_error(QStringLiteral("Không ghi được tệp %1: %2").arg(fileName, out.errorString()).toStdString());
    };
    std::optional<orv::data::datafile::Writer> writer;
    // The workers let go of the writer and the entry before they go, whatever happens.
    struct Abandon {
        DataFileRows& rows;
        ~Abandon() { rows.abandon(); }
    } abandon{m_rows};
    query.fetchParts([&](orv::mw::RowSetBlocks&& part) {
        if (!writer) {
            query.loadRowSet(orv::data::RowSet{part.fields(), {}});
            writer.emplace(query);
            const QByteArray head = writer->head();
            if (entry->write(head) != head.size())
                fail(*entry);
            m_rows.begin(*writer, part.fields(), *entry);
        }
        m_rows.add(std::move(part));
    });
    m_rows.finish();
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
