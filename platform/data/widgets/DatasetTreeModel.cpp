/*
 * Turns the flat rows of a dataset into a hierarchy for Qt's tree views. A rebuild groups the rows
 * by parent value and walks down from the top rows, storing nodes in one list where they refer to
 * each other by list position. Model indexes carry that position as their internal id, so finding
 * a parent, a child or a dataset row is a plain look-up. The positions hold only until the next
 * rebuild, which is why it runs inside a model reset.
 */
#include "platform/data/widgets/DatasetTreeModel.h"

#include "platform/data/widgets/CursorSync.h"
#include "platform/data/FieldValue.h"

#include <QAbstractItemView>

namespace orv::data {

DatasetTreeModel::DatasetTreeModel(DataSource* source, const QString& keyField, const QString& parentField,
                                   const QVariant& rootValue, QObject* parent)
    : QAbstractItemModel(parent), m_source(source), m_keyField(keyField), m_parentField(parentField), m_root(rootValue)
{
    // A new dataset or layout always comes with dataChanged(): rebuilt once, on it.
    auto reset = [this] { rebuild(); };
    connect(source, &DataSource::dataChanged, this, reset);
    // A changed record may have a new key or parent, which can move whole branches, so the tree is
    // rebuilt rather than repainted.
    connect(source, &DataSource::recordChanged, this, reset);
    connect(source, &DataSource::fieldChanged, this, [this](Field* f) {
        if (!f) return;
        if (f->name().compare(m_keyField, Qt::CaseInsensitive) == 0 ||
            f->name().compare(m_parentField, Qt::CaseInsensitive) == 0)
            return;  // the tree changes shape when the row is posted
        const QModelIndex i = indexOfRow(dataset()->currentRow());
        if (i.isValid()) emit dataChanged(i.siblingAtColumn(0), i.siblingAtColumn(columnCount() - 1));
    });
    rebuild();
}

void DatasetTreeModel::rebuild()
{
    beginResetModel();
    m_fieldIndexes.clear();
    m_nodes.clear();
    m_top.clear();
    m_nodeOfRow.clear();
    Dataset* ds = dataset();
    const Field* key = ds ? ds->findField(m_keyField) : nullptr;
    const Field* par = ds ? ds->findField(m_parentField) : nullptr;
    if (ds) {
        for (int i = 0; i < ds->fieldCount(); ++i)
            if (ds->field(i)->visible) m_fieldIndexes << i;
    }
    // If either field is missing the tree has columns but no rows.
    if (key && par) {
        const int n = ds->rowCount();
        // Children by parent value; then a walk from the top so each row appears once.
        QMultiHash<QString, int> byParent;
        QVector<int> topRows;
        for (int r = 0; r < n; ++r) {
            const QVariant p = ds->valueAt(r, par->index());
            // A null root takes only rows with a null parent as top level. With any other root, a
            // row whose parent is null is neither top nor child and stays out.
            const bool isTop = value::isNull(m_root) ? value::isNull(p) : (!value::isNull(p) && value::equal(p, m_root));
            if (isTop) topRows << r;
            else if (!value::isNull(p)) byParent.insert(value::toText(p), r);
        }
        QVector<bool> placed(n, false);
        // Adds a row and then, depth first, its children. With keys 1, 2, 3, parents 0, 1, 1 and
        // root 0, row 0 becomes node 0 at the top, and rows 1 and 2 become nodes 1 and 2 at
        // positions 0 and 1 below it. Marking the row before descending stops cycles; with
        // duplicate keys the first row reached gets the children.
        std::function<void(int, int)> add = [&](int row, int parentNode) {
            placed[row] = true;
            Node node;
            node.row = row;
            node.parent = parentNode;
            QVector<int>& siblings = parentNode < 0 ? m_top : m_nodes[parentNode].children;
            node.position = int(siblings.size());
            const int id = int(m_nodes.size());
            // Appending can move the stored nodes and leave `siblings` dangling, so the list is
            // looked up again for the next step.
            m_nodes.append(node);
            (parentNode < 0 ? m_top : m_nodes[parentNode].children).append(id);
            m_nodeOfRow.insert(row, id);
            const QVariant k = ds->valueAt(row, key->index());
            if (value::isNull(k)) return;
            QList<int> kids = byParent.values(value::toText(k));
            // QMultiHash returns the values of one key latest first; sorting restores the
            // dataset's order.
            std::sort(kids.begin(), kids.end());
            for (int child : kids)
                if (!placed[child]) add(child, id);
        };
        // Top rows were not put into byParent, so none of them can also turn up as a child.
        for (int r : topRows) add(r, -1);
    }
    endResetModel();
}

Field* DatasetTreeModel::fieldAt(int column) const
{
    Dataset* ds = dataset();
    return ds && column >= 0 && column < m_fieldIndexes.size() ? ds->field(m_fieldIndexes[column]) : nullptr;
}

int DatasetTreeModel::datasetRow(const QModelIndex& index) const
{
    if (!index.isValid()) return -1;
    const int node = int(index.internalId());
    return node >= 0 && node < m_nodes.size() ? m_nodes[node].row : -1;
}

QModelIndex DatasetTreeModel::indexOfRow(int datasetRow, int column) const
{
    // Rows that were not reached from the top have no node and give an invalid index, as does -1.
    const auto it = m_nodeOfRow.constFind(datasetRow);
    if (it == m_nodeOfRow.constEnd()) return {};
    return createIndex(m_nodes[*it].position, column, quintptr(*it));
}

QModelIndex DatasetTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const int parentNode = parent.isValid() ? int(parent.internalId()) : -1;
    const QVector<int>& kids = childrenOf(parentNode);
    if (row < 0 || row >= kids.size() || column < 0 || column >= columnCount()) return {};
    return createIndex(row, column, quintptr(kids[row]));
}

QModelIndex DatasetTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid()) return {};
    const int p = m_nodes[int(child.internalId())].parent;
    if (p < 0) return {};
    // The parent index is made in column 0, matching rowCount(), which reports children for that
    // column only.
    return createIndex(m_nodes[p].position, 0, quintptr(p));
}

int DatasetTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0) return 0;
    return int(childrenOf(parent.isValid() ? int(parent.internalId()) : -1).size());
}

int DatasetTreeModel::columnCount(const QModelIndex&) const { return int(m_fieldIndexes.size()); }

QVariant DatasetTreeModel::data(const QModelIndex& index, int role) const
{
    const Field* f = fieldAt(index.column());
    const int row = datasetRow(index);
    if (!f || row < 0) return {};
    if (role == Qt::DisplayRole) return f->formatValue(dataset()->valueAt(row, f->index()));
    if (role == Qt::TextAlignmentRole) return int(f->qtAlignment());
    return {};
}

QVariant DatasetTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const Field* f = fieldAt(section);
    if (orientation != Qt::Horizontal || !f) return {};
    if (role == Qt::DisplayRole) return f->displayLabel();
    return {};
}

CursorSync* DatasetTreeModel::bindView(QAbstractItemView* view)
{
    view->setModel(this);
    // The view's indexes and the dataset's rows are translated through the nodes; a row outside
    // the tree yields an invalid index.
    return new CursorSync(
        view, m_source, [this](const QModelIndex& i) { return datasetRow(i); },
        [this](int row) { return indexOfRow(row); });
}

}  // namespace orv::data
