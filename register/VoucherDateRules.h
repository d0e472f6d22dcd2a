#pragma once

#include <QDate>
#include <QString>

/// The voucher-date rules of the asset cards in entry mode 1. A date typed into the box must
/// lie in the working year; a card being saved accepts every date up to 31 March of the next
/// year (so a card of an earlier year can be saved again with its own date). Each returns
/// the refusal's message, or an empty text when the date passes.
namespace VoucherDateRules {

/// Leaving the date box: an empty box or a date of another year than `workingYear`.
QString boxRefusal(const QDate& date, int workingYear);
/// Saving the card: a date after 31 March of `workingYear` + 1.
QString saveRefusal(const QDate& date, int workingYear);

}  // namespace VoucherDateRules
