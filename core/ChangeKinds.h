#pragma once

#include <QString>

/// The four asset kinds and the five change kinds, with what each pair is called and starts
/// with: the tables, the default reason of a new change row, the names in the captions.
namespace ChangeKinds {

enum class AssetKind { Land, House, Vehicle, Other };

enum ChangeKind { Increase = 2, Decrease = 3, ChangeOfUse = 4, Disposal = 5, Transfer = 7 };

/// "bd_khac", "bd_oto", "bd_nha", "bd_dat".
QString changeTable(AssetKind kind);
/// "ts_khac", ...
QString assetTable(AssetKind kind);
/// "KHAC", "OTO", "NHA", "DAT": the suffix of the asset's data source and forms.
QString suffix(AssetKind kind);
/// The key fields of the change datasets: "MA_DV2;ID0", land "ID0".
QString changeKeyFields(AssetKind kind);
/// The reason a new change row of `change` starts with.
QString defaultReason(AssetKind kind, int change);
/// The change's name after "Thêm mới " / "Sửa " in a voucher's caption.
QString changeName(AssetKind kind, int change);
/// The refusal of a second disposal: "Tài sản đã giảm" (other assets), else "Tài sản đã thanh lý".
QString alreadyDisposed(AssetKind kind);

}  // namespace ChangeKinds
