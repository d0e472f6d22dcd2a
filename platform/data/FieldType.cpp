/*
 * Answers which group a field type belongs to, and value conversion picks its path by the answers.
 * Boolean and the date, time and byte kinds are in none of the text, integer, decimal or numeric
 * groups.
 */
#include "platform/data/FieldType.h"

namespace orv::data {

bool isKnownFieldType(int o)
{
    // Mirrors the gaps in FieldType: 18 and 23 pass, 19 to 22 do not. A new enumerator must be
    // added here too.
    return (o >= 0 && o <= 18) || o == 23 || o == 24 || o == 25 || o == 35 || o == 36 || o == 37 ||
           o == 38 || o == 43;
}

bool isTextType(FieldType t)
{
    switch (t) {
    case FieldType::String: case FieldType::FixedChar: case FieldType::WideString:
    case FieldType::FixedWideChar: case FieldType::Memo: case FieldType::FmtMemo:
    case FieldType::Guid:
        return true;
    default:
        return false;
    }
}

bool isIntegerType(FieldType t)
{
    switch (t) {
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::Word:
    case FieldType::AutoInc: case FieldType::LargeInt: case FieldType::ShortInt:
        return true;
    default:
        return false;
    }
}

bool isDecimalType(FieldType t)
{
    return t == FieldType::Currency || t == FieldType::Bcd || t == FieldType::FmtBcd;
}

bool isNumericType(FieldType t)
{
    return isIntegerType(t) || isDecimalType(t) || t == FieldType::Float;
}

}  // namespace orv::data
