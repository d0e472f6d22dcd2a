#include "tools/ToolDialogs.h"

#include "framework/messages/BusyNotice.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/SilentAbort.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ToolDialogs {

void refuse(const QString& text, QWidget* focus)
{
    Attention(text);
    focusIfPossible(focus);
    focusLater(focus);
    throw SilentAbort();
}

bool confirm(const QString& text)
{
    return MsgBox(MsgDlgBtn::Yes, text, MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No},
                  QStringLiteral("Chú ý")) == mrYes;
}

void lineRefused(const QString& message)
{
    MsgBox(MsgDlgBtn::OK, QStringLiteral("Còn dòng: ") + message, MsgDlgType::Warning, {MsgDlgBtn::OK}, QStringLiteral("Chú ý"));
}

void serviceRefused(const std::exception& error)
{
    MsgBox(MsgDlgBtn::OK, QString::fromUtf8(error.what()), MsgDlgType::Error, {MsgDlgBtn::OK}, QStringLiteral("Chú ý"));
}

FrozenWindow::FrozenWindow(QWidget* w) : m_w(w)
{
    m_w->setUpdatesEnabled(false);
}

void FrozenWindow::release()
{
    if (m_w)
        m_w->setUpdatesEnabled(true);
    m_w = nullptr;
}

void doneNotice(int ms)
{
    ShowBusy(QStringLiteral("Đã thực hiện xong"));
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    HideBusy();
}

void focusIfPossible(QWidget* w)
{
    if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus(Qt::OtherFocusReason);
}

void focusLater(QWidget* w)
{
    QPointer<QWidget> target = w;
    if (target)
        QMetaObject::invokeMethod(target, [target] { focusIfPossible(target); }, Qt::QueuedConnection);
}

}  // namespace ToolDialogs
