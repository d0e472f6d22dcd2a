/*
 * Turns the arguments into one SQL statement for either balance function, which share a single
 * parameter list. Only the function name is put into the text; the values are bound by name.
 */
#include "reports/plans/BalanceBook.h"

#include <QDate>

namespace BalanceBook {

SqlStatement call(const BalanceBookArgs& a)
{
    const QString function = a.function == BalanceBookArgs::Function::YearRegister ? QStringLiteral("pv_du_ts_all")
                                                                                     : QStringLiteral("pv_du_ts_all2");
    SqlStatement s{QStringLiteral("SELECT * FROM public.%1(:pma_dv2, :pngay2, :pphan_loai, :ploai_ts, :pma_pb, :pma_dvsd,"
                                  " :pma_ll, :pma_dt1, :pma_dt2, :pma_lts, :pma_ts, :pten_ts, :pso_seri, :pso_khung,"
                                  " :pso_may, :pbien_kiem_soat, :pthong_so_kt, :pbac, :ploc_tien, :ptien1, :ptien2,"
                                  " :ptinh_tong)")
                       .arg(function),
                   {}};
    // Three values here, seventeen NULLs and two at the end make the 22 parameters; year 2024
    // gives pngay2 31 December 2024.
    s.set(QStringLiteral("pma_dv2"), a.unit);
    s.set(QStringLiteral("pngay2"), QDate(a.year, 12, 31));
    s.set(QStringLiteral("pphan_loai"), a.assetClass);
    for (const char* unset : {"ploai_ts", "pma_pb", "pma_dvsd", "pma_ll", "pma_dt1", "pma_dt2", "pma_lts", "pma_ts",
                              "pten_ts", "pso_seri", "pso_khung", "pso_may", "pbien_kiem_soat", "pthong_so_kt",
                              "ploc_tien", "ptien1", "ptien2"})
        s.set(QString::fromLatin1(unset), QVariant());
    // Runs after the NULLs, which would otherwise overwrite the filter values.
    a.filters.bind(s);
    // An empty levels value is bound as NULL, whereas ptinh_tong is always 1 or 0.
    s.set(QStringLiteral("pbac"), a.levels);
    s.set(QStringLiteral("ptinh_tong"), a.groupRows ? 1 : 0);
    return s;
}

}  // namespace BalanceBook
