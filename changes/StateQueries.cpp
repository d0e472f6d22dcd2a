/*
 * Supplies the SQL text that the vouchers read an asset's earlier state with, chosen by asset
 * kind.
 */
#include "changes/StateQueries.h"

namespace StateQueries {

QString oldState(ChangeKinds::AssetKind kind, bool wearThroughYear)
{
    using ChangeKinds::AssetKind;
    switch (kind) {
    case AssetKind::House: return QStringLiteral("select * from PSODU_NHA(:PID_TS, :PNGAY, :PMA_DV2)");
    case AssetKind::Land: return QStringLiteral("select * from PSODU_DAT(:PID_TS, :PNGAY, :PMA_DV2)");
    case AssetKind::Vehicle:
    case AssetKind::Other:
        break;
    }
    // The two remaining kinds differ only in the function's suffix. A vehicle with wearThroughYear
    // calls pstate_oto(..., :PTHANG, true); without it the last argument is left out. Houses and
    // land ignore the flag.
    return QStringLiteral("SELECT s.*, s.id AS id_ts, pb.ten_hieu AS ten_pb FROM pstate_%1(:PMA_DV2, :PID_TS, :PNGAY, :PNAM, :PTHANG%2) s "
                          "LEFT JOIN dmpb pb ON pb.ma_dv2 = s.ma_dv2 AND pb.ma_hieu = s.ma_pb")
        .arg(kind == AssetKind::Vehicle ? QStringLiteral("oto") : QStringLiteral("khac"),
             wearThroughYear ? QStringLiteral(", true") : QString());
}

QString houseUses()
{
    return QStringLiteral("select * from PSODU_NHA_HT(:PID_TS, :PNGAY, :PMA_DV2)");
}

}  // namespace StateQueries
