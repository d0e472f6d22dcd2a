/*
 * Builds a small frameless notice, sizes it to its text and centres it on the primary screen, for
 * callers that are about to block. present() remembers the active window, shows the notice and
 * sets the wait cursor; dismiss() hides it and hands the activation back, and the destructor calls
 * dismiss() as well. The cursor is not restored here, so that stays with the caller.
 */
#include "framework/messages/NoticeWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QFont mainWindowFont()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w->font();
    return QApplication::font();
}

}  // namespace

NoticeWindow::NoticeWindow(const QString& text, int extraWidth, int height)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_panel(new QLabel(text, this))
{
    setObjectName(QStringLiteral("NoticeWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont font = this->font();
    font.setBold(true);
    font.setPointSize(12);
    setFont(font);
    m_panel->setObjectName(QStringLiteral("Panel"));
    m_panel->setTextFormat(Qt::PlainText);
    m_panel->setAlignment(Qt::AlignCenter);
    m_panel->setStyleSheet(QStringLiteral("QLabel { color: rgb(255, 0, 0); background: #f0f0f0; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);

    const int width = QFontMetrics(mainWindowFont()).horizontalAdvance(text) + extraWidth;
    // The notice is bold and larger than the main window's font: never cut the text.
    const int needed = QFontMetrics(font).horizontalAdvance(text) + 8;
    // A text 150 px wide in the main font and 190 px in bold, with extraWidth 40, gives max(190,
    // 198) = 198 px.
    resize(qMax(width, needed), qMax(height, QFontMetrics(font).height() + 4));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QString NoticeWindow::text() const
{
    return m_panel->text();
}

QString NoticeWindow::framedText(const QString& text)
{
    const QString t = text.isEmpty() ? QStringLiteral("Đang thực hiện...") : text;
    return QLatin1Char(' ') + t + QLatin1Char(' ');
}

NoticeWindow::~NoticeWindow()
{
    dismiss();
}

void NoticeWindow::dismiss()
{
    // A second call returns here, so the destructor changes nothing after an explicit dismissal.
    if (!isVisible())
        return;
    hide();
    if (m_previousActive && m_previousActive->isVisible() && QApplication::activeWindow() != m_previousActive)
        m_previousActive->activateWindow();
}

void NoticeWindow::present()
{
    // Recorded only on the change from hidden to shown, so a repeated call keeps the first window.
    // The QPointer turns null if that window is deleted meanwhile.
    if (!isVisible()) {
        QWidget* active = QApplication::activeWindow();
        if (active != this)
            m_previousActive = active;
    }
    show();
    raise();
    repaint();
    // An override cursor already set is replaced, not stacked, so repeated calls leave one entry
    // to restore.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
}
