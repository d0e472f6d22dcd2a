#include "framework/forms/RegisterEditForm.h"

#include "framework/forms/ExitEvent.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "platform/data/widgets/DataAwareEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <iterator>

/// Watches the boxes that have an exit check (the form's own event filter previews keys).
class TRegisterEditForm::ExitWatcher : public QObject {
public:
    explicit ExitWatcher(TRegisterEditForm* form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QWidget*>(watched);
        return box && m_form->watchedEvent(box, event);
    }

private:
    TRegisterEditForm* m_form;
};

TRegisterEditForm::TRegisterEditForm(QWidget* owner) : TbaseEditForm(owner), m_watcher(new ExitWatcher(this))
{
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &TRegisterEditForm::onFocusChanged);
}

TRegisterEditForm::~TRegisterEditForm()
{
    // The controls are destroyed after this part of the form: their focus changes must not
    // reach it.
    disconnect(m_focusWatch);
    stopExitChecks();
}

void TRegisterEditForm::stopExitChecks()
{
    delete m_watcher;
    m_watcher = nullptr;
}

void TRegisterEditForm::addExitCheck(QWidget* box, std::function<void()> check)
{
    m_exitChecks.insert(box, std::move(check));
    box->installEventFilter(m_watcher);
}

bool TRegisterEditForm::watchedEvent(QWidget* box, QEvent* event)
{
    if (!m_exitChecks.contains(box) || m_checking)
        return false;
    switch (exitEventOf(this, event)) {
    case ExitEvent::Left:
        // The focus move under way as a refusal sends the cursor back is not the user's.
        if (box != m_returning)
            runExit(box, true);
        return false;
    case ExitEvent::F5:
        F5Press = true;
        runExit(box, false);
        F5Press = false;
        return true;
    case ExitEvent::None:
        return false;
    }
    return false;
}

void TRegisterEditForm::runExit(QWidget* box, bool leaving)
{
    m_checking = box;
    const bool passed = runGuarded([&] {
        exitCheckStarts(box);
        m_exitChecks.value(box)();
    });
    m_checking = nullptr;
    if (passed)
        return;
    // The check's message said why: the box does not add one of its own as the cursor leaves.
    if (leaving)
        if (orv::data::DataAwareEditor* editor = orv::data::dataAwareEditorOf(box))
            editor->refusalShown();
    // Until the cursor is back (the refusal's own focus moves are posted before this), the
    // box leaving again is that return, not the user moving on.
    m_returning = box;
    QTimer::singleShot(0, this, [this] { m_returning = nullptr; });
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
    // Only a move forward by the keys that move it (not a check sending the cursor back).
    static const int forward[] = {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down};
    if (!old || !now || now->window() != this || std::find(std::begin(forward), std::end(forward), LastKeyPress) == std::end(forward))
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
                QMetaObject::invokeMethod(this, [to] { FormSteps::focusIfPossible(to); }, Qt::QueuedConnection);
            return;
        }
    }
}
