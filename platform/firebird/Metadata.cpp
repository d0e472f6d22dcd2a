/*
 * Reads the user-defined objects of a database out of the RDB$ system tables into plain structs,
 * and offers lookup by name over them. readMetadata() first maps index names to their columns,
 * because constraints and indexes both name only an index and get their column lists from that
 * map. The readers then fill separate vectors of one Metadata and rely on the ORDER BY of their
 * queries for grouping and for column order. Stored text is normalised on the way, so that two
 * databases can be compared by value.
 */
#include "platform/firebird/Metadata.h"

#include "platform/firebird/Connection.h"

#include <QHash>
#include <QRegularExpression>

namespace orv::fb {
namespace {

// Linear search for the first exact, case-sensitive match; null when there is none. The pointer
// leads into the vector, so it must not be used after the vector is changed or destroyed.
template <typename T>
const T* byName(const QVector<T>& items, const QString& name)
{
    for (const T& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

// A null value becomes an empty string, which the structs use for "none".
QString text(const QVariant& v)
{
    return v.toString().trimmed();
}

/// The declared type of a column from its RDB$FIELDS row.
QString typeText(int type, int subType, int length, int charLength, int precision, int scale, const QString& charset,
                 int& chars)
{
    // Reset first, so that only the CHAR and VARCHAR branch reports a length.
    chars = 0;
    auto exact = [&](const char* plain) {
        // NUMERIC and DECIMAL are stored as scaled integers with a negative scale. Type 16 with
        // sub-type 1, precision 18 and scale -4 gives NUMERIC(18,4). Without a stored precision
        // the integer's width supplies it: type 8 with scale -2 and sub-type 0 gives NUMERIC(9,2).
        if (scale < 0 || subType == 1 || subType == 2) {
            const int p = precision > 0 ? precision : (type == 7 ? 4 : type == 8 ? 9 : 18);
            return QStringLiteral("%1(%2,%3)").arg(subType == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC")).arg(p).arg(-scale);
        }
        return QString::fromLatin1(plain);
    };
    const QString cs = charset.isEmpty() ? QString() : QStringLiteral(" CHARACTER SET ") + charset;
    switch (type) {
    case 7: return exact("SMALLINT");
    case 8: return exact("INTEGER");
    case 16: return exact("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 23: return QStringLiteral("BOOLEAN");
    case 14:
    case 37: {
        // A missing character length arrives as 0, and the field length stands in for it.
        chars = charLength > 0 ? charLength : length;
        return QStringLiteral("%1(%2)").arg(type == 14 ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR")).arg(chars) + cs;
    }
    case 261:
        if (subType == 1)
            return QStringLiteral("BLOB SUB_TYPE TEXT") + cs;
        if (subType == 0)
            return QStringLiteral("BLOB SUB_TYPE BINARY");
        return QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    default: return QStringLiteral("UNKNOWN TYPE %1").arg(type);
    }
}

/// "DEFAULT 0" as stored becomes "0".
QString defaultExpression(const QString& source)
{
    // Only a leading keyword is cut, in either case: "default 'A'" becomes "'A'", and text without
    // the keyword passes unchanged.
    static const QRegularExpression keyword(QStringLiteral("^\\s*DEFAULT\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString s = source.trimmed();
    s.remove(keyword);
    return s.trimmed();
}

// Maps each index name to its columns. The sort by field position matters, since the lists are
// compared in order: a key on (A, B) differs from one on (B, A). An expression index has no
// segments and is therefore absent.
QHash<QString, QStringList> indexSegments(Connection& c)
{
    QHash<QString, QStringList> out;
    const auto rows = c.query(QStringLiteral(
        "SELECT TRIM(s.RDB$INDEX_NAME), TRIM(s.RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS s ORDER BY s.RDB$INDEX_NAME, s.RDB$FIELD_POSITION"));
    for (const auto& r : rows.rows)
        out[text(r[0])] << text(r[1]);
    return out;
}

void readColumns(Connection& c, Metadata& m)
{
    // The column's own null flag and default come before those of its RDB$FIELDS row, which also
    // supplies the type; a column based on a domain is thus described by the underlying type. The
    // character set is a LEFT JOIN so that columns without one are not lost. The numeric
    // subscripts below follow the order of this select list.
    const auto rows = c.query(QStringLiteral(
        "SELECT TRIM(r.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), "
        "f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_LENGTH, "
        "f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE, TRIM(cs.RDB$CHARACTER_SET_NAME), "
        "COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), COALESCE(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE), "
        "CASE WHEN f.RDB$COMPUTED_BLR IS NULL THEN 0 ELSE 1 END, "
        "CASE WHEN r.RDB$VIEW_BLR IS NULL THEN 0 ELSE 1 END, r.RDB$VIEW_SOURCE "
        "FROM RDB$RELATIONS r "
        "JOIN RDB$RELATION_FIELDS rf ON rf.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "LEFT JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
        "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$RELATION_TYPE IN (0, 1) "
        "ORDER BY r.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
    for (const auto& r : rows.rows) {
        const QString relation = text(r[0]);
        const bool isView = r[12].toInt() == 1;
        ColumnInfo col;
        col.name = text(r[1]);
        const int type = r[2].toInt();
        // The character set is passed on for text types only, so that it cannot show up in the
        // type of other columns.
        const bool textType = type == 14 || type == 37 || (type == 261 && r[3].toInt() == 1);
        col.type = typeText(type, r[3].toInt(), r[4].toInt(), r[5].toInt(), r[6].toInt(), r[7].toInt(),
                            textType ? text(r[8]) : QString(), col.charLength);
        col.notNull = r[9].toInt() == 1;
        col.defaultValue = defaultExpression(r[10].toString());
        col.computed = r[11].toInt() == 1;
        if (isView) {
            // Rows come sorted by relation, so a name unlike the last entry's starts a new view or
            // table. Without that sort one relation would be split over several entries. Of a
            // view's columns only the names are kept.
            if (m.views.isEmpty() || m.views.last().name != relation)
                m.views.append(ViewInfo{relation, {}, r[13].toString().trimmed()});
            m.views.last().columns << col.name;
        } else {
            if (m.tables.isEmpty() || m.tables.last().name != relation)
                m.tables.append(TableInfo{relation, {}});
            m.tables.last().columns.append(col);
        }
    }
}

void readConstraints(Connection& c, Metadata& m, const QHash<QString, QStringList>& segments)
{
    // The two LEFT JOINs lead from a foreign key to the constraint it refers to, and from there to
    // that constraint's table and index. They must stay outer joins, because primary and unique
    // keys have no row in RDB$REF_CONSTRAINTS. NOT NULL entries are filtered out here, as
    // nullability is read with the columns.
    const auto rows = c.query(QStringLiteral(
        "SELECT TRIM(rc.RDB$CONSTRAINT_NAME), TRIM(rc.RDB$RELATION_NAME), TRIM(rc.RDB$CONSTRAINT_TYPE), "
        "TRIM(rc.RDB$INDEX_NAME), TRIM(uq.RDB$RELATION_NAME), TRIM(uq.RDB$INDEX_NAME), "
        "TRIM(ref.RDB$UPDATE_RULE), TRIM(ref.RDB$DELETE_RULE) "
        "FROM RDB$RELATION_CONSTRAINTS rc "
        "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rc.RDB$RELATION_NAME "
        "LEFT JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
        "LEFT JOIN RDB$RELATION_CONSTRAINTS uq ON uq.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ "
        "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 "
        "AND rc.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY') "
        "ORDER BY rc.RDB$RELATION_NAME, rc.RDB$CONSTRAINT_NAME"));
    for (const auto& r : rows.rows) {
        ConstraintInfo k;
        k.name = text(r[0]);
        k.table = text(r[1]);
        const QString kind = text(r[2]);
        // The query lets only three kinds through, so whatever is left is a foreign key.
        k.kind = kind == QLatin1String("PRIMARY KEY") ? ConstraintInfo::Kind::PrimaryKey
                 : kind == QLatin1String("UNIQUE")    ? ConstraintInfo::Kind::Unique
                                                      : ConstraintInfo::Kind::ForeignKey;
        k.columns = segments.value(text(r[3]));
        if (k.kind == ConstraintInfo::Kind::ForeignKey) {
            k.refTable = text(r[4]);
            k.refColumns = segments.value(text(r[5]));
            k.updateRule = text(r[6]);
            k.deleteRule = text(r[7]);
        }
        m.constraints.append(k);
    }
}

void readIndexes(Connection& c, Metadata& m, const QHash<QString, QStringList>& segments)
{
    // Indexes that back a constraint are excluded: they come and go with it, and listing them here
    // would make a comparison handle them twice.
    const auto rows = c.query(QStringLiteral(
        "SELECT TRIM(i.RDB$INDEX_NAME), TRIM(i.RDB$RELATION_NAME), COALESCE(i.RDB$UNIQUE_FLAG, 0), "
        "COALESCE(i.RDB$INDEX_TYPE, 0), i.RDB$EXPRESSION_SOURCE "
        "FROM RDB$INDICES i "
        "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = i.RDB$RELATION_NAME "
        "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 "
        "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS rc WHERE rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME) "
        "ORDER BY i.RDB$RELATION_NAME, i.RDB$INDEX_NAME"));
    for (const auto& r : rows.rows) {
        IndexInfo ix;
        ix.name = text(r[0]);
        ix.table = text(r[1]);
        ix.unique = r[2].toInt() == 1;
        ix.descending = r[3].toInt() == 1;
        ix.expression = r[4].toString().trimmed();
        // Stays empty for an expression index, which is described by its expression instead.
        ix.columns = segments.value(ix.name);
        m.indexes.append(ix);
    }
}

void readCode(Connection& c, Metadata& m)
{
    for (const auto& r : c.query(QStringLiteral(
             "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
             "ORDER BY RDB$GENERATOR_NAME")).rows)
        m.generators << text(r[0]);
    // The engine implements CHECK constraints through triggers of its own; the NOT EXISTS keeps
    // those out of the list of triggers written by users.
    for (const auto& r : c.query(QStringLiteral(
             "SELECT TRIM(t.RDB$TRIGGER_NAME), TRIM(t.RDB$RELATION_NAME), t.RDB$TRIGGER_TYPE, "
             "COALESCE(t.RDB$TRIGGER_SEQUENCE, 0), COALESCE(t.RDB$TRIGGER_INACTIVE, 0), t.RDB$TRIGGER_SOURCE "
             "FROM RDB$TRIGGERS t WHERE COALESCE(t.RDB$SYSTEM_FLAG, 0) = 0 "
             "AND NOT EXISTS (SELECT 1 FROM RDB$CHECK_CONSTRAINTS cc WHERE cc.RDB$TRIGGER_NAME = t.RDB$TRIGGER_NAME) "
             "ORDER BY t.RDB$TRIGGER_NAME")).rows) {
        TriggerInfo t;
        t.name = text(r[0]);
        t.table = text(r[1]);
        t.type = int(r[2].toLongLong());
        t.position = r[3].toInt();
        // The stored flag says "inactive", so 0, or null through the COALESCE, means active.
        t.active = r[4].toInt() == 0;
        t.source = r[5].toString().trimmed();
        m.triggers.append(t);
    }
    // Procedures inside a package are left out, as they cannot be dropped on their own. Only names
    // are read, not parameters or bodies.
    for (const auto& r : c.query(QStringLiteral(
             "SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
             "AND RDB$PACKAGE_NAME IS NULL ORDER BY RDB$PROCEDURE_NAME")).rows)
        m.procedures << text(r[0]);
}

}  // namespace

const ColumnInfo* TableInfo::column(const QString& n) const { return byName(columns, n); }
const TableInfo* Metadata::table(const QString& n) const { return byName(tables, n); }
const ViewInfo* Metadata::view(const QString& n) const { return byName(views, n); }
const ConstraintInfo* Metadata::constraint(const QString& n) const { return byName(constraints, n); }
const IndexInfo* Metadata::index(const QString& n) const { return byName(indexes, n); }
const TriggerInfo* Metadata::trigger(const QString& n) const { return byName(triggers, n); }

Metadata readMetadata(Connection& connection)
{
    Metadata m;
    // Needed by both readConstraints() and readIndexes(), hence read once and ahead of them.
    const auto segments = indexSegments(connection);
    readColumns(connection, m);
    readConstraints(connection, m, segments);
    readIndexes(connection, m, segments);
    readCode(connection, m);
    return m;
}

QString triggerEventText(int type)
{
    if (type <= 0 || type >= 8192)
        return {};
    // Odd codes are BEFORE and even ones AFTER; adding 1 to an odd code gives both the same event
    // bits. These are three slots of two bits from bit 1 upwards, each naming an action or 0 for
    // unused. For 17, events is 18: shift 1 gives 1 (INSERT), shift 3 gives 2 (UPDATE) and shift 5
    // gives 0, so the result is "BEFORE INSERT OR UPDATE".
    const bool after = type % 2 == 0;
    const int events = type + (after ? 0 : 1);
    static const char* const actions[] = {nullptr, "INSERT", "UPDATE", "DELETE"};
    QStringList parts;
    for (int shift : {1, 3, 5}) {
        const int action = (events >> shift) & 3;
        if (action)
            parts << QString::fromLatin1(actions[action]);
    }
    return (after ? QStringLiteral("AFTER ") : QStringLiteral("BEFORE ")) + parts.join(QStringLiteral(" OR "));
}

}  // namespace orv::fb
