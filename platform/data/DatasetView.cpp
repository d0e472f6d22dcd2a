/*
 * Decides which loaded rows are visible, in what order, and where the cursor stands among them.
 * rebuildView fills m_view with pointers to the records of m_rows that acceptsRow lets through,
 * then sorts them by the index fields. The filter and order setters store their settings, rebuild
 * an active view and send DataSetChanged, with checkBrowseMode run first. locate and lookup walk
 * m_view, so they find only visible rows.
 */
#include "platform/data/Dataset.h"
#include "platform/data/Dataset_p.h"

#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"

#include <algorithm>

namespace orv::data {

using detail::splitNames;
using detail::stateError;

// --- bookmarks, locate, lookup -----------------------------------------------------------

Bookmark Dataset::bookmark() const
{
    const Record* r = currentRecord();
    return r ? r->id : 0;
}

bool Dataset::gotoBookmark(Bookmark b)
{
    checkActive();
    checkBrowseMode();
    const int row = rowOfBookmark(b);
    if (row < 0) return false;
    setCursor(row);
    return true;
}

namespace {

// Null matches only null. The options count for text fields alone: with partialKey and
// caseInsensitive a wanted "ha" matches a stored "Hanoi". In the other cases value::compare must
// give 0.
bool matches(const Field& f, const QVariant& stored, const QVariant& wanted, const LocateOptions& o)
{
    const bool text = isTextType(f.type());
    if (text && (o.partialKey || o.caseInsensitive) && !value::isNull(wanted)) {
        if (value::isNull(stored)) return false;
        const QString s = stored.toString(), w = value::toText(wanted);
        const auto cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return o.partialKey ? s.startsWith(w, cs) : s.compare(w, cs) == 0;
    }
    if (value::isNull(wanted) || value::isNull(stored)) return value::isNull(wanted) && value::isNull(stored);
    return value::compare(stored, wanted) == 0;
}

}  // namespace

bool Dataset::locate(const QString& fields, const QVariantList& values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const std::vector<Field*> fs = resolveFields(fields);
    if (fs.empty() || int(fs.size()) != values.size())
        throw DataError(stateError(*this, "locate needs one value per field"));
    // The first match in view order takes the cursor; without one the search does not move it.
    for (std::size_t row = 0; row < m_view.size(); ++row) {
        bool all = true;
        for (std::size_t k = 0; k < fs.size() && all; ++k)
            all = matches(*fs[k], m_view[row]->values.value(fs[k]->index()), values[int(k)], options);
        if (all) {
            setCursor(int(row));
            return true;
        }
    }
    return false;
}

QVariant Dataset::lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) const
{
    if (!isActive()) return {};
    const std::vector<Field*> fs = resolveFields(keyFields);
    const int result = fieldByName(resultField).index();
    if (fs.empty() || int(fs.size()) != values.size()) return {};
    for (const Record* r : m_view) {
        // The record in m_pending is passed over, so a lookup never answers from it.
        if (r == m_pending.get()) continue;
        bool all = true;
        for (std::size_t k = 0; k < fs.size() && all; ++k)
            all = matches(*fs[k], r->values.value(fs[k]->index()), values[int(k)], {});
        if (all) return r->values.value(result);
    }
    return {};
}

// --- filter and order --------------------------------------------------------------------

void Dataset::setFilter(RecordFilter predicate)
{
    restoreFilter({std::move(predicate), m_filtered});
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered == m_filtered) return;
    restoreFilter({m_filter, filtered});
}

void Dataset::restoreFilter(const FilterState& state)
{
    // Taken before the members change, because the view must be rebuilt if a filter applied before
    // or applies now. A predicate stored while m_filtered stays false hides no row, so view and
    // cursor are left alone.
    const bool wasApplied = m_filtered && m_filter;
    if (isActive()) checkBrowseMode();
    m_filter = state.predicate;
    m_filtered = state.filtered;
    if (!isActive() || (!wasApplied && !(m_filtered && m_filter))) return;
    rebuildView(0);
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notify(DataEvent::DataSetChanged);
}

void Dataset::setIndexFields(const QString& fields, const QString& descendingFields)
{
    if (isActive()) {
        checkBrowseMode();
        // Called before the new order is stored, so an error raised here leaves the old one in
        // force. A closed dataset stores the names unresolved.
        resolveFields(fields);
    }
    m_indexFields = fields;
    m_descendingFields = descendingFields;
    if (!isActive()) return;
    rebuildView(bookmark());
    notify(DataEvent::DataSetChanged);
}

bool Dataset::requestSort(const QString&, const QString&) { return false; }

// Needs detailIndexes as rebuildView resolved them. The master link is tested first and shuts out
// every row when the master has no row, a master value is null or a detail field was not found;
// the filter sees only rows that pass it.
bool Dataset::acceptsRow(const Record& r) const
{
    if (m_link && m_link->mode == MasterLinkMode::ByFields) {
        if (!m_link->hadRow) return false;
        for (std::size_t k = 0; k < m_link->detailIndexes.size(); ++k) {
            const int idx = m_link->detailIndexes[k];
            const QVariant& want = m_link->values.value(int(k));
            if (idx < 0 || value::isNull(want) || !value::equal(r.values.value(idx), want)) return false;
        }
    }
    if (m_filtered && m_filter) return m_filter(RecordView(this, &r.values));
    return true;
}

void Dataset::rebuildView(Bookmark keep)
{
    if (m_link && m_link->mode == MasterLinkMode::ByFields) {
        // A link whose values were not taken yet reads them from the master here; otherwise the
        // stored ones are used.
        if (!m_link->known) {
            m_link->known = true;
            m_link->values.clear();
            m_link->hadRow = m_master && m_master->isActive() && m_master->currentRow() >= 0;
            for (const QString& n : m_link->masterFields) {
                Field* f = m_master ? m_master->findField(n) : nullptr;
                m_link->values << (f && m_link->hadRow ? f->value() : QVariant());
            }
        }
        m_link->detailIndexes.clear();
        for (const QString& n : m_link->detailFields) {
            Field* f = findField(n);
            m_link->detailIndexes.push_back(f ? f->index() : -1);
        }
    }
    m_view.clear();
    for (const auto& r : m_rows)
        if (acceptsRow(*r)) m_view.push_back(r.get());
    if (!m_indexFields.isEmpty()) {
        std::vector<std::pair<int, bool>> keys;
        const QStringList desc = splitNames(m_descendingFields);
        for (const QString& n : splitNames(m_indexFields))
            if (Field* f = findField(n)) keys.emplace_back(f->index(), desc.contains(n, Qt::CaseInsensitive));
        // The first differing key decides, and stable_sort leaves rows with equal keys in m_rows
        // order. With index "a;b" and descending "b", the rows (1,5), (1,7), (0,9) become (0,9),
        // (1,7), (1,5).
        std::stable_sort(m_view.begin(), m_view.end(), [&keys](const Record* a, const Record* b) {
            for (const auto& [idx, descending] : keys) {
                const int c = value::compare(a->values.value(idx), b->values.value(idx));
                if (c != 0) return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    // The cursor follows the kept record to its new place, else goes to the first row, or to -1 in
    // an empty view. The flags are set here only for an empty view, so restoreFilter and
    // masterMoved set them after going to the first row.
    const int row = rowOfBookmark(keep);
    m_cursor = row >= 0 ? row : (m_view.empty() ? -1 : 0);
    if (m_view.empty()) m_bof = m_eof = true;
}

}  // namespace orv::data
