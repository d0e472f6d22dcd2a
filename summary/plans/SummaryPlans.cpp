/*
 * Builds the plans of the house and other-asset summaries in two steps: a function call that fills
 * a temporary table, then a statement that reads that table back. The shared helper adds the call
 * and binds what both functions take, and each plan binds the rest, so the call text handed in
 * must use these parameter names.
 */
#include "summary/plans/SummaryPlans.h"

#include "reports/run/ReportTexts.h"
#include "summary/plans/SummaryRules.h"

namespace SummaryPlans {

namespace {

/// The parameters both summaries share and the texts of the page.
SqlStatement& common(ReportPlan& p, const char* callName, const QString& call, const SummaryInputs& in,
                     const QDate& end)
{
    // Callers finish binding through this reference before they add the next statement to the
    // plan; keep that order unless the plan's storage is known to stay in place.
    SqlStatement& s = p.add(QString::fromLatin1(callName), 1, call).statement;
    s.set(QStringLiteral("pma_dv2"), in.unit);
    s.set(QStringLiteral("pngay2"), end);
    s.set(QStringLiteral("pphan_loai"), in.assetClass);
    in.codes.bind(s);
    p.period = ReportTexts::asOfLine(in.asOf);
    p.moneyInThousands = in.moneyInThousands;
    p.assetClass = in.legalFormClass;
    return s;
}

}  // namespace

ReportPlan houses(const QString& call, const SummaryInputs& in)
{
    // An as-of date of 31/12/2026 sends pngay2 = 01/01/2027, while the period line still gets
    // 31/12/2026.
    ReportPlan p;
    // The function takes an exclusive end: the day after the as-of date.
    SqlStatement& s = common(p, "qdDu", call, in, in.asOf.addDays(1));
    s.set(QStringLiteral("pbac"), QVariant());
    s.set(QStringLiteral("ptinh_tong"), QVariant());
    SummaryRules::houseCost(in.comparison, in.amount1, in.amount2).bind(s);
    p.add(QStringLiteral("qtmp_ts"), 0, QStringLiteral("SELECT * FROM tmp_nha ORDER BY ma_tai_san, ma_dv2"),
          QStringLiteral("rDS"));
    QString lines = QStringLiteral("Loại tài sản: Nhà");
    in.codes.appendTo(lines);
    p.description = lines;
    p.legalForm = 4;
    return p;
}

ReportPlan otherAssets(const QString& call, const SummaryInputs& in, std::initializer_list<const char*> alsoUnset)
{
    ReportPlan p;
    // This function counts the changes of the as-of date itself: no day added.
    SqlStatement& s = common(p, "pdB1A", call, in, in.asOf);
    for (const char* name : {"ploai_ts", "pma_ts", "pten_ts", "pso_seri", "pso_may", "pbien_kiem_soat",
                             "pthong_so_kt", "po_to"})
        s.set(QString::fromLatin1(name), QVariant());
    for (const char* name : alsoUnset)
        s.set(QString::fromLatin1(name), QVariant());
    s.set(QStringLiteral("pbac"), 4);
    s.set(QStringLiteral("ptinh_tong"), 0);
    // Index 4 travels here with both amounts, where the house plan would send three NULLs.
    SummaryRules::otherAssetCost(in.comparison, in.amount1, in.amount2).bind(s);
    // With a cost of 1000, a remaining value of 600 and so_hm of 100, hm_lk is 400 and hm_lk0,
    // which leaves so_hm out, is 300.
    p.add(QStringLiteral("qtmp_bd"), 0, QStringLiteral(
        "SELECT phan_loai, ma_loai_tai_san AS ma_lts, ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt2,"
        " thong_so_kt, ma_tai_san AS sohieu_ts, tl_hm, so_luong, khoi_luong, nguyen_gia, nguyen_gia_ns,"
        " nguyen_gia - nguyen_gia_ns AS nguyen_gia_khac0, nguyen_gia - nguyen_gia_ns AS nguyen_gia_khac,"
        " gia_tri_con_lai, so_hm AS hao_mon_ps, so_hm, nguyen_gia - gia_tri_con_lai - so_hm AS hm_lk0,"
        " nguyen_gia - gia_tri_con_lai AS hm_lk FROM tmp_b1a80"), QStringLiteral("rDS"));
    QString lines = SummaryRules::otherAssetCostLine(in.comparison, in.amount1, in.amount2);
    in.codes.appendTo(lines);
    p.description = lines;
    p.legalForm = 7;
    return p;
}

}  // namespace SummaryPlans
