#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

/// The find panel above a grid: a text box and the buttons "Xóa" (empties the box and the
/// search) and "Tìm" (applies the text at once). Typing applies as well, so the grid follows
/// the box; the grid's owner connects `searchChanged` to its model's search.
class GridFindPanel : public QWidget {
    Q_OBJECT
public:
    explicit GridFindPanel(QWidget* parent = nullptr);

    QLineEdit* findEdit() const { return m_edit; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* findButton() const { return m_find; }

    /// The text the grid searches for now.
    QString searchText() const;

signals:
    /// The search the grid should apply (empty: none).
    void searchChanged(const QString& text);

private:
    QLineEdit* m_edit;
    QPushButton* m_clear;
    QPushButton* m_find;
};
