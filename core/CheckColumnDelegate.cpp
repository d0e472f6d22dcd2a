/*
 * Shows a cell as a check box and turns a left click or Space into a request signal. The delegate
 * never writes to the model, so the tick changes only once the receiver of toggleRequested has
 * changed the value and the cell is painted again.
 */
#include "core/CheckColumnDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

bool CheckColumnDelegate::isTicked(const QModelIndex& index)
{
    // The text is trimmed before comparing, so "1 " is ticked, while "01", "true" and an empty
    // value are not.
    return index.data(Qt::DisplayRole).toString().trimmed() == QLatin1String("1");
}

void CheckColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    // This call fills in the text along with the selection and colours, so the text can only be
    // cleared after it.
    initStyleOption(&background, index);
    background.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (isTicked(index) ? QStyle::State_On : QStyle::State_Off);
    const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, &box, option.widget);
    box.rect = QRect(0, 0, side, side);
    box.rect.moveCenter(option.rect.center());
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

bool CheckColumnDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    Q_UNUSED(model);
    if (!m_editable)
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The hit area is the whole cell, not just the box drawn in its middle.
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint())) {
            emit toggleRequested(index);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        return true;  // no editor opens on a double click
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        emit toggleRequested(index);
        return true;
    }
    return false;
}
