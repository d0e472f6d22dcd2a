#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

/// One table of the archive backup: its name as the export writes it, the query that
/// replaces the default one (empty: the default), and whether it runs behind a wait window.
struct BackupTable {
    QString table;
    QString query;
    bool onWorker = false;

    /// The entry and file name: the table's name in lower case with ".data".
    QString fileName() const { return table.toLower() + QStringLiteral(".data"); }
};

/// The 20 tables in the order of export.
const QVector<BackupTable>& backupTables();
/// The 20 entry names in the order of the archive (not the order of export).
const QStringList& backupEntryOrder();
/// The default export query of `table`: its rows of the unit `:pma_dv2`, numbered.
QString defaultBackupQuery(const QString& table);
