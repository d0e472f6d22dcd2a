/*
 * Turns the form's boxes into a vehicle filter and the filter into a plan. The two steps are apart
 * so that filter() can be called alone, without planning a report. The constructor sets up the
 * group query first, then the frame, then the amount boxes.
 */
#include "summary/M5.h"

#include "reports/EveryGroupList.h"
#include "ui_M5.h"

#include "core/TSDMD.h"
#include "reports/fma.h"

#include <QComboBox>

TM5FORM::TM5FORM(QWidget* owner) : SummaryForm(owner), ui(new Ui::TM5FORM)
{
    hostUi(ui);
    m_asOf = new AsOfBox(ui->txtNgay2, this);
    ui->opDVT->hide();
    qdDMLTS.setSql(groupsOfOneType());
    qdDMLTS.keyFields = QStringLiteral("PHAN_LOAI;MA_HIEU");
    captionGroupList(qdDMLTS);
    TSDMDF->Attach(qdDMLTS);
    addCatalog(QStringLiteral("qdDMLTS"), &qdDMLTS);
    addDataset(&qdDMLTS);
    useOneTypeFrame(ui->fma);
    // The group box handed over here belongs to the frame, not to the form itself.
    m_comparison = new AmountBoxes(ui->cboLocTien, ui->txtTien1, ui->txtTien2, ui->fma->txtMa_LTS(), this);
    FormCreate();
}

TM5FORM::~TM5FORM() { delete ui; }

QLineEdit* TM5FORM::txtNgay2() const { return ui->txtNgay2; }
QComboBox* TM5FORM::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TM5FORM::txtTien1() const { return ui->txtTien1; }
QLineEdit* TM5FORM::txtTien2() const { return ui->txtTien2; }
Tmaf* TM5FORM::fma() const { return ui->fma; }

void TM5FORM::FormCreate() { openFrameForm(*m_asOf); }

VehicleSummaryFilter TM5FORM::filter() const
{
    // The closing false is what differs from the consolidated form, which makes the same call with
    // true.
    return vehicleFilter(*m_asOf, *m_comparison, ui->fma->values(), false);
}

ReportPlan TM5FORM::plan()
{
    return VehicleSummary::plan(filter(), ui->opDVT->currentIndex() == 0);
}
