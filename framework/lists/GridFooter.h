#pragma once

#include <QWidget>

#include <functional>

class QTableView;

/// One footer row under a table view, its cells kept under the view's columns as they are
/// resized, moved or scrolled. The text and alignment of each column come from a callback.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        QString text;
        Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    using CellOf = std::function<Cell(int column)>;

    GridFooter(QTableView* view, CellOf cellOf, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_view;
    CellOf m_cellOf;
};
