/*
 * Shares the vehicle plan with the single-unit form and differs in the frame it reads and in one
 * flag of its filter. As there, plan() calls filter(), so a report and a direct caller of filter()
 * read the boxes in the same way.
 */
#include "summary/M5_TH.h"
#include "ui_M5_TH.h"

#include "reports/fmath.h"

#include <QComboBox>

TM5_THFORM::TM5_THFORM(QWidget* owner) : SummaryForm(owner), ui(new Ui::TM5_THFORM)
{
    hostUi(ui);
    m_asOf = new AsOfBox(ui->txtNgay2, this);
    ui->opDVT->hide();
    // The groups of cars (3) or motorbikes (4), as the menu sets PLOAI_TS.
    useOneTypeFrame(ui->fma);
    m_comparison = new AmountBoxes(ui->cboLocTien, ui->txtTien1, ui->txtTien2, ui->txtTitle, this);
    FormCreate();
}

TM5_THFORM::~TM5_THFORM() { delete ui; }

QLineEdit* TM5_THFORM::txtNgay2() const { return ui->txtNgay2; }
QComboBox* TM5_THFORM::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TM5_THFORM::txtTien1() const { return ui->txtTien1; }
QLineEdit* TM5_THFORM::txtTien2() const { return ui->txtTien2; }
Tmathf* TM5_THFORM::fma() const { return ui->fma; }

void TM5_THFORM::FormCreate() { openConsolidatedForm(*m_asOf); }

VehicleSummaryFilter TM5_THFORM::filter() const
{
    // The closing true marks this filter off from the single-unit form's, which passes false.
    return vehicleFilter(*m_asOf, *m_comparison, ui->fma->values(), true);
}

ReportPlan TM5_THFORM::plan()
{
    // The unit box is hidden but its index still counts: 0 passes true, another index false.
    return VehicleSummary::plan(filter(), ui->opDVT->currentIndex() == 0);
}
