#pragma once

#include "platform/data/Dataset.h"

#include <QString>
#include <QVector>

/// One sort-marked column of a list grid, in the order the user marked it.
struct TColumnSortMarker {
    QString FieldName;
    bool Descending = false;
};

/// How list grids sort and filter the datasets under them: a memory table is reordered by
/// the marked columns (natural order when none is marked); a middleware client query keeps
/// the order its statement gave. A filter replaces the dataset's predicate and leaves its
/// filtered flag alone.
class TkbmDatasetFeaturesEh {
public:
    /// The marked fields joined with ";" and those descending likewise.
    static void SortLists(const QVector<TColumnSortMarker>& markers, QString* fields, QString* descending);
    /// True when the rows were reordered.
    static bool ApplySorting(orv::data::Dataset& dataset, const QVector<TColumnSortMarker>& markers);
    static void ApplyFilter(orv::data::Dataset& dataset, orv::data::RecordFilter filter);
};
