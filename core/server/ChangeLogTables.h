#pragma once

#include "core/server/ChangeLogPlan.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

namespace orv::server {

/// The tables change logs named, as last read from the catalog, by the name the log gave:
/// saves into a table already read need not ask the catalog again. Each entry keeps the
/// migration count it was read at, which a save relying on it checks in its own round trip.
/// Shared by every connection of one database (they all see the same catalog through the
/// same search path); thread-safe.
class ChangeLogTables {
public:
    /// The table last read for `requested`, or null.
    std::shared_ptr<const ChangeLogTable> find(const QString& requested) const;
    void keep(const QString& requested, ChangeLogTable table);
    /// Forgets every table (the catalog changed under one of them).
    void clear();

private:
    /// Names spelt apart are kept apart; a client sending ever new spellings only fills
    /// the store up to this many, and then it starts anew.
    static constexpr int MaxTables = 512;
    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<const ChangeLogTable>> m_tables;
};

}  // namespace orv::server
