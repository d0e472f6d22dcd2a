/*
 * Gives typed access to one column of a dataset's current row and lays its value out as text. The
 * field holds no value itself: reads fetch it from m_dataset by m_index, and setValue hands the
 * new one to the dataset's writeField. The numeric, date and boolean readers answer a null with
 * zero, an invalid date or false, so a caller that must tell null from zero has to ask isNull.
 */
#include "platform/data/Field.h"

#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/FieldValue.h"
#include "platform/data/ValueFormat.h"

#include <cmath>

namespace orv::data {

Field::Field(Dataset* owner, const QString& name, FieldType type, int size, FieldKind kind, bool declared)
    : m_dataset(owner), m_name(name), m_type(type), m_size(size), m_kind(kind), m_declared(declared)
{
}

int Field::effectiveDisplayWidth() const
{
    // A displayWidth above 0 wins. Text takes its size limit up to 40, so a size of 100 gives 40,
    // and 20 when there is no limit.
    if (displayWidth > 0) return displayWidth;
    if (isTextType(m_type)) return m_size > 0 ? std::min(m_size, 40) : 20;
    if (isNumericType(m_type)) return 14;
    switch (m_type) {
    case FieldType::Date: return 10;
    case FieldType::DateTime: case FieldType::TimeStamp: return 19;
    case FieldType::Time: return 8;
    case FieldType::Boolean: return 5;
    default: return 10;
    }
}

Qt::Alignment Field::qtAlignment() const
{
    Qt::Alignment h = Qt::AlignLeft;
    switch (alignment) {
    case FieldAlignment::Left: h = Qt::AlignLeft; break;
    case FieldAlignment::Center: h = Qt::AlignHCenter; break;
    case FieldAlignment::Right: h = Qt::AlignRight; break;
    case FieldAlignment::Auto: h = isNumericType(m_type) ? Qt::AlignRight : Qt::AlignLeft; break;
    }
    return h | Qt::AlignVCenter;
}

// m_index is -1 after construction, so the field must have its place in the dataset's list before
// a value is read.
QVariant Field::value() const { return m_dataset->fieldValue(m_index); }
bool Field::isNull() const { return value::isNull(value()); }
QVariant Field::oldValue() const { return m_dataset->fieldOldValue(m_index); }
QString Field::asString() const { return value::toText(value()); }

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (value::isNull(v)) return 0;
    // Rounded to whole units before the division, which alone would cut 2.9 to 2.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return qint64(v.value<Currency>().rounded(0).wideScaled() / Currency::Scale);
    if (v.metaType().id() == QMetaType::Double) return qRound64(v.toDouble());
    return value::convert(FieldType::LargeInt, v, displayLabel()).toLongLong();
}

int Field::asInteger() const { return static_cast<int>(asLargeInt()); }

double Field::asFloat() const
{
    const QVariant v = value();
    return value::isNull(v) ? 0.0 : value::convert(FieldType::Float, v, displayLabel()).toDouble();
}

Currency Field::asCurrency() const
{
    const QVariant v = value();
    return value::isNull(v) ? Currency() : value::convert(FieldType::Currency, v, displayLabel()).value<Currency>();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    return value::isNull(v) ? QDate() : value::convert(FieldType::Date, v, displayLabel()).toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    return value::isNull(v) ? QDateTime() : value::convert(FieldType::DateTime, v, displayLabel()).toDateTime();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    return !value::isNull(v) && value::convert(FieldType::Boolean, v, displayLabel()).toBool();
}

QString Field::displayText() const { return formatValue(value(), false); }
QString Field::editText() const { return formatValue(value(), true); }

QString Field::formatValue(const QVariant& v, bool forEdit) const
{
    if (value::isNull(v)) return {};
    const QString& fmt = forEdit && !editFormat.isEmpty() ? editFormat : displayFormat;
    // The choice follows the type the variant holds, not m_type. Currency is tested apart because
    // its meta-type id is only known at run time and cannot be a case label.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return format::number(fmt, v.value<Currency>());
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UInt:
        // Without a format an integer keeps its plain digits; with one it goes through Currency to
        // reach the number formatter.
        return fmt.isEmpty() ? v.toString() : format::number(fmt, Currency::fromUnits(v.toLongLong()));
    case QMetaType::Double: case QMetaType::Float:
        return format::number(fmt, v.toDouble());
    case QMetaType::QDate:
        return format::date(fmt, v.toDate());
    case QMetaType::QDateTime:
        if (fmt.isEmpty()) return value::toText(v);
        return format::dateTime(fmt, v.toDateTime());
    default:
        return value::toText(v);
    }
}

QVariant Field::convert(const QVariant& v) const
{
    QVariant out = value::convert(m_type, v, displayLabel());
    if (m_size > 0 && isTextType(m_type) && out.isValid()) {
        const QString text = out.toString();
        // Counts code points of the converted text, not UTF-16 units, so a character stored as a
        // surrogate pair counts once: with m_size 3, three such characters pass although
        // QString::size gives 6.
        if (QStringView(text).toUcs4().size() > m_size)
            throw DataError(QStringLiteral("Giá trị của trường %1 dài quá %2 ký tự.")
                                .arg(displayLabel()).arg(m_size));
    }
    return out;
}

void Field::setValue(const QVariant& v)
{
    m_dataset->writeField(*this, v);
}

}  // namespace orv::data
