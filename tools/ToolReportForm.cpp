/*
 * Collects the inputs of a tool report. The constructor wires the boxes of the generated form to
 * helpers for the period, the amount and the code rows, and filter() reads those helpers afresh on
 * each call. The order of m_filters matters beyond the description: the header's row accessors
 * index into it.
 */
#include "tools/ToolReportForm.h"
#include "ui_ToolReportForm.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"

#include <QCheckBox>
#include <QComboBox>

ToolReportForm::ToolReportForm(QWidget* owner) : TBASERPForm(owner), ui(new Ui::ToolReportForm)
{
    hostUi(ui);
    m_period = new PeriodBoxes(ui->txtNgay1, ui->txtNgay2, this);
    m_amounts = new AmountBoxes(ui->cboLocTien, ui->txtTien1, ui->txtTien2, ui->txtMa_LTS, this);
    // The description's order.
    m_filters = {
        filterRow(this, FilterDimensions::ToolGroup, ui->txtMa_LTS, ui->txtTen_Lts),
        filterRow(this, FilterDimensions::Tool, ui->txtMa_CCDC, ui->txtTen_CCDC),
        filterRow(this, FilterDimensions::ManagingUnit, ui->txtMa_Pb, ui->txtTen_Pb),
        filterRow(this, FilterDimensions::UsingUnit, ui->txtMA_DVSD, ui->txtTEN_DVSD),
    };
    // Runs last because FormCreate uses m_period. Called from a constructor, it runs this class's
    // version even when a derived class overrides it.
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
    openUnitCatalogs({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDmCCDC, &TSDMDF->qdDmNccdc2});
    m_period->setYear(session().year());
}

ToolReportFilter ToolReportForm::filter() const
{
    ToolReportFilter f;
    f.unit = session().unit();
    f.from = m_period->from();
    f.to = m_period->to();
    f.codes = valuesOf(m_filters);
    f.amount = m_amounts->condition();
    f.byDepartment = ui->chkInPB->isChecked();
    return f;
}
