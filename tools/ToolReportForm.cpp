#include "tools/ToolReportForm.h"
#include "ui_ToolReportForm.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/widgets/DateBoxTyping.h"

#include <QCheckBox>
#include <QComboBox>

ToolReportForm::ToolReportForm(QWidget* owner) : TBASERPForm(owner), ui(new Ui::ToolReportForm)
{
    hostUi(ui);
    const auto row = [this](QLineEdit* code, QLineEdit* name, const char* lookup, ClientQuery* catalog,
                            const char* caption) {
        return new CodeRow(code, name, CodeRow::catalogLookup(this, QString::fromLatin1(lookup), catalog),
                           QString::fromUtf8(caption), this);
    };
    m_group = row(ui->txtMa_LTS, ui->txtTen_Lts, "luNCCDC", &TSDMDF->qdDmNccdc2, "Chọn nhóm CCDC");
    m_tool = row(ui->txtMa_CCDC, ui->txtTen_CCDC, "luCCDC", &TSDMDF->qdDmCCDC, "Chọn CCDC");
    m_department = row(ui->txtMa_Pb, ui->txtTen_Pb, "LuPB", &TSDMDF->qdDmpb, "Chọn đơn vị quản lý");
    m_usingUnit = row(ui->txtMA_DVSD, ui->txtTEN_DVSD, "luDVTS", &TSDMDF->qdDMDVTS, "Chọn đối tượng sử dụng");
    FormCreate();
}

ToolReportForm::~ToolReportForm() { delete ui; }

QLineEdit* ToolReportForm::txtNgay1() const { return ui->txtNgay1; }
QLineEdit* ToolReportForm::txtNgay2() const { return ui->txtNgay2; }
QComboBox* ToolReportForm::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* ToolReportForm::txtTien1() const { return ui->txtTien1; }
QLineEdit* ToolReportForm::txtTien2() const { return ui->txtTien2; }
QCheckBox* ToolReportForm::chkInPB() const { return ui->chkInPB; }

void ToolReportForm::FormCreate()
{
    openPeriodForm({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDmCCDC, &TSDMDF->qdDmNccdc2}, ui->txtNgay1, ui->txtNgay2);
}

bool ToolReportForm::eventFilter(QObject* watched, QEvent* event)
{
    periodAndAmountExits(watched, event, ui->txtNgay1, ui->txtNgay2, ui->cboLocTien, ToolReports::comparisonOf, ui->txtTien1,
                         ui->txtTien2, ui->txtMa_LTS);
    return TBASERPForm::eventFilter(watched, event);
}

ToolReportFilter ToolReportForm::filter() const
{
    ToolReportFilter f;
    f.unit = TSDMDF->M_MA_DV2;
    f.from = orv::data::typedDateIn(ui->txtNgay1);
    f.to = orv::data::typedDateIn(ui->txtNgay2);
    f.groupCode = m_group->code();
    f.groupName = m_group->name();
    f.toolCode = m_tool->code();
    f.toolName = m_tool->name();
    f.departmentCode = m_department->code();
    f.departmentName = m_department->name();
    f.usingUnitCode = m_usingUnit->code();
    f.usingUnitName = m_usingUnit->name();
    f.comparison = ToolReports::comparisonOf(ui->cboLocTien->currentText());
    f.amount1 = wholeAmount(ui->txtTien1);
    f.amount2 = wholeAmount(ui->txtTien2);
    f.byDepartment = ui->chkInPB->isChecked();
    return f;
}
