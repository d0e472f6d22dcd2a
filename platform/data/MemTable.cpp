/*
 * Adds cached updates, a statement with parameters and CSV exchange to Dataset. The constructor
 * and setCachedUpdates() set the base class's change logging to match m_cachedUpdates, so the two
 * must be changed together.
 */
#include "platform/data/MemTable.h"

#include "platform/data/Csv.h"
#include "platform/data/DataError.h"

#include <QFile>
#include <QSaveFile>

namespace orv::data {

MemTable::MemTable(const QString& objectName) : Dataset(objectName)
{
    setLogChanges(false);
}

void MemTable::setCachedUpdates(bool on)
{
    if (on == m_cachedUpdates) return;
    // Runs while logging is still on, so the pending log is merged before it is switched off.
    if (!on) mergeChangeLog();
    m_cachedUpdates = on;
    setLogChanges(on);
}

bool MemTable::updatesPending() const
{
    if (!m_cachedUpdates || !isActive() || currentRow() < 0) return false;
    if (isEditing() || rowStatus() != RowStatus::Unchanged) return true;
    return hasChanges();
}

void MemTable::setSql(const QString& text)
{
    if (text == m_sql) return;
    m_sql = text;
    // With paramCheck off the old list stays. Turning it on and setting the same text again
    // rebuilds nothing, because of the test above.
    if (paramCheck) m_params.rebuildFrom(text);
}

bool MemTable::requestSort(const QString& fields, const QString& descendingFields)
{
    setIndexFields(fields, descendingFields);
    return true;
}

void MemTable::loadFromCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Không đọc được tệp %1: %2").arg(path, file.errorString()));
    QVector<FieldDef> defs;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (f->kind() == FieldKind::Data) defs.append(FieldDef{f->name(), f->type(), f->size(), f->required, {}, {}});
    }
    RowSet rows = csv::decode(file.readAll(), defs);
    // Values go through the fields' own checks (size) before anything is replaced.
    for (int c = 0; c < rows.fields.size(); ++c) {
        const Field* f = findField(rows.fields[c].name);
        if (!f) continue;
        // The converted value is thrown away; the call is made for the error it raises, which
        // leaves loadRowSet() unreached and the current rows in place.
        for (const auto& row : rows.rows) f->convert(row.value(c));
    }
    loadRowSet(rows);
}

void MemTable::saveToCsv(const QString& path) const
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv::encode(toRowSet())) < 0 || !file.commit())
        throw DataError(QStringLiteral("Không ghi được tệp %1: %2").arg(path, file.errorString()));
}

}  // namespace orv::data
