#include "framework/lists/GridView.h"

#include <QHeaderView>
#include <QPainter>

GridView::GridView(QWidget* parent) : QTableView(parent)
{
    verticalHeader()->setVisible(true);
    verticalHeader()->setDefaultSectionSize(22);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(166, 202, 240));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(p);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void GridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_emptyText.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
}
