/*
 * Turns a parameter list into the block a request carries, and reads such a block back from its
 * array or its text form. decodeParamBlock picks the reader by the variant's type. Both readers
 * pass kind and data type through readTypes, so a bad number is refused alike in either form. They
 * differ in the value: an array entry's is taken as it came, while a text entry's goes through
 * convertParamText, which needs the data type first. A refusal is thrown as MwError and no partial
 * list is returned.
 */
#include "platform/middleware/ParamBlock.h"

#include "platform/data/Currency.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/WireValue.h"

#include <QDate>
#include <QDateTime>

using orv::data::FieldType;

namespace orv::mw::query {
namespace {

// Being [[noreturn]], it lets a switch case in convertParamText end with this call without running
// on into the next case.
[[noreturn]] void badValue(const QString& name, const QString& text, const char* kind)
{
    // One arg call fills all three places at once, so a "%3" inside the user's text is not
    // replaced in its turn.
    throw MwError(Failed, QStringLiteral("'%1' is not a valid %2 value for parameter %3")
                              .arg(text, QLatin1String(kind), name));
}

// A number as either form carries it: an integer value, or text around one.
int toIntStrict(const QVariant& v, bool& ok)
{
    ok = false;
    // The trim matters for the text form, where `a, 1, 3` leaves a blank before each number.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toInt(&ok);
    return v.toInt(&ok);
}

// The kind and data-type numbers of one entry, checked alike for both forms.
void readTypes(ParamEntry& entry, const QVariant& kindNumber, const QVariant& typeNumber)
{
    bool ok = false;
    const int kind = toIntStrict(kindNumber, ok);
    // The range is tested on the plain int, before the cast below makes a ParamKind of it.
    if (!ok || kind < int(ParamKind::Unknown) || kind > int(ParamKind::Result))
        throw MwError(BadRequest, QStringLiteral("Invalid parameter type in entry for %1").arg(entry.name));
    const int type = toIntStrict(typeNumber, ok);
    if (!ok)
        throw MwError(BadRequest, QStringLiteral("Invalid data type in entry for %1").arg(entry.name));
    // Zero skips the lookup because decodeParamText passes 0 for an entry that names no data type.
    if (type != 0 && !orv::data::isKnownFieldType(type))
        throw MwError(ErrUnsupportedParamType, QStringLiteral("Unsupported parameter datatype for parameter ") + entry.name);
    entry.kind = ParamKind(kind);
    entry.dataType = FieldType(type);
}

// Splits the text block at ";" outside double quotes; a quoted entry loses its quotes and
// a doubled quote inside it stands for one.
QStringList splitEntries(const QString& block)
{
    // A quote may open anywhere in an entry, so `a="x;y";b` gives `a=x;y` and `b`. A quote left
    // open takes the rest of the block into the last entry without an error.
    QStringList entries;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < block.size(); ++i) {
        const QChar c = block[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Looks one character ahead: `"say ""hi"""` yields `say "hi"`, the last quote
                // being the one that closes.
                if (i + 1 < block.size() && block[i + 1] == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            entries.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // Appended even when empty, so an empty block or a trailing ";" yields an empty entry, which
    // decodeParamText skips.
    entries.append(current);
    return entries;
}

QDateTime parseDateTime(const QString& text)
{
    // The first format that fits the whole text wins, and slashed dates are day first: 03/04/2024
    // is 3 April. Text that fits none gives an invalid QDateTime, which the caller must test.
    const QString t = text.trimmed();
    static const char* formats[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy",
                                    "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                    "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "HH:mm:ss", "HH:mm"};
    for (const char* f : formats) {
        const QString format = QLatin1String(f);
        // Bare times go through QTime so that their date is set here: "08:30" becomes 30 December
        // 1899 08:30, where QDateTime's own parser would fill in 1 January 1900.
        if (format.startsWith(QLatin1String("HH"))) {
            const QTime time = QTime::fromString(t, format);
            if (time.isValid())
                return QDateTime(QDate(1899, 12, 30), time);
            continue;
        }
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    return {};
}

}  // namespace

QVariant encodeParamBlock(const orv::data::Params& params)
{
    if (params.isEmpty())
        return QVariant();
    QVariantList block;
    block.reserve(params.count() + 1);
    block.append(1);
    // The QVariant around each entry keeps it nested; appending a bare QVariantList would join its
    // four items to the outer list.
    for (const orv::data::Param& p : params)
        block.append(QVariant(QVariantList{p.name(), int(p.paramType()), int(p.dataType()),
                                           p.isNull() ? QVariant() : p.value()}));
    return block;
}

QVector<ParamEntry> decodeParamArray(const QVariant& block)
{
    QVector<ParamEntry> entries;
    if (!isArray(block))
        return entries;
    const QVariantList list = block.toList();
    bool ok = false;
    // The call sets ok before `!ok` is read, so this order must stay.
    if (list.isEmpty() || toIntStrict(list[0], ok) != 1 || !ok)
        return entries;
    entries.reserve(list.size() - 1);
    for (qsizetype k = 1; k < list.size(); ++k) {
        // Items past the fourth are ignored. As k starts at 1, the number in the message counts
        // entries from one.
        if (!isArray(list[k]) || list[k].toList().size() < 4)
            throw MwError(BadRequest, QStringLiteral("Parameter entry %1 is not [name, type, data type, value]").arg(k));
        const QVariantList item = list[k].toList();
        ParamEntry entry;
        // The name is set before readTypes because its messages quote it.
        entry.name = item[0].toString();
        readTypes(entry, item[1], item[2]);
        entry.value = item[3];
        entries.append(std::move(entry));
    }
    return entries;
}

QVector<ParamEntry> decodeParamText(const QString& block)
{
    QVector<ParamEntry> entries;
    for (const QString& text : splitEntries(block)) {
        if (text.isEmpty())
            continue;
        // Only the first "=" divides an entry, and commas are split only to its left, so the value
        // may hold both: `p,1,1=a=b,c` has the value `a=b,c`.
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        const QStringList pieces = (eq < 0 ? text : text.left(eq)).split(QLatin1Char(','));
        ParamEntry entry;
        entry.name = pieces.value(0).trimmed();
        // A missing piece counts as 0, but an empty one does not: in `a,,3=5` the kind is empty
        // text, which fails as a number.
        readTypes(entry, pieces.size() > 1 ? QVariant(pieces[1]) : QVariant(0),
                  pieces.size() > 2 ? QVariant(pieces[2]) : QVariant(0));
        // For other kinds the value is dropped unconverted, so bad text there raises no error. The
        // text after "=" is passed untrimmed.
        if (eq >= 0 && carriesInput(entry.kind))
            entry.value = convertParamText(entry.name, entry.dataType, text.mid(eq + 1));
        entries.append(std::move(entry));
    }
    return entries;
}

QVector<ParamEntry> decodeParamBlock(const QVariant& block)
{
    if (isArray(block))
        return decodeParamArray(block);
    // Without the "*" test the text reader would return a parameter named "*".
    if (block.typeId() == QMetaType::QString && block.toString() != QLatin1String("*"))
        return decodeParamText(block.toString());
    return {};
}

QVariant convertParamText(const QString& name, FieldType type, const QString& text)
{
    bool ok = false;
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Guid:
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Memo:
    case FieldType::Graphic:
    case FieldType::FmtMemo:
    case FieldType::WideString:
    case FieldType::FixedWideChar:
        // Blanks around the text are kept here, unlike in the numeric cases below.
        return text;
    case FieldType::SmallInt:
    case FieldType::ShortInt: {
        // toShort enforces the range, so 40000 is refused although the result is returned as an
        // int.
        const short v = text.trimmed().toShort(&ok);
        if (!ok) badValue(name, text, "16-bit integer");
        return int(v);
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const int v = text.trimmed().toInt(&ok);
        if (!ok) badValue(name, text, "integer");
        return v;
    }
    case FieldType::Word: {
        const ushort v = text.trimmed().toUShort(&ok);
        if (!ok) badValue(name, text, "16-bit unsigned integer");
        return int(v);
    }
    case FieldType::Boolean: {
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("t")) return true;
        if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("f")) return false;
        badValue(name, text, "Boolean");
    }
    case FieldType::Float: {
        QString t = text.trimmed();
        // A comma is taken as the decimal sign only when there is no point: "1,5" gives 1.5 and
        // "1,234" gives 1.234, while "1,234.5" keeps its comma and is refused.
        if (!t.contains(QLatin1Char('.')))
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = t.toDouble(&ok);
        if (!ok) badValue(name, text, "floating point");
        return v;
    }
    case FieldType::Currency:
    case FieldType::Bcd:
    case FieldType::FmtBcd: {
        // Parsed straight to Currency, so the value never passes through a double.
        const auto c = orv::data::Currency::parse(text.trimmed());
        if (!c) badValue(name, text, "decimal");
        return QVariant::fromValue(*c);
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        // All four types return a full QDateTime, so a Date keeps any time given in the text.
        const QDateTime dt = parseDateTime(text);
        if (!dt.isValid()) badValue(name, text, "date and time");
        return dt;
    }
    case FieldType::LargeInt: {
        const qint64 v = text.trimmed().toLongLong(&ok);
        if (!ok) badValue(name, text, "64-bit integer");
        return v;
    }
    // An entry `a=5` without a data type ends here, while `a` alone is accepted because it has no
    // value to convert.
    case FieldType::Unknown:
        throw MwError(ErrUnknownParamType, QStringLiteral("Unknown field type for parameter ") + name);
    }
    // Reached by a data type that has no case above, even one that readTypes let through.
    throw MwError(ErrUnsupportedParamType, QStringLiteral("Unsupported parameter datatype for parameter ") + name);
}

}  // namespace orv::mw::query
