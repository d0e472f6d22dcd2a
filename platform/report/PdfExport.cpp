/*
 * Writes a prepared report to a PDF file, one PDF page to each prepared page. exportPdf opens the
 * writer with the first page's layout and hands it to paintPages, which changes the layout before
 * each further page, so portrait and landscape can mix.
 */
#include "platform/report/Exporters.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace orv::report {

QPageLayout pageLayoutOf(const PreparedPage& page)
{
    // QPageSize takes the upright size and the orientation turns it: a landscape page 297 wide and
    // 210 high is passed as 210 x 297 plus Landscape.
    const QPageSize size(QSizeF(page.landscape ? page.height : page.width, page.landscape ? page.width : page.height),
                         QPageSize::Millimeter);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintPages(const PreparedReport& report, QPagedPaintDevice& device, QPainter& painter, double pixelsPerMm)
{
    for (int i = 0; i < report.pageCount(); ++i) {
        const PreparedPage& page = report.pages[size_t(i)];
        if (i > 0) {
            // A new layout takes effect with the next page, so it must be set before newPage().
            // Page 0 is already open once the painter has begun.
            device.setPageLayout(pageLayoutOf(page));
            device.newPage();
        }
        painter.save();
        PageRenderer::paint(painter, page, pixelsPerMm);
        painter.restore();
    }
}

void exportPdf(const PreparedReport& report, const QString& path)
{
    if (report.pages.empty())
        throw ReportError(QStringLiteral("Báo cáo không có trang nào để xuất"));
    // Opening the file first gives the system's reason for a failure to show the user; it also
    // empties an existing file.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Không ghi được tệp %1: %2").arg(path, probe.errorString()));
    probe.close();
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("orvakez"));
    writer.setPageLayout(pageLayoutOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Không ghi được tệp %1").arg(path));
    paintPages(report, writer, painter, writer.resolution() / 25.4);
    if (!painter.end())
        throw ReportError(QStringLiteral("Không ghi được tệp %1").arg(path));
}

}  // namespace orv::report
