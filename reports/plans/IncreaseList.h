#pragma once

#include "framework/client/AmountCondition.h"
#include "framework/client/SqlStatement.h"
#include "reports/run/FilterValues.h"

#include <QDate>
#include <QString>

/// The filters of the increase list, as the form read them from its boxes.
struct IncreaseListFilter {
    QString unit;
    QDate from, to;
    int assetClass = 0;  ///< 0 all classes
    /// The code rows: pma_lts (group), pma_pb (managing unit), pma_dvsd (using unit).
    FilterValues codes;
    AmountCondition cost;
    bool byDepartment = false;
};

/// The statement of the increase list: the cards whose voucher date lies in the period,
/// with every filter value bound as a parameter, and the description of its filters.
namespace IncreaseList {

SqlStatement build(const IncreaseListFilter& filter);

/// The cost line first (none for "Bỏ qua"), then for each code given a carriage return and
/// its line, the return written even when nothing precedes it.
QString description(const IncreaseListFilter& filter);

}  // namespace IncreaseList
