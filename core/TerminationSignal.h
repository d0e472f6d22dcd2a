#pragma once

#include <QObject>

class QSocketNotifier;

/// Ends the program promptly on SIGTERM (the desktop session closing, a service manager
/// stopping it), whatever window is open: the signal's handler only writes a byte to a
/// pipe, and the main thread, woken by it, asks every running event loop to end (a report
/// preview's, a message box's and the main window's) with `ExitCode`. The window, the data
/// module and the query service then close as on a normal end. The handler replaces the
/// one a linked library may have set (the Firebird client ends the process from a thread
/// of its own after a shutdown timeout). One at a time; its destruction restores the
/// default action.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    static constexpr int ExitCode = 128 + 15;

    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

    /// True once the signal came; the program's end is on its way.
    bool received() const { return m_received; }

private:
    void arrived();

    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
};
