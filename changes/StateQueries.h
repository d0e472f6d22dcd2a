#pragma once
#include "core/ChangeKinds.h"

#include <QString>

/// The statements of the vouchers' state-before query `qdOldTs`.
namespace StateQueries {

/// The asset's state before :PNGAY. Other assets and vehicles: the strict state with the
/// parameters PMA_DV2, PID_TS, PNGAY, PNAM, PTHANG, with `id_ts` and the department's name
/// `ten_pb`; houses and land: their database functions (PID_TS, PNGAY, PMA_DV2).
/// `wearThroughYear`: the wear of PNAM itself is subtracted too (the vehicle value voucher).
QString oldState(ChangeKinds::AssetKind kind, bool wearThroughYear = false);

/// A house's total floor area and floor areas by use before a change of use dated :PNGAY,
/// for the unit :PMA_DV2 and the units below it (PID_TS, PNGAY, PMA_DV2).
QString houseUses();

}  // namespace StateQueries
