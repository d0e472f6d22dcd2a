/*
 * Removes the current row and sends the deletion, reading bookmark and insert state beforehand,
 * while that row is still current.
 */
#include "framework/navigator/RowDelete.h"

#include "platform/data/Dataset.h"

void deleteAndApply(orv::data::Dataset& ds)
{
    const orv::data::Bookmark row = ds.bookmark();
    const bool unsaved = ds.state() == orv::data::DatasetState::Insert;
    ds.deleteRecord();
    if (unsaved)
        return;
    try {
        ds.applyUpdates();
    } catch (...) {
        ds.revertRow(row);
        throw;
    }
}
