/*
 * Turns the increase list's filter into one SELECT over ts_all and into the text that describes
 * that filter. The statement grows in steps: the unit and period conditions come first, the
 * optional ones are appended with AND, and ORDER BY goes last, so a new condition belongs before
 * the sort.
 */
#include "reports/plans/IncreaseList.h"

namespace IncreaseList {

namespace {

// The LEFT JOIN keeps a card whose department code has no match in dmpb, with ten_pb NULL. It
// matches the unit as well as the code, so a card takes its department's name from its own unit.
const char* const Columns =
    "SELECT ta.so_ct, ta.ngay_ct, ta.dien_giai, ta.ma_pb, dmpb.ten_hieu AS ten_pb, ta.ma_loai_tai_san,"
    " ta.ma_tai_san, ta.ten_tai_san, ta.nam_sx, ta.nguyen_gia, ta.gia_tri_con_lai,"
    " extract(year FROM ta.thoi_gian_su_dung)::integer AS nam_sd, ta.thong_so_kt, ta.khoi_luong,"
    " ta.nguyen_gia_ns, ta.nguyen_gia_vien_tro, ta.nguyen_gia_plp, ta.nguyen_gia_qpl, ta.nguyen_gia_qptsn,"
    " ta.nguyen_gia_bhxh, ta.nguyen_gia_bhyt, ta.nguyen_gia_nsdp, ta.nguyen_gia_sxkd, ta.nguyen_gia_khac"
    " FROM ts_all ta LEFT JOIN dmpb ON dmpb.ma_dv2 = ta.ma_dv2 AND dmpb.ma_hieu = ta.ma_pb";

}  // namespace

SqlStatement build(const IncreaseListFilter& f)
{
    // BETWEEN includes both end dates; a card without a voucher date drops out.
    SqlStatement s{QString::fromLatin1(Columns) + QStringLiteral(" WHERE ta.ma_dv2 = :pma_dv2"
                                                                 " AND ta.ngay_ct BETWEEN :pngay1 AND :pngay2"),
                   {{QStringLiteral("pma_dv2"), f.unit}, {QStringLiteral("pngay1"), f.from},
                    {QStringLiteral("pngay2"), f.to}}};
    if (f.assetClass != 0) {
        s.sql += QStringLiteral(" AND ta.phan_loai = :pphan_loai");
        s.set(QStringLiteral("pphan_loai"), f.assetClass);
    }
    f.codes.addConditions(s, {
        {"pma_pb", "ta.ma_pb = :pma_pb"},
        {"pma_dvsd", "ta.ma_dvsd = :pma_dvsd"},
        // The group and every group below it: a prefix by its length, so '_' and '%' stay text.
        {"pma_lts", "left(ta.ma_loai_tai_san, length(:pma_lts)) = :pma_lts"},
    });
    f.cost.addTo(s, QStringLiteral("ta.nguyen_gia"), QStringLiteral("ptien1"), QStringLiteral("ptien2"));
    s.sql += f.byDepartment ? QStringLiteral(" ORDER BY ta.ma_pb, ta.ngay_ct, ta.ma_tai_san")
                            : QStringLiteral(" ORDER BY ta.ngay_ct, ta.ma_tai_san");
    return s;
}

QString description(const IncreaseListFilter& f)
{
    QString lines = f.cost.description(QStringLiteral("Nguyên giá /01 tài sản "));
    f.codes.appendTo(lines, true);
    return lines;
}

}  // namespace IncreaseList
