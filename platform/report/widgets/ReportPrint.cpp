/*
 * Prints the pages of a prepared report through one painter on the given printer; a report without
 * pages leaves the printer untouched.
 */
#include "platform/report/widgets/ReportPrint.h"

#include "platform/report/Exporters.h"
#include "platform/report/ReportError.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace orv::report {

void printReport(const PreparedReport& report, QPrinter& printer)
{
    if (report.pages.empty())
        return;
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Không in được: máy in không sẵn sàng"));
    // Dots per inch over 25.4 is dots per millimetre.
    paintPages(report, printer, painter, printer.resolution() / 25.4);
    painter.end();
}

}  // namespace orv::report
