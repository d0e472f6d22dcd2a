#include "summary/SOTS2_TH.h"
#include "ui_SOTS2_TH.h"

#include "core/TSDMD.h"
#include "platform/data/Dataset.h"
#include "reports/run/ReportTexts.h"

namespace {

// One row per asset with the wear rate of its row that has one; pso_ts2_th writes a rate on
// the asset's own row only, so no asset is listed twice. Each decimal of the sub-select is
// named with its alias, which is how the result's decimals are known.
const char* const AssetRows =
    "select T.loai_ts, T.ma_loai_tai_san, T.ID_TS, T.MA_DV2, T.ma_tai_san, T.ten_tai_san, T.nam_sx, T.nam_sd,"
    " T.Thong_so_kt, T.SOHIEU_TS, T.TEN_PB, T.SO_KHOI_LUONG as SO_KHOI_LUONG, T.Nguyen_gia as Nguyen_gia,"
    " T.GIA_TRI_CON_LAI as GIA_TRI_CON_LAI, T.HM_LK as HM_LK, T.SO_KHOI_LUONG_GIAM as SO_KHOI_LUONG_GIAM,"
    " T.NGUYEN_GIA_GIAM as NGUYEN_GIA_GIAM, T.HAO_MON_PS as HAO_MON_PS, T.NGUYEN_GIA_TL as NGUYEN_GIA_TL,"
    " T.GIA_TRI_CON_LAI_TL as GIA_TRI_CON_LAI_TL, T.HM_LK_TL as HM_LK_TL, R.tl_hm as tl_hm from"
    " (select loai_ts, ma_loai_tai_san, ID_TS, MA_DV2, ma_tai_san, ten_tai_san, nam_sx, nam_sd, Thong_so_kt,"
    "  SOHIEU_TS, TEN_PB, sum(SO_KHOI_LUONG) as SO_KHOI_LUONG, sum(nguyen_gia) as Nguyen_gia,"
    "  sum(GIA_TRI_CON_LAI) as GIA_TRI_CON_LAI, sum(HM_LK0) as HM_LK, sum(SO_KHOI_LUONG_GIAM) as SO_KHOI_LUONG_GIAM,"
    "  sum(NGUYEN_GIA_GIAM) as NGUYEN_GIA_GIAM, sum(HAO_MON_PS) as HAO_MON_PS, sum(NGUYEN_GIA_TL) as NGUYEN_GIA_TL,"
    "  sum(GIA_TRI_CON_LAI_TL) as GIA_TRI_CON_LAI_TL, sum(HM_LK_TL) as HM_LK_TL"
    "  from TMP_SOTS3"
    "  group by loai_ts, ma_loai_tai_san, ID_TS, MA_DV2, ma_tai_san, ten_tai_san, nam_sx, nam_sd, Thong_so_kt,"
    "  SOHIEU_TS, TEN_PB) T"
    " left outer join (select ID_TS, MA_DV2, tl_hm from TMP_SOTS3 where tl_hm > 0) R"
    " on R.ID_TS = T.ID_TS and R.MA_DV2 = T.MA_DV2";

}  // namespace

TSOTS2_THFORM::TSOTS2_THFORM(QWidget* owner) : ConsolidatedYearBookForm(owner), ui(new Ui::TSOTS2_THFORM)
{
    hostUi(ui);
    hostBoxes(ui->txtMa_LTS, ui->txtTen_Lts, ui->txtMA_DVSD, ui->txtTEN_DVSD, false);
    FormCreate();
}

TSOTS2_THFORM::~TSOTS2_THFORM() { delete ui; }

QLineEdit* TSOTS2_THFORM::txtMa_LTS() const { return ui->txtMa_LTS; }
QLineEdit* TSOTS2_THFORM::txtMA_DVSD() const { return ui->txtMA_DVSD; }

void TSOTS2_THFORM::FormCreate() { openBookForm({&TSDMDF->qdDmpb, &TSDMDF->qdDMCLK}); }

ReportPlan TSOTS2_THFORM::plan()
{
    ReportPlan p;
    p.waitWindow = false;
    SqlStatement& call = p.add(QStringLiteral("pdSO_TS2"), 0, QStringLiteral(
        "select * from PSO_TS2_TH(:PNAM, :PMA_LTS, :PMA_PB, :PMA_DV2, :PMA_DVSD, :PMA_CLK, :PMA_DVCD)")).statement;
    bindCall(call);
    p.add(QStringLiteral("TMP_SOTS3"), 0, QStringLiteral("SELECT * FROM tmp_sots3"));
    p.virtualTables.append({QStringLiteral("qvTS"), QString::fromLatin1(AssetRows), {QStringLiteral("TMP_SOTS3")},
                            QStringLiteral("ID_TS"), QStringLiteral("rDS"), {}, {}, {}});
    addChangeRows(p, QStringLiteral("TMP_SOTS3"), QStringLiteral("LOAI_BD > 0"));
    p.period = ReportTexts::yearLine(session().year());
    p.description = description();
    p.choosePage(true);
    return p;
}

void TSOTS2_THFORM::deliver(const ReportResult& result)
{
    TBASERPForm::deliver(result);
    // The tables go with the preview: pages it did not make are not made over them.
    stopPages();
    // The virtual queries before the tables they read.
    for (auto it = result.tables.rbegin(); it != result.tables.rend(); ++it)
        if (it->second)
            it->second->close();
}
