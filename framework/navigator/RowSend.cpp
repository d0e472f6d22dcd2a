#include "framework/navigator/RowSend.h"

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
        // The refused row comes back, and the form stands on it again, not on its neighbour.
        if (ds.revertRow(row))
            ds.gotoBookmark(row);
        throw;
    }
}

void sendOrEditAgain(orv::data::Dataset& ds, const std::function<void()>& send)
{
    if (ds.isEditing())
        ds.post();
    const orv::data::Bookmark row = ds.bookmark();
    try {
        send();
    } catch (...) {
        if (!ds.isEditing() && ds.gotoBookmark(row))
            ds.edit();
        throw;
    }
}
