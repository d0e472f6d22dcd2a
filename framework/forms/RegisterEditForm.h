#pragma once

#include "framework/forms/baseedit.h"

#include <QHash>
#include <QPointer>

#include <functional>

/// The data-entry base of the cards, vouchers and catalogs: Shift+Tab counts as Up, the
/// last key is kept in `LastKeyPress` (Qt key code), and a control can hand the focus on to
/// a chosen one when it is left forward, and a box can have an exit check.
class TRegisterEditForm : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TRegisterEditForm(QWidget* owner = nullptr);
    ~TRegisterEditForm() override;

    int LastKeyPress = 0;
    /// F5 in a box asked for the exit check running now.
    bool F5Press = false;

protected:
    bool FormKeyDown(QKeyEvent* key) override;
    /// When `from` (or a control inside it) loses the focus to a control of this form outside
    /// it by a key that moves forward (Tab, Enter, Down; never Up or Shift+Tab), the focus goes
    /// to the first of `to` that can take it.
    void handOnWhenLeft(QWidget* from, const QList<QWidget*>& to);
    /// A control whose exit (and F5 in it) runs `check`; a refusal (SilentAbort) keeps the
    /// cursor where its message says.
    void addExitCheck(QWidget* box, std::function<void()> check);
    /// Runs before the exit check of `box`; the base does nothing.
    virtual void exitCheckStarts(QWidget* box) { Q_UNUSED(box); }
    /// No exit check runs any more: a descendant's destructor calls it, since the boxes
    /// outlive that part of the form and their last focus events must not reach it.
    void stopExitChecks();

private:
    class ExitWatcher;
    friend class ExitWatcher;
    /// The focus leaving `box` (or F5 in it): its check.
    bool watchedEvent(QWidget* box, QEvent* event);
    void runExit(QWidget* box, bool leaving);

    void onFocusChanged(QWidget* old, QWidget* now);
    QHash<QWidget*, QList<QWidget*>> m_handOn;
    QMetaObject::Connection m_focusWatch;
    ExitWatcher* m_watcher;
    QHash<QWidget*, std::function<void()>> m_exitChecks;
    QPointer<QWidget> m_checking;
    QPointer<QWidget> m_returning;
};
