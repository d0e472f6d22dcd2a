#pragma once

#include "framework/client/AssetState.h"
#include "framework/client/SqlStatement.h"
#include "reports/run/FilterValues.h"

#include <QDate>
#include <QString>

/// The filters of the decrease list, as the form read them from its boxes.
struct DecreaseListFilter {
    QString unit;
    QDate from, to;
    int assetClass = 0;  ///< 0 all classes
    /// The code rows: pma_lts (group), pma_pb (managing unit).
    FilterValues codes;
    bool byDepartment = false;
};

/// The statement of the decrease list: each disposal of the period with its asset's state at
/// the disposal (value changes up to it, every year's wear and month's depreciation, the
/// department after its transfers), every filter value bound; and the description.
namespace DecreaseList {

/// The state the list reads: started from the period's disposals, each asset kept with its
/// state at the disposal, wear and depreciation of every year.
AssetStateCut cut();

SqlStatement build(const DecreaseListFilter& filter);

/// For each code given a carriage return and its line, the return written even when nothing
/// precedes it.
QString description(const DecreaseListFilter& filter);

}  // namespace DecreaseList
