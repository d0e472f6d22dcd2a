#include "platform/report/Exporters.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace orv::report {

namespace {

QPageLayout layoutFor(const PreparedPage& page)
{
    const QPageSize size(QSizeF(page.landscape ? page.height : page.width, page.landscape ? page.width : page.height),
                         QPageSize::Millimeter);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintAll(const PreparedReport& report, QPagedPaintDevice& device, QPainter& painter, double pixelsPerMm,
              QPointF offset)
{
    for (int i = 0; i < report.pageCount(); ++i) {
        const PreparedPage& page = report.pages[size_t(i)];
        if (i > 0) {
            device.setPageLayout(layoutFor(page));
            device.newPage();
        }
        painter.save();
        painter.translate(-offset);
        PageRenderer::paint(painter, page, pixelsPerMm);
        painter.restore();
    }
}

}  // namespace

void exportPdf(const PreparedReport& report, const QString& path)
{
    if (report.pages.empty())
        throw ReportError(QStringLiteral("Báo cáo không có trang nào để xuất"));
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Không ghi được tệp %1: %2").arg(path, probe.errorString()));
    probe.close();
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("orvakez"));
    writer.setPageLayout(layoutFor(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Không ghi được tệp %1").arg(path));
    paintAll(report, writer, painter, writer.resolution() / 25.4, QPointF());
    if (!painter.end())
        throw ReportError(QStringLiteral("Không ghi được tệp %1").arg(path));
}

void printReport(const PreparedReport& report, QPrinter& printer)
{
    if (report.pages.empty())
        return;
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Không in được: máy in không sẵn sàng"));
    paintAll(report, printer, painter, printer.resolution() / 25.4, QPointF());
    painter.end();
}

}  // namespace orv::report
