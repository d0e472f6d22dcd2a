/*
 * Runs the Qt event loop so that an exception thrown in an event handler becomes an error box
 * instead of the end of the program. The constructor installs the handler, notify catches what
 * escapes a receiver and hands it to HandleException, and ShowApplicationError turns it into text.
 * A request to end is also kept in a flag, because quit has no effect before exec has started.
 */
#include "core/OrvakezApplication.h"

#include "framework/forms/MySkin_McSkin.h"
#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/ServerFaultText.h"
#include "framework/messages/SilentAbort.h"
#include "framework/messages/VietnameseQtTexts.h"

OrvakezApplication::OrvakezApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setExceptionHandler(&ShowApplicationError);
    installVietnameseQtTexts(*this);
    RegisterMySkin(*this);
}

OrvakezApplication::~OrvakezApplication() { UnregisterMySkin(*this); }

OrvakezApplication* OrvakezApplication::instance()
{
    return qobject_cast<OrvakezApplication*>(QCoreApplication::instance());
}

void OrvakezApplication::Terminate()
{
    m_terminated = true;
    quit();
}

int OrvakezApplication::Run()
{
    if (m_terminated)
        return 0;
    return exec();
}

bool OrvakezApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        try {
            HandleException(std::current_exception());
        } catch (...) {
            // The handler itself failed (a box that could not be shown); letting this
            // escape would end the program.
            qWarning("The application's exception handler failed");
        }
        return false;
    }
}

void ShowApplicationError(std::exception_ptr error)
{
    try {
        if (!error)
            return;
        // Rethrown only to sort it by type: a SilentAbort returns, while anything else passes
        // through the empty catch to the box below, with the exception still held by the pointer.
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return;
    } catch (...) {
    }
    ShowPlainMessage(WithServerFaultLine(error, QStringLiteral("ERROR: ") + ErrorText(error)), QString(), MsgDlgType::Error,
                     {MsgDlgBtn::Abort, MsgDlgBtn::Retry, MsgDlgBtn::Ignore});
}

void TerminateApplication()
{
    if (auto* app = OrvakezApplication::instance())
        app->Terminate();
    else
        QCoreApplication::quit();
}
