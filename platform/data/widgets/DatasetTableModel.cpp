/*
 * Presents a dataset's visible fields and rows to Qt views as a flat table. Two maps carry the
 * work: model columns to field indexes and, while a search text is set, model rows to dataset
 * rows; without a search the row numbers are the same on both sides. Signals of the data source
 * either rebuild both maps inside a model reset or repaint only the cursor's row. Reads go through
 * the maps to the dataset's values, while an edit first moves the dataset's cursor to the edited
 * row and then writes through the field. Footers are computed on request over the rows shown.
 */
#include "platform/data/widgets/DatasetTableModel.h"

#include "platform/data/widgets/CursorSync.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/ValueFormat.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

namespace orv::data {

DatasetTableModel::DatasetTableModel(DataSource* source, QObject* parent) : QAbstractTableModel(parent), m_source(source)
{
    // A new dataset or layout always comes with dataChanged(): rebuilt once, on it.
    auto reset = [this] { rebuild(); };
    connect(source, &DataSource::dataChanged, this, reset);
    // Field, record and state signals are taken as changes to the cursor's row alone. The maps
    // stay as they are, so the view keeps its selection, which a model reset would drop.
    connect(source, &DataSource::fieldChanged, this, [this] { currentRowChanged(); });
    connect(source, &DataSource::recordChanged, this, [this] { currentRowChanged(); });
    connect(source, &DataSource::stateChanged, this, [this] { currentRowChanged(); });
    rebuild();
}

void DatasetTableModel::rebuild()
{
    beginResetModel();
    m_fieldIndexes.clear();
    if (Dataset* ds = dataset()) {
        // With visible fields A, B, C at indexes 0, 1, 2 and the order C, X, A, this loop yields
        // 2, 0 (X is not found) and the next one appends 1. The contains() test keeps a name
        // listed twice from making two columns.
        for (const QString& name : m_columnOrder)
            if (const Field* f = ds->findField(name); f && f->visible && !m_fieldIndexes.contains(f->index()))
                m_fieldIndexes << f->index();
        for (int i = 0; i < ds->fieldCount(); ++i)
            if (ds->field(i)->visible && !m_fieldIndexes.contains(i)) m_fieldIndexes << i;
    }
    // The search reads texts through the column map, so the rows are picked after the columns are
    // known, and before the reset ends.
    rebuildRows();
    endResetModel();
    emit footersChanged();
}

void DatasetTableModel::setColumnOrder(const QStringList& fieldNames)
{
    m_columnOrder = fieldNames;
    rebuild();
}

// Fills the row map for a search. Without one the map stays empty and m_searching tells the other
// methods to take model rows as dataset rows. Callers keep a model reset open around it, because
// the number of rows can change.
void DatasetTableModel::rebuildRows()
{
    m_rows.clear();
    Dataset* ds = dataset();
    m_searching = !m_search.isEmpty() && ds;
    if (!m_searching) return;
    for (int r = 0; r < ds->rowCount(); ++r) {
        bool hit = false;
        for (int c = 0; c < m_fieldIndexes.size() && !hit; ++c) {
            // The search column is a model column, not a field index; a negative one tests the
            // columns in turn until the first hit.
            if (m_searchColumn >= 0 && c != m_searchColumn) continue;
            const Field* f = ds->field(m_fieldIndexes[c]);
            // The match runs on the formatted text, not the stored value, so the field's display
            // format decides what is found.
            hit = f->formatValue(ds->valueAt(r, f->index())).contains(m_search, Qt::CaseInsensitive);
        }
        if (hit) m_rows << r;
    }
}

void DatasetTableModel::currentRowChanged()
{
    Dataset* ds = dataset();
    if (!ds) return;
    // Gives -1 when the search hides the cursor's row; then no cell is repainted, but the footers
    // are still announced.
    const int row = modelRow(ds->currentRow());
    if (row >= 0 && !m_fieldIndexes.isEmpty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit footersChanged();
}

// Returns nullptr for a column out of range or without a dataset. Other methods use it as their
// range check, and a field it returns also proves that a dataset exists.
Field* DatasetTableModel::fieldAt(int column) const
{
    Dataset* ds = dataset();
    return ds && column >= 0 && column < m_fieldIndexes.size() ? ds->field(m_fieldIndexes[column]) : nullptr;
}

int DatasetTableModel::columnOf(const QString& fieldName) const
{
    for (int c = 0; c < m_fieldIndexes.size(); ++c)
        if (fieldAt(c)->name().compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

// Looks the font up in a short list and adds it on first use. The returned reference holds only
// until another font is added, since growing the vector can move its entries.
const DatasetTableModel::Measures& DatasetTableModel::measuresOf(const QFontMetrics& metrics) const
{
    for (const Measures& m : m_measures)
        if (m.metrics == metrics) return m;
    // Digits are the widest common glyphs.
    m_measures.push_back({metrics, std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(u'0')), {}});
    return m_measures.back();
}

int DatasetTableModel::columnWidth(int column, const QFontMetrics& metrics) const
{
    const Field* f = fieldAt(column);
    if (!f) return 0;
    const Measures& m = measuresOf(metrics);
    // The header must fit too.
    const QString label = f->displayLabel();
    auto it = m.labels.constFind(label);
    if (it == m.labels.cend()) it = m.labels.insert(label, metrics.horizontalAdvance(label));
    // With a display width of 10, a digit of 7 pixels and a label of 50, the width is max(70, 66)
    // + 12 = 82; a label of 80 pixels raises it to 96 + 12 = 108.
    return std::max(f->effectiveDisplayWidth() * m.digit, *it + 16) + 12;
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    if (parent.isValid() || !dataset()) return 0;
    return m_searching ? int(m_rows.size()) : dataset()->rowCount();
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fieldIndexes.size());
}

// Maps a shown row to its dataset row, or -1 when out of range. If a search hit dataset rows 2, 5
// and 9, model row 1 is dataset row 5, and modelRow(5) gives 1 again.
int DatasetTableModel::datasetRow(int modelRow) const
{
    if (modelRow < 0) return -1;
    if (m_searching) return modelRow < m_rows.size() ? m_rows[modelRow] : -1;
    return dataset() && modelRow < dataset()->rowCount() ? modelRow : -1;
}

int DatasetTableModel::modelRow(int datasetRow) const
{
    if (datasetRow < 0) return -1;
    // indexOf() gives -1 for a row that is no hit, the same answer as for a row that does not
    // exist.
    if (m_searching) return int(m_rows.indexOf(datasetRow));
    return dataset() && datasetRow < dataset()->rowCount() ? datasetRow : -1;
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    const Field* f = fieldAt(index.column());
    const int row = datasetRow(index.row());
    if (!f || row < 0) return {};
    const QVariant v = dataset()->valueAt(row, f->index());
    switch (role) {
    case Qt::DisplayRole:
        // Boolean cells get no text because their value is drawn as a check mark through
        // CheckStateRole. A null value shows as unchecked.
        return f->type() == FieldType::Boolean ? QVariant() : QVariant(f->formatValue(v));
    case Qt::EditRole:
        return f->formatValue(v, true);
    case Qt::TextAlignmentRole:
        return int(f->qtAlignment());
    case Qt::CheckStateRole:
        if (f->type() != FieldType::Boolean) return {};
        return (!value::isNull(v) && v.toBool()) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The section is mapped to its dataset row before the comparison, so the mark stays on the
        // right row during a search. The number counts shown rows: dataset row 5 as the second hit
        // reads 2.
        const bool current = dataset() && datasetRow(section) == dataset()->currentRow();
        if (role == Qt::DisplayRole) {
            if (m_recordNumbers)
                return current ? QStringLiteral("▸ %1").arg(section + 1) : QString::number(section + 1);
            return current ? QVariant(QStringLiteral("▸")) : QVariant();
        }
        if (role == Qt::TextAlignmentRole && m_recordNumbers)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    const Field* f = fieldAt(section);
    if (!f) return {};
    if (role == Qt::DisplayRole) return f->displayLabel();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role == Qt::SizeHintRole) {
        const QFontMetrics fm(QApplication::font());
        return QSize(columnWidth(section, fm), fm.height() + 8);
    }
    return {};
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const Field* f = fieldAt(index.column());
    // Editing needs all of these at once. The check mark becomes clickable only together with
    // them, so a grid that is not editable still draws it but ignores clicks.
    if (m_editable && f && f->kind() == FieldKind::Data && !f->readOnly && dataset()->canModify()) {
        fl |= Qt::ItemIsEditable;
        if (f->type() == FieldType::Boolean) fl |= Qt::ItemIsUserCheckable;
    }
    return fl;
}

bool DatasetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Field* f = fieldAt(index.column());
    const int row = datasetRow(index.row());
    if (!f || row < 0 || !(flags(index) & Qt::ItemIsEditable)) return false;
    // A check state is accepted for Boolean fields only; for others it would be written as a plain
    // number.
    if (role != Qt::EditRole && !(role == Qt::CheckStateRole && f->type() == FieldType::Boolean)) return false;
    Dataset* ds = dataset();
    try {
        // The write goes to the current record, so the cursor must be moved before edit(). Record
        // numbers start at 1 and dataset rows at 0: row 4 is record 5.
        if (ds->currentRow() != row) ds->setRecNo(row + 1);
        if (!m_source->edit()) return false;
        if (role == Qt::CheckStateRole) f->setValue(value.toInt() == Qt::Checked);
        else f->setValue(value);
        return true;
    } catch (const DataError& e) {
        // The view that called cannot handle an exception, so the refusal is shown here and false
        // returned. QObject::parent() is spelled out because the model's own parent(index) hides
        // it; the cast gives nullptr when the owner is no widget.
        reportEditorError(qobject_cast<QWidget*>(QObject::parent()), e.message());
        return false;
    }
}

void DatasetTableModel::setRecordNumbers(bool on)
{
    if (on == m_recordNumbers) return;
    m_recordNumbers = on;
    // With no rows the last section would be -1, which is no valid range to announce.
    if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void DatasetTableModel::sort(int column, Qt::SortOrder order)
{
    const Field* f = fieldAt(column);
    // A column outside the grid, -1 included, is ignored.
    if (!f || !dataset()) return;
    try {
        dataset()->requestSort(f->name(), order == Qt::DescendingOrder ? f->name() : QString());
    } catch (const DataError& e) {
        reportEditorError(nullptr, e.message());
    }
}

void DatasetTableModel::setSearchText(const QString& text, int column)
{
    // An unchanged search must not reset the model, as that would cost the view its selection.
    if (text == m_search && column == m_searchColumn) return;
    m_search = text;
    m_searchColumn = column;
    beginResetModel();
    rebuildRows();
    endResetModel();
    emit footersChanged();
}

void DatasetTableModel::setFooter(const QString& fieldName, Aggregate aggregate)
{
    // Stored by upper-case name rather than by column, so a footer survives rebuilds and
    // reordering and is found without regard to case. Aggregate::None switches it off.
    m_footers.insert(fieldName.toUpper(), aggregate);
    emit footersChanged();
}

// Aggregates the rows shown, so a search narrows the result. For the numeric values 10, null and
// 20, Count gives 3, Sum 30 and Average 15, because Count takes rows while the others skip nulls.
QVariant DatasetTableModel::footerValue(int column) const
{
    const Field* f = fieldAt(column);
    if (!f) return {};
    const Aggregate a = m_footers.value(f->name().toUpper(), Aggregate::None);
    if (a == Aggregate::None) return {};
    const int rows = rowCount();
    if (a == Aggregate::Count) return rows;
    Dataset* ds = dataset();
    // Float columns are added up as double, the other numeric types as Currency.
    const bool exact = !(f->type() == FieldType::Float);
    Currency sum;
    double fsum = 0;
    QVariant best;
    int counted = 0;
    for (int r = 0; r < rows; ++r) {
        const QVariant v = ds->valueAt(datasetRow(r), f->index());
        if (value::isNull(v)) continue;
        ++counted;
        if (a == Aggregate::Min || a == Aggregate::Max) {
            // The first value that is not null becomes the best one unconditionally; the 0 is only
            // a placeholder until then.
            const int c = value::isNull(best) ? 0 : value::compare(v, best);
            if (value::isNull(best) || (a == Aggregate::Min ? c < 0 : c > 0)) best = v;
            continue;
        }
        if (!isNumericType(f->type())) continue;
        if (exact) sum += value::convert(FieldType::Currency, v, f->name()).value<Currency>();
        else fsum += v.toDouble();
    }
    if (a == Aggregate::Min || a == Aggregate::Max) return best;
    if (!isNumericType(f->type())) return {};
    if (a == Aggregate::Sum) return exact ? QVariant::fromValue(sum) : QVariant(fsum);
    // Without any value a sum is zero, but an average is left empty, which also avoids dividing by
    // zero.
    if (counted == 0) return {};
    if (exact) return QVariant::fromValue(sum / Currency::fromUnits(counted));
    return fsum / counted;
}

QString DatasetTableModel::footerText(int column) const
{
    const Field* f = fieldAt(column);
    const QVariant v = footerValue(column);
    if (!f || value::isNull(v)) return {};
    // A count is a number of rows, so it bypasses the field's format: three rows in a date column
    // read 3, not a date.
    if (m_footers.value(f->name().toUpper()) == Aggregate::Count) return QString::number(v.toInt());
    return f->formatValue(v);
}

// A selection holds one index per cell, so rows repeat: cells of rows 3, 3 and 1 give the
// bookmarks of rows 1 and 3. The sort is by dataset row, whatever order the user selected in.
QVector<Bookmark> DatasetTableModel::bookmarksOf(const QModelIndexList& rows) const
{
    QVector<int> seen;
    for (const QModelIndex& i : rows) {
        const int r = datasetRow(i.row());
        if (r >= 0 && !seen.contains(r)) seen << r;
    }
    std::sort(seen.begin(), seen.end());
    QVector<Bookmark> out;
    for (int r : seen) out << dataset()->bookmarkAt(r);
    return out;
}

QVector<Bookmark> DatasetTableModel::selectedBookmarks(const QItemSelectionModel* selection) const
{
    return selection ? bookmarksOf(selection->selectedIndexes()) : QVector<Bookmark>();
}

CursorSync* DatasetTableModel::bindView(QAbstractItemView* view)
{
    view->setModel(this);
    if (auto* table = qobject_cast<QTableView*>(view)) {
        // With sorting enabled QTableView would call sort() itself when the indicator changes;
        // here the click handler sends the request instead.
        table->setSortingEnabled(false);
        table->horizontalHeader()->setSectionsClickable(true);
        connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, table](int section) {
            auto* header = table->horizontalHeader();
            const bool again = header->isSortIndicatorShown() && header->sortIndicatorSection() == section &&
                               header->sortIndicatorOrder() == Qt::AscendingOrder;
            const Qt::SortOrder order = again ? Qt::DescendingOrder : Qt::AscendingOrder;
            const bool sorted = dataset() && fieldAt(section) &&
                                dataset()->requestSort(fieldAt(section)->name(),
                                                       order == Qt::DescendingOrder ? fieldAt(section)->name() : QString());
            // The arrow appears only if requestSort() returned true, so it does not claim an order
            // that was turned down.
            header->setSortIndicatorShown(sorted);
            if (sorted) header->setSortIndicator(section, order);
        });
        const QFontMetrics fm(table->font());
        auto widths = [this, table, fm] {
            for (int c = 0; c < columnCount(); ++c) table->setColumnWidth(c, columnWidth(c, fm));
        };
        // Each reset sizes the columns anew, replacing widths set by hand. With the table as
        // context the connection ends when the table is destroyed.
        connect(this, &QAbstractItemModel::modelReset, table, widths);
        // The constructor has already done its rebuild, so the first sizing cannot wait for a
        // reset.
        widths();
    }
    // The two functions translate between view indexes and dataset rows. A row hidden by the
    // search becomes model row -1, for which index() gives an invalid index.
    return new CursorSync(
        view, m_source, [this](const QModelIndex& i) { return datasetRow(i.row()); },
        [this](int row) { return index(modelRow(row), 0); });
}

}  // namespace orv::data
