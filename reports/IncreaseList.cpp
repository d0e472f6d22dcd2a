/*
 * Turns the filter of the increase list into a SQL statement with bound values and into the text
 * that describes the same filter. build starts from two fixed conditions, unit and period, and
 * adds a condition together with its parameter for each filter that is set. description follows
 * the same tests for cost and codes, so a new filter has to be added to both to keep the rows and
 * their description in step.
 */
#include "reports/IncreaseList.h"

#include "platform/data/ValueFormat.h"

namespace IncreaseList {

namespace {

QString money(qint64 amount)
{
    return orv::data::format::number(QStringLiteral(",0"), orv::data::Currency::fromUnits(amount));
}

// The LEFT JOIN keeps cards whose department code finds no match, with an empty ten_pb. Joining on
// ma_dv2 as well stops a department of another unit with the same code from lending its name.
const char* const Columns =
    "SELECT ta.so_ct, ta.ngay_ct, ta.dien_giai, ta.ma_pb, dmpb.ten_hieu AS ten_pb, ta.ma_loai_tai_san,"
    " ta.ma_tai_san, ta.ten_tai_san, ta.nam_sx, ta.nguyen_gia, ta.gia_tri_con_lai,"
    " extract(year FROM ta.thoi_gian_su_dung)::integer AS nam_sd, ta.thong_so_kt, ta.khoi_luong,"
    " ta.nguyen_gia_ns, ta.nguyen_gia_vien_tro, ta.nguyen_gia_plp, ta.nguyen_gia_qpl, ta.nguyen_gia_qptsn,"
    " ta.nguyen_gia_bhxh, ta.nguyen_gia_bhyt, ta.nguyen_gia_nsdp, ta.nguyen_gia_sxkd, ta.nguyen_gia_khac"
    " FROM ts_all ta LEFT JOIN dmpb ON dmpb.ma_dv2 = ta.ma_dv2 AND dmpb.ma_hieu = ta.ma_pb";

}  // namespace

int comparisonOf(const QString& text)
{
    static const QStringList items = {QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="),
                                      QStringLiteral("Trong khoảng")};
    // The position in the list is the enum value, so both must keep one order: ">=" is found at 1,
    // which is AtLeast.
    const int i = items.indexOf(text);
    return i < 0 ? IncreaseListFilter::Ignore : i;
}

Statement build(const IncreaseListFilter& f)
{
    Statement s;
    QStringList where = {QStringLiteral("ta.ma_dv2 = :pma_dv2"),
                         QStringLiteral("ta.ngay_ct BETWEEN :pngay1 AND :pngay2")};
    s.params = {{QStringLiteral("pma_dv2"), f.unit}, {QStringLiteral("pngay1"), f.from},
                {QStringLiteral("pngay2"), f.to}};
    if (f.assetClass != 0) {
        where << QStringLiteral("ta.phan_loai = :pphan_loai");
        s.params.append({QStringLiteral("pphan_loai"), f.assetClass});
    }
    if (!f.departmentCode.trimmed().isEmpty()) {
        where << QStringLiteral("ta.ma_pb = :pma_pb");
        s.params.append({QStringLiteral("pma_pb"), f.departmentCode.trimmed()});
    }
    if (!f.usingUnitCode.trimmed().isEmpty()) {
        where << QStringLiteral("ta.ma_dvsd = :pma_dvsd");
        s.params.append({QStringLiteral("pma_dvsd"), f.usingUnitCode.trimmed()});
    }
    // A group code matches as a prefix: 21 takes in cards of group 2113 as well as 21 itself. The
    // statement names :pma_lts twice, yet it is bound once.
    if (!f.groupCode.trimmed().isEmpty()) {
        where << QStringLiteral("left(ta.ma_loai_tai_san, length(:pma_lts)) = :pma_lts");
        s.params.append({QStringLiteral("pma_lts"), f.groupCode.trimmed()});
    }
    switch (f.comparison) {
    case IncreaseListFilter::Equal: where << QStringLiteral("ta.nguyen_gia = :ptien1"); break;
    case IncreaseListFilter::AtLeast: where << QStringLiteral("ta.nguyen_gia >= :ptien1"); break;
    case IncreaseListFilter::AtMost: where << QStringLiteral("ta.nguyen_gia <= :ptien1"); break;
    case IncreaseListFilter::Between: where << QStringLiteral("ta.nguyen_gia BETWEEN :ptien1 AND :ptien2"); break;
    default: break;
    }
    // Amounts are bound just where the switch wrote their placeholders: Equal, AtLeast and AtMost
    // bind ptien1, Between binds both. Ignore (4) or a value outside the enum adds neither
    // condition nor parameter.
    if (f.comparison >= IncreaseListFilter::Equal && f.comparison <= IncreaseListFilter::Between)
        s.params.append({QStringLiteral("ptien1"), f.amount1});
    if (f.comparison == IncreaseListFilter::Between)
        s.params.append({QStringLiteral("ptien2"), f.amount2});

    s.sql = QString::fromLatin1(Columns) + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))
        + (f.byDepartment ? QStringLiteral(" ORDER BY ta.ma_pb, ta.ngay_ct, ta.ma_tai_san")
                          : QStringLiteral(" ORDER BY ta.ngay_ct, ta.ma_tai_san"));
    return s;
}

QString description(const IncreaseListFilter& f)
{
    const QString each = QStringLiteral("Nguyên giá /01 tài sản ");
    QString lines;
    switch (f.comparison) {
    case IncreaseListFilter::Equal: lines = each + QStringLiteral("bằng ") + money(f.amount1); break;
    case IncreaseListFilter::AtLeast:
        lines = each + QStringLiteral("từ ") + money(f.amount1) + QStringLiteral(" đồng trở lên");
        break;
    case IncreaseListFilter::AtMost:
        lines = each + QStringLiteral("từ ") + money(f.amount1) + QStringLiteral(" đồng trở xuống");
        break;
    case IncreaseListFilter::Between:
        lines = each + QStringLiteral("từ ") + money(f.amount1) + QStringLiteral(" đến ") + money(f.amount2)
            + QStringLiteral(" đồng");
        break;
    default: break;
    }
    const QChar cr(13);
    // The entries hold references into the filter, which outlives this loop; nothing is copied but
    // the trimmed text.
    const struct {
        const char* label;
        const QString& code;
        const QString& name;
    } rows[] = {{"Nhóm tài sản: ", f.groupCode, f.groupName},
                {"Đơn vị quản lý: ", f.departmentCode, f.departmentName},
                {"Đối tượng sử dụng: ", f.usingUnitCode, f.usingUnitName}};
    // The code alone decides whether a line appears. Code 21 with the name Xe gives "Nhóm tài sản:
    // 21 - Xe"; with a blank name the line ends after the dash.
    for (const auto& r : rows)
        if (!r.code.trimmed().isEmpty())
            lines += cr + QString::fromUtf8(r.label) + r.code.trimmed() + QStringLiteral(" - ") + r.name.trimmed();
    return lines;
}

}  // namespace IncreaseList
