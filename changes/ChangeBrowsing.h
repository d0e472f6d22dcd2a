#pragma once

#include "changes/ChangeKinds.h"

class ClientQuery;
class GridView;
class QObject;
class TBaseDmForm;
class TDBZKNavigator;
namespace Ui { class TChangeTabsPanel; }
struct FieldLayout;
namespace orv::data { class Dataset; }

/// The steps every change browser takes the same way on its change tabs.
namespace ChangeBrowsing {

/// Shows `changes` read-only in `grid` with `layout`'s columns in their order, through a data
/// source named "ds" + the dataset's name without its "qd", owned by `owner`.
void bindTabGrid(QObject* owner, ClientQuery& changes, GridView* grid, const FieldLayout& layout);
/// Shows `assets` read-only in `browser`'s list: code, name, group name and group code, in
/// that order, the other columns hidden.
void showAssetList(TBaseDmForm& browser, ClientQuery& assets);
/// Gives the value and disposal datasets the reason's name `TEN_LD`, looked up in `reasons`.
void addReasonNames(ClientQuery& increases, ClientQuery& decreases, ClientQuery& disposals, orv::data::Dataset& reasons);
/// Refuses (and ends the action silently) a new change of `change` for the current row of
/// `assets`: a second disposal, or no asset chosen.
void refuseNewChange(int change, const ClientQuery& disposals, orv::data::Dataset& assets, ChangeKinds::AssetKind kind);
/// The navigator of the tab that shows changes of kind `change` (disposals for any other kind).
TDBZKNavigator* navigatorOf(const Ui::TChangeTabsPanel& tabs, int change);
/// Asks "Có chắc chắn xóa không" and deletes the current change row at once.
void deleteChange(ClientQuery& changes);

}  // namespace ChangeBrowsing
