/*
 * Copies a unit's tables into a local Firebird database and packs that database into a zip
 * archive. The constructor copies a template into a work folder and attaches to it; copyTable()
 * then fills one table per call, with the query that discBackupQuery() picks. pack() comes last,
 * as it detaches the database and finally deletes it. The table list is built once and its order
 * keeps voucher headers ahead of their lines.
 */
#include "maintenance/DiscBackup.h"

#include "framework/client/ClientQuery.h"

#include "platform/firebird/Table.h"
#include "platform/zip/ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace {

QString changesOf(const QString& kind)
{
    // Every %1 is replaced by the same kind, so "NHA" pairs BD_NHA with TS_NHA.
    return QStringLiteral("SELECT * FROM BD_%1 WHERE EXISTS (SELECT 1 FROM TS_%1 WHERE TS_%1.ID=BD_%1.ID_TS AND "
                          "TS_%1.MA_DV2=:PMA_DV2)")
        .arg(kind);
}

[[noreturn]] void fileError(const QString& what, const QString& path, const QString& why)
{
    // Both values go into one arg() call, so a "%2" inside a path is not taken for a place marker.
    throw std::runtime_error(QString(what + QStringLiteral(" %1: %2").arg(path, why)).toStdString());
}

}  // namespace

const QStringList& batchVoucherTables()
{
    static const QStringList tables{"TL_LO_KHAC", "TL_LO_KHAC_D", "TL_LO_OTO", "TL_LO_OTO_D",
                                    "DC_LO_KHAC", "DC_LO_KHAC_D", "DC_LO_OTO", "DC_LO_OTO_D"};
    return tables;
}

const QVector<DiscBackupTable>& discBackupTables()
{
    static const QVector<DiscBackupTable> tables = [] {
        QVector<DiscBackupTable> t;
        // Tables with false are copied whole, without a unit filter.
        for (const char* name : {"DMTINH", "DMHUYEN", "DMXA", "DMCDANH", "DMLD", "DMLTS", "DMTK", "DMNUOC", "DMNHANXE"})
            t.append({QString::fromLatin1(name), false, {}});
        // DMCLK and DMDVTS go too: the restore removes and reloads them.
        for (const char* name : {"DMDV", "DMPB", "DMCLK", "DMDVTS", "TS_DAT", "TS_NHA", "TS_OTO", "TS_KHAC"})
            t.append({QString::fromLatin1(name), true, {}});
        for (const char* kind : {"DAT", "NHA", "OTO", "KHAC"})
            t.append({QStringLiteral("BD_") + QLatin1String(kind), true, changesOf(QLatin1String(kind))});
        t.append({QStringLiteral("HAOMON"), true,
                  QStringLiteral("SELECT * FROM HAOMON WHERE EXISTS (SELECT 1 FROM TS_ALL WHERE TS_ALL.ID_TS=HAOMON.ID_TS AND "
                                 "TS_ALL.MA_DV2=:PMA_DV2)")});
        // Whatever the restore's removal of the unit empties comes along: the monthly
        // depreciation, and the batch vouchers with their lines (headers before lines).
        t.append({QStringLiteral("KHAUHAO"), true,
                  QStringLiteral("SELECT * FROM KHAUHAO WHERE EXISTS (SELECT 1 FROM TS_ALL WHERE TS_ALL.ID_TS=KHAUHAO.ID_TS AND "
                                 "TS_ALL.MA_DV2=:PMA_DV2)")});
        for (const QString& name : batchVoucherTables())
            t.append({name, true, {}});
        return t;
    }();
    return tables;
}

QString discBackupQuery(const DiscBackupTable& t)
{
    // A query of the table's own wins, and byUnit then only tells copyTable() to set the
    // parameter. Otherwise DMXA gives "SELECT * FROM DMXA", and DMPB gets the ma_dv2 condition
    // added.
    if (!t.query.trimmed().isEmpty())
        return t.query;
    return QStringLiteral("SELECT * FROM ") + t.table + (t.byUnit ? QStringLiteral(" where ma_dv2=:pma_dv2") : QString());
}

DiscBackup::DiscBackup(const QString& tempFolder, const QString& templatePath, const QString& databaseName,
                       const QString& password, CopyContext context)
    : m_work(QDir(tempFolder).filePath(QStringLiteral("TS10-XXXXXX"))), m_context(std::move(context))
{
    if (!m_work.isValid())
        fileError(QStringLiteral("Không tạo được thư mục tạm trong"), tempFolder, m_work.errorString());
    // This name is also the entry's name in the archive.
    m_databasePath = m_work.filePath(databaseName);
    QFile source(templatePath);
    if (!source.copy(m_databasePath))
        fileError(QStringLiteral("Không chép được"), templatePath, source.errorString());
    // QFile::copy takes the template's permissions along, so a read-only template would leave a
    // copy that cannot be written.
    QFile::setPermissions(m_databasePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    orv::fb::ConnectionParams params = orv::fb::ConnectionParams::of(m_databasePath);
    params.password = password;
    m_local.attach(params);
}

DiscBackup::~DiscBackup() = default;

void DiscBackup::copyTable(ClientQuery& query, const DiscBackupTable& t, const QString& unit)
{
    if (m_context.log)
        m_context.log(QStringLiteral("Đang sao lưu bảng ") + t.table + QStringLiteral("..."));
    // commitRetaining() keeps the transaction open, so as a rule only the first table starts one.
    if (!m_local.inTransaction())
        m_local.startTransaction();
    orv::fb::Table tBK(m_local, QStringLiteral("tBK"));
    tBK.tableName = t.table;
    query.close();
    query.setSql(discBackupQuery(t));
    // Queries of whole tables have no such parameter. The default query spells it in lower case,
    // so this relies on a lookup that ignores case.
    if (t.byUnit)
        query.params().param(QStringLiteral("PMA_DV2")).setValue(unit);
    tBK.open();
    query.open();
    CopyAllRows(query, tBK, false, QString(), m_context);
    query.close();
    // Committed table by table, so a later failure does not undo the tables already copied.
    m_local.commitRetaining();
    // Lets the window react between tables; event handlers may therefore run before this call
    // returns.
    QCoreApplication::processEvents();
}

void DiscBackup::emptyLocalSysvar()
{
    if (!m_local.inTransaction())
        m_local.startTransaction();
    // Empties the table in the local copy; the database the queries read from is not touched.
    m_local.execute(QStringLiteral("DELETE FROM SYSVAR"));
    m_local.commitRetaining();
}

void DiscBackup::pack(const QString& archivePath)
{
    // The database must be closed before its file is read into the archive.
    m_local.detach();
    // QSaveFile writes under a temporary name, so an existing archive stays until commit()
    // succeeds, even if packing throws.
    QSaveFile archive(archivePath);
    if (!archive.open(QIODevice::WriteOnly))
        fileError(QStringLiteral("Không ghi được tệp"), archivePath, archive.errorString());
    orv::zip::ZipWriter writer(archive);
    writer.addFile(QFileInfo(m_databasePath).fileName(), m_databasePath);
    writer.finish();
    if (!archive.commit())
        fileError(QStringLiteral("Không ghi được tệp"), archivePath, archive.errorString());
    // Reached only once the archive is in place; after this there is no database left to copy
    // into.
    QFile::remove(m_databasePath);
}
