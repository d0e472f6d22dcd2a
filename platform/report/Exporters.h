#pragma once

#include "platform/report/PreparedReport.h"

#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace orv::report {

/// Writes every page of a complete prepared report as a PDF (QPdfWriter, fonts embedded).
/// An existing file is replaced; a file that cannot be written raises ReportError.
void exportPdf(const PreparedReport& report, const QString& path);

/// Prints every page on `printer`, each page in its own orientation.
void printReport(const PreparedReport& report, QPrinter& printer);

/// Writes the prepared rows as a workbook: each band copy becomes one or more sheet rows
/// (page headers once, page footers left out), each memo a cell in the column of its left
/// edge; numbers stay numbers with the memo's format, dates dates, the rest text.
void exportXlsx(const PreparedReport& report, const QString& path);

}  // namespace orv::report
