/*
 * Turns a grid's sort marks into the index fields of a memory table and passes filters on to the
 * dataset; datasets of another kind are left in their order.
 */
#include "framework/lists/EhLibKbmmw.h"

#include "platform/data/MemTable.h"

// The order of the markers is the order of the sort keys. Marks on A, B descending and C give
// "A;B;C" and "B".
void TkbmDatasetFeaturesEh::SortLists(const QVector<TColumnSortMarker>& markers, QString* fields, QString* descending)
{
    QStringList all, down;
    for (const TColumnSortMarker& m : markers) {
        all << m.FieldName;
        if (m.Descending) down << m.FieldName;
    }
    *fields = all.join(QLatin1Char(';'));
    *descending = down.join(QLatin1Char(';'));
}

bool TkbmDatasetFeaturesEh::ApplySorting(orv::data::Dataset& dataset, const QVector<TColumnSortMarker>& markers)
{
    auto* table = dynamic_cast<orv::data::MemTable*>(&dataset);
    if (!table) return false;  // a client query: its statement's order stands
    QString fields, descending;
    SortLists(markers, &fields, &descending);
    if (table->isActive()) table->checkBrowseMode();
    table->setIndexFields(fields, descending);
    return true;
}

void TkbmDatasetFeaturesEh::ApplyFilter(orv::data::Dataset& dataset, orv::data::RecordFilter filter)
{
    dataset.setFilter(std::move(filter));
}
