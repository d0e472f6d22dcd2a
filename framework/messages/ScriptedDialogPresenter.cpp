/*
 * Answers message and file requests from queues, after recording each request whether or not an
 * answer was scripted. An empty message queue falls back to defaultButtonResult(), an empty file
 * queue to a null string.
 */
#include "framework/messages/ScriptedDialogPresenter.h"

int defaultButtonResult(const MessageRequest& request)
{
    int count = 0;
    const MsgBoxButtonSpec* order = msgBoxButtonOrder(&count);
    if (request.buttons.contains(request.defaultButton))
        for (int i = 0; i < count; ++i)
            if (order[i].kind == request.defaultButton)
                return order[i].result;
    // When the default button is not among those offered, the first offered one in the fixed order
    // stands in; other styles get mrNone.
    if (request.style == MessageStyle::MsgBox)
        for (int i = 0; i < count; ++i)
            if (request.buttons.contains(order[i].kind))
                return order[i].result;
    return mrNone;
}

int ScriptedDialogPresenter::showMessage(const MessageRequest& request)
{
    messages.append(request);
    if (answers.isEmpty()) {
        ++unscripted;
        return defaultButtonResult(request);
    }
    return answers.dequeue();
}

QString ScriptedDialogPresenter::chooseFile(const FileRequest& request)
{
    files.append(request);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}
