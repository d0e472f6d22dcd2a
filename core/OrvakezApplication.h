#pragma once

#include <QApplication>

#include <exception>

/// The application object. An exception that escapes an event handler on the main thread
/// goes to the framework's HandleException (the application's error box, or the main
/// window's `AppException` once installed) and the program goes on; a silent abort is
/// dropped. `Terminate` ends the program also when asked for before the message loop runs.
class OrvakezApplication : public QApplication {
    Q_OBJECT
public:
    /// Installs ShowApplicationError as the exception handler and applies the program's skin.
    OrvakezApplication(int& argc, char** argv);
    ~OrvakezApplication() override;

    static OrvakezApplication* instance();

    /// Asks the program to end: the message loop ends, or is never entered by `Run`.
    void Terminate();
    bool Terminated() const { return m_terminated; }
    /// Runs the message loop unless the program was told to end; returns the exit code.
    int Run();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool m_terminated = false;
};

/// Shows an uncaught error as "ERROR: " + its message in the error box with Abort, Retry and
/// Ignore (the answer changes nothing), a fault of the server with its Vietnamese line above
/// (ServerFaultLine); a silent abort is shown never.
void ShowApplicationError(std::exception_ptr error);

/// Asks the running application to end (see OrvakezApplication::Terminate); outside an
/// OrvakezApplication it quits the plain application object.
void TerminateApplication();
