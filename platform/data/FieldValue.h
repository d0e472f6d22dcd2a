#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QVariant>

namespace orv::data {

/// Values of a field type follow the convention of RowSet: null is an invalid QVariant, text
/// QString, SmallInt/Integer/Word/ShortInt int, LargeInt/AutoInc qint64, Boolean bool,
/// Float double, decimal kinds Currency, Date QDate, Time QTime, DateTime/TimeStamp
/// QDateTime, byte kinds QByteArray.
namespace value {

/// `input` converted to the held type of `type`. Text is read in the program's format
/// ("1.234,5", "31/12/2024"); empty text is null for every type but the text kinds.
/// Throws DataError naming `fieldName` when the value cannot be converted.
QVariant convert(FieldType type, const QVariant& input, const QString& fieldName);

/// Text of a held value in the program's format: numbers with ',' as decimal mark and no
/// grouping, dates "dd/mm/yyyy", booleans "True"/"False"; null gives "".
QString toText(const QVariant& v);

/// Orders two held values: null first, then numbers by value (Currency, integers and doubles
/// compare with each other), text by code points (or without case), dates by time.
int compare(const QVariant& a, const QVariant& b, bool caseInsensitive = false);

/// Equal by compare(), with null equal only to null.
bool equal(const QVariant& a, const QVariant& b);

/// True for an invalid or null QVariant.
inline bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace value
}  // namespace orv::data
