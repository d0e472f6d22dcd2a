#pragma once

#include "core/server/PgConnection.h"

#include "platform/data/Delta.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

namespace orv::server {

/// What the database catalog says of the table a change log names: its catalog and quoted
/// names, its columns, and whether an INSERT into it always writes every row it is given (a
/// plain table without a rule or a row trigger before insert, either of which may drop a
/// row without an error). `schemaVersion` is how many migrations the database had applied
/// when the table was read.
struct ChangeLogTable {
    /// The schema of the program's tables, the only one a change log writes to.
    static constexpr const char* ProgramSchema = "public";

    struct Column {
        QString name;
        QByteArray quoted;
    };
    QString schema, name;
    QByteArray quotedName;
    /// Lower-case column name -> the column; an exact spelling wins over another column
    /// that differs only in case.
    QHash<QString, Column> columns;
    bool insertsEveryRow = false;
    int schemaVersion = 0;

    /// Reads the table `requested` names among the program's own (ProgramSchema), through
    /// `conn`, in one round trip. Throws orv::mw::MwError when it names no such table,
    /// DbError on a database error.
    static ChangeLogTable read(PgConnection& conn, const QString& requested);
};

/// The one reading of a change log that the server's rules check and the resolver writes:
/// the table resolved against the database catalog, each field mapped once to its column,
/// the fields that find the rows, and for each row the fields it writes. Names are read by
/// one rule (blanks around them dropped, double quotes taken off, then matched without case,
/// an exact spelling first).
class ChangeLogPlan {
public:
    /// Reads `delta` through `conn`. Throws orv::mw::MwError when a name holds a control
    /// character or is too long, the table does not exist, a field maps to no column, or two
    /// fields map to one column.
    static ChangeLogPlan read(PgConnection& conn, const orv::data::Delta& delta);
    /// The same over a table already read; the database is not asked.
    static ChangeLogPlan read(const ChangeLogTable& table, const orv::data::Delta& delta);
    /// Throws orv::mw::MwError when a name of `delta` holds a control character or is too long.
    static void requireNames(const orv::data::Delta& delta);

    const orv::data::Delta& delta() const { return m_delta; }
    /// The table's catalog names and its quoted name for SQL.
    const QString& schema() const { return m_schema; }
    const QString& table() const { return m_table; }
    const QByteArray& quotedTable() const { return m_quotedTable; }
    /// True for the table `name` of the schema "public".
    bool isPublicTable(QLatin1String name) const;

    /// The field that writes column `column` (its catalog name, lower case), or -1.
    int fieldOf(QLatin1String column) const;
    /// The catalog name of field `field`'s column, and the same quoted for SQL.
    const QString& column(int field) const { return m_columns[field]; }
    const QByteArray& quotedColumn(int field) const { return m_quotedColumns[field]; }

    /// The fields UPDATE and DELETE find their row by: the key fields, else the where fields.
    const QVector<int>& lookupFields() const { return m_lookup; }
    /// The lower-case columns of `lookupFields()`.
    QSet<QString> lookupColumns() const;

    /// A row's current and original value of field `field` (null when the row lacks it).
    static QVariant value(const orv::data::DeltaRow& row, int field);
    static QVariant original(const orv::data::DeltaRow& row, int field);
    /// True when the row's INSERT writes field `field` (in-update, with a value).
    bool inserts(const orv::data::DeltaRow& row, int field) const;
    /// True when the row's UPDATE writes field `field`: an in-update key field, or an
    /// in-update field whose value changed.
    bool updates(const orv::data::DeltaRow& row, int field) const;

private:
    orv::data::Delta m_delta;
    QString m_schema, m_table;
    QByteArray m_quotedTable;
    QVector<QString> m_columns;
    QVector<QByteArray> m_quotedColumns;
    QVector<int> m_lookup;
};

}  // namespace orv::server
