#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace orv::fb {

class Connection;

/// One column of a table or view as the system tables describe it.
struct ColumnInfo {
    QString name;
    /// The declared type in DDL form: "VARCHAR(50) CHARACTER SET UTF8", "NUMERIC(18,4)",
    /// "BIGINT", "BLOB SUB_TYPE TEXT CHARACTER SET UTF8" ...
    QString type;
    bool notNull = false;
    /// The default's expression without the DEFAULT keyword ("0", "'A'"); empty for none.
    QString defaultValue;
    /// Characters of a text column (0 for other types).
    int charLength = 0;
    /// True for a COMPUTED BY column (not compared or created).
    bool computed = false;
};

struct TableInfo {
    QString name;
    QVector<ColumnInfo> columns;  ///< in their position order
    const ColumnInfo* column(const QString& name) const;
};

struct ConstraintInfo {
    enum class Kind { PrimaryKey, Unique, ForeignKey };
    QString name;
    QString table;
    Kind kind = Kind::PrimaryKey;
    QStringList columns;
    QString refTable;          ///< foreign keys
    QStringList refColumns;
    QString updateRule;        ///< "RESTRICT" (no action), "CASCADE", "SET NULL", "SET DEFAULT"
    QString deleteRule;
    bool operator==(const ConstraintInfo&) const = default;
};

struct IndexInfo {
    QString name;
    QString table;
    QStringList columns;
    QString expression;  ///< COMPUTED BY source of an expression index
    bool unique = false;
    bool descending = false;
    bool operator==(const IndexInfo&) const = default;
};

struct ViewInfo {
    QString name;
    QStringList columns;
    QString source;  ///< the SELECT as stored
};

struct TriggerInfo {
    QString name;
    QString table;
    /// The engine's trigger type code (1 before insert, 2 after insert, ..., 17 before
    /// insert or update ...).
    int type = 0;
    int position = 0;
    bool active = true;
    QString source;  ///< "AS BEGIN ... END" as stored
};

/// The user-defined objects of a database, read from its RDB$ system tables. Names are the
/// stored names (trailing blanks cut), compared exactly.
struct Metadata {
    QVector<TableInfo> tables;
    QVector<ConstraintInfo> constraints;
    QVector<IndexInfo> indexes;  ///< indexes that no constraint owns
    QStringList generators;
    QVector<ViewInfo> views;
    QVector<TriggerInfo> triggers;
    QStringList procedures;

    const TableInfo* table(const QString& name) const;
    const ViewInfo* view(const QString& name) const;
    const ConstraintInfo* constraint(const QString& name) const;
    const IndexInfo* index(const QString& name) const;
    const TriggerInfo* trigger(const QString& name) const;
};

/// Reads the metadata in the connection's transaction (started when none is open).
Metadata readMetadata(Connection& connection);

/// "BEFORE INSERT OR UPDATE" for an engine trigger type code; empty for database triggers.
QString triggerEventText(int type);

}  // namespace orv::fb
