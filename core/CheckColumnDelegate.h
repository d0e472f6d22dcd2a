#pragma once

#include <QStyledItemDelegate>

/// Draws a 1/0 column of a grid or tree list as a check box (1 ticked, anything else not),
/// without its text. When `editable`, a click on the box or Space asks for the value to be
/// flipped through `toggleRequested`; the view's owner writes the dataset.
class CheckColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CheckColumnDelegate(bool editable, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_editable(editable) {}

    static bool isTicked(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void toggleRequested(const QModelIndex& index);

private:
    bool m_editable;
};
