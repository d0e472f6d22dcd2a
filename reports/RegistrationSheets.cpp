/*
 * Supplies the statements behind the land registration sheets and reads a plot's papers from a
 * fetched row. landList offers the plots, landRow and housesOnLand take the chosen plot's id, and
 * documentsOf picks number and date pairs out of a row with landRow's columns. Unit and date are
 * bound in the three statements, while money columns are written into the text by MoneyUnit.
 */
#include "reports/RegistrationSheets.h"

#include "platform/data/Dataset.h"

namespace RegistrationSheets {

SqlStatement landList(const QString& unit, const QDate& asOf)
{
    // The null PID_TS names no single plot; landRow passes a plot's id in the same place.
    return {QStringLiteral("select * from PSODU_DAT(:PID_TS, :PNGAY, :PMA_DV2) order by MA_TAI_SAN"),
            {{QStringLiteral("PID_TS"), QVariant()}, {QStringLiteral("PNGAY"), asOf}, {QStringLiteral("PMA_DV2"), unit}}};
}

SqlStatement landRow(const MoneyUnit& money, const QString& unit, const QVariant& plot, const QDate& asOf)
{
    // The cost expression is text, not a value, so it fills %1 instead of a bound parameter. Its
    // alias gia_tri keeps the column name the same whatever the unit.
    return {QStringLiteral("SELECT d.id_ts, d.ma_tai_san, d.ten_tai_san, d.dia_chi, d.dien_tich, d.lam_tru_so_nn,"
                           " d.lam_co_so_hd_sn, d.khac_kd, d.khac_cho_thue, d.khac_ldlk, d.khac, %1,"
                           " d.cn_quyen_sd_dat_so, d.cn_quyen_sd_dat_ngay, d.quyet_dinh_giao_dat_so,"
                           " d.quyet_dinh_giao_dat_ngay, d.hd_chuyen_nhuong_sd_so, d.hd_chuyen_nhuong_sd_ngay,"
                           " d.hd_thue_dat_so, d.hd_thue_dat_ngay"
                           " FROM PSODU_DAT(:PID_TS, :PNGAY, :PMA_DV2) d ORDER BY d.ma_tai_san")
                .arg(money.column(QStringLiteral("d.gia_tri"), QStringLiteral("gia_tri"))),
            {{QStringLiteral("PID_TS"), plot}, {QStringLiteral("PNGAY"), asOf}, {QStringLiteral("PMA_DV2"), unit}}};
}

SqlStatement housesOnLand(const MoneyUnit& money, const QString& unit, const QVariant& plot, const QDate& asOf)
{
    // The rest of the cost is what the budget part leaves: the houses' own "other" funding
    // part is only one of the nine other sources.
    return {QStringLiteral("SELECT h.id_ts, h.ten_tai_san, h.cap_hang, h.nam_xay_dung, h.thoi_gian_su_dung, %1, %2, %3,"
                           " h.so_tang, h.dien_tich_xd, h.tong_dien_tich_san, h.lam_tru_so_lv, h.hd_sn, h.khac_kd,"
                           " h.khac_cho_thue, h.khac_ldlk, h.khac_honhop, h.khac"
                           " FROM PSODU_NHA(NULL, :PNGAY, :PMA_DV2) h WHERE h.id_dat = :PID_DAT ORDER BY h.id_ts")
                .arg(money.column(QStringLiteral("h.nguyen_gia_ns"), QStringLiteral("nguyen_gia_ns")),
                     money.column(QStringLiteral("h.nguyen_gia - h.nguyen_gia_ns"), QStringLiteral("nguyen_gia_khac")),
                     money.column(QStringLiteral("h.gia_tri_con_lai"), QStringLiteral("gia_tri_con_lai"))),
            {{QStringLiteral("PNGAY"), asOf}, {QStringLiteral("PMA_DV2"), unit}, {QStringLiteral("PID_DAT"), plot}}};
}

LandDocuments documentsOf(const orv::data::Dataset& row)
{
    LandDocuments d;
    // A closed or empty dataset has no current row to read, so the caller gets default-built
    // documents.
    if (!row.isActive() || row.isEmpty())
        return d;
    // Reads the row the dataset stands on, without moving it. The names given below must match
    // columns selected by landRow, so a renamed column has to change in both places.
    const auto paper = [&row](const char* number, const char* date) {
        return LandDocument{row.fieldByName(QString::fromLatin1(number)).asString(),
                            row.fieldByName(QString::fromLatin1(date)).asDate()};
    };
    d.certificate = paper("cn_quyen_sd_dat_so", "cn_quyen_sd_dat_ngay");
    d.allocation = paper("quyet_dinh_giao_dat_so", "quyet_dinh_giao_dat_ngay");
    d.transfer = paper("hd_chuyen_nhuong_sd_so", "hd_chuyen_nhuong_sd_ngay");
    d.lease = paper("hd_thue_dat_so", "hd_thue_dat_ngay");
    return d;
}

}  // namespace RegistrationSheets
