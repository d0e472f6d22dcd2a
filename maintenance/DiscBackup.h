#pragma once

#include "maintenance/TableCopy.h"

#include "platform/firebird/Connection.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

class ClientQuery;

/// One table of the disc backup: all rows or only the unit's, and the query that replaces
/// the default one (empty: the default).
struct DiscBackupTable {
    QString table;
    bool byUnit = false;
    QString query;
};

/// The batch disposal and transfer tables of other assets and vehicles, each header before
/// its lines.
const QStringList& batchVoucherTables();
/// The tables copied before the local SYSVAR is emptied, in their order (SYSVAR follows).
const QVector<DiscBackupTable>& discBackupTables();
/// The server query of a table: `text` when not blank, else all its rows or its rows of the
/// unit `:pma_dv2`.
QString discBackupQuery(const DiscBackupTable& t);

/// The disc backup's work without its window: a private work folder in `tempFolder`, the
/// template copied into it as `databaseName` and opened, the tables copied in, and the file
/// packed into an archive. The work folder and what it holds go with the object.
class DiscBackup {
public:
    /// Throws std::runtime_error when the work folder cannot be made or the template not copied,
    /// and the engine's error when the copy cannot be opened.
    DiscBackup(const QString& tempFolder, const QString& templatePath, const QString& databaseName,
               const QString& password, CopyContext context);
    ~DiscBackup();

    orv::fb::Connection& local() { return m_local; }
    QString databasePath() const { return m_databasePath; }

    /// "Đang sao lưu bảng " + table + "...", then every row of `query` (opened with `PMA_DV2`
    /// := `unit` when it has that parameter) into the local table. Throws the first error.
    void copyTable(ClientQuery& query, const DiscBackupTable& t, const QString& unit);
    /// Removes the template's own SYSVAR rows from the local file.
    void emptyLocalSysvar();
    /// Detaches, packs the file as its bare name with LZMA into `archivePath` (an existing
    /// archive is replaced only once the new one is complete) and removes the file.
    void pack(const QString& archivePath);

private:
    QTemporaryDir m_work;
    QString m_databasePath;
    orv::fb::Connection m_local;
    CopyContext m_context;
};
