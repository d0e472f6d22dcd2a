/*
 * Gives forms a common way to warn, ask, refuse and report. A refusal ends the action by throwing
 * SilentAbort, which HandleException drops, so the user sees just the one box.
 */
#include "framework/messages/FormSteps.h"

#include "framework/messages/BusyNotice.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/SilentAbort.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace FormSteps {

void attention(const QString& text)
{
    Attention(text);
}

void refuse(const QString& text, QWidget* focus)
{
    attention(text);
    focusIfPossible(focus);
    // Again once a focus change in progress (the cursor leaving a box) has ended.
    focusLater(focus);
    throw SilentAbort();
}

bool confirm(const QString& text)
{
    // Closing the message box without a choice yields mrNone with these buttons, so it counts as
    // No.
    return MsgBox(MsgDlgBtn::Yes, text, MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No},
                  QStringLiteral("Chú ý")) == mrYes;
}

void doneNotice(int ms)
{
    ShowBusy(QStringLiteral("Đã thực hiện xong"));
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    // The loop keeps the notice painted, while keys and clicks wait until it ends.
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
    // Guards against the widget being destroyed before the queued call runs.
    QPointer<QWidget> target = w;
    if (target)
        QMetaObject::invokeMethod(target, [target] { focusIfPossible(target); }, Qt::QueuedConnection);
}

}  // namespace FormSteps
