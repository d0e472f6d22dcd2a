/*
 * Makes the asset book from one database call and local SQL over its rows. The call's result is
 * named qdBCTG_TS, and both later steps read it under that name: the virtual table qvTS sums it to
 * one row per asset, and addChangeRows takes the single changes. Both keep to loai_sl = 2, so the
 * changes listed come from the same rows as the totals above them.
 */
#include "summary/SOTS1_TH.h"
#include "ui_SOTS1_TH.h"

#include "core/TSDMD.h"
#include "reports/run/ReportTexts.h"

namespace {

// One row per asset over its rows: the opening and the wear of the year on its own row, each
// change's amounts on the change's row. The grouping's terms in the order's, so that one sort
// makes both (an asset, its unit and identifier, has one code, name and years).
const char* const AssetRows =
    "select loai_ts, ma_loai_tai_san, sohieu_ts, ID_TS, MA_DV2, ma_tai_san, ten_tai_san, nam_sx, nam_sd,"
    " sum(SO_KHOI_LUONG0) as SO_KHOI_LUONG0, sum(nguyen_gia0) as Nguyen_gia0,"
    " sum(nguyen_gia0 - GIA_TRI_CON_LAI0) as HM_LK0,"
    " sum(SO_KHOI_LUONG_TANG) as SO_KHOI_LUONG_TANG, sum(NGUYEN_GIA_TANG) as NGUYEN_GIA_TANG,"
    " sum(GIA_TRI_CON_LAI_TANG) as GIA_TRI_CON_LAI_TANG,"
    " sum(SO_KHOI_LUONG_GIAM) as SO_KHOI_LUONG_GIAM, sum(NGUYEN_GIA_GIAM) as NGUYEN_GIA_GIAM,"
    " sum(GIA_TRI_CON_LAI_GIAM) as GIA_TRI_CON_LAI_GIAM,"
    " sum(SO_KHOI_LUONG0 + SO_KHOI_LUONG_TANG - SO_KHOI_LUONG_GIAM) as SO_KHOI_LUONG2,"
    " sum(nguyen_gia0 + nguyen_gia_tang - NGUYEN_GIA_GIAM) as Nguyen_gia2,"
    " sum(GIA_TRI_CON_LAI0 + GIA_TRI_CON_LAI_TANG - GIA_TRI_CON_LAI_GIAM - HAO_MON_PS) as GIA_TRI_CON_LAI2,"
    " sum(nguyen_gia0 - GIA_TRI_CON_LAI0 + NGUYEN_GIA_TANG - GIA_TRI_CON_LAI_TANG - NGUYEN_GIA_GIAM"
    " + GIA_TRI_CON_LAI_GIAM + HAO_MON_PS) as HM_LK2,"
    " sum(HAO_MON_PS) as HAO_MON_PS"
    " from qdBCTG_TS where loai_sl = 2"
    " group by loai_ts, ma_loai_tai_san, sohieu_ts, MA_DV2, ID_TS, ma_tai_san, ten_tai_san, nam_sx, nam_sd"
    " order by loai_ts, ma_loai_tai_san, sohieu_ts, MA_DV2, ID_TS, ma_tai_san, ten_tai_san, nam_sx, nam_sd";

}  // namespace

TSOTS1_THFORM::TSOTS1_THFORM(QWidget* owner) : ConsolidatedYearBookForm(owner), ui(new Ui::TSOTS1_THFORM)
{
    hostUi(ui);
    hostBoxes(ui->txtMa_LTS, ui->txtTen_Lts, ui->txtMA_DVCD, ui->txtTEN_DVCD);
    FormCreate();
}

TSOTS1_THFORM::~TSOTS1_THFORM() { delete ui; }

QLineEdit* TSOTS1_THFORM::txtMa_LTS() const { return ui->txtMa_LTS; }
QLineEdit* TSOTS1_THFORM::txtMA_DVCD() const { return ui->txtMA_DVCD; }

void TSOTS1_THFORM::FormCreate()
{
    openBookForm({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMCLK});
}

ReportPlan TSOTS1_THFORM::plan()
{
    ReportPlan p;
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.waitWindow = false;
    // The reference points into the plan's own table, so the values bound through it below are
    // part of p.
    SqlStatement& call = p.add(QStringLiteral("qdBCTG_TS"), 0, QStringLiteral(
        "select * from pbctg_ts_th(:PNAM, :PMA_LTS, :PMA_PB, :PMA_DV2, :PBAC, :PMA_DVSD, :PMA_CLK, :PMA_DVCD)")).statement;
    bindCall(call);
    // Bound here and not left to bindCall, which also serves the other consolidated book, whose
    // statement has no PBAC.
    call.set(QStringLiteral("PBAC"), 4);
    // The year end is worked out from the movements. Opening cost 100 with 30 in and 10 out gives
    // 120. Opening residual 60 with 30 in, 4 out and wear 8 gives 78. Accumulated wear is 40 + 0 -
    // 6 + 8 = 42, so residual and wear again add up to the cost. A NULL in one row's term drops
    // that row from the sum.
    p.virtualTables.append({QStringLiteral("qvTS"), QString::fromLatin1(AssetRows), {QStringLiteral("qdBCTG_TS")},
                            QStringLiteral("ID_TS"), QStringLiteral("rDS"), {}, {}, {}});
    // Rows whose LOAI_BD is zero or NULL still count in the asset's sums but are not listed as
    // changes.
    addChangeRows(p, QStringLiteral("qdBCTG_TS"), QStringLiteral("loai_sl = 2 and LOAI_BD > 0"));
    p.period = ReportTexts::yearLine(session().year());
    p.description = description();
    p.choosePage(true);
    return p;
}
