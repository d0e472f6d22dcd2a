#pragma once

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

/// What an event of a box with an exit check means for that check: the box was left, F5 asks
/// for the check (and its lookup) at once, or nothing.
enum class ExitEvent { None, Left, F5 };

/// The box is left when the cursor goes to another control of the same form (or nowhere,
/// the form staying the active window). A list or window opening over it (the box's own
/// drop-down list, a lookup, a message box) or the form losing the active window is no
/// leaving: the check runs once the user really moves on.
/// Whether the popup `w` is a panel of `window` that holds boxes of its own (not the list of
/// a combo box), following parents across windows.
inline bool isPanelOf(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p))
            return false;
        if (p == window)
            return true;
    }
    return false;
}

inline ExitEvent exitEventOf(const QWidget* form, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !form->isVisible())
            return ExitEvent::None;
        const QWidget* window = form->window();
        const QWidget* now = QApplication::focusWidget();
        const bool stays = now ? now->window() == window : QApplication::activeWindow() == window;
        const QWidget* popup = QApplication::activePopupWidget();
        if (stays)
            return popup ? ExitEvent::None : ExitEvent::Left;
        // A panel of the form that drops down as a popup (its boxes edited in place): moving
        // between its boxes leaves the one before.
        return popup && now && now->window() == popup && isPanelOf(popup, window) ? ExitEvent::Left : ExitEvent::None;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5)
        return ExitEvent::F5;
    return ExitEvent::None;
}
