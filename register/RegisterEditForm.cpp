/*
 * Redirects a forward move out of a registered control to a chosen target. FormKeyDown records the
 * last key, handOnWhenLeft fills the table, and onFocusChanged, fed by the application's
 * focusChanged signal, reads both.
 */
#include "register/RegisterEditForm.h"

#include "register/RegisterDialogs.h"

#include <QApplication>
#include <QKeyEvent>

TRegisterEditForm::TRegisterEditForm(QWidget* owner) : TbaseEditForm(owner)
{
    connect(qApp, &QApplication::focusChanged, this, &TRegisterEditForm::onFocusChanged);
}

bool TRegisterEditForm::FormKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Backtab) {
        LastKeyPress = Qt::Key_Up;
        selectNextControl(false);
        return true;
    }
    LastKeyPress = key->key();
    return TbaseEditForm::FormKeyDown(key);
}

void TRegisterEditForm::handOnWhenLeft(QWidget* from, const QList<QWidget*>& to)
{
    m_handOn.insert(from, to);
}

void TRegisterEditForm::onFocusChanged(QWidget* old, QWidget* now)
{
    if (!old || !now || now->window() != this || LastKeyPress == Qt::Key_Up)
        return;
    for (auto it = m_handOn.cbegin(); it != m_handOn.cend(); ++it) {
        QWidget* from = it.key();
        if ((old != from && !from->isAncestorOf(old)) || now == from || from->isAncestorOf(now))
            continue;
        for (QWidget* to : it.value()) {
            if (!to || !to->isVisible() || !to->isEnabled())
                continue;
            if (now != to && !to->isAncestorOf(now))
                // After the focus change in progress has ended.
                QMetaObject::invokeMethod(this, [to] { RegisterDialogs::focusIfPossible(to); }, Qt::QueuedConnection);
            // The first usable target decides, even when it already holds the focus, so at most
            // one move is queued per change. A control whose targets are all hidden, disabled or
            // null lets the search go on.
            return;
        }
    }
}
