/*
 * Turns dataset edits into SQL on one connection. A fetch loads the rows and hands the key fields
 * to the dataset; a later store or remove builds one parameterised statement, with its values
 * bound in the order of their question marks. Update and delete share one WHERE builder that works
 * from the row as it was stored, so a row whose key was edited is still found by its old key.
 */
#include "platform/firebird/Table.h"

#include "platform/firebird/FbApi_p.h"

using orv::data::Field;
using orv::data::FieldKind;
using orv::fb::detail::quoteIdentifier;

namespace orv::fb {
namespace {

// An invalid QVariant stands for NULL: two NULLs are equal, while NULL against 0 or an empty text
// counts as a change.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || a == b;
}

}  // namespace

Table::Table(Connection& connection, const QString& objectName)
    : orv::data::Dataset(objectName), m_connection(connection)
{
    // Rows are stored as they are posted; there is no log to send later.
    setLogChanges(false);
}

void Table::fetch()
{
    if (sql.trimmed().isEmpty() && tableName.trimmed().isEmpty())
        throw FbError(QStringLiteral("%1: no table name or statement").arg(objectName()));
    // Blank text counts as no statement, and `params` are then left out because the generated
    // SELECT has no markers to bind them to.
    const QString text = sql.trimmed().isEmpty() ? QStringLiteral("SELECT * FROM ") + quoteIdentifier(tableName) : sql;
    loadRowSet(m_connection.query(text, sql.trimmed().isEmpty() ? QVariantList{} : params));
    const QStringList keys = keyList();
    if (!keys.isEmpty())
        setKeyFields(keys.join(QLatin1Char(';')));
}

// Folds both separators into one and drops blank parts, so "ID, LINE;" gives ID and LINE.
QStringList Table::keyList() const
{
    QStringList out;
    for (QString part : QString(keyFields).replace(QLatin1Char(','), QLatin1Char(';')).split(QLatin1Char(';'))) {
        part = part.trimmed();
        if (!part.isEmpty())
            out << part;
    }
    return out;
}

QString Table::whereOfKeys(const QVector<QVariant>& stored, QVariantList& args) const
{
    const QStringList keys = keyList();
    if (keys.isEmpty())
        throw FbError(QStringLiteral("%1: no key fields to find the row in %2").arg(objectName(), tableName));
    QStringList terms;
    for (const QString& key : keys) {
        const Field& f = fieldByName(key);
        const QVariant& v = stored.value(f.index());
        // `= NULL` is never true in SQL, so a NULL key takes IS NULL and adds no argument: stored
        // keys 7 and NULL bind only the 7.
        if (!v.isValid()) {
            terms << quoteIdentifier(f.name()) + QStringLiteral(" IS NULL");
        } else {
            terms << quoteIdentifier(f.name()) + QStringLiteral(" = ?");
            args << v;
        }
    }
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

void Table::doStoreRow(const QVector<QVariant>& values, const QVector<QVariant>* stored)
{
    if (tableName.trimmed().isEmpty())
        throw FbError(QStringLiteral("%1: no table to write to").arg(objectName()));
    QStringList columns;
    QVariantList args;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (f->kind() != FieldKind::Data)
            continue;
        // Only an update skips fields; an insert has no stored row to compare with and names NULL
        // fields too.
        if (stored && sameValue(values.value(i), stored->value(i)))
            continue;
        columns << quoteIdentifier(f->name());
        args << values.value(i);
    }
    const QString table = quoteIdentifier(tableName);
    if (!stored) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_connection.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                             args);
        return;
    }
    // An edit that changed nothing sends no statement, and so needs no key fields either.
    if (columns.isEmpty())
        return;
    QString sets;
    for (const QString& c : std::as_const(columns))
        sets += (sets.isEmpty() ? QString() : QStringLiteral(",")) + c + QStringLiteral(" = ?");
    // Must come after the loop that collects the SET values: the key values are appended behind
    // them, as their markers are in the statement.
    const QString where = whereOfKeys(*stored, args);
    const qint64 n = m_connection.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets + where, args);
    // Zero rows means the stored key no longer matches; two or more mean the key fields do not
    // single out one row.
    if (n != 1)
        throw FbError(QStringLiteral("Update of %1 found %2 rows by its key instead of one").arg(tableName).arg(n));
}

void Table::doRemoveRow(const QVector<QVariant>& stored)
{
    if (tableName.trimmed().isEmpty())
        throw FbError(QStringLiteral("%1: no table to delete from").arg(objectName()));
    QVariantList args;
    const QString where = whereOfKeys(stored, args);
    const qint64 n = m_connection.execute(QStringLiteral("DELETE FROM ") + quoteIdentifier(tableName) + where, args);
    if (n != 1)
        throw FbError(QStringLiteral("Delete from %1 found %2 rows by its key instead of one").arg(tableName).arg(n));
}

}  // namespace orv::fb
