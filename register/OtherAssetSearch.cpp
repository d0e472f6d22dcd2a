/*
 * Builds the SQL of an other-asset card and binds the values of a search. The three statements
 * share one select part, so their columns agree, and differ in their WHERE clause. searchSql and
 * bind work as a pair: both must get the same scope and criteria, because a parameter is bound
 * under the same test that put its condition into the text.
 */
#include "register/OtherAssetSearch.h"

#include "framework/client/SqlStatement.h"
#include "platform/data/Params.h"

namespace OtherAssetSearch {

namespace {

// Shared by the opening statement and the search, so a search can narrow the card's scope but
// never widen it.
const QString kScope = QStringLiteral(
    "(TS_KHAC.MA_DV2 = :PMA_DV2 AND TS_KHAC.LOAI_SL = :PLOAI_SL AND TS_KHAC.PHAN_LOAI = :PPHAN_LOAI "
    "AND TS_KHAC.LOAI_TS = :PLOAI_TS)");

AmountCondition costOf(const Criteria& c)
{
    return AmountCondition::whole(c.amountMode, c.amount1, c.amount2);
}

}  // namespace

// The joins are outer so that an asset whose code is blank or missing from a catalog still
// appears, with a null name. Two of them use :pma_dv2, so a statement built on this part needs the
// unit bound whatever its WHERE says.
QString selectPart()
{
    return QStringLiteral(
        "SELECT ts_khac.*, dmlts.ten_hieu AS ten_lts, dmpb.ten_hieu AS ten_pb, dmdvts.ten_hieu AS ten_dvsd, "
        "dmnuoc.ten_hieu AS ten_nuoc, dmll.ten_hieu AS ten_ll, dmdt1.ten_hieu AS ten_dt1, dmdt2.ten_hieu AS ten_dt2 "
        "FROM ts_khac "
        "LEFT OUTER JOIN dmlts ON (dmlts.phan_loai = ts_khac.phan_loai AND dmlts.ma_hieu = ts_khac.ma_loai_tai_san) "
        "LEFT OUTER JOIN dmpb ON (dmpb.ma_dv2 = :pma_dv2 AND dmpb.ma_hieu = ts_khac.ma_pb) "
        "LEFT OUTER JOIN dmdvts ON (dmdvts.ma_dv2 = :pma_dv2 AND dmdvts.ma_hieu = ts_khac.ma_dvsd) "
        "LEFT OUTER JOIN dmnuoc ON dmnuoc.ma_hieu = ts_khac.nuoc_sx "
        "LEFT OUTER JOIN dmll ON dmll.ma_hieu = ts_khac.ma_ll "
        "LEFT OUTER JOIN dmdt1 ON (dmdt1.ma_dv2 = ts_khac.ma_dv2 AND dmdt1.ma_hieu = ts_khac.ma_dt1) "
        "LEFT OUTER JOIN dmdt2 ON (dmdt2.ma_dv2 = ts_khac.ma_dv2 AND dmdt2.ma_hieu = ts_khac.ma_dt2) ");
}

// LIMIT 0 lets the query open with all its columns and no rows.
QString emptyCardSql()
{
    return selectPart() + QStringLiteral("WHERE ") + kScope
           + QStringLiteral(" ORDER BY ts_khac.ngay_ct, ts_khac.ma_tai_san LIMIT 0");
}

// Tests unit, class and ID but not LOAI_SL or LOAI_TS, so it finds the asset whatever its entry
// mode or kind.
QString singleAssetSql()
{
    return selectPart()
           + QStringLiteral("WHERE ts_khac.ma_dv2 = :pma_dv2 AND ts_khac.phan_loai = :pphan_loai AND ts_khac.id = :pid");
}

// With loaiSl 1, maPb "P1", a blank maLts and no amount set, the WHERE is the scope, the date
// range and the MA_PB test.
QString searchSql(const Scope& scope, const Criteria& c)
{
    QString where = kScope;
    const auto add = [&where](const char* condition) {
        where += QStringLiteral(" AND (") + QString::fromLatin1(condition) + QLatin1Char(')');
    };
    if (scope.loaiSl == 1)
        add("TS_KHAC.NGAY_CT BETWEEN :NGAY1 AND :NGAY2");
    if (!c.maPb.trimmed().isEmpty())
        add("TS_KHAC.MA_PB = :PMA_PB");
    if (!c.maLts.trimmed().isEmpty())
        add("TS_KHAC.MA_LOAI_TAI_SAN = :PMA_LTS");
    const AmountCondition cost = costOf(c);
    if (cost.isSet())
        where += QStringLiteral(" AND ") + cost.condition(QStringLiteral("TS_KHAC.NGUYEN_GIA"), QStringLiteral("PTIEN1"),
                                                          QStringLiteral("PTIEN2"));
    return selectPart() + QStringLiteral("WHERE ") + where + QStringLiteral("\r ORDER BY ngay_ct, so_ct, ma_tai_san");
}

// A criterion added to searchSql needs its parameter here, under the same condition.
void bind(orv::data::Params& params, const Scope& scope, const Criteria& c)
{
    params.param(QStringLiteral("PMA_DV2")).setAsString(scope.unit);
    params.param(QStringLiteral("PLOAI_SL")).setAsInteger(scope.loaiSl);
    params.param(QStringLiteral("PPHAN_LOAI")).setAsInteger(scope.phanLoai);
    params.param(QStringLiteral("PLOAI_TS")).setAsInteger(scope.loaiTs);
    if (scope.loaiSl == 1) {
        params.param(QStringLiteral("NGAY1")).setAsDate(c.from);
        params.param(QStringLiteral("NGAY2")).setAsDate(c.to);
    }
    if (!c.maPb.trimmed().isEmpty())
        params.param(QStringLiteral("PMA_PB")).setAsString(c.maPb.trimmed());
    if (!c.maLts.trimmed().isEmpty())
        params.param(QStringLiteral("PMA_LTS")).setAsString(c.maLts.trimmed());
    // The amounts pass through a SqlStatement, which AmountCondition binds to; PTIEN1 and PTIEN2
    // must match the names given in searchSql.
    SqlStatement cost;
    costOf(c).bind(cost, QStringLiteral("PTIEN1"), QStringLiteral("PTIEN2"));
    cost.bind(params);
}

}  // namespace OtherAssetSearch
