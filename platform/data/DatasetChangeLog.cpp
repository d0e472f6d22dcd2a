/*
 * Reads, accepts and undoes the change log, which is not a separate list: it is the rows in m_rows
 * whose status is not Unchanged plus the rows in m_deleted, put in order by logSeq. applyUpdates
 * posts a pending edit, has changeDelta turn the log into a Delta, hands that to doApplyUpdates
 * and then empties the log with mergeChangeLog. cancelUpdates and revertRow go the other way: they
 * bring back original values through restoreLoggedRow and rebuild the view of an open dataset.
 */
#include "platform/data/Dataset.h"
#include "platform/data/Dataset_p.h"

#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Params.h"

#include <algorithm>

namespace orv::data {

using detail::splitNames;
using detail::stateError;

// --- change log --------------------------------------------------------------------------

bool Dataset::hasChanges() const { return changeCount() > 0; }

int Dataset::changeCount() const
{
    int n = int(m_deleted.size());
    for (const auto& r : m_rows)
        if (r->status != RowStatus::Unchanged) ++n;
    return n;
}

Delta Dataset::changeDelta(const QString& tableName, QVector<Bookmark>* rowBookmarks) const
{
    Delta delta;
    delta.tableName = tableName;
    std::vector<int> cols;
    for (const auto& f : m_fields) {
        if (f->kind() != FieldKind::Data || !(f->inUpdate || f->inKey)) continue;
        cols.push_back(f->index());
        delta.fields.append(DeltaField{f->name(), f->type(), f->inUpdate, f->inWhere, f->inKey});
    }
    std::vector<const Record*> logged;
    for (const auto& r : m_rows)
        if (r->status != RowStatus::Unchanged) logged.push_back(r.get());
    for (const auto& r : m_deleted) logged.push_back(r.get());
    // The rows were gathered from two containers, so only this sort brings back log order: a
    // deletion with logSeq 1 goes out before an edit with logSeq 3.
    std::sort(logged.begin(), logged.end(), [](const Record* a, const Record* b) { return a->logSeq < b->logSeq; });
    auto pick = [&cols](const QVector<QVariant>& v) {
        QVector<QVariant> out;
        out.reserve(int(cols.size()));
        for (int c : cols) out.append(v.value(c));
        return out;
    };
    if (rowBookmarks) rowBookmarks->clear();
    for (const Record* r : logged) {
        DeltaRow row;
        switch (r->status) {
        case RowStatus::Inserted: row.kind = DeltaRow::Kind::Insert; row.values = pick(r->values); break;
        case RowStatus::Modified:
            row.kind = DeltaRow::Kind::Modify;
            row.values = pick(r->values);
            row.originals = pick(r->original);
            break;
        default: row.kind = DeltaRow::Kind::Delete; row.originals = pick(r->original); break;
        }
        delta.rows.append(row);
        if (rowBookmarks) rowBookmarks->append(r->id);
    }
    return delta;
}

void Dataset::mergeChangeLog()
{
    for (auto& r : m_rows) {
        r->status = RowStatus::Unchanged;
        r->original.clear();
        r->logSeq = 0;
    }
    m_deleted.clear();
    m_nextLogSeq = 1;
}

// Needs a row with a saved original. After a merge the original is empty, and restoring from it
// would wipe the values; inserted rows are erased by the callers instead. Computed fields are
// worked out again from the restored values.
void Dataset::restoreLoggedRow(Record& r)
{
    r.values = r.original;
    r.original.clear();
    r.status = RowStatus::Unchanged;
    r.logSeq = 0;
    calculate(r.values);
}

void Dataset::cancelUpdates()
{
    if (isEditing()) cancel();
    const Bookmark keep = bookmark();
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [](const auto& r) { return r->status == RowStatus::Inserted; }),
                 m_rows.end());
    for (auto& r : m_rows)
        if (r->status == RowStatus::Modified) restoreLoggedRow(*r);
    // Rows go back newest deletion first. If A and then B were deleted from A, B, C, both with
    // storedIndex 0, putting back B and then A gives A, B, C again, while the other order would
    // give B, A, C.
    std::sort(m_deleted.begin(), m_deleted.end(), [](const auto& a, const auto& b) { return a->logSeq > b->logSeq; });
    for (auto& r : m_deleted) {
        restoreLoggedRow(*r);
        // The inserted rows are already gone, so storedIndex can lie past the end; the clamp then
        // appends the row.
        const int at = std::clamp(r->storedIndex, 0, int(m_rows.size()));
        m_rows.insert(m_rows.begin() + at, std::move(r));
    }
    m_deleted.clear();
    m_nextLogSeq = 1;
    if (!isActive()) return;
    rebuildView(keep);
    m_bof = m_eof = m_view.empty();
    notify(DataEvent::DataSetChanged);
}

bool Dataset::revertRow(Bookmark b)
{
    if (b == 0) return false;
    if (isEditing()) cancel();
    const Bookmark keep = bookmark();
    bool changed = false;
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [b](const auto& r) { return r->id == b; });
    if (it != m_rows.end()) {
        if ((*it)->status == RowStatus::Inserted) { m_rows.erase(it); changed = true; }
        else if ((*it)->status == RowStatus::Modified) { restoreLoggedRow(**it); changed = true; }
    } else {
        auto dt = std::find_if(m_deleted.begin(), m_deleted.end(), [b](const auto& r) { return r->id == b; });
        if (dt != m_deleted.end()) {
            std::unique_ptr<Record> r = std::move(*dt);
            m_deleted.erase(dt);
            restoreLoggedRow(*r);
            const int at = std::clamp(r->storedIndex, 0, int(m_rows.size()));
            m_rows.insert(m_rows.begin() + at, std::move(r));
            changed = true;
        }
    }
    if (!changed) return false;
    if (isActive()) {
        const int row = m_cursor;
        rebuildView(keep);
        // The current row may be the very one that went, as with a reverted insertion. The cursor
        // then keeps its old position or takes the new last row: position 4 with four rows left
        // becomes 3.
        if (rowOfBookmark(keep) < 0 && !m_view.empty()) m_cursor = std::clamp(row, 0, int(m_view.size()) - 1);
        m_bof = m_eof = m_view.empty();
        notify(DataEvent::DataSetChanged);
    }
    return true;
}

bool Dataset::applyUpdates()
{
    checkActive();
    if (isEditing()) post();
    const Delta delta = changeDelta(updateTableName);
    if (delta.isEmpty()) return false;
    doApplyUpdates(delta);
    mergeChangeLog();
    return true;
}

}  // namespace orv::data
