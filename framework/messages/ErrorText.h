#pragma once

#include <QString>

#include <exception>

/// The text meant for the user of a caught exception: a data error's message, a standard
/// exception's what() (UTF-8), or a generic text for anything else.
QString ErrorText(std::exception_ptr error);
