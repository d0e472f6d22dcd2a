/*
 * Plans the house form across several units, with its code filters coming from the shared frame
 * and not from filter rows of its own. The constructor prepares the date box, the frame and the
 * amount boxes, and plan() folds their current values into one set of inputs.
 */
#include "summary/M4_TH.h"
#include "ui_M4_TH.h"

#include "reports/fmath.h"

#include <QComboBox>

TM4_THFORM::TM4_THFORM(QWidget* owner) : SummaryForm(owner), ui(new Ui::TM4_THFORM)
{
    hostUi(ui);
    m_asOf = new AsOfBox(ui->txtNgay2, this);
    ui->opDVT->hide();
    // Every group of the class, of any kind: a group of another kind lists no house.
    useFrame(ui->fma);
    m_comparison = new AmountBoxes(ui->cboLocTien, ui->txtTien1, ui->txtTien2, ui->txtTitle, this);
    FormCreate();
}

TM4_THFORM::~TM4_THFORM() { delete ui; }

QLineEdit* TM4_THFORM::txtNgay2() const { return ui->txtNgay2; }
QComboBox* TM4_THFORM::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TM4_THFORM::txtTien1() const { return ui->txtTien1; }
QLineEdit* TM4_THFORM::txtTien2() const { return ui->txtTien2; }
Tmathf* TM4_THFORM::fma() const { return ui->fma; }

void TM4_THFORM::FormCreate() { openConsolidatedForm(*m_asOf); }

ReportPlan TM4_THFORM::plan()
{
    // This text has :pma_dvcd and :pma_ll where the single-unit call has :pma_pb, so the two calls
    // are not interchangeable.
    return SummaryPlans::houses(QStringLiteral(
        "SELECT * FROM public.pv_du_ts_nha_th(:pma_dv2, :pngay2, :pphan_loai, :pma_dvcd, :pma_lts, :pma_ll, :pbac,"
        " :ptinh_tong, :ploc_tien, :ptien1, :ptien2)"), inputs(*m_asOf, *m_comparison, ui->opDVT, ui->fma->values()));
}
