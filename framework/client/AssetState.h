#pragma once

#include <QDate>
#include <QString>

namespace orv::data {
class Params;
}
struct SqlStatement;

/// How a report cuts the state of the assets as of a date: which changes, wear and
/// depreciation count. The database's orv_asset_state computes the state; each report passes
/// the cut its own rules give.
struct AssetStateCut {
    bool changesOnTheDate = true;        ///< a change dated on the date counts
    bool wearOfTheYear = true;           ///< the wear of the date's year counts
    bool depreciationOfTheMonth = true;  ///< the depreciation of the date's month counts
    int kind = 0;                        ///< 1 land, 2 houses, 3 vehicles, 4 other assets; 0 all
    bool keepDisposed = false;           ///< a disposed asset stays, with its state at the disposal
    bool everyWear = false;              ///< the wear of every year and the depreciation of every month
    /// Only the assets disposed from :PDISPOSED_FROM to the date, read from their own rows (a
    /// list of a period's disposals); with keepDisposed, each at its state at the disposal.
    bool disposedInPeriod = false;
};

namespace AssetState {

/// The table source of a FROM clause that gives the state of every asset of the units of
/// :PMA_DV2 (its subtree, or the one unit :PMA_DVCD of it) as of :PNGAY under `cut`.
QString source(const AssetStateCut& cut);

/// Sets the parameters `source` names: the unit, the subordinate unit (NULL when blank) and
/// the date, with the wear and depreciation bounds `cut` takes from it.
void bind(orv::data::Params& params, const AssetStateCut& cut, const QString& unit, const QString& subUnit,
          const QDate& date);

/// The single-unit form: the state of the assets of the one unit :PMA_DV2 as of :PNGAY,
/// never of the units below it (a voucher's picker, a single-unit report).
QString unitSource(const AssetStateCut& cut);
/// Sets the parameters `unitSource` names; `disposedFrom` is :PDISPOSED_FROM of a cut
/// `disposedInPeriod`.
void bindUnit(orv::data::Params& params, const AssetStateCut& cut, const QString& unit, const QDate& date,
              const QDate& disposedFrom = {});

/// The same for a statement a report's plan carries: `source` or `unitSource` in its text.
void bind(SqlStatement& statement, const AssetStateCut& cut, const QString& unit, const QString& subUnit,
          const QDate& date);
void bindUnit(SqlStatement& statement, const AssetStateCut& cut, const QString& unit, const QDate& date,
              const QDate& disposedFrom = {});

}  // namespace AssetState
