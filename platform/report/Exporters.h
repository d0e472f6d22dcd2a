#pragma once

#include "platform/report/PreparedReport.h"

#include <QString>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

namespace orv::report {

/// Writes every page of a complete prepared report as a PDF (QPdfWriter, fonts embedded).
/// An existing file is replaced; a file that cannot be written raises ReportError.
void exportPdf(const PreparedReport& report, const QString& path);

/// The paper and orientation of a prepared page, without margins (pages carry their own).
QPageLayout pageLayoutOf(const PreparedPage& page);
/// Paints every page on `device`, begun by `painter` with the first page's layout, each
/// further page in its own layout, at `pixelsPerMm`.
void paintPages(const PreparedReport& report, QPagedPaintDevice& device, QPainter& painter, double pixelsPerMm);

/// Writes the prepared rows as a workbook: each band copy becomes one or more sheet rows
/// (page headers once, page footers left out), each memo a cell in the column of its left
/// edge; numbers stay numbers with the memo's format, dates dates, the rest text.
void exportXlsx(const PreparedReport& report, const QString& path);

}  // namespace orv::report
