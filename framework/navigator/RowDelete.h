#pragma once

namespace orv::data { class Dataset; }

/// Deletes the current row of `ds` and sends the deletion (`applyUpdates`). A new row that
/// was never saved is only dropped. When the store refuses, the row comes back as it still is
/// in the database and the refusal propagates.
void deleteAndApply(orv::data::Dataset& ds);
