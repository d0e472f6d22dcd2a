/*
 * Builds the plan of a yearly report with account rows (rDS) and the assets of each account
 * beneath them (rBD). The call to pbctg2x carries the year, unit, class and filters; the reads
 * after it take tmp_bctg for the accounts and tmp_sots2 for the assets, with no parameters of
 * their own. The variant affects just the account rows, while assetRows sums the asset lines in
 * the same way for each variant.
 */
#include "reports/BCTG2.h"
#include "ui_BCTG2.h"

#include "core/TSDMD.h"
#include "reports/run/ReportTexts.h"

namespace {

/// The account rows (rDS) each variant reads; any other variant reads every account.
struct VariantReads {
    qint16 loaiBc;
    const char* rows;
};
// Each amount is made absolute before adding, so that movements of 5 and -5 count as 10 and keep
// the account instead of cancelling to 0. An account with a null in one of the three amounts is
// left out, because the sum is then null.
const VariantReads Reads[] = {
    {2, "select *, nguyen_gia_tang - gia_tri_con_lai_tang as hm_tang, nguyen_gia_giam - gia_tri_con_lai_giam as hm_giam"
        " from tmp_bctg where abs(nguyen_gia_tang) + abs(nguyen_gia_giam) + abs(hao_mon_ps) > 0 order by ma_lts"},
};
const char* const EveryAccount =
    "select *, nguyen_gia_tang - gia_tri_con_lai_tang as hm_tang, nguyen_gia_giam - gia_tri_con_lai_giam as hm_giam"
    " from tmp_bctg order by ma_lts";

const char* accountRows(qint16 loaiBc)
{
    for (const VariantReads& r : Reads)
        if (r.loaiBc == loaiBc)
            return r.rows;
    return EveryAccount;
}

/// The sums of an asset's lines, its year-end figures from the opening and the movements.
const char* const AssetSums =
    " sum(so_luong0) as so_luong0, sum(khoi_luong0) as khoi_luong0, sum(so_khoi_luong0) as so_khoi_luong0,"
    " sum(nguyen_gia0) as nguyen_gia0, sum(gia_tri_con_lai0) as gia_tri_con_lai0,"
    " sum(nguyen_gia0 - gia_tri_con_lai0) as hm_lk0,"
    " sum(so_luong_tang) as so_luong_tang, sum(khoi_luong_tang) as khoi_luong_tang,"
    " sum(so_khoi_luong_tang) as so_khoi_luong_tang, sum(nguyen_gia_tang) as nguyen_gia_tang,"
    " sum(gia_tri_con_lai_tang) as gia_tri_con_lai_tang, sum(nguyen_gia_tang - gia_tri_con_lai_tang) as hm_tang,"
    " sum(so_luong_giam) as so_luong_giam, sum(khoi_luong_giam) as khoi_luong_giam,"
    " sum(so_khoi_luong_giam) as so_khoi_luong_giam, sum(nguyen_gia_giam) as nguyen_gia_giam,"
    " sum(gia_tri_con_lai_giam) as gia_tri_con_lai_giam, sum(nguyen_gia_giam - gia_tri_con_lai_giam) as hm_giam,"
    " sum(so_luong0 + so_luong_tang - so_luong_giam) as so_luong2,"
    " sum(khoi_luong0 + khoi_luong_tang - khoi_luong_giam) as khoi_luong2,"
    " sum(so_khoi_luong0 + so_khoi_luong_tang - so_khoi_luong_giam) as so_khoi_luong2,"
    " sum(nguyen_gia0 + nguyen_gia_tang - nguyen_gia_giam) as nguyen_gia2,"
    " sum(gia_tri_con_lai0 + gia_tri_con_lai_tang - gia_tri_con_lai_giam - hao_mon_ps) as gia_tri_con_lai2,"
    " sum(nguyen_gia0 + nguyen_gia_tang - nguyen_gia_giam - (gia_tri_con_lai0 + gia_tri_con_lai_tang"
    " - gia_tri_con_lai_giam) + hao_mon_ps) as hm_lk2,"
    " sum(hao_mon_ps) as hao_mon_ps";

/// An asset's row: ordered by the grouping's own terms, an account's assets by code, so that
/// the in-process engine sorts the lines once for both.
const char* const AssetKey = "tk_kt, ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt, sohieu_ts";

}  // namespace

TBCTG2FORM::TBCTG2FORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TBCTG2FORM)
{
    hostUi(ui);
    addGroupCatalog(qdDMLTS);
    m_filters = {
        filterRow(this, FilterDimensions::Group.describedAs("Loại tài sản: "), ui->txtMa_LTS, ui->txtTen_Lts, &qdDMLTS),
        filterRow(this, FilterDimensions::ManagingUnit, ui->txtMa_Pb, ui->txtTen_Pb),
        filterRow(this, FilterDimensions::UsingUnit, ui->txtMA_DVSD, ui->txtTEN_DVSD),
    };
    FormCreate();
}

TBCTG2FORM::~TBCTG2FORM() { delete ui; }

void TBCTG2FORM::FormCreate()
{
    openUnitCatalogs({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMCLK});
    // With the class it last had: the form's own list is the one the menu opens.
    TSDMDF->qdDMLTS.close();
    TSDMDF->qdDMLTS.open();
}

// Lines that agree in the whole of AssetKey become one row; a difference in one term, such as
// nam_sd, gives two. Year-end example: opening cost 100 with 60 remaining, increase 50 with 50,
// decrease 20 with 5, wear 10. Then nguyen_gia2 is 130, gia_tri_con_lai2 is 60 + 50 - 5 - 10 = 95
// and hm_lk2 is 130 - 105 + 10 = 35, which equals 130 - 95. A change to one of these formulas has
// to keep that balance.
QString TBCTG2FORM::assetRows(const QString& lines, const QString& condition)
{
    // tk_kt is selected a second time as ma_lts to give the detail rows the column that plan links
    // to the account rows. A non-empty condition is inserted as SQL text after "where", so it must
    // be a complete expression without that keyword.
    return QStringLiteral("select tk_kt, tk_kt as ma_lts, ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt,"
                          " sohieu_ts,") +
           QString::fromLatin1(AssetSums) + QStringLiteral(" from ") + lines +
           (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition) +
           QStringLiteral(" group by ") + QString::fromLatin1(AssetKey) + QStringLiteral(" order by ") +
           QString::fromLatin1(AssetKey);
}

ReportPlan TBCTG2FORM::plan()
{
    const int year = session().year();
    const FilterValues filters = valuesOf(m_filters);
    ReportPlan p;
    // Opened like the reads: its one row (the asset count) is loaded and shown nowhere.
    ReportTable& call = p.add(QStringLiteral("PdBCTG_TS"), 0, QStringLiteral(
        "SELECT * FROM pbctg2x(:pnam, :pma_lts, :pma_pb, :pma_dv2, :pma_dvsd, :pphan_loai)"));
    call.statement.set(QStringLiteral("pnam"), year);
    call.statement.set(QStringLiteral("pma_dv2"), session().unit());
    call.statement.set(QStringLiteral("pphan_loai"), classParam());
    // The group, managing unit and using unit codes still missing from the call are left to the
    // filter rows, which bind their own parameters.
    filters.bind(call.statement);
    p.add(QStringLiteral("qtmp_ts"), 0, QString::fromLatin1(accountRows(variant().loaiBc)), QStringLiteral("rDS"));
    // The link uses ma_lts alone, without the class that is part of no asset row here. No
    // condition is passed, so the lines of tmp_sots2 are all summed.
    p.add(QStringLiteral("qtmp_bd"), 0, assetRows(QStringLiteral("tmp_sots2")), QStringLiteral("rBD")).detail =
        ReportTable::DetailLink{QStringLiteral("rDS"), QStringLiteral("ma_lts"), QStringLiteral("ma_lts")};
    p.period = ReportTexts::yearLine(year);
    QString lines;
    filters.appendTo(lines);
    p.description = lines;
    return p;
}
