#pragma once

#include <QString>

/// The number and date conventions of the whole process: short date "dd/mm/yyyy" with '/',
/// thousands grouped by '.', decimals after ',', no currency symbol. Every editor, spin box
/// and grid follows them because they take their locale from the process default.
namespace ProgramFormats {

inline constexpr const char* ShortDateFormat = "dd/MM/yyyy";  ///< Qt notation of dd/mm/yyyy
inline constexpr char16_t DateSeparator = u'/';
inline constexpr char16_t ThousandSeparator = u'.';
inline constexpr char16_t DecimalSeparator = u',';
/// Amounts are shown without a currency symbol.
inline QString CurrencyString() { return {}; }

/// Makes the program's conventions the default locale of the process. Call before the
/// first widget is created; calling it again changes nothing.
void Apply();

/// True when the process default locale follows the program's conventions.
bool InEffect();

}  // namespace ProgramFormats
