#pragma once

#include "framework/client/SqlStatement.h"
#include "reports/run/FilterValues.h"

#include <QDate>
#include <QString>
#include <QVariant>

/// What the fixed-asset book and the increase and decrease reports pass to pv_tang_giam.
struct IncreaseDecreaseArgs {
    QString unit;
    QDate from, to;
    QVariant assetClass;  ///< NULL: all classes
    /// The frame's rows: PMA_LTS, PMA_PB, PMA_LL, PMA_DVSD, PMA_DT1, PMA_DT2 (NULL when blank).
    FilterValues filters;
    int levels = 4;          ///< pbac: the deepest group level kept in the group rows
    bool groupRows = false;  ///< ptinh_tong: fill the group and account rows too
};

/// The call of pv_tang_giam, its sixteen parameters bound in the function's order; those the
/// forms never set (type group, cost comparison and bounds) travel as NULL.
namespace IncreaseDecrease {

SqlStatement call(const IncreaseDecreaseArgs& args);

/// The rows the report by group reads back, it and its consolidated twin alike: variant 2
/// the accounts of tmp_bctg82 by code, any other the groups of tmp_bctg81 by class and code.
QString rowsRead(int loaiBc);

}  // namespace IncreaseDecrease
