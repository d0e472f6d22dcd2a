/*
 * Mirrors a row change in the view to the dataset through setRecNo(), and a scroll or data change
 * of the source to the view through setCurrentIndex(). Both directions raise m_syncing around
 * their write, so the signal that write causes returns early instead of bouncing back. The two
 * callbacks translate between view indexes and dataset rows.
 */
#include "platform/data/widgets/CursorSync.h"

#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTimer>

namespace orv::data {

CursorSync::CursorSync(QAbstractItemView* view, DataSource* source, RowOfIndex rowOf, IndexOfRow indexOf)
    : QObject(view), m_view(view), m_source(source), m_rowOf(std::move(rowOf)), m_indexOf(std::move(indexOf))
{
    // The view must have its model by now: a later setModel() brings a new selection model, which
    // this connection would not hear.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewMoved(current); });
    connect(source, &DataSource::recordScrolled, this, [this] { followCursor(); });
    // After a reset the model has new indexes; follow once the view has taken them.
    connect(source, &DataSource::dataChanged, this, [this] { QTimer::singleShot(0, this, [this] { followCursor(); }); });
    followCursor();
}

void CursorSync::followCursor()
{
    if (!m_view || !m_source || !m_source->dataset() || m_syncing) return;
    const QModelIndex idx = m_indexOf(m_source->dataset()->currentRow());
    if (!idx.isValid()) return;
    const QModelIndex cur = m_view->currentIndex();
    // Column is left out, so moving between cells of one row is no mismatch.
    if (cur.isValid() && cur.row() == idx.row() && cur.parent() == idx.parent()) return;
    m_syncing = true;
    const int column = cur.isValid() ? cur.column() : 0;
    // In a view where the user ticks several rows the cursor only moves; it ticks nothing.
    const bool ticks = m_view->selectionMode() == QAbstractItemView::MultiSelection;
    m_view->selectionModel()->setCurrentIndex(idx.siblingAtColumn(column),
                                              ticks ? QItemSelectionModel::NoUpdate
                                                    : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void CursorSync::viewMoved(const QModelIndex& current)
{
    if (m_syncing || !m_source || !m_source->dataset() || !m_source->dataset()->isActive()) return;
    const int row = m_rowOf(current);
    Dataset* ds = m_source->dataset();
    if (row < 0 || row == ds->currentRow()) return;
    m_syncing = true;
    try {
        // Rows count from 0 and record numbers from 1: dataset row 4 is record 5.
        ds->setRecNo(row + 1);
    } catch (const DataError& e) {
        m_syncing = false;
        reportEditorError(m_view, e.message());
        // Waits for the event loop, so the view finishes its current change before being moved
        // back.
        QTimer::singleShot(0, this, [this] { followCursor(); });
        return;
    }
    m_syncing = false;
}

}  // namespace orv::data
