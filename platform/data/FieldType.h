#pragma once

#include <QMetaType>

namespace orv::data {

/// Field data types. The numbers are the ordinals that travel on the wire (parameter blocks
/// and result-set field definitions), so they never change.
enum class FieldType : int {
    Unknown = 0,
    String = 1,
    SmallInt = 2,
    Integer = 3,
    Word = 4,
    Boolean = 5,
    Float = 6,
    Currency = 7,
    Bcd = 8,
    Date = 9,
    Time = 10,
    DateTime = 11,
    Bytes = 12,
    VarBytes = 13,
    AutoInc = 14,
    Blob = 15,
    Memo = 16,
    Graphic = 17,
    FmtMemo = 18,
    FixedChar = 23,
    WideString = 24,
    LargeInt = 25,
    Guid = 35,
    TimeStamp = 36,
    FmtBcd = 37,
    FixedWideChar = 38,
    ShortInt = 43,
};

/// True for the ordinals listed above.
bool isKnownFieldType(int ordinal);
/// Text kinds: String, FixedChar, WideString, FixedWideChar, Memo, FmtMemo, Guid.
bool isTextType(FieldType t);
/// Integer kinds: SmallInt, Integer, Word, AutoInc, LargeInt, ShortInt.
bool isIntegerType(FieldType t);
/// Exact decimal kinds, held as Currency: Currency, Bcd, FmtBcd.
bool isDecimalType(FieldType t);
/// Integer, decimal and Float kinds.
bool isNumericType(FieldType t);

}  // namespace orv::data

Q_DECLARE_METATYPE(orv::data::FieldType)
