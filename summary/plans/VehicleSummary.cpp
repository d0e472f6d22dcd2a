#include "summary/plans/VehicleSummary.h"

#include "framework/client/AssetState.h"
#include "framework/client/AmountCondition.h"
#include "reports/run/ReportTexts.h"
#include "summary/plans/SummaryRules.h"

namespace VehicleSummary {

namespace {

AssetStateCut cut()
{
    AssetStateCut c;
    c.kind = 3;
    c.depreciationOfTheMonth = false;
    return c;
}

}  // namespace

SqlStatement build(const VehicleSummaryFilter& f)
{
    SqlStatement s{QStringLiteral(
        "SELECT s.ma_dv2, s.phan_loai, s.loai_sl, s.o_to, s.id_ts AS id, s.id_ts, s.so_ct, s.ngay_ct, s.dien_giai,"
        " s.ma_loai_tai_san, s.ma_tai_san, s.ten_tai_san, t.so_loai, t.nhan_hieu, nx.ten_hieu AS ten_nhan_hieu,"
        " s.bien_kiem_soat, s.so_khung, s.so_may, s.nam_sx, s.so_cho_ngoi, t.tai_trong, s.dungtich_xilanh, t.nuoc_sx,"
        " s.thoi_gian_su_dung, t.chuc_danh_id, s.hien_trang_su_dung, s.ma_ts0, %2.ma_pb, %2.ma_dvsd, s.ma_ll,"
        " %2.ma_dt1, %2.ma_dt2, t.ty_le_pb_khau_hao, s.ma_ly_do, t.nguon_goc, s.id_pb, t.ma_ts_old, s.ma_clk, t.ty_le_hao_mon,"
        " t.so_nam_con_su_dung, s.tinh_khau_hao, t.ty_le_khau_hao, t.phuong_phap_khau_hao, t.so_thang_con_su_dung,"
        " s.nguyen_gia, s.nguyen_gia_ns,"
        // The cost less the ministry's part: the form's "Khác" column, not one source part of ten.
        " s.nguyen_gia - s.nguyen_gia_ns AS nguyen_gia_khac, s.gia_tri_con_lai"
        " FROM %1 s"
        " JOIN public.ts_oto t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts"
        " LEFT JOIN public.dmnhanxe nx ON nx.ma_hieu = t.nhan_hieu"
        " WHERE true").arg(f.consolidated ? AssetState::source(cut()) : AssetState::unitSource(cut()),
                           // The consolidated form shows the card's department, using unit and objects.
                           f.consolidated ? QStringLiteral("t") : QStringLiteral("s")), {}};
    if (f.consolidated)
        AssetState::bind(s, cut(), f.unit, f.codes.value(QStringLiteral("PMA_DVCD")).toString(), f.asOf);
    else
        AssetState::bindUnit(s, cut(), f.unit, f.asOf);
    if (f.oTo == 0 || f.oTo == 1) {
        s.sql += QStringLiteral(" AND s.o_to = :PO_TO");
        s.set(QStringLiteral("PO_TO"), f.oTo);
    }
    if (f.assetClass != 0) {
        s.sql += QStringLiteral(" AND s.phan_loai = :PPHAN_LOAI");
        s.set(QStringLiteral("PPHAN_LOAI"), f.assetClass);
    }
    // The consolidated frame's rows are the group, the subordinate unit (the source's) and
    // the force: of these conditions only the group's and the force's apply there.
    f.codes.addConditions(s, {
        // The group and every group below it: a prefix by its length, so '_' and '%' stay text.
        {"PMA_LTS", "left(s.ma_loai_tai_san, length(:PMA_LTS)) = :PMA_LTS"},
        {"PMA_PB", "s.ma_pb = :PMA_PB"},
        {"PMA_DVSD", "s.ma_dvsd = :PMA_DVSD"},
        {"PMA_LL", "s.ma_ll = :PMA_LL"},
        {"PMA_DT1", "s.ma_dt1 = :PMA_DT1"},
        {"PMA_DT2", "s.ma_dt2 = :PMA_DT2"},
    });
    // A typed text compares between the two amounts.
    const int mode = f.comparison == SummaryRules::Typed ? SummaryRules::Between : f.comparison;
    AmountCondition::whole(mode, f.amount1, f.amount2)
        .addTo(s, QStringLiteral("s.nguyen_gia"), QStringLiteral("PTIEN1"), QStringLiteral("PTIEN2"));
    s.sql += QStringLiteral(" ORDER BY s.id_ts");
    return s;
}

ReportPlan plan(const VehicleSummaryFilter& f, bool moneyInThousands)
{
    ReportPlan p;
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.add(QStringLiteral("qdTS_Oto"), 0, {}, QStringLiteral("rDS")).statement = build(f);
    p.period = ReportTexts::asOfLine(f.asOf);
    p.description = description(f);
    p.moneyInThousands = moneyInThousands;
    p.legalForm = legalForm(f);
    p.assetClass = legalFormClass(f);
    return p;
}

QString description(const VehicleSummaryFilter& f)
{
    QString lines = f.oTo == 1 ? QStringLiteral("Loại tài sản: Ô tô") : QStringLiteral("Loại tài sản: Mô tô, xe máy");
    f.codes.appendTo(lines);
    return lines;
}

int legalForm(const VehicleSummaryFilter& f) { return f.oTo == 1 ? 5 : 6; }

int legalFormClass(const VehicleSummaryFilter& f)
{
    // Motorbikes have no form 6A: class 1 prints C like every class but 2.
    if (f.oTo != 1 && f.assetClass == 1)
        return 3;
    return f.assetClass;
}

}  // namespace VehicleSummary
