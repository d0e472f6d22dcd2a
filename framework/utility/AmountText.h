#pragma once

#include "platform/data/Currency.h"

#include <QString>

#include <optional>

/// An amount as the amount boxes show it: '.' groups thousands, ',' is the decimal mark,
/// spaces around ignored. The search dialogs, the register's and the vouchers' alike read
/// their boxes through it.
namespace AmountText {

/// The amount `text` shows, exactly; none when it is empty or unreadable.
std::optional<orv::data::Currency> parse(const QString& text);
/// parse, 0 for an empty or unreadable text.
orv::data::Currency valueOf(const QString& text);
/// valueOf cut to whole đồng.
qint64 wholeOf(const QString& text);

}  // namespace AmountText
