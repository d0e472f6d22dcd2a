#include "reports/plans/DecreaseList.h"

namespace DecreaseList {

AssetStateCut cut()
{
    AssetStateCut c;
    c.keepDisposed = true;
    c.everyWear = true;
    c.disposedInPeriod = true;
    return c;
}

SqlStatement build(const DecreaseListFilter& f)
{
    // The state's date is the period's end: a disposal within the period keeps the asset with
    // the changes up to it, and the disposal row gives the voucher, its date and its text.
    SqlStatement s{QStringLiteral(
                       "SELECT s.ma_dv2, s.phan_loai, s.id_ts, b.so_ct, b.ngay_bien_dong AS ngay_ct, b.dien_giai,"
                       " s.ma_loai_tai_san, s.ma_tai_san, s.ten_tai_san, s.nam_sx, s.ma_pb, s.thoi_gian_su_dung,"
                       " s.nguyen_gia, s.gia_tri_con_lai, dmpb.ten_hieu AS ten_pb FROM %1 s"
                       " JOIN bd_all b ON b.ma_dv2 = s.ma_dv2 AND b.loai_ts = s.loai_ts AND b.id_ts = s.id_ts"
                       " AND b.loai_bien_dong = 5 AND b.ngay_bien_dong BETWEEN :PDISPOSED_FROM AND :PNGAY"
                       " LEFT JOIN dmpb ON dmpb.ma_dv2 = s.ma_dv2 AND dmpb.ma_hieu = s.ma_pb WHERE TRUE")
                       .arg(AssetState::unitSource(cut())),
                   {}};
    AssetState::bindUnit(s, cut(), f.unit, f.to, f.from);
    if (f.assetClass != 0) {
        s.sql += QStringLiteral(" AND s.phan_loai = :pphan_loai");
        s.set(QStringLiteral("pphan_loai"), f.assetClass);
    }
    f.codes.addConditions(s, {
        // The department after the transfers.
        {"pma_pb", "s.ma_pb = :pma_pb"},
        // The group and every group below it: a prefix by its length, so '_' and '%' stay text.
        {"pma_lts", "left(s.ma_loai_tai_san, length(:pma_lts)) = :pma_lts"},
    });
    s.sql += f.byDepartment ? QStringLiteral(" ORDER BY s.ma_pb, b.ngay_bien_dong, s.ma_tai_san")
                            : QStringLiteral(" ORDER BY b.ngay_bien_dong, s.ma_tai_san");
    return s;
}

QString description(const DecreaseListFilter& f)
{
    QString lines;
    f.codes.appendTo(lines, true);
    return lines;
}

}  // namespace DecreaseList
