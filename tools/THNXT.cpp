#include "tools/THNXT.h"

#include "core/TSDMD.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "framework/utility/Zkutility.h"
#include "platform/sheet/TemplateFiller.h"
#include "reports/run/ReportTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QRandomGenerator>

TTHNXTForm::TTHNXTForm(QWidget* owner) : ToolReportForm(owner)
{
    // The stock has no amount filter and no grouping by managing unit.
    cboLocTien()->setEnabled(false);
    chkInPB()->hide();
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
    call.statement.set(QStringLiteral("pma_dv2"), TSDMDF->M_MA_DV2);
    f.codes.bind(call.statement);
    p.add(QStringLiteral("qtmp_ts"), 0, ToolReports::stockQuery(loaiSl, variant().loaiBc), QStringLiteral("rDS"));
    p.add(QStringLiteral("qTong"), 0, ToolReports::stockTotalsQuery(), QStringLiteral("TONG"));

    const QString period = ReportTexts::periodLine(f.from, f.to);
    p.period = loaiSl == 1 ? period : QStringLiteral("Đến ngày ") + f.to.toString(QStringLiteral("dd/MM/yyyy"));
    p.period2 = period;
    p.description = ToolReports::description(f, false);
    p.headerRow = true;
    for (const char* name : {"NLB", "TEN_NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"})
        p.headerFields.append({QString::fromLatin1(name), TSDMDF->GetSysvar(QString::fromLatin1(name))});
    p.headerFields.append({QStringLiteral("TIEU_DE"), WideUpper(txtTitle() ? txtTitle()->text() : variant().title)});
    const CodeRow* department = departmentRow();
    p.headerFields.append({QStringLiteral("TEN_PB"), department->code().isEmpty()
                                                         ? QString()
                                                         : QStringLiteral("Đơn vị quản lý: ") + department->code()
                                                               + QStringLiteral(" - ") + department->name()});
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
    orv::sheet::TemplateFiller filler;
    for (const char* name : {"qtmp_ts", "dbf2"})
        filler.setDataset(QString::fromLatin1(name), std::make_shared<orv::sheet::RowSetSheetSource>(
                                                         result.table(QString::fromLatin1(name))->toRowSet()));
    // A new file every run: a name already taken is drawn again, never overwritten.
    QString path;
    for (int attempt = 0; attempt < 100 && (path.isEmpty() || QFileInfo::exists(path)); ++attempt)
        path = TempDir() + ToolReports::inventoryFileName(nameLetter);
    // The filler refuses an existing file itself, should every name drawn be taken.
    filler.fill(TSDMDF->appPath + QStringLiteral("XLS/BBKKCCDC.XLS"), path);
    if (!QFileInfo::exists(path))
        return;
    m_lastWorkbook = path;
    OpenExportedFile(path);
}
