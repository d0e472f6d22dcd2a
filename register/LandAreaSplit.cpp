#include "register/LandAreaSplit.h"

using orv::data::Currency;

namespace LandAreaSplit {

Currency valueOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return Currency();
    if (v.canConvert<Currency>() && v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    if (v.userType() == QMetaType::QString)
        return Currency::parse(v.toString()).value_or(Currency());
    return Currency::fromDouble(v.toDouble());
}

bool balances(const QVariant& area, const QVector<QVariant>& uses)
{
    Currency sum;
    for (const QVariant& use : uses)
        sum += valueOf(use);
    return sum == valueOf(area);
}

}  // namespace LandAreaSplit
