/*
 * Keeps one text box per grid column and holds each above or below its column as the header and
 * scroll bar move. rebuild makes the boxes for the current model, place positions them, and a text
 * change in a box is passed on as filtersChanged. The owner calls rebuild when the columns change.
 */
#include "framework/lists/GridFilterRow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

GridFilterRow::GridFilterRow(QTableView* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("FilterRow"));
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &GridFilterRow::place);
    connect(header, &QHeaderView::sectionMoved, this, &GridFilterRow::place);
    connect(header, &QHeaderView::geometriesChanged, this, &GridFilterRow::place);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridFilterRow::place);
    // An unshown box supplies the style's natural height for the row.
    QLineEdit probe;
    setFixedHeight(probe.sizeHint().height());
}

void GridFilterRow::rebuild()
{
    // Texts are carried over by column number; those of columns that no longer exist are dropped.
    const QHash<int, QString> kept = texts();
    qDeleteAll(m_boxes);
    m_boxes.clear();
    const int columns = m_grid->model() ? m_grid->model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Filter%1").arg(c));
        // Set before the connection below, so refilling a box does not emit filtersChanged.
        box->setText(kept.value(c));
        box->show();
        connect(box, &QLineEdit::textChanged, this, &GridFilterRow::filtersChanged);
        m_boxes.insert(c, box);
    }
    place();
}

QHash<int, QString> GridFilterRow::texts() const
{
    QHash<int, QString> out;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        if (!it.value()->text().isEmpty())
            out.insert(it.key(), it.value()->text());
    return out;
}

void GridFilterRow::clear()
{
    // Each box that held text emits filtersChanged as it is emptied.
    for (QLineEdit* box : std::as_const(m_boxes))
        box->clear();
}

void GridFilterRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// Computes positions in this widget's coordinates; parentWidget() must be an ancestor of the grid
// for mapTo. With both at x 0, a frame of 1 and an indicator of 40, left is 41, and a column at
// viewport position 100 gets its box at 141.
void GridFilterRow::place()
{
    QHeaderView* header = m_grid->horizontalHeader();
    // The grid's columns start after its frame and its row indicator.
    const int left = m_grid->mapTo(parentWidget(), QPoint(0, 0)).x() - pos().x() + m_grid->frameWidth()
                     + (m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0);
    const int right = left + header->viewport()->width();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        QLineEdit* box = it.value();
        if (header->isSectionHidden(it.key())) {
            box->hide();
            continue;
        }
        const int x = left + header->sectionViewportPosition(it.key());
        const int w = header->sectionSize(it.key());
        box->setGeometry(x, 0, w, height());
        // A box wholly outside the visible columns is hidden, so it does not lie over the row
        // indicator's strip.
        box->setVisible(x + w > left && x < right);
    }
}
