/*
 * Builds the SQL behind the land, vehicle and other-asset registration sheets. The land statements
 * select straight from PSODU_DAT and PSODU_NHA, or from their _TH twins when a subordinate code is
 * passed, and documentsOf then lifts the papers out of a landRow result. The other two sheets work
 * in two stages: a balance call runs first, then the row statements read tmp_b1a80 and tmp_b1a81.
 * Vehicle and other-asset rows come from the same tmp_b1a80, so read each sheet's rows before
 * running the other sheet's call.
 */
#include "reports/plans/RegistrationSheetQueries.h"

#include "platform/data/Dataset.h"

namespace RegistrationSheetQueries {

namespace {

/// The call of `function` (PSODU_DAT, PSODU_NHA) with its units: `unit` alone, or its
/// consolidated twin with the subordinate code as a further parameter, set on `s`.
QString unitsCall(const char* function, const char* plot, const std::optional<QString>& subordinate, SqlStatement& s)
{
    // An absent code and an empty one are different cases: without a code the plain function is
    // called and PMA_DVCD is never bound, while an empty code still goes to the _TH twin.
    if (!subordinate)
        return QStringLiteral("%1(%2, :PNGAY, :PMA_DV2)").arg(QLatin1String(function), QLatin1String(plot));
    // Text, also when empty: the database reads '' as the whole subtree.
    s.set(QStringLiteral("PMA_DVCD"), QVariant(subordinate->isEmpty() ? QStringLiteral("") : *subordinate));
    return QStringLiteral("%1_TH(%2, :PNGAY, :PMA_DV2, :PMA_DVCD)").arg(QLatin1String(function), QLatin1String(plot));
}

}  // namespace

SqlStatement landList(const QString& unit, const QDate& asOf, const std::optional<QString>& subordinate)
{
    // PID_TS is bound as NULL so that the list is not narrowed to one plot; landRow passes the
    // chosen plot in the same parameter.
    SqlStatement s{{}, {{QStringLiteral("PID_TS"), QVariant()}, {QStringLiteral("PNGAY"), asOf}, {QStringLiteral("PMA_DV2"), unit}}};
    // unitsCall may add PMA_DVCD to the statement while it writes the call, so the parameters must
    // already be set up in s when the text is composed.
    s.sql = QStringLiteral("select * from %1 order by MA_TAI_SAN").arg(unitsCall("PSODU_DAT", ":PID_TS", subordinate, s));
    return s;
}

SqlStatement landRow(const MoneyUnit& money, const QString& unit, const QVariant& plot, const QDate& asOf,
                     const std::optional<QString>& subordinate)
{
    SqlStatement s{{}, {{QStringLiteral("PID_TS"), plot}, {QStringLiteral("PNGAY"), asOf}, {QStringLiteral("PMA_DV2"), unit}}};
    // Both markers are filled by one arg() call, in a single pass, so a percent sign inside the
    // money expression or the function call would not be taken for a marker.
    s.sql = QStringLiteral("SELECT d.id_ts, d.ma_tai_san, d.ten_tai_san, d.dia_chi, d.dien_tich, d.lam_tru_so_nn,"
                           " d.lam_co_so_hd_sn, d.khac_kd, d.khac_cho_thue, d.khac_ldlk, d.khac, %1,"
                           " d.cn_quyen_sd_dat_so, d.cn_quyen_sd_dat_ngay, d.quyet_dinh_giao_dat_so,"
                           " d.quyet_dinh_giao_dat_ngay, d.hd_chuyen_nhuong_sd_so, d.hd_chuyen_nhuong_sd_ngay,"
                           " d.hd_thue_dat_so, d.hd_thue_dat_ngay"
                           " FROM %2 d ORDER BY d.ma_tai_san")
                .arg(money.column(QStringLiteral("d.gia_tri"), QStringLiteral("gia_tri")),
                     unitsCall("PSODU_DAT", ":PID_TS", subordinate, s));
    return s;
}

SqlStatement housesOnLand(const MoneyUnit& money, const QString& unit, const QVariant& plot, const QDate& asOf,
                          const std::optional<QString>& subordinate)
{
    SqlStatement s{{}, {{QStringLiteral("PNGAY"), asOf}, {QStringLiteral("PMA_DV2"), unit}}};
    // The plot is not given to the function: its first argument is the literal NULL, so no PID_TS
    // is bound here, and the WHERE on id_dat picks the plot's houses out of the result.
    const QString call = unitsCall("PSODU_NHA", "NULL", subordinate, s);
    s.set(QStringLiteral("PID_DAT"), plot);
    // The rest of the cost is what the budget part leaves: the houses' own "other" funding
    // part is only one of the nine other sources.
    s.sql = QStringLiteral("SELECT h.id_ts, h.ten_tai_san, h.cap_hang, h.nam_xay_dung, h.thoi_gian_su_dung, %1, %2, %3,"
                           " h.so_tang, h.dien_tich_xd, h.tong_dien_tich_san, h.lam_tru_so_lv, h.hd_sn, h.khac_kd,"
                           " h.khac_cho_thue, h.khac_ldlk, h.khac_honhop, h.khac"
                           " FROM %4 h WHERE h.id_dat = :PID_DAT ORDER BY h.id_ts")
                .arg(money.column(QStringLiteral("h.nguyen_gia_ns"), QStringLiteral("nguyen_gia_ns")),
                     money.column(QStringLiteral("h.nguyen_gia - h.nguyen_gia_ns"), QStringLiteral("nguyen_gia_khac")),
                     money.column(QStringLiteral("h.gia_tri_con_lai"), QStringLiteral("gia_tri_con_lai")), call);
    return s;
}

LandDocuments documentsOf(const orv::data::Dataset& row)
{
    LandDocuments d;
    // A closed or empty dataset has no current row to read, so the caller gets the papers in their
    // default state instead.
    if (!row.isActive() || row.isEmpty())
        return d;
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

namespace {

/// The call of a balance function over the body: every parameter named, those not set NULL.
SqlStatement balanceCall(const char* function, const QStringList& names, const QString& unit, const QDate& asOf,
                         int assetClass)
{
    // The placeholders and the bindings come from the same list, so each mark in the call has a
    // value. The arguments are positional, which makes the order of the names matter.
    QStringList marks;
    for (const QString& n : names)
        marks << QLatin1Char(':') + n;
    SqlStatement s{QStringLiteral("SELECT * FROM public.%1(%2)").arg(QLatin1String(function), marks.join(QStringLiteral(", "))), {}};
    // Every parameter starts as NULL and the known ones are set afterwards; the callers overwrite
    // further ones in the same way. Moving this loop down would wipe those values.
    for (const QString& n : names)
        s.set(n, QVariant());
    s.set(QStringLiteral("pma_dv2"), unit);
    s.set(QStringLiteral("pngay2"), asOf);
    // Only classes 1 to 3 are passed on. Any other number, such as 0, leaves pphan_loai NULL,
    // which stands for all classes.
    if (assetClass >= 1 && assetClass <= 3)
        s.set(QStringLiteral("pphan_loai"), assetClass);
    s.set(QStringLiteral("pbac"), 4);
    return s;
}

/// The parameters of the balance functions in their order; the other-asset one has no frame
/// number.
QStringList balanceParameters(bool frameNumber)
{
    // The list holds 23 names, or 22 without pso_khung. Leaving the name out, rather than binding
    // it NULL, keeps the later arguments in their places for the function that lacks it.
    QStringList names;
    for (const char* n : {"pma_dv2", "pngay2", "pphan_loai", "ploai_ts", "pma_pb", "pma_dvsd", "pma_ll", "pma_dt1",
                          "pma_dt2", "pma_lts", "pma_ts", "pten_ts", "pso_seri", "pso_khung", "pso_may",
                          "pbien_kiem_soat", "pthong_so_kt", "pbac", "ploc_tien", "ptien1", "ptien2", "ptinh_tong",
                          "po_to"})
        if (frameNumber || qstrcmp(n, "pso_khung") != 0)
            names << QString::fromLatin1(n);
    return names;
}

/// The money columns of the sheets' reads of the table `t` names (its alias and a dot): the
/// rest of the cost beside its budget part too (also as nguyen_gia_khac0 where `khac0`).
QString moneyColumns(const MoneyUnit& money, const QString& t, bool khac0)
{
    // The prefix is put before both columns of the difference: with "b." it reads b.nguyen_gia -
    // b.nguyen_gia_ns, so a cost of 500 with a budget part of 300 leaves 200 before the money unit
    // is applied. If either figure is NULL, the rest is NULL too.
    QStringList cols = {money.column(t + QStringLiteral("nguyen_gia"), QStringLiteral("nguyen_gia")),
                        money.column(t + QStringLiteral("nguyen_gia_ns"), QStringLiteral("nguyen_gia_ns")),
                        money.column(t + QStringLiteral("nguyen_gia - ") + t + QStringLiteral("nguyen_gia_ns"),
                                     QStringLiteral("nguyen_gia_khac"))};
    if (khac0)
        cols << money.column(t + QStringLiteral("nguyen_gia - ") + t + QStringLiteral("nguyen_gia_ns"),
                             QStringLiteral("nguyen_gia_khac0"));
    cols << money.columns(t, {"gia_tri_con_lai", "hao_mon_ps", "so_hm", "so_kh"});
    return cols.join(QStringLiteral(", "));
}

}  // namespace

SqlStatement vehicleCall(const QString& unit, const QDate& asOf, int assetClass)
{
    SqlStatement s = balanceCall("pv_du_ts_oto", balanceParameters(true), unit, asOf, assetClass);
    // The group totals are asked for here because vehicleGroups reads them from tmp_b1a81.
    s.set(QStringLiteral("ptinh_tong"), 1);
    s.set(QStringLiteral("po_to"), 1);
    return s;
}

SqlStatement vehicleGroups(const MoneyUnit& money)
{
    // Sorting by code within a class puts a group above its subgroups, whose codes begin with its
    // own: 21 comes before 2101.
    return {QStringLiteral("SELECT g.phan_loai, g.ma_lts, g.ten_lts, g.bac, g.so_luong, %1, g.qlnn, g.hdsn_kd, g.hdsn_kkd,"
                           " g.hdsn_chothue, g.hdsn_ldlk, g.hdkhac FROM tmp_b1a81 g ORDER BY g.phan_loai, g.ma_lts")
                .arg(moneyColumns(money, QStringLiteral("g."), false)),
            {}};
}

SqlStatement vehicleRows(const MoneyUnit& money)
{
    // The group code is also returned as ma_lts, the name it has in the group rows. The LEFT JOINs
    // keep a vehicle whose brand, country or title code is blank or unknown, with a NULL name.
    // They match on the code alone, so a code listed twice in a lookup table would double the
    // vehicle's row.
    return {QStringLiteral("SELECT b.ma_dv2, b.phan_loai, b.id_ts, b.so_ct, b.ngay_ct, b.dien_giai, b.ma_loai_tai_san,"
                           " b.ma_loai_tai_san AS ma_lts, b.ma_tai_san, b.ten_tai_san, b.bien_kiem_soat, b.so_khung, b.so_may,"
                           " b.so_cho_ngoi, b.dungtich_xilanh, b.thong_so_kt2, b.nguon_goc, nx.ten_hieu AS nhan_hieu,"
                           " nu.ten_hieu AS ten_nuoc, cd.ten_hieu AS ten_cdanh, b.thoi_gian_su_dung, b.nam_sx, b.nam_sd,"
                           " b.ma_pb, b.ma_dvsd, b.ma_ll, b.ma_dt1, b.ma_dt2, b.ma_ly_do, b.ten_ly_do, b.so_luong, %1,"
                           " b.tl_hm, b.hien_trang_su_dung, b.qlnn, b.hdsn_kd, b.hdsn_kkd, b.hdsn_chothue, b.hdsn_ldlk, b.hdkhac"
                           " FROM tmp_b1a80 b"
                           " LEFT JOIN dmnhanxe nx ON nx.ma_hieu = b.nhan_hieu"
                           " LEFT JOIN dmnuoc nu ON nu.ma_hieu = b.nuoc_sx"
                           " LEFT JOIN dmcdanh cd ON cd.ma_hieu = b.chuc_danh_id"
                           " ORDER BY b.phan_loai, b.ma_loai_tai_san, b.id_ts")
                .arg(moneyColumns(money, QStringLiteral("b."), false)),
            {}};
}

SqlStatement otherAssetCall(const QString& unit, const QDate& asOf, int assetClass, const AmountCondition& cost)
{
    SqlStatement s = balanceCall("pv_du_ts_khac", balanceParameters(false), unit, asOf, assetClass);
    s.set(QStringLiteral("ptinh_tong"), 0);
    // Without a cost condition the cost parameters keep the NULL from balanceCall, and no asset is
    // left out for its cost.
    if (cost.isSet()) {
        s.set(QStringLiteral("ploc_tien"), int(cost.mode));
        s.set(QStringLiteral("ptien1"), cost.value(cost.amount1));
    }
    return s;
}

SqlStatement otherAssetRows(const MoneyUnit& money)
{
    // The true flag adds the rest of the cost a second time as nguyen_gia_khac0, which the vehicle
    // rows do not have. The final sort on id_ts settles the order of assets within one group.
    return {QStringLiteral("SELECT b.ma_dv2, b.phan_loai, b.id_ts, b.so_ct, b.ngay_ct, b.dien_giai, b.ma_loai_tai_san,"
                           " b.ma_loai_tai_san AS ma_lts, b.ma_tai_san, b.ten_tai_san, b.bien_kiem_soat, b.so_may,"
                           " b.thong_so_kt2, nu.ten_hieu AS ten_nuoc, b.thoi_gian_su_dung, b.nam_sx, b.nam_sd,"
                           " b.ma_pb, b.ma_dvsd, b.ma_ll, b.ma_dt1, b.ma_dt2, b.ma_ly_do, b.ten_ly_do, b.so_luong, %1,"
                           " b.tl_hm, b.hien_trang_su_dung, b.qlnn, b.hdsn_kd, b.hdsn_kkd, b.hdsn_chothue, b.hdsn_ldlk, b.hdkhac"
                           " FROM tmp_b1a80 b"
                           " LEFT JOIN dmnuoc nu ON nu.ma_hieu = b.nuoc_sx"
                           " ORDER BY b.phan_loai, b.ma_loai_tai_san, b.id_ts")
                .arg(moneyColumns(money, QStringLiteral("b."), true)),
            {}};
}

}  // namespace RegistrationSheetQueries
