/*
 * Paints a one-line footer that stores no geometry: column positions are read from the view's
 * header at each paint. Resizing, moving or scrolling the columns only schedules a repaint, and
 * the paint asks the callback again for the cell of each column not hidden. New totals alone cause
 * no repaint here, so they show at the next update().
 */
#include "framework/lists/GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridFooter::GridFooter(QTableView* view, CellOf cellOf, QWidget* parent)
    : QWidget(parent), m_view(view), m_cellOf(std::move(cellOf))
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    f.setBold(true);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto repaint = [this] { update(); };
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize GridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(240, 240, 240));
    p.setPen(QColor(180, 180, 180));
    p.drawLine(0, 0, width(), 0);
    const QHeaderView* header = m_view->horizontalHeader();
    const int offset = m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0;
    // Section positions count from the header's viewport, so the frame and a visible row header
    // are added. This holds while the footer and the view share the same left edge.
    const int base = m_view->frameWidth() + offset;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c)) continue;
        const Cell cell = m_cellOf(c);
        if (cell.text.isEmpty()) continue;
        // Leaves 3 pixels free on each side: with base 25, a section at 100 that is 80 wide gets
        // its text from 128, 74 wide.
        const QRect r(base + header->sectionViewportPosition(c) + 3, 1, header->sectionSize(c) - 6, height() - 2);
        p.setPen(Qt::black);
        p.drawText(r, int(cell.alignment), cell.text);
    }
}
