/*
 * Drops a panel of controls down below a read-only line edit, in a popup window it owns. A mouse
 * press, F4 or Alt+Down goes to tryOpen, where OnInitPopup may refuse, then to DroppedDown, which
 * shows the window and calls OnPopup. Calling DroppedDown directly skips the OnInitPopup question.
 */
#include "framework/forms/cxPopupEdit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>

TcxPopupEdit::TcxPopupEdit(QWidget* parent) : QLineEdit(parent), m_window(new QFrame(this, Qt::Popup))
{
    setReadOnly(true);
    m_window->setObjectName(QStringLiteral("popupWindow"));
    m_window->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(2, 2, 2, 2);
    m_window->hide();
}

TcxPopupEdit::~TcxPopupEdit() = default;

void TcxPopupEdit::setPopupControl(QWidget* panel)
{
    // Takes the old panel out of the layout only; it remains a child of the popup window.
    if (m_panel)
        m_window->layout()->removeWidget(m_panel);
    m_panel = panel;
    if (panel) {
        m_window->layout()->addWidget(panel);
        panel->show();
    }
}

void TcxPopupEdit::DroppedDown()
{
    if (!m_panel)
        return;
    m_window->adjustSize();
    // (0, height()) is the edit's lower left corner: an edit 24 pixels high at screen y 100 opens
    // the window at 124.
    m_window->move(mapToGlobal(QPoint(0, height())));
    m_window->show();
    m_window->raise();
    if (OnPopup)
        OnPopup();
}

void TcxPopupEdit::ClosePopup()
{
    m_window->hide();
}

bool TcxPopupEdit::isDroppedDown() const
{
    return m_window->isVisible();
}

void TcxPopupEdit::tryOpen()
{
    if (isDroppedDown())
        return;
    if (OnInitPopup && !OnInitPopup())
        return;
    DroppedDown();
}

void TcxPopupEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    tryOpen();
}

void TcxPopupEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        tryOpen();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
