/*
 * Builds the select of each change dataset once, in the constructor, from the asset kind's change
 * table, leaving the asset and the unit as parameters. openFor then fills these in and reopens the
 * five datasets each time another asset is shown. Four of them read the bare table; change of use
 * also joins catalogs for the names of its codes, and those extra columns are declared as not
 * written because the change table has no place for them.
 */
#include "changes/ChangeTabQueries.h"

#include "core/TSDMD.h"
#include "framework/client/FieldLayout.h"
#include "platform/data/Field.h"

using namespace ChangeKinds;

ChangeTabQueries::ChangeTabQueries(AssetKind kind) : m_kind(kind)
{
    const QString table = changeTable(kind);
    const QString where =
        QStringLiteral(" WHERE b.ID_TS = :ID_TS AND b.MA_DV2 = :PMA_DV2 AND b.LOAI_BIEN_DONG = %1 ORDER BY b.NGAY_BIEN_DONG, b.ID0");
    for (int change : {int(Increase), int(Decrease), int(Disposal), int(Transfer)}) {
        ClientQuery& q = of(change);
        // The table name goes in before the condition is joined on: both texts use %1, so a single
        // arg over the whole would put the table in the change kind's place too.
        q.setSql(QStringLiteral("SELECT b.* FROM %1 b").arg(table) + where.arg(change));
    }
    QString useNames = QStringLiteral("SELECT b.*, dv.ten_hieu AS ten_dvsd");
    // Left joins keep a change whose code is missing from the catalog, with an empty name. Using
    // units are matched on unit and code together, as another unit may use the same code.
    QString useJoins = QStringLiteral(" FROM %1 b LEFT JOIN dmdvts dv ON dv.ma_dv2 = b.ma_dv2 AND dv.ma_hieu = b.ma_dvsd").arg(table);
    QStringList notWritten{QStringLiteral("ten_dvsd")};
    if (kind == AssetKind::Land) {
        // The address names come from the whole catalogs: the shared district and commune
        // catalogs hold only the children of their current parent row.
        useNames += QStringLiteral(", ti.ten_tinh, hu.ten_huyen, xa.ten_xa");
        useJoins += QStringLiteral(" LEFT JOIN dmtinh ti ON ti.ma_tinh = b.ma_tinh"
                                   " LEFT JOIN dmhuyen hu ON hu.ma_huyen = b.ma_huyen"
                                   " LEFT JOIN dmxa xa ON xa.ma_xa = b.ma_dia_ban");
        notWritten << QStringLiteral("ten_tinh") << QStringLiteral("ten_huyen") << QStringLiteral("ten_xa");
    } else {
        useNames += QStringLiteral(", ll.ten_hieu AS ten_ll, d1.ten_hieu AS ten_dt1, d2.ten_hieu AS ten_dt2");
        useJoins += QStringLiteral(" LEFT JOIN dmll ll ON ll.ma_hieu = b.ma_ll"
                                   " LEFT JOIN dmdt1 d1 ON d1.ma_dv2 = b.ma_dv2 AND d1.ma_hieu = b.ma_dt1"
                                   " LEFT JOIN dmdt2 d2 ON d2.ma_dv2 = b.ma_dv2 AND d2.ma_hieu = b.ma_dt2");
        // A joined name added to the select needs its alias here as well, or it would count as a
        // column to write.
        notWritten << QStringLiteral("ten_ll") << QStringLiteral("ten_dt1") << QStringLiteral("ten_dt2");
    }
    qdTHAYDOI_HT.setSql(useNames + useJoins + where.arg(int(ChangeOfUse)));
    FieldLayout{{}, false, notWritten, {}}.attach(qdTHAYDOI_HT);

    // The department's name follows the row's code whenever a field of the row changes.
    qdDCTS.addLookupField(QStringLiteral("TEN_PB"), 360, QStringLiteral("MA_PB"), TSDMDF->qdDmpb, QStringLiteral("MA_HIEU"),
                          QStringLiteral("TEN_HIEU"));

    for (ClientQuery* q : {&qdTANG_NG, &qdGIAM_NG, &qdTHAYDOI_HT, &qdDCTS, &qdTHANHLY}) {
        TSDMDF->Attach(*q);
        q->keyFields = changeKeyFields(kind);
        // The table to write is named outright, since the change-of-use select reads from several.
        q->updateTableName = table.toUpper();
    }
}

ClientQuery& ChangeTabQueries::of(int changeKind)
{
    // Disposal is the default, so an unknown kind does not fail but gets the disposal dataset.
    switch (changeKind) {
    case Increase: return qdTANG_NG;
    case Decrease: return qdGIAM_NG;
    case ChangeOfUse: return qdTHAYDOI_HT;
    case Transfer: return qdDCTS;
    default: return qdTHANHLY;
    }
}

void ChangeTabQueries::openFor(qint64 id)
{
    // The unit is read anew on each call, so a change of working unit takes effect at the next
    // asset.
    for (ClientQuery* q : {&qdTANG_NG, &qdGIAM_NG, &qdTHAYDOI_HT, &qdDCTS, &qdTHANHLY}) {
        q->close();
        q->params().param(QStringLiteral("ID_TS")).setAsLargeInt(id);
        q->params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        q->open();
    }
}
