#pragma once
#include "core/ChangeKinds.h"

#include <functional>
#include <memory>

class ClientQuery;
class TVoucherForm;
namespace orv::data { class Dataset; }

/// How the change browsers, the search result forms and the tests open a voucher on one change
/// row: the opener appends or positions the row in its own change dataset, binds the voucher
/// to it and to the asset row, prepares the voucher's state queries, sets the caption and shows
/// the voucher modally. The voucher saves the row itself; nothing is read back.
namespace VoucherOpener {

/// The voucher of `change` for `kind`; throws DataError for a pair without one here.
std::unique_ptr<TVoucherForm> createVoucher(ChangeKinds::AssetKind kind, int change);

/// Runs `prepare` on the voucher just before it is shown (a browser's extra steps).
using Prepare = std::function<void(TVoucherForm&)>;

/// A new change of kind `change` for the current row of `assets` (class `phanLoai`), appended
/// to `changes`. A second disposal is refused with "Tài sản đã giảm" / "Tài sản đã thanh lý".
void openNew(ClientQuery& changes, orv::data::Dataset& assets, ChangeKinds::AssetKind kind, int change, int phanLoai,
             const Prepare& prepare = {});

/// The current row of `changes`, for the row of `assets` that is its asset.
void openExisting(ClientQuery& changes, orv::data::Dataset& assets, ChangeKinds::AssetKind kind,
                  const Prepare& prepare = {});

}  // namespace VoucherOpener
