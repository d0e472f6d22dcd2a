#pragma once

#include "platform/report/PreparedReport.h"

class QPrinter;

namespace orv::report {

/// Prints every page on `printer`, each page in its own orientation. A printer that cannot
/// begin raises ReportError.
void printReport(const PreparedReport& report, QPrinter& printer);

}  // namespace orv::report
