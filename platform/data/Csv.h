#pragma once

#include "platform/data/RowSet.h"

#include <QByteArray>
#include <QString>

namespace orv::data::csv {

/// UTF-8 text: a header line of field names, then one line per row; every non-null value is
/// quoted (inner quotes doubled), a null is an empty unquoted cell. Values are written in a
/// locale-neutral form: numbers with '.' as decimal mark, dates "yyyy-mm-dd", date-times ISO,
/// booleans "true"/"false", bytes base64.
QByteArray encode(const RowSet& rows);

/// Reads text written by encode (or by hand in the same form) into rows typed by `fields`;
/// columns are matched to fields by header name (without case); fields without a column
/// stay null. When `fields` is empty every column becomes a String field. Throws DataError
/// with the line number for malformed text, an unknown column or a value that does not
/// convert.
RowSet decode(const QByteArray& text, const QVector<FieldDef>& fields);

}  // namespace orv::data::csv
