/*
 * Builds the statement of a batch voucher's pick list and sets its parameters. sql() puts the
 * columns and conditions of the voucher kind around the as-of source that AssetState supplies, and
 * bind() fills in the values of one request. Both branch on the same two flags, vehicles and
 * disposal, so a parameter added to one function under a flag must be added to the other under the
 * same flag.
 */
#include "batch/PickListQuery.h"

#include "framework/client/AssetState.h"
#include "platform/data/Params.h"

#include <QStringList>

namespace PickListQuery {

namespace {

/// Changes on or before the voucher's date, the wear of its year and the depreciation of its
/// month count; a disposed asset is left out by the statement itself.
AssetStateCut cutOf(const BatchKind& kind)
{
    // Both sql() and bind() take the cut from here, so the source text and the parameters bound
    // for it describe the same state.
    AssetStateCut cut;
    cut.kind = kind.vehicles ? 3 : 4;
    return cut;
}

}  // namespace

QString sql(const BatchKind& kind)
{
    // The class names differ in case between the two kinds of asset, as their pickers show them.
    const QString classNames = kind.vehicles
        ? QStringLiteral("CASE s.phan_loai WHEN 1 THEN 'Tài sản đặc biệt' WHEN 2 THEN 'Tài sản chuyên dùng'"
                         " ELSE 'Tài sản phục vụ công tác quản lý' END")
        : QStringLiteral("CASE s.phan_loai WHEN 1 THEN 'tài sản đặc biệt' WHEN 2 THEN 'Tài sản chuyên dùng'"
                         " ELSE 'tài sản phục vụ công tác quản lý' END");
    QStringList cols{QStringLiteral("s.ma_dv2"), QStringLiteral("s.phan_loai"),
                     classNames + QStringLiteral("::varchar(40) AS ten_phan_loai")};
    if (!kind.vehicles)
        cols << QStringLiteral("s.loai_sl");
    // The asset's id is selected twice, as id and as id_ts, so it can be read under either name.
    cols << QStringLiteral("s.id_ts AS id") << QStringLiteral("s.id_ts") << QStringLiteral("s.so_ct")
         << QStringLiteral("s.ngay_ct") << QStringLiteral("s.dien_giai") << QStringLiteral("s.ma_loai_tai_san")
         << QStringLiteral("s.ma_tai_san") << QStringLiteral("s.ten_tai_san");
    if (!kind.vehicles)
        cols << QStringLiteral("t.so_sung") << QStringLiteral("s.so_seri") << QStringLiteral("t.ky_hieu");
    cols << QStringLiteral("s.nam_sx");
    if (kind.disposal)
        cols << QStringLiteral("extract(year FROM s.thoi_gian_su_dung)::integer AS nam_sd");
    if (kind.vehicles)
        cols << QStringLiteral("s.bien_kiem_soat") << QStringLiteral("s.so_khung") << QStringLiteral("s.so_may")
             << QStringLiteral("s.so_cho_ngoi") << QStringLiteral("s.dungtich_xilanh")
             << QStringLiteral("s.hien_trang_su_dung") << QStringLiteral("s.ma_pb") << QStringLiteral("p.ten_hieu AS ten_pb")
             << QStringLiteral("s.ma_dvsd");
    else
        cols << QStringLiteral("s.thong_so_kt") << QStringLiteral("t.mo_ta_chung") << QStringLiteral("t.ma_quoc_gia")
             << QStringLiteral("s.ma_ts0") << QStringLiteral("s.ma_pb") << QStringLiteral("p.ten_hieu AS ten_pb")
             << QStringLiteral("s.ma_dvsd") << QStringLiteral("s.ma_ly_do") << QStringLiteral("t.nuoc_sx")
             << QStringLiteral("s.id_pb") << QStringLiteral("s.ma_clk") << QStringLiteral("s.hien_trang_su_dung");
    cols << QStringLiteral("round(s.nguyen_gia) AS nguyen_gia") << QStringLiteral("round(s.gia_tri_con_lai) AS gia_tri_con_lai");

    // The four-argument arg() fills all markers in one pass, so a percent sign inside an inserted
    // text is not taken for a marker. The left join keeps an asset whose department code has no
    // row in dmpb, with ten_pb null. The NOT EXISTS test has no date, so a disposal dated after
    // the voucher also removes the asset.
    QString text = QStringLiteral(
        "SELECT %1\n"
        "  FROM %2 s\n"
        "  JOIN public.%3 t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts\n"
        "  LEFT JOIN public.dmpb p ON p.ma_dv2 = s.ma_dv2 AND p.ma_hieu = s.ma_pb\n"
        " WHERE NOT (s.id_ts = ANY (CAST(:PEXCLUDE AS bigint[])))\n"
        "   AND NOT EXISTS (SELECT 1 FROM public.%4 b WHERE b.ma_dv2 = s.ma_dv2 AND b.id_ts = s.id_ts"
        " AND b.loai_bien_dong = 5)\n")
        .arg(cols.join(QStringLiteral(", ")), AssetState::unitSource(cutOf(kind)), kind.assetTable(), kind.changeTable());
    if (kind.vehicles)
        text += QStringLiteral("   AND s.o_to = :PO_TO\n");
    // A null department makes the first test true and lets all assets through; the comparison
    // alone would give null and return no row.
    if (kind.disposal)
        text += QStringLiteral("   AND (CAST(:PMA_PB AS varchar) IS NULL OR s.ma_pb = :PMA_PB)\n");
    text += QStringLiteral(" ORDER BY s.phan_loai, s.ma_loai_tai_san, s.ma_tai_san");
    return text;
}

void bind(orv::data::Params& params, const BatchKind& kind, const Request& request)
{
    AssetState::bindUnit(params, cutOf(kind), request.unit, request.date);
    QStringList ids;
    for (qint64 id : request.excluded)
        ids << QString::number(id);
    // The ids go as one PostgreSQL array literal: 12 and 40 become {12,40}. With nothing excluded
    // it is {}, which matches no id and keeps all rows, whereas a null array would make the
    // condition null and drop them.
    params.param(QStringLiteral("PEXCLUDE")).setAsString(QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}'));
    if (kind.vehicles)
        params.param(QStringLiteral("PO_TO")).setAsInteger(request.vehicleFlag);
    if (kind.disposal) {
        auto& department = params.param(QStringLiteral("PMA_PB"));
        const QString code = request.department.trimmed();
        // A blank or all-space code is sent as null, which the statement reads as no department
        // filter. The type is set by hand because an empty QVariant carries none.
        if (code.isEmpty()) {
            department.setDataType(orv::data::FieldType::String);
            department.setValue(QVariant());
        } else {
            department.setAsString(code);
        }
    }
}

}  // namespace PickListQuery
