/*
 * Does the arithmetic of the floor-area split: derives the office area as a remainder and tests a
 * complete split for sign and sum.
 */
#include "register/FloorAreaSplit.h"

using orv::data::Currency;

namespace FloorAreaSplit {

const QStringList& useColumns()
{
    static const QStringList columns{QStringLiteral("lam_tru_so_lv"), QStringLiteral("hd_sn"),
                                     QStringLiteral("khac_kd"),       QStringLiteral("khac_cho_thue"),
                                     QStringLiteral("khac_ldlk"),     QStringLiteral("khac_honhop"),
                                     QStringLiteral("khac")};
    return columns;
}

Currency officeArea(const Areas& areas)
{
    Currency office = areas.total;
    // The loop starts at 1 because use 0 is the result itself. A total of 500 with other uses of
    // 120 and 80 gives 300, whatever the office area was before.
    for (int i = 1; i < areas.uses.size(); ++i)
        office -= areas.uses[i];
    return office;
}

int firstNegativeUse(const Areas& areas)
{
    for (int i = 0; i < areas.uses.size(); ++i)
        if (areas.uses[i] < Currency())
            return i;
    return -1;
}

bool balances(const Areas& areas)
{
    // With no uses the sum is zero, so only a zero total balances.
    Currency sum;
    for (const Currency& use : areas.uses)
        sum += use;
    return sum == areas.total;
}

}  // namespace FloorAreaSplit
