/*
 * Turns a client's change log into a checked plan for writing it. The names are checked first,
 * then the table is looked up in the PostgreSQL catalog, or taken from an earlier reading, and
 * each field is tied to one column; a name that does not fit throws before a plan is returned. One
 * field number indexes the delta's fields, a row's values and the plan's column lists alike, so
 * the per-row questions need only a row and that number.
 */
#include "core/server/ChangeLogPlan.h"

#include "core/server/ClientNames.h"
#include "core/server/PgTypes.h"
#include "platform/middleware/MwError.h"

#include <QHash>

using orv::data::Delta;
using orv::data::DeltaRow;
using orv::mw::MwError;

namespace orv::server {
namespace {

QByteArray quoteIdent(PgConnection& conn, const QString& name)
{
    // libpq allocates the escaped name, so it is copied out and then released with PQfreemem.
    const QByteArray utf8 = name.toUtf8();
    char* q = PQescapeIdentifier(conn.raw(), utf8.constData(), size_t(utf8.size()));
    if (!q)
        throw DbError(QString::fromUtf8(PQerrorMessage(conn.raw())).trimmed());
    QByteArray out(q);
    PQfreemem(q);
    return out;
}

/// The one rule a client's name is read by: blanks around it dropped, then double quotes.
QString unquote(QString s)
{
    s = s.trimmed();
    // The size test leaves a lone quote as it is. Inside the outer quotes a doubled quote stands
    // for one: "a""b" reads as a"b.
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return s;
}

}  // namespace

ChangeLogTable ChangeLogTable::read(PgConnection& conn, const QString& requested)
{
    QString schema, table = requested.trimmed();
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    // public.dmdv gives schema public and table dmdv. A dot in first place splits nothing, so
    // .dmdv is looked up whole as a table name.
    if (dot > 0) {
        schema = unquote(table.left(dot));
        table = unquote(table.mid(dot + 1));
    } else {
        table = unquote(table);
    }
    if (table.isEmpty())
        throw MwError(orv::mw::BadRequest, QStringLiteral("The change log names no table"));
    // Only the program's own tables: never a temporary table that a session made under the
    // same name (kept for later saves, it would send every session's rows there), nor one
    // of another schema. A schema the log names must be that one.
    if (!schema.isEmpty() && schema.compare(QLatin1String(ProgramSchema), Qt::CaseInsensitive) != 0)
        throw MwError(orv::mw::Failed, QStringLiteral("Table %1 does not exist").arg(requested));
    BoundParams p;
    p.add(table.toUtf8(), oid::Text);
    p.add(QByteArray(ProgramSchema), oid::Text);
    // Row triggers before insert (type bits: row 1, before 2, insert 4) and insert rules
    // may drop a row silently.
    const QByteArray sql =
        "WITH t AS (SELECT c.oid, n.nspname, c.relname, c.relkind = 'r' "
        "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_trigger g WHERE g.tgrelid = c.oid AND NOT g.tgisinternal "
        "AND g.tgtype & 7 = 7) "
        "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_rewrite w WHERE w.ev_class = c.oid AND w.ev_type = '3') AS every_row "
        "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'p', 'v', 'f') AND lower(c.relname) = lower($1) AND n.nspname = $2 "
        "ORDER BY (c.relname = $1) DESC LIMIT 1) "
        "SELECT t.nspname, t.relname, a.attname, t.every_row, public.orv_schema_version() FROM t "
        "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped";
    // A match that differs only in case is accepted, but an exact spelling sorts first. The left
    // join gives a table without columns one row with a null attname, so no rows at all means no
    // such table.
    const PgResult t = conn.execParams(sql, p);
    if (t.rows() == 0)
        throw MwError(orv::mw::Failed, QStringLiteral("Table %1 does not exist").arg(requested));
    ChangeLogTable found;
    found.schema = t.text(0, 0);
    found.name = t.text(0, 1);
    found.quotedName = quoteIdent(conn, found.schema) + '.' + quoteIdent(conn, found.name);
    found.insertsEveryRow = t.text(0, 3) == QLatin1String("t");
    found.schemaVersion = t.text(0, 4).toInt();
    for (int i = 0; i < t.rows(); ++i) {
        if (t.isNull(i, 2))
            continue;   // a table without columns
        const QString name = t.text(i, 2);
        // Columns Ma and ma share the key ma, and ma takes it in whichever order they come.
        // Between Ma and MA the first one read stays.
        const QString key = name.toLower();
        if (!found.columns.contains(key) || name == key)
            found.columns.insert(key, {name, quoteIdent(conn, name)});
    }
    return found;
}

ChangeLogPlan ChangeLogPlan::read(PgConnection& conn, const Delta& delta)
{
    requireNames(delta);
    return read(ChangeLogTable::read(conn, delta.tableName), delta);
}

ChangeLogPlan ChangeLogPlan::read(const ChangeLogTable& table, const Delta& delta)
{
    // Checked here too, since a caller holding a stored table comes in without passing the other
    // overload.
    requireNames(delta);

    ChangeLogPlan plan;
    plan.m_delta = delta;
    plan.m_schema = table.schema;
    plan.m_table = table.name;
    plan.m_quotedTable = table.quotedName;

    // Keyed by catalog name, so fields MA and "ma" are caught as one column; PostgreSQL refuses a
    // statement that sets a column twice.
    QHash<QString, int> fieldOfColumn;
    for (int i = 0; i < delta.fields.size(); ++i) {
        const QString& name = delta.fields[i].name;
        const auto it = table.columns.constFind(unquote(name).toLower());
        if (it == table.columns.constEnd())
            throw MwError(orv::mw::Failed, QStringLiteral("Field %1 does not exist in table %2").arg(name, table.name));
        if (fieldOfColumn.contains(it->name))
            throw MwError(orv::mw::Failed, QStringLiteral("Fields %1 and %2 both name column %3 of table %4")
                                               .arg(delta.fields[fieldOfColumn.value(it->name)].name, name, it->name, table.name));
        fieldOfColumn.insert(it->name, i);
        plan.m_columns.append(it->name);
        plan.m_quotedColumns.append(it->quoted);
    }
    for (int i = 0; i < delta.fields.size(); ++i)
        if (delta.fields[i].inKey)
            plan.m_lookup.append(i);
    // Where fields count only when no field is a key. With neither, the list stays empty: inserts
    // still work, but an update or delete cannot find its row.
    if (plan.m_lookup.isEmpty())
        for (int i = 0; i < delta.fields.size(); ++i)
            if (delta.fields[i].inWhere)
                plan.m_lookup.append(i);
    return plan;
}

void ChangeLogPlan::requireNames(const Delta& delta)
{
    ClientNames::require(delta.tableName, ClientNames::MaxTableName, "table name");
    for (const auto& f : delta.fields)
        ClientNames::require(f.name, ClientNames::MaxFieldName, "field name");
}

bool ChangeLogPlan::isPublicTable(QLatin1String name) const
{
    return m_schema == QLatin1String("public") && m_table == name;
}

int ChangeLogPlan::fieldOf(QLatin1String column) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QSet<QString> ChangeLogPlan::lookupColumns() const
{
    QSet<QString> out;
    for (const int f : m_lookup)
        out.insert(m_columns[f].toLower());
    return out;
}

QVariant ChangeLogPlan::value(const DeltaRow& row, int field)
{
    return field >= 0 && field < row.values.size() ? row.values[field] : QVariant();
}

QVariant ChangeLogPlan::original(const DeltaRow& row, int field)
{
    // Without an original the current value stands in, so updates() sees no change and the
    // resolver's WHERE compares with the current value.
    return field >= 0 && field < row.originals.size() ? row.originals[field] : value(row, field);
}

bool ChangeLogPlan::inserts(const DeltaRow& row, int field) const
{
    // A null is left out of the INSERT, so the column gets its default rather than an explicit
    // NULL.
    return field >= 0 && m_delta.fields[field].inUpdate && value(row, field).isValid();
}

bool ChangeLogPlan::updates(const DeltaRow& row, int field) const
{
    if (field < 0 || !m_delta.fields[field].inUpdate)
        return false;
    // Written even when unchanged, so such a row still sends an UPDATE, which raises if the row is
    // gone.
    if (m_delta.fields[field].inKey)
        return true;
    const QVariant v = value(row, field), o = original(row, field);
    // Validity is compared as well, so going between null and a value counts as a change whatever
    // == makes of the pair.
    return !(v == o && v.isValid() == o.isValid());
}

}  // namespace orv::server
