#pragma once

#include <exception>
#include <functional>

/// Where an exception goes that a user's key or click raised and no caller can catch (the
/// event loop must not see it). SilentAbort is dropped here; anything else goes to the
/// installed handler (the application's), or by default to a plain error box.
void HandleException(std::exception_ptr error);

using ExceptionHandlerFn = std::function<void(std::exception_ptr)>;
/// Installs the application's handler (empty: back to the default); returns the previous.
ExceptionHandlerFn setExceptionHandler(ExceptionHandlerFn handler);

/// Runs `action`, passing any exception to HandleException; true when it ended normally.
template <typename F>
bool runGuarded(F&& action)
{
    try {
        action();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}
