#pragma once

#include "platform/middleware/QueryProtocol.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace orv::mw::query {

/// One entry of a parameter block as both readers give it.
struct ParamEntry {
    QString name;
    ParamKind kind = ParamKind::Unknown;
    orv::data::FieldType dataType = orv::data::FieldType::Unknown;
    /// Null (an invalid QVariant) when the entry carries none. A text-form value is converted
    /// by the data type, and only for an entry that carries input.
    QVariant value;
};

/// Error numbers of the readers.
constexpr int ErrUnknownParamType = 0x2050001;       ///< a text value without a data type
constexpr int ErrUnsupportedParamType = 0x2050002;   ///< a data-type number that is no FieldType

/// The parameter block of a request: null without parameters, else `[1, [name, kind, data
/// type, value], ...]` in the list's order (an unset value travels as null with its types).
QVariant encodeParamBlock(const orv::data::Params& params);

/// Reads a block in array form. Anything but an array whose element 0 is 1 holds no entries.
/// Refusals (orv::mw::MwError), the same in both forms: an entry that is not [name, kind, data
/// type, value] (BadRequest), a kind that is no ParamKind number (BadRequest, "Invalid
/// parameter type in entry for NAME"), a data type that is not a number (BadRequest, "Invalid
/// data type in entry for NAME") or no FieldType number (ErrUnsupportedParamType).
QVector<ParamEntry> decodeParamArray(const QVariant& block);

/// Reads a block in text form: entries `name[,kind[,data type]][=value]` separated by ";",
/// each possibly in double quotes (a doubled quote stands for one); an entry without "=" has
/// no value, an empty entry is skipped. Refuses what decodeParamArray refuses, and a value
/// that convertParamText refuses.
QVector<ParamEntry> decodeParamText(const QString& block);

/// A block as a multi-query call carries it: the array form, the text form, or none (null,
/// "*", any other value).
QVector<ParamEntry> decodeParamBlock(const QVariant& block);

/// A text-form value as a value of data type `type`. Throws MwError naming the parameter:
/// ErrUnknownParamType without a type, Failed for text that is not a value of the type.
QVariant convertParamText(const QString& name, orv::data::FieldType type, const QString& text);

}  // namespace orv::mw::query
