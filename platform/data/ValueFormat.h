#pragma once

#include "platform/data/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace orv::data {

/// The program's number and date conventions: '.' groups thousands, ',' marks decimals,
/// dates read "dd/mm/yyyy". Format strings use the classic notation: "#,##0.00;(#,##0.00)"
/// for numbers (sections positive;negative;zero, ',' = grouping, '.' = decimal point,
/// '0' = required digit, '#' = optional digit, quoted text literal) and "dd/mm/yyyy hh:nn"
/// for dates (m = month, n = minute).
namespace format {

constexpr QChar ThousandSeparator = u'.';
constexpr QChar DecimalSeparator = u',';
inline constexpr const char* ShortDateFormat = "dd/mm/yyyy";

/// `value` laid out by a number format; an empty format gives the plain program text
/// ("-1234,5").
QString number(const QString& format, Currency value);
QString number(const QString& format, double value);
/// Plain program text of a number: ',' as decimal mark, no grouping, no trailing zeros.
QString plainNumber(Currency value);
QString plainNumber(double value);
/// Parses a number typed in the program's format: '.' groups, ',' marks decimals, a leading
/// '-' or surrounding parentheses make it negative. nullopt when it is not a number.
std::optional<Currency> parseNumber(const QString& text);

/// A date-format string of the classic notation turned into Qt's notation.
QString toQtDateFormat(const QString& format);
/// `value` laid out by a date format; an empty format uses the short date format.
QString date(const QString& format, const QDate& value);
QString dateTime(const QString& format, const QDateTime& value);
/// Parses "dd/mm/yyyy" (also "d/m/yyyy", and ISO "yyyy-mm-dd"); an invalid date when it
/// does not read as one.
QDate parseDate(const QString& text);
/// Parses "dd/mm/yyyy hh:nn[:ss]" or ISO; a date alone gives midnight.
QDateTime parseDateTime(const QString& text);

}  // namespace format
}  // namespace orv::data
