/*
 * Tests whether a dataset's current record holds any value, and copies the current record of one
 * dataset into another. The append variant opens a new destination record and hands over to the
 * copy, which enters edit mode, sets the key and then fills the fields by name or by position. The
 * copy ends without a post, so that is left to the caller. The exclusion list works the same way
 * in the blank test and in both copy modes.
 */
#include "framework/utility/Zkutility.h"

#include "platform/data/DataError.h"

using orv::data::Dataset;
using orv::data::Field;
using orv::data::FieldKind;
using orv::data::FieldType;

namespace {

bool excluded(const Field& field, const QString& exclude)
{
    // The field's name is put in upper case but the list is not, so the list must be upper case
    // with a semicolon after the last name too: "ID;MA;".
    return !exclude.isEmpty() && exclude.contains(field.name().toUpper() + QLatin1Char(';'));
}

bool isShortText(FieldType t)
{
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString
           || t == FieldType::FixedWideChar;
}

}  // namespace

bool IsRecordBlank(const Dataset& DataSet, const QString& Exclude)
{
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        const Field& f = *DataSet.field(i);
        if (excluded(f, Exclude) || f.isNull())
            continue;
        const FieldType t = f.type();
        if (t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString) {
            if (!f.asString().trimmed().isEmpty())
                return false;
        } else if (orv::data::isDecimalType(t)) {
            if (!f.asCurrency().isZero())
                return false;
        } else if (t == FieldType::Float) {
            if (f.asFloat() != 0.0)
                return false;
        } else if (orv::data::isIntegerType(t)) {
            if (f.asLargeInt() != 0)
                return false;
        }
    }
    return true;
}

bool CopyRecord(const Dataset& Source, Dataset& Dest, bool ByName, bool ConvertTcvn3,
                const QString& Exclude, const QString& KeyField, const RecordKeySource& NextKey)
{
    Dest.edit();
    if (!Dest.isEditing())
        return false;
    if (!KeyField.isEmpty()) {
        if (!NextKey)
            throw orv::data::DataError(QStringLiteral("CopyRecord: no key source for field %1").arg(KeyField));
        // The key is set before the fields are copied, so Exclude must also name the source field
        // that would land on it.
        Dest.fieldByName(KeyField).setValue(NextKey());
    }
    if (ByName) {
        for (int i = 0; i < Source.fieldCount(); ++i) {
            const Field& from = *Source.field(i);
            if (excluded(from, Exclude))
                continue;
            Field* to = Dest.findField(from.name());
            if (!to || to->type() == FieldType::AutoInc || to->kind() != FieldKind::Data)
                continue;
            if (isShortText(to->type())) {
                QString text = from.asString();
                // The cut comes before the trim, so leading blanks use up length: with size 5, "
                // ABCDEF" becomes "  ABC" and then "ABC". Size 0 means no limit.
                if (to->size() > 0 && to->size() < text.size())
                    text.truncate(to->size());
                text = text.trimmed();
                // A blank source text leaves the destination's value as it was.
                if (!text.isEmpty())
                    to->setValue(ConvertTcvn3 ? Tcvn3ToUnicode(text) : text);
            } else {
                to->setValue(from.value());
            }
        }
        return true;
    }
    // By position the extra fields of the longer dataset are left out, and values go over as they
    // are, without trimming or ConvertTcvn3.
    const int count = qMin(Source.fieldCount(), Dest.fieldCount());
    for (int i = 0; i < count; ++i) {
        const Field& from = *Source.field(i);
        Field* to = Dest.field(i);
        if (excluded(from, Exclude) || to->type() == FieldType::AutoInc || to->kind() != FieldKind::Data)
            continue;
        to->setValue(from.value());
    }
    return true;
}

bool AppendCopyRecord(const Dataset& Source, Dataset& Dest, bool ByName, bool ConvertTcvn3,
                      const QString& Exclude, const QString& KeyField, const RecordKeySource& NextKey)
{
    Dest.append();
    return CopyRecord(Source, Dest, ByName, ConvertTcvn3, Exclude, KeyField, NextKey);
}
