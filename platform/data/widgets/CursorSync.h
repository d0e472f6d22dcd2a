#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QModelIndex;

namespace orv::data {

class Dataset;
class DataSource;

/// Keeps a view's current row and a dataset's cursor together: moving in the view moves
/// the cursor (posting a pending edit first, as any move does), and a move of the cursor
/// moves the view. A refused post is reported and the view goes back to the cursor's row.
class CursorSync : public QObject {
    Q_OBJECT
public:
    using RowOfIndex = std::function<int(const QModelIndex&)>;   // dataset row, -1 none
    using IndexOfRow = std::function<QModelIndex(int datasetRow)>;

    CursorSync(QAbstractItemView* view, DataSource* source, RowOfIndex rowOf, IndexOfRow indexOf);

    /// Puts the view's current index on the cursor's row.
    void followCursor();

private:
    void viewMoved(const QModelIndex& current);

    QPointer<QAbstractItemView> m_view;
    QPointer<DataSource> m_source;
    RowOfIndex m_rowOf;
    IndexOfRow m_indexOf;
    bool m_syncing = false;
};

}  // namespace orv::data
