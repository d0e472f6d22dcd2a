/*
 * Holds the one table of filter dimensions, built on the first call and returned by reference from
 * then on.
 */
#include "reports/run/FilterDimensions.h"

namespace FilterDimensions {

const QVector<FilterDimension>& all()
{
    static const QVector<FilterDimension> table = {Group,          ManagingUnit,    Force,     UsingUnit, TrackedObject1,
                                                   TrackedObject2, SubordinateUnit, ToolGroup, Tool};
    return table;
}

}  // namespace FilterDimensions
