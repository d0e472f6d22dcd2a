/*
 * Turns the criteria of an asset search into one SQL statement with named parameters, for three
 * kinds of asset, and checks the dates it depends on. Callers run checkDates first, since build
 * fills in missing end dates but refuses nothing. build narrows the kind's asset table, joins the
 * assets to their latest changes up to a cut-off date, and filters on the resulting current values
 * last. Tables and result columns come from textOf, and change boxes are matched to the criteria
 * by position. changeRowsSql reads the history of a single asset from the same change table.
 */
#include "search/AssetSearch.h"

#include <QStringList>

namespace AssetSearch {

namespace {

using orv::data::Currency;

/// What one asset kind's statement is made of.
struct KindText {
    QString assets;   ///< the asset table
    QString changes;  ///< its change table
    /// The result row in order; `nguyen_gia_khac`, `id_ts`, `ma_pb` and `ma_dvsd` are
    /// computed, the others are the card's own columns.
    QStringList columns;
};

// The texts are built once and handed out by reference, so build can hold on to the one it gets.
// The order of columns is the order of the result's columns.
const KindText& textOf(Kind kind)
{
    static const KindText vehicle{
        QStringLiteral("ts_oto"), QStringLiteral("bd_oto"),
        {"ma_dv2", "id", "id_ts", "phan_loai", "so_ct", "ngay_ct", "ma_loai_tai_san", "ma_tai_san", "ten_tai_san",
         "o_to", "loai_sl", "bien_kiem_soat", "so_khung", "so_may", "so_cho_ngoi", "dungtich_xilanh", "ma_ly_do",
         "nuoc_sx", "nam_sx", "ma_ts0", "hien_trang_su_dung", "nguyen_gia", "nguyen_gia_ns", "nguyen_gia_khac",
         "gia_tri_con_lai", "ma_pb", "ma_dvsd"}};
    static const KindText other{
        QStringLiteral("ts_khac"), QStringLiteral("bd_khac"),
        {"ma_dv2", "id_ts", "id", "phan_loai", "so_ct", "ngay_ct", "ma_loai_tai_san", "ma_tai_san", "ten_tai_san",
         "loai_sl", "so_sung", "so_seri", "ma_ly_do", "nuoc_sx", "nam_sx", "ma_ts0", "ma_pb", "ky_hieu",
         "thong_so_kt", "mo_ta_chung", "ma_quoc_gia", "hien_trang_su_dung", "ma_dvsd", "nguyen_gia",
         "nguyen_gia_ns", "nguyen_gia_khac", "gia_tri_con_lai"}};
    static const KindText house{
        QStringLiteral("ts_nha"), QStringLiteral("bd_nha"),
        {"ma_dv2", "phan_loai", "id", "id_ts", "loai_sl", "so_ct", "ngay_ct", "dien_giai", "ma_loai_tai_san",
         "ma_tai_san", "ten_tai_san", "dia_chi_dat", "nam_xay_dung", "cap_hang", "so_tang", "ma_ly_do",
         "san_luong_cstk", "ma_ts0", "ma_clk", "dien_tich_xd", "tong_dien_tich_san", "nguyen_gia", "nguyen_gia_ns",
         "nguyen_gia_khac", "gia_tri_con_lai", "lam_tru_so_lv", "hd_sn", "khac_lam_nha_o", "khac_cho_thue",
         "khac_bi_lan_chiem", "khac_bo_trong", "khac_kd", "khac_ldlk", "khac_honhop", "khac", "ma_pb", "ma_dvsd"}};
    switch (kind) {
    case Kind::Vehicle: return vehicle;
    case Kind::Other: return other;
    case Kind::House: break;
    }
    return house;
}

/// The latest change row of one kind per asset up to the cut-off: the latest date, and of
/// two rows on that date the one with the higher ID0, as the state functions take it.
QString latestChange(const QString& name, const QString& table, int kind, const QString& column)
{
    // DISTINCT ON keeps the first row per ma_dv2 and id_ts, so the ORDER BY must begin with these
    // two columns. Rows with a null or blank value are left out beforehand and cannot hide an
    // earlier filled one: 'A' in March and a blank in May give 'A'. The statement around it must
    // bind PMA_DV2 and PNGAY.
    return QStringLiteral("%1 AS (SELECT DISTINCT ON (b.ma_dv2, b.id_ts) b.ma_dv2, b.id_ts, b.%4, b.ngay_bien_dong"
                          " FROM %2 b WHERE b.ma_dv2 = :PMA_DV2 AND btrim(b.%4) <> '' AND b.loai_bien_dong = %3"
                          " AND b.ngay_bien_dong <= :PNGAY ORDER BY b.ma_dv2, b.id_ts, b.ngay_bien_dong DESC, b.id0 DESC)")
        .arg(name, table, QString::number(kind), column);
}

const QString kFromMissing = QStringLiteral("Chưa vào từ ngày ");
const QString kToMissing = QStringLiteral("Chưa vào đến ngày ");
const QString kFromAfterTo = QStringLiteral("Từ ngày không được lớn hơn đến ngày");

// A house search may leave either date open; the other kinds need both. A missing start is
// reported before a missing end, and equal dates pass.
std::optional<DateRefusal> checkRange(Kind kind, const QDate& from, const QDate& to, int range)
{
    if (kind != Kind::House) {
        if (!from.isValid())
            return DateRefusal{kFromMissing, range, false};
        if (!to.isValid())
            return DateRefusal{kToMissing, range, true};
    }
    if (from.isValid() && to.isValid() && to < from)
        return DateRefusal{kFromAfterTo, range, false};
    return std::nullopt;
}

}  // namespace

const std::array<ChangeBox, 5>& changeBoxes()
{
    // The position ties a box to the criteria: build takes box i for entry i of c.changes without
    // a range check, so the entries must keep this order and number at most five. param is the
    // stem of two parameter names, PNGAY_TNG giving PNGAY_TNG1 and PNGAY_TNG2.
    static const std::array<ChangeBox, 5> boxes{{{2, QStringLiteral("tng"), QStringLiteral("PNGAY_TNG")},
                                                 {3, QStringLiteral("gng"), QStringLiteral("PNGAY_GNG")},
                                                 {5, QStringLiteral("tl"), QStringLiteral("PNGAY_TL")},
                                                 {7, QStringLiteral("dc"), QStringLiteral("PNGAY_DC")},
                                                 {4, QStringLiteral("tdht"), QStringLiteral("PNGAY_TDHT")}}};
    return boxes;
}

// Gives the first refusal only, the main period before the change ranges. In it -1 stands for the
// main period and 0 upwards for the position of the change box. Dates that build will not read are
// not checked: a change range counts only when it is both wanted and by date.
std::optional<DateRefusal> checkDates(Kind kind, const Criteria& c)
{
    if (c.byDate)
        if (auto r = checkRange(kind, c.from, c.to, -1))
            return r;
    for (int i = 0; i < int(c.changes.size()); ++i) {
        const ChangeRange& r = c.changes[std::size_t(i)];
        if (r.wanted && r.byDate)
            if (auto refusal = checkRange(kind, r.from, r.to, i))
                return refusal;
    }
    return std::nullopt;
}

QDate yearEnd(const Criteria& c)
{
    return QDate(c.year, 12, 31);
}

// This is also the cut-off for the latest changes. Year 2024 without a period gives 31/12/2024; a
// period ending 30/06/2024 gives that day, so a move in August does not yet count as current.
QDate periodEnd(const Criteria& c)
{
    return c.byDate && c.to.isValid() ? c.to : yearEnd(c);
}

SqlStatement build(Kind kind, const Criteria& c)
{
    const KindText& k = textOf(kind);
    const QString& t = k.assets;
    SqlStatement out;
    // These two are bound without a condition because both latest-change lists use them in every
    // search. The optional parameters are added beside the clauses that name them.
    out.params.push_back({QStringLiteral("PMA_DV2"), c.unit});
    out.params.push_back({QStringLiteral("PNGAY"), periodEnd(c)});

    QStringList inner, outer;
    // inner names the columns inside khacc and outer reads them back under the same names, so one
    // loop keeps the two lists in step. The difference nguyen_gia_khac is null when either amount
    // is null.
    for (const QString& name : k.columns) {
        if (name == QLatin1String("id_ts"))
            inner << t + QStringLiteral(".id AS id_ts");
        else if (name == QLatin1String("nguyen_gia_khac"))
            inner << t + QStringLiteral(".nguyen_gia - ") + t + QStringLiteral(".nguyen_gia_ns AS nguyen_gia_khac");
        else
            inner << t + QLatin1Char('.') + name;
        // The latest change wins over the card: a card with 'A' and a last change to 'B' shows
        // 'B'. Without a change COALESCE falls back to 'A'.
        if (name == QLatin1String("ma_pb") || name == QLatin1String("ma_dvsd"))
            outer << QStringLiteral("COALESCE(khacc.%1_moi, khacc.%1) AS %1").arg(name);
        else
            outer << QStringLiteral("khacc.") + name;
    }
    // These need names of their own, as khacc already holds the card's ma_pb and ma_dvsd.
    inner << QStringLiteral("dc.ma_pb AS ma_pb_moi") << QStringLiteral("dtsd.ma_dvsd AS ma_dvsd_moi");

    // The latest-change lists are fully joined to the matching assets (a subquery), since a
    // full join can only be hashed or merged: each list is read once. With a left join the
    // planner takes a nested loop that reads a list again per asset whenever it expects one
    // or two assets, and under the unit rules it has no statistics for LIKE, so a text box
    // with a change kind brings it there. The WHERE drops the lists' rows of assets that did
    // not match; COALESCE keeps it non-strict, as IS NOT NULL would make the join a left one.
    out.sql = QStringLiteral("WITH ") + latestChange(QStringLiteral("dc"), k.changes, 7, QStringLiteral("ma_pb"))
              + QStringLiteral(", ") + latestChange(QStringLiteral("dtsd"), k.changes, 4, QStringLiteral("ma_dvsd"))
              + QStringLiteral(", khacc AS (SELECT ") + inner.join(QStringLiteral(", "))
              + QStringLiteral(" FROM (SELECT * FROM %1 WHERE %1.ma_dv2 = :PMA_DV2").arg(t);

    // The conditions from here on belong inside the asset subquery, which stays open until the
    // joins are appended. They can therefore use the asset's own columns, but not the values of
    // the two latest-change lists.
    SqlClauses w(out, t);
    // The value of oTo is compared for every vehicle search, 0 included, whereas 0 in phanLoai
    // below means no condition.
    if (kind == Kind::Vehicle) {
        w.add(QStringLiteral("(%1 = :PO_TO)").arg(w.col("o_to")));
        w.param(QStringLiteral("PO_TO"), c.oTo);
    }
    if (c.phanLoai != 0) {
        w.add(QStringLiteral("(%1 = :PPHAN_LOAI)").arg(w.col("phan_loai")));
        w.param(QStringLiteral("PPHAN_LOAI"), c.phanLoai);
    }
    if (c.byDate) {
        w.dateRange(w.col("ngay_ct"), QStringLiteral("PNGAY1"), QStringLiteral("PNGAY2"), c.from, periodEnd(c));
    } else {
        // Without a period, cards that have no date are kept along with those dated up to the end
        // of the year.
        w.add(QStringLiteral("((%1 IS NULL) OR (%1 <= :PNGAY2))").arg(w.col("ngay_ct")));
        w.param(QStringLiteral("PNGAY2"), yearEnd(c));
    }
    // Comparing the leading characters takes the code as plain text, where LIKE would read % and _
    // as wildcards. 'A1' finds 'A1', 'A10' and 'A1.2', but not 'A2'.
    if (!c.maLts.isEmpty()) {
        // The group and every group below it: their codes begin with its code.
        w.add(QStringLiteral("(left(%1, length(CAST(:PMA_LTS AS varchar))) = CAST(:PMA_LTS AS varchar))")
                  .arg(w.col("ma_loai_tai_san")));
        w.param(QStringLiteral("PMA_LTS"), c.maLts);
    }
    w.contains("ma_tai_san", "PMA_TS", c.maTs);
    w.contains("ten_tai_san", "PTEN_TS", c.tenTs);
    switch (kind) {
    case Kind::Vehicle:
        w.contains("bien_kiem_soat", "PBIEN_KIEM_SOAT", c.bienKiemSoat);
        w.contains("so_khung", "PSO_KHUNG", c.soKhung);
        w.contains("so_may", "PSO_MAY", c.soMay);
        // A value that is present is compared even when it is 0; for soChoNgoi below, 0 means no
        // condition.
        if (c.dungTich) {
            w.add(QStringLiteral("(%1 = :PDUNGTICH_XILANH)").arg(w.col("dungtich_xilanh")));
            w.param(QStringLiteral("PDUNGTICH_XILANH"), *c.dungTich);
        }
        if (c.soChoNgoi > 0) {
            w.add(QStringLiteral("(%1 = :PSO_CHO_NGOI)").arg(w.col("so_cho_ngoi")));
            w.param(QStringLiteral("PSO_CHO_NGOI"), c.soChoNgoi);
        }
        break;
    case Kind::Other:
        w.contains("so_sung", "PSO_SUNG", c.soSung);
        w.contains("so_seri", "PSO_SERI", c.soSeri);
        break;
    case Kind::House:
        w.contains("cap_hang", "PCAP_HANG", c.capHang);
        break;
    }
    AmountCondition::whole(c.costMode, c.cost1, c.cost2)
        .addTo(out, w.col("nguyen_gia"), QStringLiteral("PTIEN1"), QStringLiteral("PTIEN2"));
    if (kind == Kind::House)
        AmountCondition{c.areaMode, c.area1, c.area2, false}
            .addTo(out, w.col("tong_dien_tich_san"), QStringLiteral("pdt1"), QStringLiteral("pdt2"));
    // Each wanted box gets its own EXISTS, so two boxes can be met by different change rows, and
    // an asset with several matching changes still comes out once.
    for (std::size_t i = 0; i < c.changes.size(); ++i) {
        const ChangeRange& r = c.changes[i];
        if (!r.wanted)
            continue;
        const ChangeBox& box = changeBoxes()[i];
        QString exists = QStringLiteral("EXISTS (SELECT 1 FROM %1 %2 WHERE %2.ma_dv2 = %3.ma_dv2 AND %2.id_ts = %3.id"
                                        " AND %2.loai_bien_dong = %4")
                             .arg(k.changes, box.alias, t, QString::number(box.kind));
        // Both ends of the range are included, and a missing end becomes the end of the year.
        // Without a start only the upper limit is written, and the first parameter is left unbound
        // because the text does not name it. For box tng with both dates the text is
        // tng.ngay_bien_dong BETWEEN :PNGAY_TNG1 AND :PNGAY_TNG2.
        if (r.byDate) {
            const QString col = box.alias + QStringLiteral(".ngay_bien_dong");
            const QString p1 = box.param + QLatin1Char('1'), p2 = box.param + QLatin1Char('2');
            const QDate to = r.to.isValid() ? r.to : yearEnd(c);
            if (r.from.isValid()) {
                exists += QStringLiteral(" AND (%1 BETWEEN :%2 AND :%3)").arg(col, p1, p2);
                w.param(p1, r.from);
            } else {
                exists += QStringLiteral(" AND (%1 <= :%2)").arg(col, p2);
            }
            w.param(p2, to);
        }
        w.add(exists + QLatin1Char(')'));
    }
    // Any value other than 0 and 1 leaves the condition out.
    if (c.tinhKhauHao == 0 || c.tinhKhauHao == 1) {
        w.add(QStringLiteral("(%1 = :PTINH_KHAU_HAO)").arg(w.col("tinh_khau_hao")));
        w.param(QStringLiteral("PTINH_KHAU_HAO"), c.tinhKhauHao);
    }
    // The class's name comes with the row: a name worked out in the client would make each
    // loaded row a copy of what was fetched.
    outer << QStringLiteral("(CASE khacc.phan_loai WHEN 1 THEN '%1' WHEN 2 THEN '%2' ELSE '%3' END)::varchar(100)"
                            " AS ten_phan_loai")
                 .arg(className(1), className(2), className(3));
    // The subquery takes the asset table's own name as its alias, so the prefixed columns
    // collected in inner resolve to it.
    out.sql += QStringLiteral(") %1 FULL JOIN dc ON (dc.id_ts = %1.id AND dc.ma_dv2 = %1.ma_dv2)"
                              " FULL JOIN dtsd ON (dtsd.id_ts = %1.id AND dtsd.ma_dv2 = %1.ma_dv2)"
                              " WHERE COALESCE(%1.ma_dv2 = :PMA_DV2, false))")
                   .arg(t);
    out.sql += QStringLiteral(" SELECT ") + outer.join(QStringLiteral(", ")) + QStringLiteral(" FROM khacc");

    // These filters stand outside khacc because they test the value after the latest change. An
    // asset whose card says 'A' and which moved to 'B' is found under 'B' only; inside the
    // subquery the card's 'A' would decide.
    QStringList current;
    if (!c.maPb.isEmpty()) {
        current << QStringLiteral("(COALESCE(khacc.ma_pb_moi, khacc.ma_pb) = CAST(:PMA_PB AS varchar))");
        out.params.push_back({QStringLiteral("PMA_PB"), c.maPb});
    }
    if (!c.maDvsd.isEmpty()) {
        current << QStringLiteral("(COALESCE(khacc.ma_dvsd_moi, khacc.ma_dvsd) = CAST(:PMA_DVSD AS varchar))");
        out.params.push_back({QStringLiteral("PMA_DVSD"), c.maDvsd});
    }
    if (!current.isEmpty())
        out.sql += QStringLiteral(" WHERE ") + current.join(QStringLiteral(" AND "));
    // The sort uses result columns by name, so each column list in textOf must keep these three.
    out.sql += QStringLiteral(" ORDER BY phan_loai, ngay_ct, ma_tai_san");
    return out;
}

// Rows run oldest first, with id0 deciding within a day, so the order agrees with the choice in
// latestChange. There is no cut-off date here, and later changes appear too. The caller binds
// ID_TS and PMA_DV2.
QString changeRowsSql(Kind kind)
{
    return QStringLiteral("SELECT b.* FROM %1 b WHERE b.id_ts = :ID_TS AND b.ma_dv2 = :PMA_DV2"
                          " ORDER BY b.ngay_bien_dong, b.id0")
        .arg(textOf(kind).changes);
}

// Any value but 1 and 2, 0 included, gets the third name, and the CASE in build follows the same
// rule. build sets these names between single quotes in its SQL, so a name must not contain an
// apostrophe.
QString className(int phanLoai)
{
    switch (phanLoai) {
    case 1: return QStringLiteral("Tài sản đặc biệt");
    case 2: return QStringLiteral("Tài sản chuyên dùng");
    default: return QStringLiteral("Tài sản phục vụ công tác quản lý");
    }
}

// Covers the five kinds listed in changeBoxes; any other number gives an empty string.
QString changeKindName(int loaiBienDong)
{
    switch (loaiBienDong) {
    case 2: return QStringLiteral("Tăng nguyên giá");
    case 3: return QStringLiteral("Giảm nguyên giá");
    case 5: return QStringLiteral("Giảm tài sản");
    case 7: return QStringLiteral("Điều chuyển nội bộ");
    case 4: return QStringLiteral("Thay đổi hiện trạng");
    default: return {};
    }
}

}  // namespace AssetSearch
