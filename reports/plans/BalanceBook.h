#pragma once

#include "framework/client/SqlStatement.h"
#include "reports/run/FilterValues.h"

#include <QString>
#include <QVariant>

/// What the balance books and the year-end register pass to the balance body's functions.
struct BalanceBookArgs {
    /// pv_du_ts_all2, the balance on the date; pv_du_ts_all, the year's register of its year.
    enum class Function { Balance, YearRegister };
    Function function = Function::Balance;
    QString unit;
    int year = 0;         ///< pngay2: 31 December of it
    QVariant assetClass;  ///< NULL: all classes
    /// The frame's rows: PMA_LTS, PMA_PB, PMA_LL, PMA_DVSD, PMA_DT1, PMA_DT2 (NULL when blank).
    FilterValues filters;
    QVariant levels;      ///< pbac: the deepest group level of the group rows (NULL: every level)
    bool groupRows = false;  ///< ptinh_tong
};

/// The call of the function, its 22 parameters bound in its order; those the forms never set
/// (type group, asset code, name, numbers, technical data, cost comparison and bounds) travel
/// as NULL.
namespace BalanceBook {

SqlStatement call(const BalanceBookArgs& args);

}  // namespace BalanceBook
