#pragma once

#include "maintenance/TableCopy.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace orv::fb {
class Connection;
class Table;
}

/// One table the restore brings back: the key that finds a local row when its identifier is
/// written back, the field that gets a new identifier (empty: none), and the local rows read.
struct RestoreTable {
    QString table;
    QString localKey;
    QString renumberField;
    /// Rows of the unit `?` only; change and wear rows only under the unit's assets.
    QString localQuery;
};

/// The tables of the restore before the wear rows, in their order: the catalogs, the
/// parameters, the assets, the batch vouchers with their lines, the changes. The wear rows
/// (HAOMON) follow apart, then the monthly depreciation (KHAUHAO).
const QVector<RestoreTable>& restoreTables();
const RestoreTable& restoreWearTable();
const RestoreTable& restoreDepreciationTable();

/// The file's largest identifier as a number the sequence can take: integers of any width,
/// and whole decimal or text values within the 64-bit range; anything else gives nullopt.
std::optional<qint64> LargestIdOf(const QVariant& value);

/// The restore's work on the server: the backup's rows staged under a run token, then one
/// database call that replaces the unit's rows by them, all at once. Nothing the run stages
/// is visible as the unit's data before that call commits.
class UnitRestore {
public:
    /// `local`: the unpacked backup, open. `unit`: the logged-on unit.
    UnitRestore(orv::fb::Connection& local, QString unit, CopyContext context);
    ~UnitRestore();

    const QString& run() const { return m_run; }

    /// True when the file carries the unit's own row in DMDV (it is this unit's backup).
    bool isBackupOfUnit() const;
    /// The tables read whose file holds rows the restore would leave out (a row of another
    /// unit, a change or wear row under no asset of the unit), with how many; empty when
    /// every row of the file would be restored.
    QVector<QPair<QString, qint64>> rowsLeftOut() const;

    /// Moves the server's sequence up to the file's largest identifier when it stands below.
    /// Every failure is logged and the restore goes on.
    void raiseSequence();

    /// Stages one table: "Đang phục hồi bảng ...", "Đang nhận dữ liệu vào SERVER bảng ...",
    /// the count lines. Throws the first error (local or server).
    void stageTable(const RestoreTable& t);
    /// Stages the wear rows: each gets its new identifier in the file first, then all are sent.
    void stageWear();

    /// Replaces the unit's rows by the staged ones in one server transaction. Throws
    /// RemovalFailed when removing the old rows failed, the server's error otherwise.
    void replaceUnitRows();
    /// Removes what this run staged (after a failure); errors are logged.
    void discard();

    /// The removal of the unit's old rows failed; what() is the server's text.
    class RemovalFailed : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

private:
    void log(const QString& line) const;
    /// The unit's departments in the file: code to identifier.
    QHash<QString, QVariant> departmentIds() const;
    /// Points the file's assets and changes at their departments' new identifiers.
    void moveDepartmentReferences(const QHash<QString, QVariant>& before);
    /// Opens the file's rows of the unit of `t` in a local transaction.
    void openLocal(orv::fb::Table& table, const RestoreTable& t);
    void copyToStaging(orv::data::Dataset& source, const RestoreTable& t, bool renumber);

    orv::fb::Connection& m_local;
    QString m_unit;
    CopyContext m_context;
    QString m_run;
    bool m_replaced = false;
};
