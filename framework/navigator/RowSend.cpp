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
        ds.revertRow(row);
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
