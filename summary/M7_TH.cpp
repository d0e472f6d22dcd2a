/*
 * Plans the other-asset form over several units through the same shared plan as the single-unit
 * form, with another function and one more argument. The constructor fills the lower amount before
 * the amount boxes take it, and plan() reads the boxes as they stand.
 */
#include "summary/M7_TH.h"
#include "ui_M7_TH.h"

#include "reports/fmath.h"

#include <QComboBox>

TM7_THFORM::TM7_THFORM(QWidget* owner) : SummaryForm(owner), ui(new Ui::TM7_THFORM)
{
    hostUi(ui);
    m_asOf = new AsOfBox(ui->txtNgay2, this);
    ui->opDVT->hide();
    // Every group of the class, of any kind: a group of another kind lists no asset.
    useFrame(ui->fma);
    ui->txtTien1->setText(QStringLiteral("100.000.000"));
    m_comparison = new AmountBoxes(ui->cboLocTien, ui->txtTien1, ui->txtTien2, ui->txtTitle, this);
    FormCreate();
}

TM7_THFORM::~TM7_THFORM() { delete ui; }

QLineEdit* TM7_THFORM::txtNgay2() const { return ui->txtNgay2; }
QComboBox* TM7_THFORM::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TM7_THFORM::txtTien1() const { return ui->txtTien1; }
QLineEdit* TM7_THFORM::txtTien2() const { return ui->txtTien2; }
Tmathf* TM7_THFORM::fma() const { return ui->fma; }

void TM7_THFORM::FormCreate() { openConsolidatedForm(*m_asOf); }

ReportPlan TM7_THFORM::plan()
{
    // The names in braces are four placeholders of this SQL without their colon, and the
    // single-unit form passes no such list. Whoever renames one of them in the text must rename it
    // in the list too.
    return SummaryPlans::otherAssets(QStringLiteral(
        "SELECT * FROM public.pv_du_ts_khac2(:pma_dv2, :pngay2, :pphan_loai, :ploai_ts, :pma_dvcd, :pma_pb, :pma_dvsd,"
        " :pma_ll, :pma_dt1, :pma_dt2, :pma_lts, :pma_ts, :pten_ts, :pso_seri, :pso_may, :pbien_kiem_soat,"
        " :pthong_so_kt, :pbac, :ploc_tien, :ptien1, :ptien2, :ptinh_tong, :po_to)"),
        inputs(*m_asOf, *m_comparison, ui->opDVT, ui->fma->values()), {"pma_pb", "pma_dvsd", "pma_dt1", "pma_dt2"});
}
