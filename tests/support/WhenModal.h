#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

/// Runs `act` on the first modal dialog of type D that opens, from inside its event loop.
/// Whatever `act` does (or a failed check inside it), the dialog is rejected afterwards if it
/// is still open, so a test never hangs on a window.
template <typename D>
class WhenModal {
public:
    explicit WhenModal(std::function<void(D*)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d) return;
            m_timer.stop();
            ++m_seen;
            QPointer<D> guard(d);
            // Keys go to the focused control of the active window, as a user's would.
            QApplication::setActiveWindow(d);
            QTest::qWaitForWindowActive(d);
            m_act(d);
            if (guard && guard->isVisible()) guard->reject();
        });
        m_timer.start();
    }
    /// How many dialogs of type D opened.
    int seen() const { return m_seen; }
    /// Keeps watching for further dialogs.
    void rearm() { m_timer.start(); }

private:
    std::function<void(D*)> m_act;
    QTimer m_timer;
    int m_seen = 0;
};
