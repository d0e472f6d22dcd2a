#pragma once

#include "platform/data/DataSource.h"

#include <QAbstractItemModel>
#include <QPointer>

class QAbstractItemView;

namespace orv::data {

class CursorSync;

/// A dataset shown as a tree: a row's parent is the row whose key field equals its parent
/// field; rows whose parent field equals the root value are the top level. Rows that no
/// chain from the top reaches (orphans, cycles) are not shown. Columns are the visible fields.
class DatasetTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    DatasetTreeModel(DataSource* source, const QString& keyField, const QString& parentField,
                     const QVariant& rootValue, QObject* parent = nullptr);

    Dataset* dataset() const { return m_source ? m_source->dataset() : nullptr; }
    Field* fieldAt(int column) const;
    /// The dataset row of an index, -1 for none.
    int datasetRow(const QModelIndex& index) const;
    QModelIndex indexOfRow(int datasetRow, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// Binds a view: it shows this model and its current item follows the cursor and back.
    CursorSync* bindView(QAbstractItemView* view);

private:
    struct Node {
        int row = -1;      // dataset row
        int parent = -1;   // node index, -1 for the top level
        int position = 0;  // among its siblings
        QVector<int> children;
    };
    void rebuild();
    const QVector<int>& childrenOf(int node) const { return node < 0 ? m_top : m_nodes[node].children; }

    QPointer<DataSource> m_source;
    QString m_keyField, m_parentField;
    QVariant m_root;
    QVector<int> m_fieldIndexes;
    QVector<Node> m_nodes;
    QVector<int> m_top;
    QHash<int, int> m_nodeOfRow;
};

}  // namespace orv::data
