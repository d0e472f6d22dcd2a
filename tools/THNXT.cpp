#include "tools/THNXT.h"

#include "core/TSDMD.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "framework/utility/Zkutility.h"
#include "platform/report/DatasetDataSource.h"
#include "platform/sheet/TemplateFiller.h"
#include "reports/ReportTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QRandomGenerator>

TTHNXTForm::TTHNXTForm(QWidget* owner) : ToolReportForm(owner)
{
    // The stock has no amount filter and no grouping by managing unit.
    cboLocTien()->setEnabled(false);
    chkInPB()->hide();
    PdBCTG_TS.setTag(1);
    PdBCTG_TS.setSql(ToolReports::stockFunctionCall());
    qTong.setSql(ToolReports::stockTotalsQuery());
    defineHeaderRow(dbf2);
    for (orv::data::Dataset* ds : std::initializer_list<orv::data::Dataset*>{&PdBCTG_TS, &qtmp_ts, &qTong, &dbf2})
        addDataset(ds);
    rp.bindDataset(QStringLiteral("rDS"), std::make_shared<orv::report::DatasetDataSource>(qtmp_ts));
    rp.bindDataset(QStringLiteral("TONG"), std::make_shared<orv::report::DatasetDataSource>(qTong));
    rp.bindDataset(QStringLiteral("rDBF2"), std::make_shared<orv::report::DatasetDataSource>(dbf2));
    nameLetter = [] { return int(QRandomGenerator::system()->bounded(26)); };
}

TTHNXTForm::~TTHNXTForm() = default;

void TTHNXTForm::cmdChap_NhanClick()
{
    TBASERPForm::cmdChap_NhanClick();
    const ToolReportFilter f = filter();
    PdBCTG_TS.close();
    const struct {
        const char* name;
        QVariant value;
    } params[] = {
        {"pngay1", f.from},
        {"pngay2", f.to},
        {"pma_dv2", TSDMDF->M_MA_DV2},
        {"pma_nhom", codeParam(f.groupCode)},
        {"pma_ccdc", codeParam(f.toolCode)},
        {"pma_pb", codeParam(f.departmentCode)},
        {"pma_dvsd", codeParam(f.usingUnitCode)},
    };
    for (const auto& p : params)
        PdBCTG_TS.Params().param(QString::fromLatin1(p.name)).setValue(p.value);
    qtmp_ts.setSql(ToolReports::stockQuery(lLoaiSl, lLoai_Bc));
    fetch({&PdBCTG_TS, &qtmp_ts, &qTong});

    writeTitle();
    const QString period = ReportTexts::periodLine(f.from, f.to);
    rp.setMemoText(QStringLiteral("txtTHOIGIAN"),
                   lLoaiSl == 1 ? period : QStringLiteral("Đến ngày ") + f.to.toString(QStringLiteral("dd/MM/yyyy")));
    rp.setMemoText(QStringLiteral("txtTHOIGIAN2"), period);
    writeDescription(ToolReports::description(f, false));
    fillHeaderRow(f);
    if (lLoaiSl == 3)
        writeInventorySheet();
    else
        preview();
}

void TTHNXTForm::fillHeaderRow(const ToolReportFilter& f)
{
    writeHeaderRow(dbf2);
    dbf2.edit();
    for (const char* name : {"NLB", "TEN_NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"})
        dbf2.fieldByName(QString::fromLatin1(name)).setAsString(TSDMDF->GetSysvar(QString::fromLatin1(name)));
    dbf2.fieldByName(QStringLiteral("TIEU_DE")).setAsString(WideUpper(txtTitle() ? txtTitle()->text() : rTitle));
    dbf2.fieldByName(QStringLiteral("TEN_PB"))
        .setAsString(f.departmentCode.isEmpty()
                         ? QString()
                         : QStringLiteral("Đơn vị quản lý: ") + f.departmentCode + QStringLiteral(" - ") + f.departmentName);
    dbf2.post();
}

void TTHNXTForm::writeInventorySheet()
{
    qtmp_ts.last();
    orv::sheet::TemplateFiller filler;
    filler.setDataset(QStringLiteral("qtmp_ts"), std::make_shared<orv::sheet::RowSetSheetSource>(qtmp_ts.toRowSet()));
    filler.setDataset(QStringLiteral("dbf2"), std::make_shared<orv::sheet::RowSetSheetSource>(dbf2.toRowSet()));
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
