/*
 * Message boxes, focus moves and a lookup factory for forms. Focus changes go through
 * focusIfPossible, either at once or queued until control returns to the event loop. refuse
 * combines these steps: it shows the message, moves the focus now and again later, then leaves by
 * throwing SilentAbort, so the caller's remaining steps do not run.
 */
#include "register/RegisterDialogs.h"

#include "framework/lookup/zkLookup.h"
#include "framework/messages/BusyNotice.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/SilentAbort.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace RegisterDialogs {

void attention(const QString& text)
{
    MsgBox(MsgDlgBtn::OK, text, MsgDlgType::Warning, {MsgDlgBtn::OK}, QStringLiteral("Chú ý"));
}

void refuse(const QString& text, QWidget* focus)
{
    attention(text);
    focusIfPossible(focus);
    // Again once a focus change in progress (the cursor leaving a box) has ended.
    QPointer<QWidget> target = focus;
    // The QPointer turns null if the widget is destroyed before the queued call runs, and
    // focusIfPossible accepts null.
    if (target)
        QMetaObject::invokeMethod(target, [target] { focusIfPossible(target); }, Qt::QueuedConnection);
    throw SilentAbort();
}

bool confirm(const QString& text)
{
    return MsgBox(MsgDlgBtn::Yes, text, MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No},
                  QStringLiteral("Chú ý")) == mrYes;
}

void doneNotice()
{
    ShowBusy(QStringLiteral("Đã thực hiện xong"));
    QEventLoop wait;
    QTimer::singleShot(300, &wait, &QEventLoop::quit);
    // The local loop keeps the notice painted during the wait; user input is held back until the
    // loop ends.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    HideBusy();
}

void focusIfPossible(QWidget* w)
{
    // isVisible is also false when a parent is hidden, so an editor on a closed panel is passed
    // over.
    if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus(Qt::OtherFocusReason);
}

// w must not be null, as it is the context object of the queued call.
void focusLater(QWidget* w)
{
    QPointer<QWidget> target = w;
    QMetaObject::invokeMethod(
        w, [target] { focusIfPossible(target); }, Qt::QueuedConnection);
}

TZkLookup* codeLookup(QObject* owner, const char* name, orv::data::Dataset* catalog)
{
    auto* lu = new TZkLookup(owner);
    lu->setObjectName(QString::fromLatin1(name));
    lu->setLookupDataSet(catalog);
    lu->KeyField = QStringLiteral("MA_HIEU");
    lu->SearchField = QStringLiteral("MA_HIEU");
    lu->FindMode = TZkFindMode::fmAnyPos;
    lu->DataReadOnly = true;
    return lu;
}

}  // namespace RegisterDialogs
