#pragma once

#include "framework/messages/DialogPresenter.h"

#include <QList>
#include <QQueue>
#include <QStringList>

/// Presenter for tests and scripted runs: answers messages and choosers from queues, records
/// every request, and shows no window. A message with no scripted answer left gets the result
/// of its default button and is counted in `unscripted`, so a test can fail on it.
class ScriptedDialogPresenter : public DialogPresenter {
public:
    int showMessage(const MessageRequest& request) override;
    QString chooseFile(const FileRequest& request) override;
    void noticeShown(const QString& text) override { notices.append(text); }

    /// Queues the answers for the next messages, in order.
    void answer(std::initializer_list<int> results) { for (int r : results) answers.enqueue(r); }
    /// Queues the answers for the next file or folder choosers ("" = cancel).
    void choose(const QStringList& paths) { for (const QString& p : paths) fileAnswers.enqueue(p); }
    /// The last message shown (an empty request when none was).
    MessageRequest last() const { return messages.isEmpty() ? MessageRequest{} : messages.last(); }
    void clear() { messages.clear(); files.clear(); notices.clear(); answers.clear(); fileAnswers.clear(); unscripted = 0; }

    QList<MessageRequest> messages;
    QList<FileRequest> files;
    QStringList notices;
    QQueue<int> answers;
    QQueue<QString> fileAnswers;
    int unscripted = 0;
};

/// The result the box gives when its default button is chosen (Enter at once).
int defaultButtonResult(const MessageRequest& request);
