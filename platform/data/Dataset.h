#pragma once

#include "platform/data/Delta.h"
#include "platform/data/Field.h"
#include "platform/data/RowSet.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace orv::data {

class Dataset;
class Params;

enum class DatasetState { Inactive, Browse, Edit, Insert };

/// Change-log status of a row.
enum class RowStatus { Unchanged, Inserted, Modified, Deleted };

/// Identifies one row for the dataset's lifetime (until it is closed); 0 is "no row".
using Bookmark = quint64;

/// Notifications a dataset sends to its listeners (DataSource and the master side of
/// master-detail links).
enum class DataEvent {
    ActiveChanged,   ///< opened or closed
    LayoutChanged,   ///< the field list changed
    StateChanged,    ///< entered or left edit / insert
    DataSetChanged,  ///< rows added, removed, reordered or reloaded
    RecordScrolled,  ///< the cursor moved to another row
    FieldChanged,    ///< a field of the current row changed (field given)
    RecordChanged,   ///< the current row's values changed as a whole (post, cancel, revert)
    UpdateRecord,    ///< editors are asked to write their pending text (before post)
    Destroyed,       ///< the dataset is being destroyed
};

/// Receives a dataset's notifications. Listeners are not owned.
class DatasetListener {
public:
    virtual ~DatasetListener() = default;
    virtual void datasetEvent(Dataset& dataset, DataEvent event, Field* field) = 0;
};

/// Read access to one stored row, handed to filter predicates.
class RecordView {
public:
    QVariant value(int fieldIndex) const;
    QVariant value(const QString& fieldName) const;
    /// The field's display text of this row's value.
    QString displayText(int fieldIndex) const;
    const Dataset& dataset() const { return *m_dataset; }

private:
    friend class Dataset;
    RecordView(const Dataset* ds, const QVector<QVariant>* values) : m_dataset(ds), m_values(values) {}
    const Dataset* m_dataset;
    const QVector<QVariant>* m_values;
};

using RecordFilter = std::function<bool(const RecordView&)>;

/// A filter predicate together with its on/off switch, as saveFilter() hands it out.
struct FilterState {
    RecordFilter predicate;
    bool filtered = false;
};

struct LocateOptions {
    bool caseInsensitive = false;
    /// Text values match when the row's value starts with the searched text.
    bool partialKey = false;
};

/// How a detail follows its master.
enum class MasterLinkMode {
    /// The detail shows only its rows whose detail fields equal the master's fields.
    ByFields,
    /// The detail's parameters named like its detail fields get the master's values and the
    /// detail is refreshed (fetched again).
    Requery,
};

/// Hooks a form attaches to a dataset. Throwing from a before-hook cancels the operation
/// and leaves the dataset as it was.
struct DatasetEvents {
    using Hook = std::function<void(Dataset&)>;
    Hook beforeOpen, afterOpen, beforeClose, afterClose;
    Hook beforeInsert, afterInsert, beforeEdit, afterEdit;
    Hook beforePost, afterPost, beforeCancel, afterCancel;
    Hook beforeDelete, afterDelete, beforeScroll, afterScroll;
    Hook beforeRefresh, afterRefresh;
    /// A new row was started (insert / append): set default values here.
    Hook onNewRecord;
    /// Compute the calculated fields of the current row (write them with setValue).
    Hook onCalcFields;
};

/// Rows of typed fields with a cursor, the states inactive / browse / edit / insert, a change
/// log and notifications, like the datasets business forms are written against.
///
/// Rows live in memory. A subclass that fetches them (a query) overrides doOpen / doRefresh
/// and fills the rows with loadRowSet(); one that stores them overrides doApplyUpdates.
/// The dataset never touches widgets: data-aware controls listen through a DataSource.
/// A dataset is used by one thread at a time; while disableControls() is in force it sends
/// no notifications, so a worker may use it while the form's controls stay untouched.
class Dataset {
public:
    explicit Dataset(const QString& objectName = {});
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    const QString& objectName() const { return m_objectName; }
    void setObjectName(const QString& name) { m_objectName = name; }

    DatasetEvents on;

    // --- fields -------------------------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    Field* field(int index) const { return m_fields.at(std::size_t(index)).get(); }
    /// The field named `name` (without case), or nullptr.
    Field* findField(const QString& name) const;
    /// The field named `name`; throws DataError when there is none.
    Field& fieldByName(const QString& name) const;
    QStringList fieldNames() const;
    /// Declares a field; only while the dataset is inactive.
    Field& addField(const QString& name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    /// Declares a text lookup field of `size`: the value of `resultField` in `lookup` on the
    /// row whose `lookupKeyFields` equal this dataset's `keyFields` (";"-separated lists).
    Field& addLookupField(const QString& name, int size, const QString& keyFields, Dataset& lookup,
                          const QString& lookupKeyFields, const QString& resultField);
    /// Drops every field; only while inactive.
    void clearFields();
    /// Marks the fields of a ";"-separated list as key fields (and only those).
    void setKeyFields(const QString& names);

    // --- open and close -----------------------------------------------------------------
    void open();
    void close();
    /// Closes as close() does, but the stored rows are freed on a thread of their own, in
    /// the order they were handed over: the dataset is closed and empty at once and none of
    /// its users can reach the old rows again. For a large result closed on the way to the
    /// next one, whose freeing would otherwise hold up the caller.
    void closeReleasingRows();
    /// Returns once every row handed over by closeReleasingRows() so far is freed.
    static void waitForReleasedRows();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    /// Fetches the rows again (doRefresh) and keeps the cursor on the same position.
    void refresh();
    /// Replaces the field definitions and all rows by `rows` without change-log entries and
    /// puts the cursor on the first row; opens the dataset when it is inactive. Declared fields
    /// keep their settings and are matched by name; calculated and lookup fields stay.
    /// Throws DataError when a declared data field is missing from `rows`.
    void loadRowSet(const RowSet& rows);
    /// All stored rows (of the data fields), in stored order, filter and master ignored.
    RowSet toRowSet() const;
    /// Removes every row without change-log entries.
    void emptyTable();

    // --- state --------------------------------------------------------------------------
    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    /// True while editing once a field of the edit buffer was written.
    bool isModified() const { return m_modified; }
    bool canModify() const { return isActive() && !m_readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // --- cursor -------------------------------------------------------------------------
    /// True after an attempt to move before the first row, after first() and on an empty
    /// set; false while editing or inserting.
    bool bof() const;
    bool eof() const;
    bool isEmpty() const { return bof() && eof(); }
    /// Rows visible through the filter and the master link, not counting a row being inserted.
    int recordCount() const;
    /// 1-based position of the current row (the row being inserted too); 0 when none.
    int recNo() const { return m_cursor + 1; }
    void setRecNo(int recNo);
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    /// Moves up to `distance` rows; returns how far it moved. Posts a modified edit first
    /// (and cancels an unmodified one).
    int moveBy(int distance);
    /// Posts when modified, cancels an unmodified edit, does nothing in browse state.
    void checkBrowseMode();

    // --- editing ------------------------------------------------------------------------
    void append();
    void insert();
    /// Puts the current row into edit state; on an empty dataset it inserts.
    void edit();
    void post();
    void cancel();
    /// Deletes the current row (cancelling an insert in progress).
    void deleteRecord();
    /// Appends one row with `values` by field position and posts it.
    void appendValues(const QVariantList& values);

    // --- bookmarks, locate, lookup ------------------------------------------------------
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const { return rowOfBookmark(b) >= 0; }
    /// Moves to the row; false (cursor unchanged) when it is not visible any more.
    bool gotoBookmark(Bookmark b);
    /// Moves to the first visible row whose fields (";"-separated) match `values`.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {})
    { return locate(field, QVariantList{value}, options); }
    /// The value of `resultField` on the first visible row whose key fields equal `values`
    /// (exact); null when none. The cursor does not move.
    QVariant lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) const;

    // --- filter -------------------------------------------------------------------------
    /// The predicate applies while isFiltered(); a caller chains onto the current one by
    /// capturing filter() in its own and restores it later with restoreFilter().
    void setFilter(RecordFilter predicate);
    const RecordFilter& filter() const { return m_filter; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }
    FilterState saveFilter() const { return {m_filter, m_filtered}; }
    void restoreFilter(const FilterState& state);

    // --- order --------------------------------------------------------------------------
    /// Orders the visible rows by fields (";"-separated); those also in `descendingFields`
    /// descend. Empty restores the stored order.
    void setIndexFields(const QString& fields, const QString& descendingFields = {});
    const QString& indexFields() const { return m_indexFields; }
    /// A grid's request to sort; returns true when the rows were reordered. The base keeps
    /// the order (a query's rows come ordered by its statement).
    virtual bool requestSort(const QString& fields, const QString& descendingFields);

    // --- master-detail ------------------------------------------------------------------
    /// Makes this dataset a detail of `master`: fields pair by position. New rows get the
    /// master's values in the detail fields.
    void setMaster(Dataset* master, const QString& masterFields, const QString& detailFields,
                   MasterLinkMode mode = MasterLinkMode::ByFields);
    void clearMaster();
    Dataset* master() const { return m_master; }

    // --- rows by position (grids, reports) ----------------------------------------------
    /// Rows visible now, including a row being inserted.
    int rowCount() const { return int(m_view.size()); }
    /// 0-based current row, -1 when none.
    int currentRow() const { return m_cursor; }
    /// Value of a visible row; the edit buffer for the row being edited.
    QVariant valueAt(int row, int fieldIndex) const;
    QVariant valueAt(int row, const QString& fieldName) const;
    /// The values of a visible row by field index, as valueAt gives them, without a copy
    /// (fields past its end are null); valid until the rows or the edit buffer change.
    const QVector<QVariant>& rowValues(int row) const;
    Bookmark bookmarkAt(int row) const;
    int rowOfBookmark(Bookmark b) const;
    RowStatus rowStatusAt(int row) const;

    // --- change log ---------------------------------------------------------------------
    /// When off, posts and deletes are not logged (the rows simply change).
    void setLogChanges(bool on) { m_logChanges = on; }
    bool logChanges() const { return m_logChanges; }
    bool hasChanges() const;
    /// Inserted, modified and deleted rows in the log.
    int changeCount() const;
    RowStatus rowStatus() const { return rowStatusAt(m_cursor); }
    /// The log as a Delta for `tableName`: the data fields in update or in key (with their
    /// flags), rows in log order, originals as read for modified and deleted rows.
    /// `rowBookmarks` receives the bookmark of each delta row.
    Delta changeDelta(const QString& tableName, QVector<Bookmark>* rowBookmarks = nullptr) const;
    /// Accepts every logged change: the log becomes empty and the rows stay as they are.
    void mergeChangeLog();
    /// Undoes every logged change.
    void cancelUpdates();
    /// Undoes the logged change of the current row.
    bool revertRecord() { return revertRow(bookmark()); }
    /// Undoes the logged change of one row (also of a deleted one); false when it has none.
    bool revertRow(Bookmark b);
    /// Table that applyUpdates names in its delta.
    QString updateTableName;
    /// Posts a pending edit, sends the log through doApplyUpdates and merges it. When
    /// doApplyUpdates throws, the log stays as it was. Returns false when there was nothing
    /// to send.
    bool applyUpdates();

    // --- notifications ------------------------------------------------------------------
    /// Counted: notifications stop until the matching enableControls, which then sends one
    /// DataSetChanged (and StateChanged when the state differs).
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    /// Grows whenever the field list changes.
    int layoutVersion() const { return m_layoutVersion; }
    /// Grows whenever the rows, their values, the fields or the open state change, also while
    /// controls are disabled: a reader that copies the rows tells by it whether its copy is
    /// current.
    quint64 dataVersion() const { return m_dataVersion; }
    void addListener(DatasetListener* listener);
    void removeListener(DatasetListener* listener);

    /// Parameters of the dataset's statement, when it has one (used by re-query links).
    virtual Params* queryParams() { return nullptr; }

protected:
    /// Fetches the rows (call loadRowSet); the base keeps what it holds.
    virtual void doOpen() {}
    /// Drops what the subclass holds; rows are cleared by the base afterwards.
    virtual void doClose() {}
    /// Fetches again; the base reopens its rows unchanged.
    virtual void doRefresh() {}
    /// Stores a delta; throwing refuses it. The base accepts it.
    virtual void doApplyUpdates(const Delta& delta) { Q_UNUSED(delta); }
    /// Writes a posted row at once, for a dataset whose rows are stored as they are posted
    /// (a table of a local database file). `values` is the edit buffer by field index;
    /// `stored` the row as stored before, null for a new row. Throwing refuses the post and
    /// leaves the dataset in its edit state. The base writes nothing.
    virtual void doStoreRow(const QVector<QVariant>& values, const QVector<QVariant>* stored)
    { Q_UNUSED(values); Q_UNUSED(stored); }
    /// Removes a deleted row at once (see doStoreRow); throwing refuses the delete.
    virtual void doRemoveRow(const QVector<QVariant>& stored) { Q_UNUSED(stored); }
    /// Reacts to a move of the master in Requery mode: the base copies the master values
    /// into queryParams() and refreshes.
    virtual void requeryForMaster(const QStringList& detailFields, const QVariantList& masterValues);

private:
    friend class Field;
    friend class RecordView;
    struct Record;
    struct MasterLink;
    struct LoadPlan;

    QVariant fieldValue(int index) const;
    QVariant fieldOldValue(int index) const;
    void writeField(Field& field, const QVariant& value);
    const QVector<QVariant>* currentValues() const;

    void checkActive() const;
    void checkModifiable() const;
    void notify(DataEvent event, Field* field = nullptr);
    void startNewRecord(bool appendAtEnd);
    void setCursor(int row);
    void rebuildView(Bookmark keep);
    bool acceptsRow(const Record& r) const;
    void calculate(QVector<QVariant>& values);
    bool hasComputedFields() const;
    void closeRows(bool releaseLater);
    void resetRows();
    void masterMoved();
    std::vector<Field*> resolveFields(const QString& names) const;
    Record* currentRecord() const;
    void restoreLoggedRow(Record& r);
    // The phases of loadRowSet; the first two may refuse, before the rows or fields change.
    LoadPlan planLoad(const RowSet& rows);
    std::vector<std::unique_ptr<Record>> buildRecords(const RowSet& rows, const LoadPlan& plan);
    void installFields(LoadPlan& plan);
    void installRecords(std::vector<std::unique_ptr<Record>> rows);
    void showLoadedRows(bool layoutChanged);

    QString m_objectName;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::unique_ptr<Record>> m_rows;   // stored order
    std::vector<std::unique_ptr<Record>> m_deleted;  // logged deletions
    std::vector<Record*> m_view;                   // visible order
    std::unique_ptr<Record> m_pending;             // row being inserted
    QVector<QVariant> m_buffer;                    // edit buffer
    QVector<QVariant>* m_calcValues = nullptr;
    DatasetState m_state = DatasetState::Inactive;
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_logChanges = true;
    bool m_opening = false;
    bool m_fetchOnOpen = true;
    int m_disableCount = 0;
    Bookmark m_nextBookmark = 1;
    int m_layoutVersion = 0;
    quint64 m_dataVersion = 0;
    bool m_hasComputed = false;
    quint64 m_nextLogSeq = 1;
    RecordFilter m_filter;
    bool m_filtered = false;
    QString m_indexFields, m_descendingFields;
    std::vector<DatasetListener*> m_listeners;
    Dataset* m_master = nullptr;
    std::unique_ptr<MasterLink> m_link;
    std::vector<Dataset*> m_details;
};

}  // namespace orv::data
