#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

/// What an event of a box with an exit check means for that check: the box was left, F5 asks
/// for the check (and its lookup) at once, or nothing.
enum class ExitEvent { None, Left, F5 };

inline ExitEvent exitEventOf(const QWidget* form, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A window or popup taking the focus for a while is not leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && form->isVisible())
            return ExitEvent::Left;
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        return ExitEvent::F5;
    }
    return ExitEvent::None;
}
