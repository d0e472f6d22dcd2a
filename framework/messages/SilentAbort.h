#pragma once

#include <exception>

/// Ends the current action after its message was already shown (a refused check, an error
/// the wait runner displayed, a Cancel answer). The application's handler shows it never;
/// code that catches exceptions to show them must let it pass silently.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
