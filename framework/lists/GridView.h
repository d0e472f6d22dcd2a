#pragma once

#include <QTableView>

class GridHeader;

/// The grid of the list forms: a table view with a row indicator, a bold header, a sky-blue
/// selection when it has no focus, and a text shown when it has no rows.
///
/// Focus keys: the base forms leave Enter, Down and Up to a grid (and to its cell editors);
/// set `passesFocusKeys` for a list grid whose Enter and arrows move to the next control.
///
/// Entry grids may also show a new-item row under the header (`newItemText`; a click on it
/// emits newItemRequested, the grid adds no row itself) and move to the next cell on Enter
/// (`enterMovesToNextCell`: the next visible column, then the first one of the next row; a
/// value being typed is written first and the next cell's editor opens when it is editable).
class GridView : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QString emptyText READ emptyText WRITE setEmptyText)
    Q_PROPERTY(bool passesFocusKeys READ passesFocusKeys WRITE setPassesFocusKeys)
    Q_PROPERTY(QString newItemText READ newItemText WRITE setNewItemText)
    Q_PROPERTY(bool enterMovesToNextCell READ enterMovesToNextCell WRITE setEnterMovesToNextCell)
public:
    explicit GridView(QWidget* parent = nullptr);

    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString& text) { m_emptyText = text; viewport()->update(); }
    bool passesFocusKeys() const { return m_passesFocusKeys; }
    void setPassesFocusKeys(bool on) { m_passesFocusKeys = on; }
    QString newItemText() const;
    /// Empty hides the new-item row.
    void setNewItemText(const QString& text);
    bool enterMovesToNextCell() const { return m_enterToNextCell; }
    void setEnterMovesToNextCell(bool on) { m_enterToNextCell = on; }
    /// Where the new-item row lies, in the grid's own coordinates (empty when hidden).
    QRect newItemRowRect() const;

    /// Puts the current cell on the first visible column of the current row.
    void focusFirstCell();
    /// Gives every row the height of one line of the grid's font, kept when the font
    /// changes: the rows of a grid fit their text without measuring each row's cells, which
    /// on a catalog of tens of thousands of rows cost more than filling the grid.
    void fitRowsToFont();

signals:
    void newItemRequested();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    int firstVisibleColumn() const;
    /// The cell after `index` in reading order over visible columns; invalid after the last.
    QModelIndex nextCell(const QModelIndex& index) const;
    void moveToNextCell(bool openEditor);

    GridHeader* m_header;
    QString m_emptyText;
    bool m_passesFocusKeys = false;
    bool m_enterToNextCell = false;
    bool m_rowsFitFont = false;
};
