#include "tools/ToolReportForm.h"
#include "ui_ToolReportForm.h"

#include "core/TSDMD.h"
#include "framework/forms/SearchBoxes.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/widgets/DateBoxTyping.h"

#include <QCheckBox>
#include <QComboBox>

ToolReportForm::ToolReportForm(QWidget* owner) : TBASERPForm(owner), ui(new Ui::ToolReportForm)
{
    hostUi(ui);
    SearchBoxes::amountBoxes({ui->txtTien1, ui->txtTien2});
    // The description's order.
    m_filters = {
        filterRow(this, FilterDimensions::ToolGroup, ui->txtMa_LTS, ui->txtTen_Lts),
        filterRow(this, FilterDimensions::Tool, ui->txtMa_CCDC, ui->txtTen_CCDC),
        filterRow(this, FilterDimensions::ManagingUnit, ui->txtMa_Pb, ui->txtTen_Pb),
        filterRow(this, FilterDimensions::UsingUnit, ui->txtMA_DVSD, ui->txtTEN_DVSD),
    };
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
    periodAndAmountExits(watched, event, ui->txtNgay1, ui->txtNgay2, ui->cboLocTien, ui->txtTien1, ui->txtTien2,
                         ui->txtMa_LTS);
    return TBASERPForm::eventFilter(watched, event);
}

ToolReportFilter ToolReportForm::filter() const
{
    ToolReportFilter f;
    f.unit = TSDMDF->M_MA_DV2;
    f.from = orv::data::typedDateIn(ui->txtNgay1);
    f.to = orv::data::typedDateIn(ui->txtNgay2);
    f.codes = valuesOf(m_filters);
    f.amount = AmountCondition::whole(AmountCondition::modeOf(ui->cboLocTien->currentText()), wholeAmount(ui->txtTien1),
                                      wholeAmount(ui->txtTien2));
    f.byDepartment = ui->chkInPB->isChecked();
    return f;
}
