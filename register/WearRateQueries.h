#pragma once

#include <QString>

/// The two queries over the yearly wear rates that the asset-type catalog and the money
/// cards share: the most recent year of the table, and the asset types of a class with the
/// rate of a year (`:pnam`, `:pphan_loai`; a type without a rate that year has none).
namespace WearRateQueries {

inline QString maxYearSql()
{
    return QStringLiteral("SELECT MAX(NAM) AS nam FROM TLHM");
}

inline QString ratesOfYearSql()
{
    return QStringLiteral(
        "WITH tlhm0 AS (SELECT t.ma_hieu, t.ten_hieu, t.tl_hm, t.phan_loai FROM tlhm t WHERE t.nam = :pnam) "
        "SELECT d.ma_hieu, d.ten_hieu, d.ten_rg, d.chitiet, d.tk_kt, tlhm0.tl_hm FROM dmlts d "
        "LEFT JOIN tlhm0 ON (d.phan_loai = tlhm0.phan_loai AND d.ma_hieu = tlhm0.ma_hieu) "
        "WHERE d.phan_loai = :pphan_loai;");
}

}  // namespace WearRateQueries
