#include "framework/lists/GridView.h"

#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

/// The column header, with room for the new-item row under the column titles: the row is
/// part of the header so that it stays in place while the rows scroll.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(GridView* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

    QString newItemText;

    int rowHeight() const { return newItemText.isEmpty() ? 0 : m_grid->verticalHeader()->defaultSectionSize(); }
    QRect rowRect() const { return QRect(0, height() - rowHeight(), width(), rowHeight()); }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.rheight() += rowHeight();
        return s;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, -rowHeight()), logicalIndex);
    }

    void paintEvent(QPaintEvent* event) override
    {
        QHeaderView::paintEvent(event);
        if (newItemText.isEmpty())
            return;
        QPainter painter(viewport());
        const QRect row = rowRect();
        painter.fillRect(row, m_grid->palette().color(QPalette::Base));
        painter.setPen(m_grid->palette().color(QPalette::Mid));
        painter.drawLine(row.bottomLeft(), row.bottomRight());
        painter.setPen(m_grid->palette().color(QPalette::Disabled, QPalette::Text));
        painter.setFont(m_grid->font());
        painter.drawText(row.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, newItemText);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (!inRow(event)) {
            QHeaderView::mousePressEvent(event);
            return;
        }
        if (event->button() == Qt::LeftButton)
            emit m_grid->newItemRequested();
    }
    // The row takes no part in sorting, moving or resizing the columns.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!inRow(event)) QHeaderView::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (!inRow(event)) QHeaderView::mouseDoubleClickEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!inRow(event) || event->buttons() != Qt::NoButton) QHeaderView::mouseMoveEvent(event);
    }

private:
    bool inRow(const QMouseEvent* event) const
    {
        return rowHeight() > 0 && event->position().toPoint().y() >= rowRect().top();
    }

    GridView* m_grid;
};

/// The row header. Qt sizes it by measuring the first and last hundred rows again after every
/// reset of the rows, resolving a font and asking the style for each: most of the cost of
/// showing a long list. Rows with the same header text measure the same, so within one sizing
/// each text is measured once. The first and last rows, the selected and current ones, and
/// rows with a size, font or icon of their own are measured as Qt measures them.
class GridRowHeader : public QHeaderView {
public:
    explicit GridRowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
    {
        // As the table's own row header: a click on it selects the row.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override
    {
        m_measured.emplace();
        const QSize hint = QHeaderView::sizeHint();
        m_measured.reset();
        return hint;
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (!m_measured || !sameAsItsText(logicalIndex))
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        const QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        auto known = m_measured->constFind(text);
        if (known == m_measured->cend())
            known = m_measured->insert(text, QHeaderView::sectionSizeFromContents(logicalIndex));
        return *known;
    }

private:
    bool sameAsItsText(int logicalIndex) const
    {
        const QAbstractItemModel* rows = model();
        if (!rows || logicalIndex == 0 || logicalIndex == count() - 1)
            return false;
        for (const int role : {int(Qt::SizeHintRole), int(Qt::FontRole), int(Qt::DecorationRole)})
            if (rows->headerData(logicalIndex, orientation(), role).isValid())
                return false;
        const QItemSelectionModel* selection = selectionModel();
        return !selection
            || (!selection->isRowSelected(logicalIndex, rootIndex()) && selection->currentIndex().row() != logicalIndex);
    }

    mutable std::optional<QHash<QString, QSize>> m_measured;
};

GridView::GridView(QWidget* parent) : QTableView(parent), m_header(new GridHeader(this))
{
    setHorizontalHeader(m_header);
    setVerticalHeader(new GridRowHeader(this));
    m_header->setHighlightSections(false);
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

void GridView::fitRowsToFont()
{
    m_rowsFitFont = true;
    // What the item delegate asks for a line of text, and the grid line under it, as a row
    // sized to its contents gets; the row header's own text must fit as well.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Ág");
    const int cell = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height()
                     + (showGrid() ? 1 : 0);
    QHeaderView* rows = verticalHeader();
    const int header = rows->fontMetrics().height() + 2 * rows->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rows);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(std::max(cell, header));
}

void GridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (m_rowsFitFont && event->type() == QEvent::FontChange)
        fitRowsToFont();
}

QString GridView::newItemText() const { return m_header->newItemText; }

void GridView::setNewItemText(const QString& text)
{
    m_header->newItemText = text;
    m_header->updateGeometry();
    updateGeometries();
    m_header->viewport()->update();
}

QRect GridView::newItemRowRect() const
{
    const QRect row = m_header->rowRect();
    return row.isEmpty() ? QRect() : QRect(m_header->mapTo(this, row.topLeft()), row.size());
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

int GridView::firstVisibleColumn() const
{
    for (int visual = 0; model() && visual < model()->columnCount(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (!isColumnHidden(column))
            return column;
    }
    return -1;
}

QModelIndex GridView::nextCell(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    for (int visual = m_header->visualIndex(index.column()) + 1; visual < model()->columnCount(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (!isColumnHidden(column))
            return index.siblingAtColumn(column);
    }
    const int first = firstVisibleColumn();
    return index.row() + 1 < model()->rowCount() && first >= 0 ? model()->index(index.row() + 1, first) : QModelIndex();
}

void GridView::moveToNextCell(bool openEditor)
{
    const QModelIndex next = nextCell(currentIndex());
    if (!next.isValid())
        return;
    setCurrentIndex(next);
    // A refused move (the row could not be posted) leaves the cursor where it was.
    if (openEditor && currentIndex() == next && (model()->flags(next) & Qt::ItemIsEditable))
        edit(next);
}

void GridView::focusFirstCell()
{
    const QModelIndex current = currentIndex();
    const int first = firstVisibleColumn();
    if (current.isValid() && first >= 0 && current.column() != first)
        setCurrentIndex(current.siblingAtColumn(first));
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_enterToNextCell && enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // From an open editor the key only comes back here: its delegate ends the edit and
        // closeEditor moves on.
        if (state() != EditingState)
            moveToNextCell(false);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegates end an edit by Enter with SubmitModelCache (after writing the value).
    QTableView::closeEditor(editor, hint);
    if (m_enterToNextCell && hint == QAbstractItemDelegate::SubmitModelCache)
        moveToNextCell(true);
}
