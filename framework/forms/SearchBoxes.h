#pragma once

#include "platform/data/Currency.h"

#include <QDate>

#include <initializer_list>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

/// The boxes the search dialogs of the vouchers share: dates typed as dd/MM/yyyy, codes
/// upper-cased as typed, the amount condition's modes and amounts typed the Vietnamese way.
namespace SearchBoxes {

/// The date `box` holds (dd/MM/yyyy or the digits alone, spaces around ignored); null when its
/// text is no date.
QDate dateIn(const QLineEdit* box);
/// Makes each of `boxes` a date box, typed as the data-entry forms' ones (the digits alone
/// too, the slashes filled in).
void dateBoxes(std::initializer_list<QLineEdit*> boxes);
/// Makes `from` and `to` date boxes and fills them with 01/01 and 31/12 of `year`.
void setYear(QLineEdit* from, QLineEdit* to, int year);
/// Upper-cases what is typed into `code`, keeping the cursor where it was.
void upperCaseAsTyped(QLineEdit* code);
/// The modes "=", ">=", "<=", "Trong khoảng", "Bỏ qua" in `modes`, the last one chosen; their
/// indexes are the dialogs' amount modes.
void fillAmountModes(QComboBox* modes);
/// The amount `box` holds: '.' groups thousands, ',' is the decimal mark; none when the box
/// is empty or unreadable.
std::optional<orv::data::Currency> amountIn(const QLineEdit* box);
/// Makes each of `boxes` an amount box: on leaving it, an amount it holds is shown grouped
/// as the cards show theirs ("10.000.000", decimals after ','); other text stays as typed.
void amountBoxes(std::initializer_list<QLineEdit*> boxes);
/// Moves `dialog` to the middle of the primary screen across, keeping its height.
void centreAcross(QWidget* dialog);

}  // namespace SearchBoxes
