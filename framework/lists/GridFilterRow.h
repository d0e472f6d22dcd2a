#pragma once

#include <QHash>
#include <QWidget>

class QLineEdit;
class QTableView;

/// The filter row under a grid's column titles: one box per column, kept under its column as
/// the columns are resized, moved or scrolled. Typing emits `filtersChanged` at once; the
/// grid's owner applies the texts (each column's cells beginning with its text).
class GridFilterRow : public QWidget {
    Q_OBJECT
public:
    explicit GridFilterRow(QTableView* grid, QWidget* parent = nullptr);

    /// Rebuilds the boxes for the grid's columns, keeping the text of a column still there.
    void rebuild();
    /// The box of a column (nullptr when there is none).
    QLineEdit* box(int column) const { return m_boxes.value(column); }
    int boxCount() const { return int(m_boxes.size()); }
    /// The non-empty texts by column.
    QHash<int, QString> texts() const;
    void clear();

signals:
    void filtersChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QTableView* m_grid;
    QHash<int, QLineEdit*> m_boxes;
};
