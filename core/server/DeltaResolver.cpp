#include "core/server/DeltaResolver.h"

#include "core/server/PgTypes.h"
#include "platform/middleware/MwError.h"

#include <QElapsedTimer>
#include <QHash>

using orv::data::Delta;
using orv::data::DeltaRow;
using orv::mw::MwError;

namespace orv::server {
namespace {

struct TableInfo {
    QByteArray quotedName;   // "schema"."table"
    QString displayName;
    QHash<QString, QString> columns;   // lower-case name -> catalog name
};

QByteArray quoteIdent(PgConnection& conn, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    char* q = PQescapeIdentifier(conn.raw(), utf8.constData(), size_t(utf8.size()));
    if (!q)
        throw DbError(QString::fromUtf8(PQerrorMessage(conn.raw())).trimmed());
    QByteArray out(q);
    PQfreemem(q);
    return out;
}

QString unquote(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return s;
}

TableInfo lookupTable(PgConnection& conn, const QString& requested)
{
    QString schema, table = requested.trimmed();
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        schema = unquote(table.left(dot));
        table = unquote(table.mid(dot + 1));
    } else {
        table = unquote(table);
    }
    if (table.isEmpty())
        throw MwError(orv::mw::BadRequest, QStringLiteral("The change log names no table"));
    BoundParams p;
    p.add(table.toUtf8(), oid::Text);
    QByteArray sql =
        "SELECT c.oid, n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'p', 'v', 'f') AND lower(c.relname) = lower($1) ";
    if (schema.isEmpty()) {
        sql += "AND pg_table_is_visible(c.oid) ";
    } else {
        p.add(schema.toUtf8(), oid::Text);
        sql += "AND lower(n.nspname) = lower($2) ";
    }
    sql += "ORDER BY (c.relname = $1) DESC LIMIT 1";
    const PgResult t = conn.execParams(sql, p);
    if (t.rows() == 0)
        throw MwError(orv::mw::Failed, QStringLiteral("Table %1 does not exist").arg(requested));
    TableInfo info;
    info.displayName = t.text(0, 2);
    info.quotedName = quoteIdent(conn, t.text(0, 1)) + '.' + quoteIdent(conn, t.text(0, 2));
    BoundParams cp;
    cp.add(t.text(0, 0).toUtf8(), oid::Oid_);
    const PgResult cols = conn.execParams(
        "SELECT attname FROM pg_attribute WHERE attrelid = $1 AND attnum > 0 AND NOT attisdropped", cp);
    for (int i = 0; i < cols.rows(); ++i) {
        const QString name = cols.text(i, 0);
        const QString key = name.toLower();
        // An exact spelling wins over another column that differs only in case.
        if (!info.columns.contains(key) || name == name.toLower())
            info.columns.insert(key, name);
    }
    return info;
}

}  // namespace

qint64 DeltaResolver::apply(const Delta& delta)
{
    if (delta.isEmpty())
        return 0;
    const TableInfo table = lookupTable(m_conn, delta.tableName);
    const int nf = int(delta.fields.size());
    std::vector<QByteArray> columns(static_cast<size_t>(nf));
    for (int i = 0; i < nf; ++i) {
        const QString& name = delta.fields[i].name;
        const auto it = table.columns.constFind(unquote(name).toLower());
        if (it == table.columns.constEnd())
            throw MwError(orv::mw::Failed,
                          QStringLiteral("Field %1 does not exist in table %2").arg(name, table.displayName));
        columns[size_t(i)] = quoteIdent(m_conn, *it);
    }
    QVector<int> keys;
    for (int i = 0; i < nf; ++i)
        if (delta.fields[i].inKey)
            keys.append(i);
    if (keys.isEmpty())
        for (int i = 0; i < nf; ++i)
            if (delta.fields[i].inWhere)
                keys.append(i);

    qint64 written = 0;
    for (const DeltaRow& row : delta.rows) {
        const auto valueAt = [&](int i) { return i < row.values.size() ? row.values[i] : QVariant(); };
        const auto originalAt = [&](int i) {
            return i < row.originals.size() ? row.originals[i] : valueAt(i);
        };
        BoundParams params;
        QByteArray sql;
        const auto param = [&](const QVariant& v, int field) -> QByteArray {
            bindValue(params, v, delta.fields[field].type);
            return '$' + QByteArray::number(params.size());
        };
        const auto where = [&]() -> QByteArray {
            if (keys.isEmpty())
                throw MwError(orv::mw::Failed,
                              QStringLiteral("No key fields to find the rows of table %1").arg(table.displayName));
            QByteArray w = " WHERE ";
            for (qsizetype k = 0; k < keys.size(); ++k) {
                const int f = keys[k];
                if (k)
                    w += " AND ";
                const QVariant original = originalAt(f);
                w += columns[size_t(f)] + (original.isValid() ? " = " + param(original, f) : QByteArray(" IS NULL"));
            }
            return w;
        };

        if (row.kind == DeltaRow::Kind::Insert) {
            QByteArray names, values;
            for (int i = 0; i < nf; ++i) {
                if (!delta.fields[i].inUpdate || !valueAt(i).isValid())
                    continue;
                if (!names.isEmpty()) { names += ", "; values += ", "; }
                names += columns[size_t(i)];
                values += param(valueAt(i), i);
            }
            sql = "INSERT INTO " + table.quotedName +
                  (names.isEmpty() ? QByteArray(" DEFAULT VALUES") : " (" + names + ") VALUES (" + values + ")");
        } else if (row.kind == DeltaRow::Kind::Modify) {
            QByteArray set;
            for (int i = 0; i < nf; ++i) {
                const auto& f = delta.fields[i];
                if (!f.inUpdate)
                    continue;
                if (!f.inKey && valueAt(i) == originalAt(i) && valueAt(i).isValid() == originalAt(i).isValid())
                    continue;
                if (!set.isEmpty())
                    set += ", ";
                set += columns[size_t(i)] + " = " + param(valueAt(i), i);
            }
            if (set.isEmpty())
                continue;   // nothing the client may write has changed
            sql = "UPDATE " + table.quotedName + " SET " + set;
            sql += where();
        } else {
            sql = "DELETE FROM " + table.quotedName;
            sql += where();
        }

        QElapsedTimer timer;
        timer.start();
        const PgResult r = m_conn.execParams(sql, params);
        m_trace.statement(QStringLiteral("RESOLVE"), QString::fromUtf8(sql), timer.nsecsElapsed() / 1000);
        const qint64 n = r.affectedRows();
        if (n == 0)
            throw MwError(orv::mw::Failed,
                          QStringLiteral("Record not found or changed by another user (table %1)")
                              .arg(table.displayName));
        written += n;
    }
    return written;
}

}  // namespace orv::server
