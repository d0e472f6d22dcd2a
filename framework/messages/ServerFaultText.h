#pragma once

#include <QString>

#include <exception>

/// One Vietnamese line that says what happened and what to do, for the faults of the server
/// a user meets: the connection refused or lost, a table or column missing, a time-out, the
/// service busy. Empty for every other error (a refusal of the program's own rules keeps its
/// own text alone), and when the error's text already begins with that line.
QString ServerFaultLine(std::exception_ptr error);

/// The text of the program-wide error display: the fault's line when it has one, then
/// `shown` (the error's own text as the display words it) on the next line.
QString WithServerFaultLine(std::exception_ptr error, const QString& shown);
