#pragma once

#include "platform/data/Dataset.h"
#include "platform/data/Params.h"

namespace orv::data {

/// An in-memory table: fields declared by code (addField) or taken from a loaded row set,
/// a sort index that grids may change, optional cached updates, CSV load and save, and a
/// statement text with parameters for the callers that fetch its rows elsewhere (a
/// multi-query request). Opening it without rows gives an empty table; closing drops them.
class MemTable : public Dataset {
public:
    explicit MemTable(const QString& objectName = {});

    /// When on, posts and deletes are logged until applyUpdates / mergeChangeLog /
    /// cancelUpdates; when off (the default) they change the rows directly.
    void setCachedUpdates(bool on);
    bool cachedUpdates() const { return m_cachedUpdates; }
    /// With cached updates on and a current row: the row is being edited, or the log holds
    /// a change. False otherwise (also for an empty table whose rows were deleted).
    bool updatesPending() const;

    /// The statement; when paramCheck is on, a new text rebuilds params() keeping the values
    /// of names that remain. The same text again changes nothing.
    const QString& sql() const { return m_sql; }
    void setSql(const QString& text);
    bool paramCheck = true;
    Params& params() { return m_params; }
    const Params& params() const { return m_params; }
    Params* queryParams() override { return &m_params; }
    /// 0: the statement returns rows; otherwise it is only executed.
    int tag = 0;

    /// Sorts by the requested fields (the index of the table).
    bool requestSort(const QString& fields, const QString& descendingFields) override;

    /// Replaces the rows by those of a CSV file (see csv::decode), typed by the declared
    /// fields (all text when none are declared); opens the table. The table is unchanged when
    /// reading fails (DataError).
    void loadFromCsv(const QString& path);
    /// Writes every stored row (see csv::encode); throws DataError when the file cannot be
    /// written.
    void saveToCsv(const QString& path) const;

private:
    bool m_cachedUpdates = false;
    QString m_sql;
    Params m_params;
};

}  // namespace orv::data
