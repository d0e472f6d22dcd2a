/*
 * Plans the other-asset form from the date box, the amount boxes and the frame. All three are read
 * when plan() runs, so the amount set in the constructor is just a starting value that the user
 * can overwrite.
 */
#include "summary/M7.h"
#include "ui_M7.h"

#include "core/TSDMD.h"
#include "reports/fma.h"

#include <QComboBox>

TM7FORM::TM7FORM(QWidget* owner) : SummaryForm(owner), ui(new Ui::TM7FORM)
{
    hostUi(ui);
    m_asOf = new AsOfBox(ui->txtNgay2, this);
    ui->opDVT->hide();
    // The frame lists the groups of one asset-type group (the menu sets 5, other assets).
    useOneTypeFrame(ui->fma);
    // Set before AmountBoxes takes over the box, so the amount is already there at that point. The
    // dots group thousands: the text reads as one hundred million.
    ui->txtTien1->setText(QStringLiteral("100.000.000"));
    m_comparison = new AmountBoxes(ui->cboLocTien, ui->txtTien1, ui->txtTien2, ui->fma->txtMa_LTS(), this);
    FormCreate();
}

TM7FORM::~TM7FORM() { delete ui; }

QLineEdit* TM7FORM::txtNgay2() const { return ui->txtNgay2; }
QComboBox* TM7FORM::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TM7FORM::txtTien1() const { return ui->txtTien1; }
QLineEdit* TM7FORM::txtTien2() const { return ui->txtTien2; }
Tmaf* TM7FORM::fma() const { return ui->fma; }

void TM7FORM::FormCreate() { openFrameForm(*m_asOf); }

ReportPlan TM7FORM::plan()
{
    // The SQL text is all this form adds to the shared plan; the filter values come through
    // inputs().
    return SummaryPlans::otherAssets(QStringLiteral(
        "SELECT * FROM public.pv_du_ts_khac(:pma_dv2, :pngay2, :pphan_loai, :ploai_ts, :pma_pb, :pma_dvsd, :pma_ll,"
        " :pma_dt1, :pma_dt2, :pma_lts, :pma_ts, :pten_ts, :pso_seri, :pso_may, :pbien_kiem_soat, :pthong_so_kt,"
        " :pbac, :ploc_tien, :ptien1, :ptien2, :ptinh_tong, :po_to)"),
        inputs(*m_asOf, *m_comparison, ui->opDVT, ui->fma->values()));
}
