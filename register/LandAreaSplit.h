#pragma once

#include "platform/data/Currency.h"

#include <QVariant>
#include <QVector>

/// The land card's split of a plot's area over its uses (office, public service, business,
/// let out, joint ventures, other): their sum must equal the plot's area exactly. Both sides
/// are compared in fixed point, so 0,10 + 0,20 equals 0,30 as the user means it; an empty
/// value counts as 0.
namespace LandAreaSplit {

orv::data::Currency valueOf(const QVariant& v);
/// True when the uses add up to `area` exactly.
bool balances(const QVariant& area, const QVector<QVariant>& uses);

}  // namespace LandAreaSplit
