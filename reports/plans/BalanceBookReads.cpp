#include "reports/plans/BalanceBookReads.h"

#include <QVector>

namespace {

// The read-backs of the two tables pv_du_ts_all2 and pv_du_ts_all2_th fill. tmp_b1a81 and
// tmp_b1a80 are written in the order class, group and asset code, so the texts without an
// order print the tree in order.

// G: the groups.
const char* const Groups =
    "SELECT tmp_b1a81.*, tmp_b1a81.nguyen_gia-tmp_b1a81.nguyen_gia_ns as nguyen_gia_khac0 FROM tmp_b1a81";
// Variant 16: the groups with wear in the year.
const char* const GroupsWithWear =
    "SELECT tmp_b1a81.*, tmp_b1a81.nguyen_gia-tmp_b1a81.nguyen_gia_ns as nguyen_gia_khac0 FROM tmp_b1a81"
    " where so_hm<>0 ";
// A: the assets, under their groups.
const char* const Assets =
    "SELECT phan_loai, ma_loai_tai_san AS ma_lts, ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt2, thong_so_kt,"
    " ma_tai_san AS sohieu_ts, tl_hm, so_luong, khoi_luong, nguyen_gia, nguyen_gia_ns,"
    " nguyen_gia - nguyen_gia_ns AS nguyen_gia_khac0, nguyen_gia - nguyen_gia_ns AS nguyen_gia_khac,"
    " gia_tri_con_lai, so_hm AS hao_mon_ps, so_hm, nguyen_gia - gia_tri_con_lai - so_hm AS hm_lk0,"
    " nguyen_gia - gia_tri_con_lai AS hm_lk FROM tmp_b1a80";
// A2: the same, ordered by class, group and asset code.
const char* const AssetsOrdered =
    "SELECT phan_loai, MA_LOAI_TAI_SAN AS MA_LTS, MA_TAI_SAN, TEN_TAI_SAN, NAM_SX, NAM_SD, THONG_SO_KT, THONG_SO_KT2,"
    " MA_TAI_SAN AS SOHIEU_TS, TL_HM, SO_LUONG, KHOI_LUONG, NGUYEN_GIA, NGUYEN_GIA_NS,"
    " NGUYEN_GIA - NGUYEN_GIA_NS AS NGUYEN_GIA_KHAC0, NGUYEN_GIA - NGUYEN_GIA_NS AS NGUYEN_GIA_KHAC,"
    " GIA_TRI_CON_LAI, SO_HM AS HAO_MON_PS, SO_HM, NGUYEN_GIA - GIA_TRI_CON_LAI - SO_HM AS HM_LK0,"
    " NGUYEN_GIA - GIA_TRI_CON_LAI AS HM_LK FROM tmp_b1a80 ORDER BY 1, 2, 3";
// T: one total row over every asset.
const char* const Total =
    "SELECT sum(SO_LUONG) AS SO_LUONG, sum(KHOI_LUONG) AS KHOI_LUONG, sum(NGUYEN_GIA) AS NGUYEN_GIA,"
    " sum(NGUYEN_GIA_NS) AS NGUYEN_GIA_NS, sum(NGUYEN_GIA-NGUYEN_GIA_NS) AS NGUYEN_GIA_KHAC0,"
    " sum(NGUYEN_GIA-NGUYEN_GIA_NS) AS NGUYEN_GIA_KHAC, sum(GIA_TRI_CON_LAI) AS GIA_TRI_CON_LAI,"
    " sum(SO_HM) AS SO_HM, sum(SO_HM) AS HAO_MON_PS, sum(NGUYEN_GIA-GIA_TRI_CON_LAI-SO_HM) AS HM_LK0,"
    " sum(NGUYEN_GIA-GIA_TRI_CON_LAI) AS HM_LK FROM tmp_b1a80";
// K: the wear accounts.
const char* const Accounts =
    "SELECT t.tk_hm AS ma_lts, dmtk.ten_hieu AS ten_lts, sum(t.NGUYEN_GIA) AS NGUYEN_GIA,"
    " sum(t.NGUYEN_GIA_NS) AS NGUYEN_GIA_NS, sum(t.NGUYEN_GIA - t.NGUYEN_GIA_NS) AS NGUYEN_GIA_KHAC,"
    " sum(t.NGUYEN_GIA - t.NGUYEN_GIA_NS) AS NGUYEN_GIA_KHAC0, sum(t.GIA_TRI_CON_LAI) AS GIA_TRI_CON_LAI,"
    " sum(t.SO_HM) AS SO_HM, sum(t.SO_HM) AS HAO_MON_PS, sum(t.NGUYEN_GIA - t.GIA_TRI_CON_LAI) AS HM_LK"
    " FROM tmp_b1a80 t LEFT JOIN dmtk ON t.tk_hm = dmtk.ma_hieu GROUP BY 1, 2 ORDER BY 1";
// L: every asset with its managing unit's name.
const char* const AssetList =
    "SELECT t.ma_dv2, t.phan_loai, t.MA_LOAI_TAI_SAN AS MA_LTS, t.MA_TAI_SAN, t.TEN_TAI_SAN, t.ma_pb, t.NAM_SX,"
    " t.NAM_SD, t.THONG_SO_KT, t.THONG_SO_KT2, t.MA_TAI_SAN AS SOHIEU_TS, t.TL_HM, t.SO_LUONG, t.KHOI_LUONG,"
    " t.NGUYEN_GIA, t.NGUYEN_GIA_NS, t.NGUYEN_GIA - t.NGUYEN_GIA_NS AS NGUYEN_GIA_KHAC0,"
    " t.NGUYEN_GIA - t.NGUYEN_GIA_NS AS NGUYEN_GIA_KHAC, t.GIA_TRI_CON_LAI, t.SO_HM AS HAO_MON_PS, t.SO_HM,"
    " t.NGUYEN_GIA - t.GIA_TRI_CON_LAI - t.SO_HM AS HM_LK0, t.NGUYEN_GIA - t.GIA_TRI_CON_LAI AS HM_LK,"
    " dmpb.ten_hieu AS ten_pb FROM tmp_b1a80 t LEFT JOIN dmpb ON dmpb.ma_dv2 = t.ma_dv2 AND dmpb.ma_hieu = t.ma_pb";

/// D: the assets summed by the value of one column, named from its catalog; the assets
/// without a value make one row with an empty code.
QString dimension(const char* column, const char* catalog, bool perUnit)
{
    const QString c = QString::fromLatin1(column);
    return QStringLiteral(
               "SELECT coalesce(t.%1, '') AS ma_lts, k.ten_hieu AS ten_lts, sum(t.SO_LUONG) AS SO_LUONG,"
               " sum(t.KHOI_LUONG) AS KHOI_LUONG, sum(t.SO_KHOI_LUONG) AS SO_KHOI_LUONG, sum(t.NGUYEN_GIA) AS NGUYEN_GIA,"
               " sum(t.NGUYEN_GIA_NS) AS NGUYEN_GIA_NS, sum(t.NGUYEN_GIA-t.NGUYEN_GIA_NS) AS NGUYEN_GIA_KHAC0,"
               " sum(t.NGUYEN_GIA-t.NGUYEN_GIA_NS) AS NGUYEN_GIA_KHAC, sum(t.GIA_TRI_CON_LAI) AS GIA_TRI_CON_LAI,"
               " sum(t.SO_HM) AS HAO_MON_PS, sum(t.SO_HM) AS SO_HM, sum(t.NGUYEN_GIA-t.GIA_TRI_CON_LAI-t.SO_HM) AS HM_LK0,"
               " sum(t.NGUYEN_GIA-t.GIA_TRI_CON_LAI) AS HM_LK FROM tmp_b1a80 t LEFT JOIN %2 k ON %3k.ma_hieu = t.%1"
               " GROUP BY 1, 2 ORDER BY 1")
        .arg(c, QString::fromLatin1(catalog), perUnit ? QStringLiteral("k.ma_dv2 = t.ma_dv2 AND ") : QString());
}

/// What rBD holds under a variant.
enum class Detail {
    AssetsUnderGroups,         ///< A, linked to the groups
    OrderedAssetsUnderGroups,  ///< A2, linked to the groups
    TotalRow,                  ///< T, detached
    NotFetched                 ///< detached, stays empty
};

struct BalanceBookVariant {
    int loaiBc;
    QString rows;  ///< the text of qtmp_ts (rDS)
    Detail detail;
    const char* codeCaption = nullptr;  ///< txtMa and txtTen, where the variant relabels them
    const char* nameCaption = nullptr;
};

const QVector<BalanceBookVariant>& variants()
{
    static const QVector<BalanceBookVariant> table = {
        {0, Groups, Detail::AssetsUnderGroups},
        {2, Groups, Detail::OrderedAssetsUnderGroups},
        {4, Groups, Detail::TotalRow},
        {5, Groups, Detail::TotalRow},
        {8, Accounts, Detail::NotFetched},
        {9, AssetList, Detail::NotFetched},
        {10, dimension("ma_pb", "dmpb", true), Detail::NotFetched, "Mã đối tượng QL", "Tên đối tượng QL"},
        {11, dimension("ma_ll", "dmll", false), Detail::NotFetched, "Mã lực lượng", "Tên lực lượng"},
        {12, dimension("ma_dt1", "dmdt1", true), Detail::NotFetched, "Mã đối tượng TD1", "Tên đối tượng TD1"},
        {13, dimension("ma_dt2", "dmdt2", true), Detail::NotFetched, "Mã đối tượng TD2", "Tên đối tượng TD2"},
        {14, dimension("ma_dvsd", "dmdvts", true), Detail::NotFetched, "Mã đối tượng SD", "Tên đối tượng SD"},
        {15, Groups, Detail::NotFetched},
        {16, GroupsWithWear, Detail::NotFetched},
    };
    return table;
}

/// The variant's row; a number the table does not list reads the default texts (groups with
/// their assets).
const BalanceBookVariant& variantOf(int loaiBc)
{
    for (const BalanceBookVariant& v : variants())
        if (v.loaiBc == loaiBc)
            return v;
    return variants().front();
}

QString detailText(Detail d)
{
    switch (d) {
    case Detail::AssetsUnderGroups: return QString::fromLatin1(Assets);
    case Detail::OrderedAssetsUnderGroups: return QString::fromLatin1(AssetsOrdered);
    case Detail::TotalRow: return QString::fromLatin1(Total);
    case Detail::NotFetched: break;
    }
    return {};
}

}  // namespace

namespace BalanceBookReads {

void add(ReportPlan& p, int loaiBc)
{
    const BalanceBookVariant& v = variantOf(loaiBc);
    p.add(QStringLiteral("qtmp_ts"), 0, v.rows, QStringLiteral("rDS"));
    if (v.detail != Detail::NotFetched) {
        ReportTable& bd = p.add(QStringLiteral("qtmp_bd"), 0, detailText(v.detail), QStringLiteral("rBD"));
        if (v.detail != Detail::TotalRow)
            bd.detail = ReportTable::DetailLink{QStringLiteral("rDS"), QStringLiteral("phan_loai;ma_lts"),
                                                QStringLiteral("phan_loai;ma_lts")};
    }
    if (v.codeCaption) {
        p.captions.push_back({QStringLiteral("txtMa"), QString::fromUtf8(v.codeCaption)});
        p.captions.push_back({QStringLiteral("txtTen"), QString::fromUtf8(v.nameCaption)});
    }
}

}  // namespace BalanceBookReads
