/*
 * Keeps table descriptions in a hash behind one mutex and hands them out as shared pointers, so a
 * table in use outlives its removal or replacement.
 */
#include "core/server/ChangeLogTables.h"

namespace orv::server {

std::shared_ptr<const ChangeLogTable> ChangeLogTables::find(const QString& requested) const
{
    QMutexLocker lock(&m_mutex);
    return m_tables.value(requested);
}

void ChangeLogTables::keep(const QString& requested, ChangeLogTable table)
{
    auto kept = std::make_shared<const ChangeLogTable>(std::move(table));
    QMutexLocker lock(&m_mutex);
    // Replacing a name already kept needs no room, so it empties nothing.
    if (m_tables.size() >= MaxTables && !m_tables.contains(requested))
        m_tables.clear();
    m_tables.insert(requested, std::move(kept));
}

void ChangeLogTables::clear()
{
    QMutexLocker lock(&m_mutex);
    m_tables.clear();
}

}  // namespace orv::server
