/*
 * Previews the annex of a batch disposal: prepare loads the layout and binds the voucher's lines,
 * then preview shows the report in a dialog.
 */
#include "batch/BatchPrint.h"

#include "core/TSDMD.h"
#include "platform/report/widgets/ReportPreview.h"
#include "platform/report/DatasetDataSource.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>

namespace BatchPrint {

bool prepare(orv::report::Report& report, orv::data::Dataset& lines)
{
    const QString folder = TSDMDF->appPath + QStringLiteral("REPORTS");
    if (!QFileInfo::exists(QDir(folder).filePath(Layout)))
        return false;
    report.load(folder, Layout);
    report.bindDataset(QStringLiteral("rDS"), orv::report::DatasetDataSource::snapshot(lines));
    return true;
}

void preview(orv::data::Dataset& lines, QWidget* parent)
{
    // Lives until exec returns, so the report outlasts the dialog that shows it.
    orv::report::Report report;
    if (prepare(report, lines))
        orv::report::ReportPreview(report.startPreparation(), parent).exec();
}

}  // namespace BatchPrint
