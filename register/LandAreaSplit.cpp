/*
 * Adds up the uses in fixed point and compares the sum with the area; without uses, only a zero
 * area balances.
 */
#include "register/LandAreaSplit.h"

#include "register/FundingSplit.h"

using orv::data::Currency;

namespace LandAreaSplit {

Currency valueOf(const QVariant& v)
{
    return FundingSplit::amountOf(v);
}

bool balances(const QVariant& area, const QVector<QVariant>& uses)
{
    Currency sum;
    for (const QVariant& use : uses)
        sum += valueOf(use);
    return sum == valueOf(area);
}

}  // namespace LandAreaSplit
