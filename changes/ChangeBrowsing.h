#pragma once
#include "core/ChangeKinds.h"

class ClientQuery;
class TBaseDmForm;
namespace orv::data { class Dataset; }

/// The steps every change browser takes the same way on its change tabs.
namespace ChangeBrowsing {

/// Shows `assets` read-only in `browser`'s list: code, name, group name and group code, in
/// that order, the other columns hidden.
void showAssetList(TBaseDmForm& browser, ClientQuery& assets);
/// Gives the value and disposal datasets the reason's name `TEN_LD`, looked up in `reasons`.
void addReasonNames(ClientQuery& increases, ClientQuery& decreases, ClientQuery& disposals, orv::data::Dataset& reasons);
/// Refuses (and ends the action silently) a new change of `change` for the current row of
/// `assets`: a second disposal, or no asset chosen.
void refuseNewChange(int change, const ClientQuery& disposals, orv::data::Dataset& assets, ChangeKinds::AssetKind kind);
/// Asks "Có chắc chắn xóa không" and deletes the current change row at once.
void deleteChange(ClientQuery& changes);

}  // namespace ChangeBrowsing
