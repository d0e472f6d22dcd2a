#include "summary/M7.h"
#include "ui_M7.h"

#include "core/TSDMD.h"
#include "reports/fma.h"
#include "reports/run/ReportTexts.h"
#include "summary/SummaryRules.h"

#include <QComboBox>

TM7FORM::TM7FORM(QWidget* owner) : SummaryForm(owner), ui(new Ui::TM7FORM)
{
    hostUi(ui);
    ui->opDVT->hide();
    // The frame lists the groups of one asset-type group (the menu sets 5, other assets).
    useFrame(ui->fma);
    ui->txtTien1->setText(QStringLiteral("100.000.000"));
    watchComparison(ui->cboLocTien, ui->txtTien1, ui->txtTien2, ui->fma->txtMa_LTS());
    FormCreate();
}

TM7FORM::~TM7FORM() { delete ui; }

QLineEdit* TM7FORM::txtNgay2() const { return ui->txtNgay2; }
QComboBox* TM7FORM::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TM7FORM::txtTien1() const { return ui->txtTien1; }
QLineEdit* TM7FORM::txtTien2() const { return ui->txtTien2; }
Tmaf* TM7FORM::fma() const { return ui->fma; }

void TM7FORM::FormCreate() { openFrameForm(ui->txtNgay2); }

ReportPlan TM7FORM::plan()
{
    const QDate date = asOf(ui->txtNgay2);
    const FilterValues codes = ui->fma->values();
    const int comparison = comparisonIndex(ui->cboLocTien);
    const qint64 amount1 = wholeAmount(ui->txtTien1), amount2 = wholeAmount(ui->txtTien2);
    ReportPlan p;
    ReportTable& call = p.add(QStringLiteral("pdB1A"), 1, QStringLiteral(
        "SELECT * FROM public.pv_du_ts_khac(:pma_dv2, :pngay2, :pphan_loai, :ploai_ts, :pma_pb, :pma_dvsd, :pma_ll,"
        " :pma_dt1, :pma_dt2, :pma_lts, :pma_ts, :pten_ts, :pso_seri, :pso_may, :pbien_kiem_soat, :pthong_so_kt,"
        " :pbac, :ploc_tien, :ptien1, :ptien2, :ptinh_tong, :po_to)"));
    SqlStatement& s = call.statement;
    s.set(QStringLiteral("pma_dv2"), TSDMDF->M_MA_DV2);
    // This function counts the changes of the as-of date itself: no day added.
    s.set(QStringLiteral("pngay2"), date);
    s.set(QStringLiteral("pphan_loai"), classParam());
    codes.bind(s);
    for (const char* unset : {"ploai_ts", "pma_ts", "pten_ts", "pso_seri", "pso_may", "pbien_kiem_soat",
                              "pthong_so_kt", "po_to"})
        s.set(QString::fromLatin1(unset), QVariant());
    s.set(QStringLiteral("pbac"), 4);
    s.set(QStringLiteral("ptinh_tong"), 0);
    SummaryRules::otherAssetCost(comparison, amount1, amount2).bind(s);
    p.add(QStringLiteral("qtmp_bd"), 0, QStringLiteral(
        "SELECT phan_loai, ma_loai_tai_san AS ma_lts, ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt2,"
        " thong_so_kt, ma_tai_san AS sohieu_ts, tl_hm, so_luong, khoi_luong, nguyen_gia, nguyen_gia_ns,"
        " nguyen_gia - nguyen_gia_ns AS nguyen_gia_khac0, nguyen_gia - nguyen_gia_ns AS nguyen_gia_khac,"
        " gia_tri_con_lai, so_hm AS hao_mon_ps, so_hm, nguyen_gia - gia_tri_con_lai - so_hm AS hm_lk0,"
        " nguyen_gia - gia_tri_con_lai AS hm_lk FROM tmp_b1a80"), QStringLiteral("rDS"));
    p.period = ReportTexts::asOfLine(date);
    QString lines = SummaryRules::otherAssetCostLine(comparison, amount1, amount2);
    codes.appendTo(lines);
    p.description = lines;
    p.moneyInThousands = ui->opDVT->currentIndex() == 0;
    p.legalForm = 7;
    p.assetClass = variant().assetClass;
    return p;
}
