#pragma once

#include <QTableView>

/// The grid of the list forms: a table view with a row indicator, a bold header, a sky-blue
/// selection when it has no focus, and a text shown when it has no rows.
///
/// Focus keys: the base forms leave Enter, Down and Up to a grid (and to its cell editors);
/// set `passesFocusKeys` for a list grid whose Enter and arrows move to the next control.
class GridView : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QString emptyText READ emptyText WRITE setEmptyText)
    Q_PROPERTY(bool passesFocusKeys READ passesFocusKeys WRITE setPassesFocusKeys)
public:
    explicit GridView(QWidget* parent = nullptr);

    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString& text) { m_emptyText = text; viewport()->update(); }
    bool passesFocusKeys() const { return m_passesFocusKeys; }
    void setPassesFocusKeys(bool on) { m_passesFocusKeys = on; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_emptyText;
    bool m_passesFocusKeys = false;
};
