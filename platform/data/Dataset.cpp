/*
 * Keeps a table of rows in memory with a cursor, an edit buffer, a change log and change events.
 * m_rows owns the stored records, m_pending owns a row being inserted, and m_view lists pointers
 * to the visible ones in screen order, with m_cursor as the index into it. Editing copies the
 * current row into m_buffer; post() hands the buffer to doStoreRow() and then into the record,
 * while cancel() drops it. Cursor moves first settle an open edit through checkBrowseMode().
 * notify() carries changes to linked detail datasets and then to the listeners.
 */
#include "platform/data/Dataset.h"
#include "platform/data/Dataset_p.h"

#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Params.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace orv::data {

using detail::splitNames;
using detail::stateError;

// --- RecordView ------------------------------------------------------------------------

QVariant RecordView::value(int fieldIndex) const { return m_values->value(fieldIndex); }

QVariant RecordView::value(const QString& fieldName) const
{
    return m_values->value(m_dataset->fieldByName(fieldName).index());
}

QString RecordView::displayText(int fieldIndex) const
{
    return m_dataset->field(fieldIndex)->formatValue(value(fieldIndex));
}

// --- life --------------------------------------------------------------------------------

Dataset::Dataset(const QString& objectName) : m_objectName(objectName) {}

Dataset::~Dataset()
{
    // Details stay alive and just lose their link, so that none keeps a pointer to this object.
    for (Dataset* d : m_details) { d->m_master = nullptr; d->m_link.reset(); }
    if (m_master) clearMaster();
    const auto listeners = m_listeners;
    // Sent directly instead of through notify(), so listeners hear of the end even while controls
    // are disabled.
    for (DatasetListener* l : listeners) l->datasetEvent(*this, DataEvent::Destroyed, nullptr);
}

// --- fields ------------------------------------------------------------------------------

Field* Dataset::findField(const QString& name) const
{
    for (const auto& f : m_fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field& Dataset::fieldByName(const QString& name) const
{
    if (Field* f = findField(name)) return *f;
    throw DataError(stateError(*this, "field '%1' not found").arg(name));
}

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const auto& f : m_fields) out << f->name();
    return out;
}

Field& Dataset::addField(const QString& name, FieldType type, int size, FieldKind kind)
{
    if (isActive()) throw DataError(stateError(*this, "fields can only be added while it is closed"));
    if (name.trimmed().isEmpty()) throw DataError(stateError(*this, "a field needs a name"));
    if (findField(name)) throw DataError(stateError(*this, "duplicate field '%1'").arg(name));
    m_fields.push_back(std::unique_ptr<Field>(new Field(this, name, type, size, kind, true)));
    // Row value vectors are indexed by this number, so it must equal the field's position: the
    // third field added gets 2.
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    m_hasComputed = m_hasComputed || kind != FieldKind::Data;
    ++m_layoutVersion;
    return *m_fields.back();
}

Field& Dataset::addLookupField(const QString& name, int size, const QString& keyFields, Dataset& lookup,
                               const QString& lookupKeyFields, const QString& resultField)
{
    Field& f = addField(name, FieldType::String, size, FieldKind::Lookup);
    f.keyFields = keyFields;
    f.lookupDataset = &lookup;
    f.lookupKeyFields = lookupKeyFields;
    f.lookupResultField = resultField;
    return f;
}

void Dataset::clearFields()
{
    if (isActive()) throw DataError(stateError(*this, "fields can only be removed while it is closed"));
    m_fields.clear();
    m_hasComputed = false;
    ++m_layoutVersion;
    notify(DataEvent::LayoutChanged);
}

void Dataset::setKeyFields(const QString& names)
{
    const QStringList keys = splitNames(names);
    for (const auto& f : m_fields) f->inKey = keys.contains(f->name(), Qt::CaseInsensitive);
}

std::vector<Field*> Dataset::resolveFields(const QString& names) const
{
    std::vector<Field*> out;
    for (const QString& n : splitNames(names)) out.push_back(&fieldByName(n));
    return out;
}

bool Dataset::hasComputedFields() const { return m_hasComputed; }

// --- open and close ----------------------------------------------------------------------

void Dataset::open()
{
    if (isActive()) return;
    if (on.beforeOpen) on.beforeOpen(*this);
    m_opening = true;
    try {
        if (m_fetchOnOpen) doOpen();
    } catch (...) {
        m_opening = false;
        resetRows();
        throw;
    }
    m_opening = false;
    if (m_fields.empty()) {
        resetRows();
        throw DataError(stateError(*this, "has no fields"));
    }
    m_state = DatasetState::Browse;
    if (m_link && m_link->mode == MasterLinkMode::ByFields) m_link->known = false;
    rebuildView(0);
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notify(DataEvent::ActiveChanged);
    if (on.afterOpen) on.afterOpen(*this);
    if (on.afterScroll) on.afterScroll(*this);
}

namespace {

/// Frees the rows that closed datasets handed over, one batch after another, on a thread
/// of its own. A row's values are implicitly shared (atomic counts) and decoded on other
/// threads already, so the last reference may go on any thread.
class RowReleaser {
public:
    static RowReleaser& instance()
    {
        // Built on first use, which also starts the thread; destroyed at program exit, where the
        // destructor waits for the queue to drain.
        static RowReleaser releaser;
        return releaser;
    }

    void take(std::shared_ptr<void> rows)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(rows));
            ++m_taken;
        }
        m_wake.notify_all();
    }

    void waitUntilFreed()
    {
        std::unique_lock lock(m_mutex);
        // A snapshot, so batches handed over later do not prolong the wait: with 3 taken and 1
        // freed it returns once m_freed reaches 3. That holds because the queue is worked off in
        // order.
        const quint64 until = m_taken;
        m_wake.wait(lock, [&] { return m_freed >= until; });
    }

    ~RowReleaser()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    RowReleaser() : m_thread([this] { run(); }) {}

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;  // stopping, and everything handed over is freed
            std::shared_ptr<void> rows = std::move(m_queue.front());
            m_queue.pop_front();
            // Freeing a large batch takes time; with the lock released, take() can queue the next
            // one meanwhile.
            lock.unlock();
            rows.reset();
            lock.lock();
            ++m_freed;
            m_wake.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<void>> m_queue;
    quint64 m_taken = 0, m_freed = 0;
    bool m_stopping = false;
    std::thread m_thread;  // last: it starts once the rest is built
};

}  // namespace

void Dataset::close() { closeRows(false); }

void Dataset::closeReleasingRows() { closeRows(true); }

void Dataset::waitForReleasedRows() { RowReleaser::instance().waitUntilFreed(); }

// doClose() runs while rows and state are still in place; the event goes out after both are gone.
// An open edit is not posted here: resetRows() drops the buffer and the pending row.
void Dataset::closeRows(bool releaseLater)
{
    if (!isActive()) return;
    if (on.beforeClose) on.beforeClose(*this);
    doClose();
    if (releaseLater) {
        // Out of the dataset before anyone hears of the close: no view, cursor or pending
        // row points into what is being freed.
        m_view.clear();
        m_pending.reset();
        using Rows = std::vector<std::unique_ptr<Record>>;
        // The shared pointer remembers how to destroy the real pair, so the rows are freed
        // properly even when held as a pointer to void. std::exchange leaves both members empty at
        // once.
        auto rows = std::make_shared<std::pair<Rows, Rows>>(std::exchange(m_rows, {}), std::exchange(m_deleted, {}));
        RowReleaser::instance().take(std::move(rows));
    }
    resetRows();
    m_state = DatasetState::Inactive;
    notify(DataEvent::ActiveChanged);
    if (on.afterClose) on.afterClose(*this);
}

void Dataset::resetRows()
{
    m_rows.clear();
    m_deleted.clear();
    m_view.clear();
    m_pending.reset();
    m_buffer.clear();
    m_modified = false;
    m_cursor = -1;
    m_bof = m_eof = true;
    m_nextLogSeq = 1;
}

void Dataset::refresh()
{
    checkActive();
    checkBrowseMode();
    if (on.beforeRefresh) on.beforeRefresh(*this);
    const Bookmark keep = bookmark();
    const int row = m_cursor;
    doRefresh();
    rebuildView(keep);
    // When the old row is gone, the cursor stays at the same position as far as possible: index 7
    // with 5 rows left becomes index 4.
    if (rowOfBookmark(keep) < 0 && !m_view.empty())
        m_cursor = std::clamp(row, 0, int(m_view.size()) - 1);
    m_bof = m_view.empty();
    m_eof = m_view.empty();
    notify(DataEvent::DataSetChanged);
    if (on.afterRefresh) on.afterRefresh(*this);
}

// Reads m_rows rather than m_view, so rows hidden by a filter or master link are included, while
// an unposted insert or edit is not. Calculated and lookup columns are left out.
RowSet Dataset::toRowSet() const
{
    RowSet out;
    std::vector<int> cols;
    for (const auto& f : m_fields) {
        if (f->kind() != FieldKind::Data) continue;
        cols.push_back(f->index());
        out.fields.append(FieldDef{f->name(), f->type(), f->size(), f->required, f->originTable, f->originColumn});
    }
    out.rows.reserve(m_rows.size());
    for (const auto& r : m_rows) {
        QVector<QVariant> row;
        row.reserve(int(cols.size()));
        for (int c : cols) row.append(r->values.value(c));
        out.rows.push_back(std::move(row));
    }
    return out;
}

// Drops the rows locally: doRemoveRow() is not called and nothing enters m_deleted, unlike with
// deleteRecord().
void Dataset::emptyTable()
{
    checkActive();
    if (isEditing()) cancel();
    m_rows.clear();
    m_deleted.clear();
    m_view.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    notify(DataEvent::DataSetChanged);
}

// --- state -------------------------------------------------------------------------------

void Dataset::setReadOnly(bool readOnly)
{
    // post() does not test m_readOnly, so an edit left open could still be stored.
    if (readOnly && isEditing()) cancel();
    m_readOnly = readOnly;
    notify(DataEvent::StateChanged);
}

void Dataset::checkActive() const
{
    if (!isActive()) throw DataError(stateError(*this, "cannot perform this operation on a closed dataset"));
}

void Dataset::checkModifiable() const
{
    checkActive();
    if (m_readOnly) throw DataError(stateError(*this, "cannot modify a read-only dataset"));
}

// --- cursor ------------------------------------------------------------------------------

bool Dataset::bof() const { return isEditing() ? false : m_bof; }
// m_eof keeps its value while an edit hides it, so cancelling the edit of an existing row brings
// it back.
bool Dataset::eof() const { return isEditing() ? false : m_eof; }

int Dataset::recordCount() const
{
    // The row being inserted is already in m_view: 5 posted rows and a new one give 6 entries but
    // a count of 5.
    return int(m_view.size()) - (m_state == DatasetState::Insert ? 1 : 0);
}

void Dataset::checkBrowseMode()
{
    if (!isEditing()) return;
    // post() may throw, for instance on an empty required field; the calling move then does not
    // happen and the edit stays open.
    if (m_modified) post();
    else cancel();
}

void Dataset::first()
{
    checkActive();
    checkBrowseMode();
    if (on.beforeScroll) on.beforeScroll(*this);
    const int old = m_cursor;
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    if (m_cursor != old) notify(DataEvent::RecordScrolled);
    if (on.afterScroll) on.afterScroll(*this);
}

void Dataset::last()
{
    checkActive();
    checkBrowseMode();
    if (on.beforeScroll) on.beforeScroll(*this);
    const int old = m_cursor;
    m_cursor = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    if (m_cursor != old) notify(DataEvent::RecordScrolled);
    if (on.afterScroll) on.afterScroll(*this);
}

// Returns the rows really moved, which can fall short at either end. With 5 rows and the cursor at
// 3, a distance of 4 aims at 7: eof is set, the cursor stops at 4 and the result is 1.
int Dataset::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (on.beforeScroll) on.beforeScroll(*this);
    const int n = int(m_view.size());
    const int old = m_cursor;
    if (n == 0) {
        m_bof = m_eof = true;
    } else if (distance > 0) {
        int target = m_cursor + distance;
        // Landing exactly on the last row does not set eof; that takes a step beyond it, so a loop
        // until eof() still handles the last row.
        m_eof = target >= n;
        if (m_eof) target = n - 1;
        m_bof = false;
        m_cursor = target;
    } else if (distance < 0) {
        int target = m_cursor + distance;
        m_bof = target < 0;
        if (m_bof) target = 0;
        m_eof = false;
        m_cursor = target;
    }
    if (m_cursor != old) notify(DataEvent::RecordScrolled);
    if (on.afterScroll) on.afterScroll(*this);
    return m_cursor - old;
}

void Dataset::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty()) return;
    // Numbers out of range go to the nearest row: with 5 rows, 0 gives index 0 and 99 gives index
    // 4.
    setCursor(std::clamp(recNo - 1, 0, int(m_view.size()) - 1));
}

void Dataset::setCursor(int row)
{
    if (on.beforeScroll) on.beforeScroll(*this);
    const int old = m_cursor;
    m_cursor = row;
    m_bof = m_eof = false;
    if (m_cursor != old) notify(DataEvent::RecordScrolled);
    if (on.afterScroll) on.afterScroll(*this);
}

Dataset::Record* Dataset::currentRecord() const
{
    return m_cursor >= 0 && m_cursor < int(m_view.size()) ? m_view[std::size_t(m_cursor)] : nullptr;
}

// --- values ------------------------------------------------------------------------------

const QVector<QVariant>* Dataset::currentValues() const
{
    // The order matters: a calculation in progress reads the values it was given, an open edit
    // comes next with its buffer, and the stored row counts when neither applies.
    if (m_calcValues) return m_calcValues;
    if (isEditing()) return &m_buffer;
    const Record* r = currentRecord();
    return r ? &r->values : nullptr;
}

QVariant Dataset::fieldValue(int index) const
{
    const QVector<QVariant>* values = currentValues();
    return values ? values->value(index) : QVariant();
}

// Take a loaded row with 10 stored, changed to 12. Before the post this gives 10 from the record,
// since 12 is still in the buffer. After it, a logged change still gives 10 from original, an
// unlogged one 12.
QVariant Dataset::fieldOldValue(int index) const
{
    const Record* r = currentRecord();
    if (!r || r->status == RowStatus::Inserted || (m_state == DatasetState::Insert)) return {};
    if (r->status == RowStatus::Modified) return r->original.value(index);
    return r->values.value(index);
}

// Serves two uses: filling computed fields during a calculation, and editing data fields. The
// first goes straight into the values being calculated, with no validation, event or modified
// mark.
void Dataset::writeField(Field& field, const QVariant& input)
{
    const int i = field.index();
    if (m_calcValues) {
        if (field.kind() == FieldKind::Data)
            throw DataError(stateError(*this, "field '%1' cannot be set while calculating").arg(field.name()));
        (*m_calcValues)[i] = input.isValid() ? field.convert(input) : QVariant();
        return;
    }
    checkActive();
    if (!isEditing())
        throw DataError(stateError(*this, "not in edit or insert mode"));
    if (field.readOnly || field.kind() != FieldKind::Data)
        throw DataError(QStringLiteral("Trường %1 không được sửa.").arg(field.displayLabel()));
    // Converted before the buffer is touched, so a value refused here changes nothing.
    const QVariant converted = field.convert(input);
    const QVariant old = m_buffer[i];
    // Stored ahead of onValidate, so the handler can read the new value through the field; if it
    // throws, the old one comes back.
    m_buffer[i] = converted;
    if (field.onValidate) {
        try {
            field.onValidate(field);
        } catch (...) {
            m_buffer[i] = old;
            throw;
        }
    }
    m_modified = true;
    // Comes before onChange and the event, so that handlers and controls find the computed fields
    // up to date.
    calculate(m_buffer);
    if (field.onChange) field.onChange(field);
    notify(DataEvent::FieldChanged, &field);
}

// Lookup fields are filled first in field order, then onCalcFields runs and can use their results.
// A lookup field keyed on another lookup field therefore needs to come after it.
void Dataset::calculate(QVector<QVariant>& values)
{
    if (!m_hasComputed) return;
    QVector<QVariant>* saved = m_calcValues;
    m_calcValues = &values;
    try {
        for (const auto& f : m_fields) {
            if (f->kind() != FieldKind::Lookup) continue;
            QVariant result;
            if (f->lookupDataset && f->lookupDataset->isActive()) {
                QVariantList keys;
                for (const QString& k : splitNames(f->keyFields)) keys << values.value(fieldByName(k).index());
                result = f->lookupDataset->lookup(f->lookupKeyFields, keys, f->lookupResultField);
            }
            values[f->index()] = result;
        }
        if (on.onCalcFields) on.onCalcFields(*this);
    } catch (...) {
        // Without this the pointer would outlive the values it refers to.
        m_calcValues = saved;
        throw;
    }
    m_calcValues = saved;
}

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= int(m_view.size())) return {};
    if (isEditing() && row == m_cursor) return m_buffer.value(fieldIndex);
    return m_view[std::size_t(row)]->values.value(fieldIndex);
}

const QVector<QVariant>& Dataset::rowValues(int row) const
{
    static const QVector<QVariant> none;
    if (row < 0 || row >= int(m_view.size())) return none;
    if (isEditing() && row == m_cursor) return m_buffer;
    return m_view[std::size_t(row)]->values;
}

QVariant Dataset::valueAt(int row, const QString& fieldName) const
{
    return valueAt(row, fieldByName(fieldName).index());
}

Bookmark Dataset::bookmarkAt(int row) const
{
    return row >= 0 && row < int(m_view.size()) ? m_view[std::size_t(row)]->id : 0;
}

int Dataset::rowOfBookmark(Bookmark b) const
{
    if (b == 0) return -1;
    for (std::size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i]->id == b) return int(i);
    return -1;
}

RowStatus Dataset::rowStatusAt(int row) const
{
    if (row < 0 || row >= int(m_view.size())) return RowStatus::Unchanged;
    if (m_state == DatasetState::Insert && row == m_cursor) return RowStatus::Inserted;
    return m_view[std::size_t(row)]->status;
}

// --- editing -----------------------------------------------------------------------------

void Dataset::append() { startNewRecord(true); }
void Dataset::insert() { startNewRecord(false); }

void Dataset::startNewRecord(bool appendAtEnd)
{
    checkModifiable();
    checkBrowseMode();
    if (on.beforeInsert) on.beforeInsert(*this);
    if (on.beforeScroll) on.beforeScroll(*this);
    auto r = std::make_unique<Record>();
    r->id = m_nextBookmark++;
    r->values.resize(int(m_fields.size()));
    r->status = RowStatus::Inserted;
    m_buffer = r->values;
    if (m_link && m_master && m_master->isActive()) {
        for (int k = 0; k < m_link->detailFields.size() && k < m_link->masterFields.size(); ++k) {
            Field* d = findField(m_link->detailFields[k]);
            Field* m = m_master->findField(m_link->masterFields[k]);
            // Prefills the link fields, so the new detail row belongs to the current master row.
            // Pairs with an unknown name are skipped.
            if (d && m) m_buffer[d->index()] = d->convert(m->value());
        }
    }
    // insert() takes the place of the current row: at cursor 2 the new row gets index 2 and the
    // old one moves to 3. Without a current row it goes to the end.
    const int pos = appendAtEnd || m_cursor < 0 ? int(m_view.size()) : m_cursor;
    m_view.insert(m_view.begin() + pos, r.get());
    // Moving the owner does not move the record, so the pointer in m_view stays valid.
    m_pending = std::move(r);
    const int oldCursor = m_cursor;
    m_cursor = pos;
    m_state = DatasetState::Insert;
    m_modified = false;
    try {
        if (on.onNewRecord) on.onNewRecord(*this);
        calculate(m_buffer);
    } catch (...) {
        // A failure in onNewRecord or the calculation takes the row out again before StateChanged
        // is sent.
        m_view.erase(m_view.begin() + pos);
        m_pending.reset();
        m_buffer.clear();
        m_cursor = oldCursor;
        m_state = DatasetState::Browse;
        throw;
    }
    // Defaults set by onNewRecord do not count as changes, so checkBrowseMode() cancels a new row
    // that nobody has touched.
    m_modified = false;
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataSetChanged);
    if (on.afterInsert) on.afterInsert(*this);
    if (on.afterScroll) on.afterScroll(*this);
}

void Dataset::edit()
{
    checkActive();
    if (isEditing()) return;
    checkModifiable();
    if (m_view.empty()) {
        insert();
        return;
    }
    if (on.beforeEdit) on.beforeEdit(*this);
    // The record keeps its old values until post(), so cancel() has nothing to restore there.
    m_buffer = currentRecord()->values;
    m_state = DatasetState::Edit;
    m_modified = false;
    notify(DataEvent::StateChanged);
    if (on.afterEdit) on.afterEdit(*this);
}

void Dataset::post()
{
    checkActive();
    if (!isEditing()) return;
    // Goes first, so that DataSource lets its field links write their pending text before the
    // checks below. A refused value throws from here and the edit stays open.
    notify(DataEvent::UpdateRecord);
    if (on.beforePost) on.beforePost(*this);
    for (const auto& f : m_fields)
        if (f->required && f->kind() == FieldKind::Data && value::isNull(m_buffer.value(f->index())))
            throw DataError(QStringLiteral("Trường %1 phải có giá trị.").arg(f->displayLabel()));
    Record* r = currentRecord();
    // Runs before the record or the state is touched: if it throws, the buffer and the edit
    // remain. A null second argument marks a new row.
    doStoreRow(m_buffer, m_state == DatasetState::Insert ? nullptr : &r->values);
    if (m_state == DatasetState::Insert) {
        r = m_pending.get();
        r->values = m_buffer;
        r->status = m_logChanges ? RowStatus::Inserted : RowStatus::Unchanged;
        r->logSeq = m_logChanges ? m_nextLogSeq++ : 0;
        // Store it before the row that follows it on screen.
        auto at = m_rows.end();
        if (m_cursor + 1 < int(m_view.size())) {
            Record* next = m_view[std::size_t(m_cursor + 1)];
            at = std::find_if(m_rows.begin(), m_rows.end(), [next](const auto& p) { return p.get() == next; });
        }
        m_rows.insert(at, std::move(m_pending));
    } else {
        // original is saved on the first logged change alone: going from 10 to 12 to 15 keeps 10.
        // A row inserted since logging began keeps its status Inserted, so its later edits are not
        // logged separately.
        if (m_logChanges && r->status == RowStatus::Unchanged) {
            r->original = r->values;
            r->status = RowStatus::Modified;
            r->logSeq = m_nextLogSeq++;
        }
        r->values = m_buffer;
    }
    if (m_state == DatasetState::Insert) m_bof = m_eof = false;
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_modified = false;
    // New values can change the sort position or drop the row out of the filter or master link;
    // without these the view already fits.
    const bool reorder = !m_indexFields.isEmpty() || m_filtered || (m_link && m_link->mode == MasterLinkMode::ByFields);
    if (reorder) {
        const int row = m_cursor;
        rebuildView(r->id);
        if (rowOfBookmark(r->id) < 0 && !m_view.empty()) m_cursor = std::clamp(row, 0, int(m_view.size()) - 1);
        if (m_view.empty()) m_bof = m_eof = true;
    }
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataSetChanged);
    if (on.afterPost) on.afterPost(*this);
}

void Dataset::cancel()
{
    if (!isEditing()) return;
    if (on.beforeCancel) on.beforeCancel(*this);
    const bool wasInsert = m_state == DatasetState::Insert;
    if (wasInsert) {
        m_view.erase(m_view.begin() + m_cursor);
        m_pending.reset();
        // A cancelled insert gives the place back to the row it pushed down. After an append at
        // index 5 there is none, and the cursor falls back to 4.
        if (m_cursor >= int(m_view.size())) m_cursor = int(m_view.size()) - 1;
        m_bof = m_eof = m_view.empty();
    }
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_modified = false;
    notify(DataEvent::StateChanged);
    // Cancelling an insert removes a row from the view, while cancelling an edit concerns the
    // values of one row.
    notify(wasInsert ? DataEvent::DataSetChanged : DataEvent::RecordChanged);
    if (on.afterCancel) on.afterCancel(*this);
}

void Dataset::deleteRecord()
{
    checkActive();
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw DataError(stateError(*this, "cannot perform this operation on an empty dataset"));
    checkModifiable();
    if (on.beforeDelete) on.beforeDelete(*this);
    if (on.beforeScroll) on.beforeScroll(*this);
    const bool wasEditing = isEditing();
    Record* r = currentRecord();
    // Called while everything is in place, so a throw leaves the row, the view and the log as they
    // were.
    doRemoveRow(r->values);
    m_view.erase(m_view.begin() + m_cursor);
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [r](const auto& p) { return p.get() == r; });
    // Takes ownership before the erase; otherwise the record would be destroyed with its slot and
    // could not enter the log.
    std::unique_ptr<Record> owned = std::move(*it);
    const int storedIndex = int(it - m_rows.begin());
    m_rows.erase(it);
    // A row inserted under the log and deleted again leaves no entry. A modified row keeps the
    // original it already has, so the log entry shows the values from before its first change.
    if (m_logChanges && owned->status != RowStatus::Inserted) {
        if (owned->status == RowStatus::Unchanged) owned->original = owned->values;
        owned->status = RowStatus::Deleted;
        owned->logSeq = m_nextLogSeq++;
        owned->storedIndex = storedIndex;
        m_deleted.push_back(std::move(owned));
    }
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_modified = false;
    if (m_cursor >= int(m_view.size())) m_cursor = int(m_view.size()) - 1;
    m_bof = m_view.empty();
    m_eof = m_view.empty();
    if (wasEditing) notify(DataEvent::StateChanged);
    notify(DataEvent::DataSetChanged);
    if (on.afterDelete) on.afterDelete(*this);
    if (on.afterScroll) on.afterScroll(*this);
}

// Values match fields by position: entries for calculated and lookup fields are skipped but still
// take up a place, and surplus ones are ignored. On failure the new row is cancelled and the error
// passed on.
void Dataset::appendValues(const QVariantList& values)
{
    append();
    try {
        for (int i = 0; i < values.size() && i < fieldCount(); ++i)
            if (field(i)->kind() == FieldKind::Data) field(i)->setValue(values[i]);
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

// --- notifications -----------------------------------------------------------------------

void Dataset::disableControls()
{
    ++m_disableCount;
}

void Dataset::enableControls()
{
    if (m_disableCount == 0) return;
    // Calls nest, so just the outermost one sends an event, which stands for those held back
    // meanwhile.
    if (--m_disableCount == 0) notify(DataEvent::DataSetChanged);
}

void Dataset::addListener(DatasetListener* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Dataset::removeListener(DatasetListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void Dataset::notify(DataEvent event, Field* field)
{
    // Counted even while controls are disabled, as this comes before the test of m_disableCount.
    if (event != DataEvent::RecordScrolled && event != DataEvent::StateChanged && event != DataEvent::UpdateRecord)
        ++m_dataVersion;
    // Details are data, not controls: they follow their master even while its controls
    // are disabled, so work on a worker thread sees consistent detail rows.
    if (event == DataEvent::ActiveChanged || event == DataEvent::DataSetChanged ||
        event == DataEvent::RecordScrolled || event == DataEvent::RecordChanged ||
        event == DataEvent::LayoutChanged) {
        const auto details = m_details;
        for (Dataset* d : details) d->masterMoved();
    }
    if (m_disableCount > 0) return;
    const auto listeners = m_listeners;
    // A listener removed by an earlier one in this round is skipped; one added meanwhile waits for
    // the next event.
    for (DatasetListener* l : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
            l->datasetEvent(*this, event, field);
}

}  // namespace orv::data
