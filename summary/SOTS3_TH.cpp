/*
 * Builds the run plan of the consolidated balance books: one fill call dated 31 December of the
 * working year, then the read-backs that BalanceBookReads adds for the variant.
 */
#include "summary/SOTS3_TH.h"

#include "reports/plans/BalanceBookReads.h"
#include "reports/run/ReportTexts.h"

ReportPlan TSOTS3_THFORM::plan()
{
    // The variants this form rewrites; any other (2 among them) reads the groups with their
    // assets.
    const int loaiBc = QList<int>{4, 5, 8, 11, 15, 16}.contains(variant().loaiBc) ? variant().loaiBc : 0;
    ReportPlan p;
    SqlStatement& call = addCall(p, QStringLiteral("pdB1A"), QStringLiteral(
        "SELECT * FROM public.pv_du_ts_all2_th(:pma_dv2, :pngay2, :pphan_loai, :ploai_ts, :pma_dvcd, :pma_ll,"
        " :pma_lts, :pbac, :ploc_tien, :ptien1, :ptien2, :ptinh_tong)"));
    call.set(QStringLiteral("pngay2"), QDate(session().year(), 12, 31));

    // Added after the fill call, because these statements read the tables it fills.
    BalanceBookReads::add(p, loaiBc);

    p.period = ReportTexts::yearEndLine(session().year());
    p.description = description();
    p.legalForm = 2;
    p.assetClass = variant().assetClass;
    return p;
}
