#pragma once


class BatchVoucherForm;

/// "Chọn TS" of the batch vouchers: the pick list for the voucher's date (and, a disposal,
/// its department) without the assets already on the voucher, fetched in one request behind
/// the wait window, shown in the picker of the voucher's kind; each ticked asset becomes a
/// line of the voucher, unsaved until the voucher is saved.
#include "platform/data/Dataset.h"

#include <QVector>

namespace BatchPick {

void run(BatchVoucherForm& voucher);

/// The voucher's pick list into its `qDu`, behind the wait window (its error shown, then
/// SilentAbort); false when the voucher has no header to pick for.
bool fetch(BatchVoucherForm& voucher);
/// Appends one line per row of `qDu` in `chosen`, in that order, with identifiers drawn in
/// one request.
void appendLines(BatchVoucherForm& voucher, const QVector<orv::data::Bookmark>& chosen);

}  // namespace BatchPick
