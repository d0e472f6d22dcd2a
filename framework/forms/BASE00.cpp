#include "framework/forms/BASE00.h"

#include "framework/messages/ExceptionHandler.h"
#include "framework/lists/GridView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTreeView>

TModalForm::TModalForm(QWidget* owner) : QDialog(owner ? owner : ownerWindow())
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    qApp->installEventFilter(this);
    m_watching = true;
}

TModalForm::~TModalForm()
{
    qApp->removeEventFilter(this);
}

QWidget* TModalForm::ownerWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (!active || !active->isVisible() || !active->isEnabled() || active->isMinimized())
        return nullptr;
    return active;
}

bool TModalForm::FormKeyDown(QKeyEvent* key)
{
    Q_UNUSED(key);
    return false;
}

void TModalForm::selectNextControl(bool forward)
{
    QMetaObject::invokeMethod(this, [this, forward] { focusNextPrevChild(forward); }, Qt::QueuedConnection);
}

bool TModalForm::moveFocusByKey(QKeyEvent* key)
{
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    const int context = gridContextOf(QApplication::focusWidget());
    if (enter && context == 2) {
        selectNextControl(true);
        return true;
    }
    if (context != 0)
        return false;
    if (k == Qt::Key_Down || enter) {
        selectNextControl(true);
        return true;
    }
    if (k == Qt::Key_Up) {
        selectNextControl(false);
        return true;
    }
    return false;
}

int TModalForm::gridContextOf(QWidget* control)
{
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QTreeView*>(w))
            return 2;
        if (auto* grid = qobject_cast<GridView*>(w))
            return grid->passesFocusKeys() ? 0 : 1;
        if (qobject_cast<QTableView*>(w))
            return 1;
    }
    return 0;
}

bool TModalForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* receiver = static_cast<QWidget*>(watched);
    // Keys of other windows (a message box this form raised, another form) are not ours: a
    // key released inside a box must not make the press that raised it look new.
    if (receiver->window() != this)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // A new press in this window begins.
        m_previewed = nullptr;
        return QDialog::eventFilter(watched, event);
    }
    if (isPreviewedPress(key, receiver))
        return false;
    QPointer<TModalForm> alive(this);
    bool consumed = false;
    const bool ran = runGuarded([&] { consumed = FormKeyDown(key); });
    if (!alive)
        return true;
    // Remembered only now: the boxes and notices of the action ran presses of their own.
    m_previewed = key;
    m_previewedAt = key->timestamp();
    m_previewedBy = receiver;
    return !ran || consumed;
}

bool TModalForm::isPreviewedPress(const QKeyEvent* key, QWidget* receiver) const
{
    // A key its receiver ignores travels on to the receiver's parents as the same event.
    if (key != m_previewed || key->timestamp() != m_previewedAt)
        return false;
    return !m_previewedBy || receiver->isAncestorOf(m_previewedBy);
}

void TModalForm::keyPressEvent(QKeyEvent* event)
{
    // Esc and Enter belong to the forms' key tables, not to the dialog's default buttons.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

namespace {

/// Centres `form` on its owner window (on the screen without one), inside the screen.
void centreOnOwner(QDialog* form)
{
    // The form's show step may have changed its size after the dialog placed itself.
    if (form->isMaximized() || form->isFullScreen())
        return;
    const QWidget* owner = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : form->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    QRect frame = form->frameGeometry();
    frame.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : area.center());
    if (area.isValid()) {
        // Never beyond the screen: the title bar and the buttons stay reachable.
        frame.moveLeft(qMax(area.left(), qMin(frame.left(), area.right() - frame.width() + 1)));
        frame.moveTop(qMax(area.top(), qMin(frame.top(), area.bottom() - frame.height() + 1)));
    }
    form->move(frame.topLeft());
}

}  // namespace

void TModalForm::showEvent(QShowEvent* event)
{
    if (!m_watching) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
    QDialog::showEvent(event);
    FormShow();
    if (!event->spontaneous())
        centreOnOwner(this);
}

void TModalForm::hideEvent(QHideEvent* event)
{
    // A closed form watches nothing: the forms are destroyed once closed, and the events their
    // controls and datasets still send while a descendant's destructor frees its parts must not
    // reach that descendant's eventFilter. Shown again, the form watches again.
    qApp->removeEventFilter(this);
    m_watching = false;
    QDialog::hideEvent(event);
}
