/*
 * Replaces a dataset's fields and rows with the contents of a RowSet, in steps that share a
 * LoadPlan. planLoad matches columns to fields and buildRecords converts the cells; both can throw
 * while the old rows are still in place. installFields and installRecords then swap the results
 * in, in that order, because the records are sized and calculated against the new field list.
 * showLoadedRows finally opens a closed dataset, or resets the cursor of an open one and notifies
 * its listeners.
 */
#include "platform/data/Dataset.h"
#include "platform/data/Dataset_p.h"

#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"

#include <algorithm>

namespace orv::data {

using detail::stateError;

namespace {

Field* fieldNamed(const std::vector<Field*>& fields, const QString& name)
{
    Field* found = nullptr;
    for (Field* f : fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0) found = f;
    return found;
}

}  // namespace

void Dataset::loadRowSet(const RowSet& rows)
{
    // The plan and the new rows come first, so that a refusal leaves the rows and the
    // field list as they were.
    LoadPlan plan = planLoad(rows);
    std::vector<std::unique_ptr<Record>> records = buildRecords(rows, plan);
    installFields(plan);
    installRecords(std::move(records));
    showLoadedRows(plan.layoutChanged);
}

Dataset::LoadPlan Dataset::planLoad(const RowSet& rows)
{
    LoadPlan plan;
    std::vector<Field*> kept;
    for (const auto& f : m_fields)
        if (f->isDeclared()) kept.push_back(f.get());
    // Declared fields take the first positions and new columns follow, whatever their order in the
    // result. Declared fields Name, Id and columns Id, Name, City give the order Name, Id, City,
    // and target becomes 1, 0, 2.
    plan.order = kept;
    plan.columnField.assign(std::size_t(rows.fields.size()), nullptr);
    for (int c = 0; c < rows.fields.size(); ++c) {
        const FieldDef& def = rows.fields[c];
        Field* f = fieldNamed(kept, def.name);
        if (!f) {
            for (const auto& n : plan.created)
                if (n->name().compare(def.name, Qt::CaseInsensitive) == 0)
                    throw DataError(stateError(*this, "duplicate column '%1'").arg(def.name));
            Field* old = findField(def.name);
            // A field from an earlier load is not reused but built anew, so a Field pointer kept
            // from that load is dead once installFields has run. For the same reason, loading an
            // identical result again still counts as a layout change when it has undeclared
            // columns.
            plan.created.push_back(std::unique_ptr<Field>(new Field(this, def.name, def.type, def.size, FieldKind::Data, false)));
            f = plan.created.back().get();
            if (old && !old->isDeclared()) {  // keep display settings of an earlier load
                f->setDisplayLabel(old->m_label);
                f->visible = old->visible;
                f->displayWidth = old->displayWidth;
                f->displayFormat = old->displayFormat;
                f->editFormat = old->editFormat;
                f->readOnly = old->readOnly;
                f->inKey = old->inKey;
                f->inUpdate = old->inUpdate;
                f->inWhere = old->inWhere;
                f->alignment = old->alignment;
            }
            plan.order.push_back(f);
        } else if (f->m_type == FieldType::Unknown) {
            f->m_type = def.type;
        }
        if (f->originTable.isEmpty()) f->originTable = def.originTable;
        if (f->originColumn.isEmpty()) f->originColumn = def.originColumn;
        plan.columnField[std::size_t(c)] = f;
    }
    for (Field* k : kept)
        if (k->kind() == FieldKind::Data &&
            std::find(plan.columnField.begin(), plan.columnField.end(), k) == plan.columnField.end())
            throw DataError(stateError(*this, "field '%1' not found").arg(k->name()));

    plan.target.resize(plan.columnField.size());
    for (std::size_t c = 0; c < plan.columnField.size(); ++c)
        plan.target[c] = int(std::find(plan.order.begin(), plan.order.end(), plan.columnField[c]) - plan.order.begin());
    plan.layoutChanged = !plan.created.empty() || plan.order.size() != m_fields.size();
    return plan;
}

std::vector<std::unique_ptr<Dataset::Record>> Dataset::buildRecords(const RowSet& rows, const LoadPlan& plan)
{
    const std::size_t columns = plan.columnField.size();
    // When every column lands where it stands, with no field before it, a record shares its
    // row's values (copied only when one is written) instead of copying each: a large result
    // is not allocated twice while it loads.
    bool inPlace = plan.order.size() == columns;
    for (std::size_t c = 0; inPlace && c < columns; ++c)
        inPlace = plan.target[c] == int(c);
    std::vector<std::unique_ptr<Record>> records;
    records.reserve(rows.rows.size());
    for (const auto& src : rows.rows) {
        auto r = std::make_unique<Record>();
        // Ids are not taken over from the old rows, so a bookmark from before the load does not
        // lead to the same data after it. Ids used up by a load that throws are simply skipped.
        r->id = m_nextBookmark++;
        if (inPlace && src.size() == qsizetype(columns)) {
            r->values = src;
            for (std::size_t c = 0; c < columns; ++c) {
                Field* f = plan.columnField[c];
                if (f->type() != rows.fields[int(c)].type)
                    r->values[int(c)] = value::convert(f->type(), src[int(c)], f->name());
            }
        } else {
            // Also takes rows whose length differs from the column count: missing trailing cells
            // stay null and surplus ones are ignored. Positions that no column targets, such as
            // those of calculated fields, start out null too.
            r->values.resize(int(plan.order.size()));
            for (std::size_t c = 0; c < columns && int(c) < src.size(); ++c) {
                const QVariant& v = src[int(c)];
                Field* f = plan.columnField[c];
                r->values[plan.target[c]] =
                    f->type() == rows.fields[int(c)].type ? v : value::convert(f->type(), v, f->name());
            }
        }
        records.push_back(std::move(r));
    }
    return records;
}

void Dataset::installFields(LoadPlan& plan)
{
    std::vector<std::unique_ptr<Field>> fields;
    for (Field* f : plan.order) {
        auto it = std::find_if(m_fields.begin(), m_fields.end(), [f](const auto& p) { return p.get() == f; });
        if (it != m_fields.end()) { fields.push_back(std::move(*it)); continue; }
        auto jt = std::find_if(plan.created.begin(), plan.created.end(), [f](const auto& p) { return p.get() == f; });
        fields.push_back(std::move(*jt));
    }
    for (auto& f : m_fields)  // declared calculated / lookup fields
        if (f && f->isDeclared()) fields.push_back(std::move(f));
    m_fields = std::move(fields);
    m_hasComputed = false;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // m_index has to equal the field's position in each record's values. The fields of
        // plan.order were moved over first, so the targets worked out by planLoad still hold.
        m_fields[i]->m_index = int(i);
        m_hasComputed = m_hasComputed || m_fields[i]->kind() != FieldKind::Data;
    }
    if (plan.layoutChanged) ++m_layoutVersion;
}

void Dataset::installRecords(std::vector<std::unique_ptr<Record>> rows)
{
    for (auto& r : rows) {
        if (r->values.size() != qsizetype(m_fields.size()))   // a shared row stays shared
            r->values.resize(int(m_fields.size()));
        calculate(r->values);
    }
    // The edit is dropped directly and not through cancel(), so the cancel hooks do not run here.
    if (isEditing()) { m_pending.reset(); m_buffer.clear(); m_modified = false; m_state = DatasetState::Browse; }
    m_rows = std::move(rows);
    m_deleted.clear();
    m_nextLogSeq = 1;
}

// A closed dataset opens over the loaded rows; an open one starts again at its first row.
void Dataset::showLoadedRows(bool layoutChanged)
{
    if (!isActive() && !m_opening) {
        // The flag is off just for this one open() and comes back on when that throws too, so a
        // refused open does not carry over to the next one.
        m_fetchOnOpen = false;
        try { open(); } catch (...) { m_fetchOnOpen = true; throw; }
        m_fetchOnOpen = true;
        return;
    }
    if (m_opening) return;
    if (m_link && m_link->mode == MasterLinkMode::ByFields) m_link->known = false;
    rebuildView(0);
    // rebuildView(0) names no row to keep, so the cursor is set here. Three rows give cursor 0
    // with m_bof true and m_eof false, as at the start of a set; no rows give cursor -1 with both
    // true.
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    if (layoutChanged) notify(DataEvent::LayoutChanged);
    notify(DataEvent::DataSetChanged);
}

}  // namespace orv::data
