#pragma once

#include <QDate>
#include <QString>

namespace orv::data::DateTyping {

/// The date a user typed into a date box: "d/m/yyyy" (one or two digits for day and month),
/// "dd/mm/yy", or the digits alone, 8 ("31122025") or 6 ("311225"). A two-digit year takes
/// the century of `workingYear`. Blank text, an impossible day (31/02) or any other text
/// gives an invalid date.
QDate parse(const QString& text, int workingYear);

/// The text after the user typed at its end, with the slashes filled in as a masked date box
/// does: "31" becomes "31/", "31/12" becomes "31/12/", a run of digits ("31122025") is cut
/// into day, month and year, and a slash typed just after a filled one is not doubled.
QString fillSlashes(const QString& typed);

}  // namespace orv::data::DateTyping
