#pragma once

#include <functional>

namespace orv::data { class Dataset; }

/// Deletes the current row of `ds` and sends the deletion (`applyUpdates`). A new row that
/// was never saved is only dropped. When the store refuses, the row comes back as it still is
/// in the database and the refusal propagates.
void deleteAndApply(orv::data::Dataset& ds);

/// Posts a pending edit of `ds`, then runs `send`. When `send` throws, the row goes back into
/// edit as typed, so the user corrects it and saves again (and closing still asks to save
/// it), and the refusal propagates.
void sendOrEditAgain(orv::data::Dataset& ds, const std::function<void()>& send);
