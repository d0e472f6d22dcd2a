/*
 * Builds the pv_tang_giam call and picks the query that reads its result tables back. The call has
 * to run first: rowsRead only selects from tmp_bctg81 or tmp_bctg82 and fills neither.
 */
#include "reports/plans/IncreaseDecrease.h"

namespace IncreaseDecrease {

SqlStatement call(const IncreaseDecreaseArgs& a)
{
    SqlStatement s{QStringLiteral("SELECT * FROM public.pv_tang_giam(:pma_dv2, :pngay1, :pngay2, :pphan_loai, :ploai_ts,"
                                  " :pma_pb, :pma_dvsd, :pma_ll, :pma_dt1, :pma_dt2, :pma_lts, :pbac, :ploc_tien,"
                                  " :ptien1, :ptien2, :ptinh_tong)"),
                   {}};
    s.set(QStringLiteral("pma_dv2"), a.unit);
    s.set(QStringLiteral("pngay1"), a.from);
    s.set(QStringLiteral("pngay2"), a.to);
    s.set(QStringLiteral("pphan_loai"), a.assetClass);
    s.set(QStringLiteral("ploai_ts"), QVariant());
    // The six code parameters get NULL before the filters are bound, so a row that sets nothing
    // still leaves a value for its placeholder. In the other order these NULLs would land on top
    // of the chosen codes.
    for (const char* name : {"pma_pb", "pma_dvsd", "pma_ll", "pma_dt1", "pma_dt2", "pma_lts"})
        s.set(QString::fromLatin1(name), QVariant());
    a.filters.bind(s);
    s.set(QStringLiteral("pbac"), a.levels);
    s.set(QStringLiteral("ploc_tien"), QVariant());
    s.set(QStringLiteral("ptien1"), QVariant());
    s.set(QStringLiteral("ptien2"), QVariant());
    s.set(QStringLiteral("ptinh_tong"), a.groupRows ? 1 : 0);
    return s;
}

QString rowsRead(int loaiBc)
{
    return loaiBc == 2 ? QStringLiteral("select * from tmp_bctg82 order by ma_lts")
                       : QStringLiteral("select * from tmp_bctg81 order by phan_loai, ma_lts");
}

}  // namespace IncreaseDecrease
