/*
 * Sorts an exception by rethrowing it: a null pointer or a SilentAbort ends quietly, and the rest
 * goes to the installed handler or the plain box.
 */
#include "framework/messages/ExceptionHandler.h"

#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"
#include "framework/messages/ServerFaultText.h"
#include "framework/messages/SilentAbort.h"

namespace {
ExceptionHandlerFn g_handler;
}

void HandleException(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
        return;
    } catch (const SilentAbort&) {
        return;
    } catch (...) {
    }
    // Stands outside the try block, so an exception thrown by the handler reaches the caller
    // instead of the catch-all.
    if (g_handler)
        g_handler(error);
    else
        ShowPlainMessage(WithServerFaultLine(error, ErrorText(error)), QString(), MsgDlgType::Error, {MsgDlgBtn::OK});
}

ExceptionHandlerFn setExceptionHandler(ExceptionHandlerFn handler)
{
    ExceptionHandlerFn previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}
