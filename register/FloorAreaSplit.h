#pragma once

#include "platform/data/Currency.h"

#include <QStringList>
#include <QVector>

/// The house card's split of the total floor area over seven uses: offices, public-service
/// activities, business, let out, joint ventures, mixed use and other. The uses must add up
/// to the total exactly (fixed point) and none may be negative.
namespace FloorAreaSplit {

struct Areas {
    orv::data::Currency total;
    /// In the order of useColumns().
    QVector<orv::data::Currency> uses;
};

/// The seven use columns, the office area first.
const QStringList& useColumns();
/// The office area that makes the uses add up: the total minus the six others (may be
/// negative).
orv::data::Currency officeArea(const Areas& areas);
/// The index of the first negative use, -1 when there is none.
int firstNegativeUse(const Areas& areas);
/// The uses add up to the total exactly.
bool balances(const Areas& areas);

}  // namespace FloorAreaSplit
