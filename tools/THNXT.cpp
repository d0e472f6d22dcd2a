/*
 * Reports the stock of tools over a period. plan() lists the steps to run, the stock function with
 * its parameters and then the queries for rows and totals, together with the heading texts.
 * deliver() receives the result and sends it to the preview or, for variant 3, to an inventory
 * workbook.
 */
#include "tools/THNXT.h"

#include "core/TSDMD.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "framework/utility/Zkutility.h"
#include "reports/NewWorkbook.h"
#include "reports/run/ReportTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRandomGenerator>

TTHNXTForm::TTHNXTForm(QWidget* owner) : ToolReportForm(owner)
{
    // The stock has no amount filter and no grouping by managing unit.
    cboLocTien()->setEnabled(false);
    chkInPB()->hide();
    // Gives a number from 0 to 25, as the upper bound is excluded; it goes into the name of the
    // workbook.
    nameLetter = [] { return int(QRandomGenerator::system()->bounded(26)); };
}

TTHNXTForm::~TTHNXTForm() = default;

ReportPlan TTHNXTForm::plan()
{
    const ToolReportFilter f = filter();
    const int loaiSl = variant().loaiSl;
    ReportPlan p;
    ReportTable& call = p.add(QStringLiteral("PdBCTG_TS"), 1, ToolReports::stockFunctionCall());
    call.statement.set(QStringLiteral("pngay1"), f.from);
    call.statement.set(QStringLiteral("pngay2"), f.to);
    call.statement.set(QStringLiteral("pma_dv2"), session().unit());
    f.codes.bind(call.statement);
    p.add(QStringLiteral("qtmp_ts"), 0, ToolReports::stockQuery(loaiSl, variant().loaiBc), QStringLiteral("rDS"));
    p.add(QStringLiteral("qTong"), 0, ToolReports::stockTotalsQuery(), QStringLiteral("TONG"));

    const QString period = ReportTexts::periodLine(f.from, f.to);
    // Variant 1 names the whole period; the others name its last day, such as "Đến ngày
    // 31/12/2024".
    p.period = loaiSl == 1 ? period : QStringLiteral("Đến ngày ") + f.to.toString(QStringLiteral("dd/MM/yyyy"));
    p.period2 = period;
    p.description = ToolReports::description(f, false);
    p.headerRow = true;
    // The title box may be absent, in which case the variant's own title is used.
    p.headerFields = inventoryHeaderFields(session(), txtTitle() ? txtTitle()->text() : variant().title,
                                           *departmentRow());
    // Has to agree with deliver(): variant 3 goes to a workbook and needs no pages.
    p.preparePages = loaiSl != 3;
    return p;
}

void TTHNXTForm::deliver(const ReportResult& result)
{
    if (variant().loaiSl == 3)
        writeInventorySheet(result);
    else
        preview(result);
}

void TTHNXTForm::writeInventorySheet(const ReportResult& result)
{
    const QString path = writeNewWorkbook(TSDMDF->appPath + QStringLiteral("XLS/BBKKCCDC.XLS"), result,
                                          {QStringLiteral("qtmp_ts"), QStringLiteral("dbf2")},
                                          [this] { return ToolReports::inventoryFileName(nameLetter); });
    // Without a path there is nothing to open, and m_lastWorkbook keeps its earlier value.
    if (path.isEmpty())
        return;
    m_lastWorkbook = path;
    OpenExportedFile(path);
}
