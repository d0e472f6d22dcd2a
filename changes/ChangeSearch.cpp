/*
 * Turns the search dialog's criteria into one SELECT over ts_khac and fills in its parameters. The
 * Kinds table drives both halves: statement writes a condition for each ticked change kind and
 * bind sets the dates for those with a range. Call statement first, set its text on the dataset,
 * then call bind with the same criteria, since optional parameters exist only when their condition
 * was written.
 */
#include "changes/ChangeSearch.h"

#include "platform/data/Params.h"

namespace ChangeSearch {

namespace {

struct KindSql {
    // The alias names the kind's subquery, change is the code compared with loai_bien_dong, and
    // param is a stem to which 1 and 2 are added for the two dates.
    const char* alias;
    int change;
    const char* param;
};

// The dialog's order.
constexpr KindSql Kinds[KindCount] = {
    {"tng", 2, "PNGAY_TNG"}, {"gng", 3, "PNGAY_GNG"}, {"tl", 5, "PNGAY_TL"}, {"dc", 7, "PNGAY_DC"}, {"tdht", 4, "PNGAY_TDHT"}};

}  // namespace

// Turns a position in the dialog into a change code: 0 gives 2, and 4 gives 4. The index must lie
// from 0 to KindCount - 1.
int changeKindAt(int i) { return Kinds[i].change; }

QString statement(const Criteria& criteria)
{
    // Always present: unit, class, kind and the year-end limit. Undated assets are kept by the IS
    // NULL test, as a comparison with NULL would drop them.
    QString where = QStringLiteral(
        "(ts_khac.ma_dv2 = :PMA_DV2) AND (ts_khac.phan_loai = :PPHAN_LOAI) AND (ts_khac.loai_ts = :PLOAI_TS)"
        " AND ((ts_khac.ngay_ct IS NULL) OR (ts_khac.ngay_ct <= :PNGAY2))");
    if (!criteria.groupCode.isEmpty())
        where += QStringLiteral(" AND ts_khac.ma_loai_tai_san = :PMA_LTS");
    for (int i = 0; i < KindCount; ++i) {
        const KindCriterion& k = criteria.kinds[std::size_t(i)];
        if (!k.ticked)
            continue;
        // Conditions are joined by AND, so an asset must have a change of every ticked kind.
        // EXISTS lists an asset once even if it has several matching changes.
        const QString a = QString::fromLatin1(Kinds[i].alias);
        where += QStringLiteral(" AND EXISTS (SELECT 1 FROM bd_khac %1 WHERE %1.ma_dv2 = ts_khac.ma_dv2 AND %1.id_ts = ts_khac.id"
                                " AND %1.loai_bien_dong = %2")
                     .arg(a)
                     .arg(Kinds[i].change);
        // A ticked kind without a range accepts any date. With one, increases add
        // "tng.ngay_bien_dong BETWEEN :PNGAY_TNG1 AND :PNGAY_TNG2", both days included.
        if (k.hasRange()) {
            const QString p = QLatin1Char(':') + QString::fromLatin1(Kinds[i].param);
            where += QStringLiteral(" AND ") + a + QStringLiteral(".ngay_bien_dong BETWEEN ") + p + QStringLiteral("1 AND ") + p
                + QLatin1Char('2');
        }
        where += QLatin1Char(')');
    }
    return QStringLiteral("SELECT ts_khac.*, dmlts.ten_hieu AS ten_lts FROM ts_khac LEFT JOIN dmlts"
                          " ON dmlts.phan_loai = ts_khac.phan_loai AND dmlts.ma_hieu = ts_khac.ma_loai_tai_san\nWHERE ")
        + where + QStringLiteral("\n ORDER BY ts_khac.ma_loai_tai_san, ts_khac.ma_tai_san");
}

void bind(orv::data::Params& params, const Criteria& criteria, const Scope& scope)
{
    params.param(QStringLiteral("PMA_DV2")).setAsString(scope.unit);
    params.param(QStringLiteral("PPHAN_LOAI")).setAsInteger(scope.assetClass);
    params.param(QStringLiteral("PLOAI_TS")).setAsInteger(scope.otherKind);
    // For year 2024 the limit is 31/12/2024, so assets dated later are left out.
    params.param(QStringLiteral("PNGAY2")).setAsDate(QDate(scope.year, 12, 31));
    if (!criteria.groupCode.isEmpty())
        params.param(QStringLiteral("PMA_LTS")).setAsString(criteria.groupCode);
    for (int i = 0; i < KindCount; ++i) {
        const KindCriterion& k = criteria.kinds[std::size_t(i)];
        // The same test as in statement: a kind without a tick or a range has no date parameters
        // to set.
        if (!k.ticked || !k.hasRange())
            continue;
        const QString p = QString::fromLatin1(Kinds[i].param);
        params.param(p + QLatin1Char('1')).setAsDate(k.from);
        params.param(p + QLatin1Char('2')).setAsDate(k.to);
    }
}

}  // namespace ChangeSearch
