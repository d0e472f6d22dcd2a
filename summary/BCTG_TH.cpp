/*
 * Plans a report from one function call over the whole working year, followed by a query that
 * reads the rows to print. The variant decides both which rows are read and whether the column
 * captions speak of accounts or groups.
 */
#include "summary/BCTG_TH.h"

#include "reports/plans/IncreaseDecrease.h"
#include "reports/run/ReportTexts.h"

ReportPlan TBCTG_THFORM::plan()
{
    const int year = session().year();
    const bool byAccount = variant().loaiBc == 2;
    ReportPlan p;
    SqlStatement& call = addCall(p, QStringLiteral("PdBCTG_TS"), QStringLiteral(
        "SELECT * FROM public.pv_tang_giam_th(:pma_dv2, :pngay1, :pngay2, :pphan_loai, :ploai_ts, :pma_dvcd,"
        " :pma_ll, :pma_lts, :pbac, :ploc_tien, :ptien1, :ptien2, :ptinh_tong)"));
    // addCall() has bound everything but the two dates. In working year 2024 they are 1 January
    // and 31 December 2024, both ends given.
    call.set(QStringLiteral("pngay1"), QDate(year, 1, 1));
    call.set(QStringLiteral("pngay2"), QDate(year, 12, 31));

    p.add(QStringLiteral("qtmp_ts"), 0, IncreaseDecrease::rowsRead(variant().loaiBc), QStringLiteral("rDS"));
    // The layout's detail band stays empty: no request reads the asset rows.
    ReportTable& details = p.add(QStringLiteral("qtmp_bd"), 0, QStringLiteral("select * from tmp_bctg8"),
                                 QStringLiteral("rBD"));
    details.fetched = false;

    p.period = ReportTexts::yearLine(year);
    p.description = description();
    // Only variant 2 gets the account captions; any other gets the group ones.
    p.captions = {
        {QStringLiteral("txtMa"), byAccount ? QStringLiteral("Số hiệu TK") : QStringLiteral("Mã nhóm TS")},
        {QStringLiteral("txtTen"), byAccount ? QStringLiteral("Tên tài khoản") : QStringLiteral("Tên nhóm tài sản")}};
    return p;
}
