/*
 * Converts, prints and orders the QVariants that hold field values. convert() takes an input to
 * the held C++ type of a field, going through toInteger() or toCurrency() for the exact number
 * kinds, and ends in refuse() when the input does not fit. toText() and compare() choose their
 * path by the metatype inside the variant rather than by a FieldType. Null is dealt with first in
 * all three, so the code after that test can rely on a real value.
 */
#include "platform/data/FieldValue.h"

#include "platform/data/Currency.h"
#include "platform/data/DataError.h"
#include "platform/data/ValueFormat.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>

namespace orv::data::value {
namespace {

bool isCurrency(const QVariant& v) { return v.metaType() == QMetaType::fromType<Currency>(); }

// Bool counts as a number, so compare() finds true equal to the integer 1, and toCurrency() and
// toInteger() read it as 1 or 0.
bool isNumberVariant(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Bool:
        return true;
    default:
        return isCurrency(v);
    }
}

bool isFloatVariant(const QVariant& v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

// Being noreturn lets branches of convert() end with this call and no return after it. Both texts
// go into one arg() call, so a %2 inside the refused value is not taken for the field's
// placeholder.
[[noreturn]] void refuse(const QString& fieldName, const QVariant& input)
{
    throw DataError(QStringLiteral("Giá trị \"%1\" không hợp lệ cho trường %2.")
                        .arg(toText(input), fieldName));
}

std::optional<Currency> toCurrency(const QVariant& v)
{
    if (isCurrency(v)) return v.value<Currency>();
    if (isFloatVariant(v)) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9.2e14) return std::nullopt;
        return Currency::fromDouble(d);
    }
    if (v.metaType().id() == QMetaType::QString) return format::parseNumber(v.toString());
    if (isNumberVariant(v)) {
        const qlonglong n = v.toLongLong();
        // The limit is divided instead of multiplying n, because n * Scale could overflow before
        // it was tested.
        if (n > std::numeric_limits<std::int64_t>::max() / Currency::Scale ||
            n < std::numeric_limits<std::int64_t>::min() / Currency::Scale)
            return std::nullopt;
        return Currency::fromUnits(n);
    }
    return std::nullopt;
}

std::optional<qint64> toInteger(const QVariant& v)
{
    if (isCurrency(v)) {
        const Currency::Wide c = v.value<Currency>().wideScaled();
        const Currency::Wide units = c / Currency::Scale;
        // Only whole amounts pass: 12.00 gives 12, while 12.50 gives nothing rather than being
        // rounded. The range is tested in the wide type, before narrowing to qint64.
        if (c % Currency::Scale != 0 || units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
            return std::nullopt;
        return qint64(units);
    }
    if (isFloatVariant(v)) {
        const double d = v.toDouble();
        // 2.0 gives 2 and 2.5 gives nothing. The bound lies just under the qint64 limit of about
        // 9.223e18, as casting a double outside that range is undefined.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.2e18) return std::nullopt;
        return static_cast<qint64>(d);
    }
    if (v.metaType().id() == QMetaType::QString) {
        const auto c = format::parseNumber(v.toString());
        // Text goes through parseNumber() first, so it is read by the same rules as decimal input.
        // Fractional text such as "1,5" also lands in this fallback, where toLongLong() rejects
        // it.
        if (!c || !c->fitsScaled() || c->scaled() % Currency::Scale != 0) {
            bool ok = false;  // beyond the currency range
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            return ok ? std::optional<qint64>(n) : std::nullopt;
        }
        return c->scaled() / Currency::Scale;
    }
    if (isNumberVariant(v)) return v.toLongLong();
    return std::nullopt;
}

}  // namespace

QVariant convert(FieldType type, const QVariant& input, const QString& fieldName)
{
    if (isNull(input))
        return {};
    const bool isText = input.metaType().id() == QMetaType::QString;
    // Blank text clears a number or a date, but a text field keeps it: two spaces stay two spaces
    // in a String and become null in an Integer.
    if (isText && !isTextType(type) && input.toString().trimmed().isEmpty())
        return {};
    if (isTextType(type) || type == FieldType::Unknown) {
        if (type == FieldType::Unknown) return input;
        return isText ? input : QVariant(toText(input));
    }
    if (isIntegerType(type)) {
        const auto n = toInteger(input);
        if (!n) refuse(fieldName, input);
        const bool wide = type == FieldType::LargeInt || type == FieldType::AutoInc;
        if (wide) return QVariant::fromValue<qint64>(*n);
        qint64 lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        if (type == FieldType::SmallInt) { lo = -32768; hi = 32767; }
        else if (type == FieldType::ShortInt) { lo = -128; hi = 127; }
        else if (type == FieldType::Word) { lo = 0; hi = 65535; }
        // The narrow kinds share int as held type, so their own limits are enforced here: 40000
        // passes for Word (0 to 65535) and is refused for SmallInt (up to 32767).
        if (*n < lo || *n > hi) refuse(fieldName, input);
        return QVariant(static_cast<int>(*n));
    }
    if (isDecimalType(type)) {
        const auto c = toCurrency(input);
        if (!c) refuse(fieldName, input);
        return QVariant::fromValue(*c);
    }
    switch (type) {
    case FieldType::Boolean: {
        if (input.metaType().id() == QMetaType::Bool) return input;
        if (isText) {
            const QString t = input.toString().trimmed().toLower();
            if (t == u"true" || t == u"1" || t == u"t" || t == u"y") return true;
            if (t == u"false" || t == u"0" || t == u"f" || t == u"n") return false;
            refuse(fieldName, input);
        }
        if (isNumberVariant(input)) return !toCurrency(input).value_or(Currency()).isZero();
        refuse(fieldName, input);
    }
    case FieldType::Float: {
        if (isCurrency(input)) return input.value<Currency>().toDouble();
        if (isText) {
            const auto c = format::parseNumber(input.toString());
            if (c) return c->toDouble();
            bool ok = false;
            const double d = QString(input.toString()).replace(u',', u'.').toDouble(&ok);
            if (!ok) refuse(fieldName, input);
            return d;
        }
        if (isNumberVariant(input)) return input.toDouble();
        refuse(fieldName, input);
    }
    case FieldType::Date: {
        QDate d;
        if (input.metaType().id() == QMetaType::QDate) d = input.toDate();
        else if (input.metaType().id() == QMetaType::QDateTime) d = input.toDateTime().date();
        else if (isText) d = format::parseDate(input.toString());
        // An input of another kind leaves d at its default, which is invalid, so this one test
        // refuses both unsupported kinds and unreadable text.
        if (!d.isValid()) refuse(fieldName, input);
        return d;
    }
    case FieldType::Time: {
        QTime t;
        if (input.metaType().id() == QMetaType::QTime) t = input.toTime();
        else if (input.metaType().id() == QMetaType::QDateTime) t = input.toDateTime().time();
        else if (isText) {
            // The seconds are optional: "7:30" fails this pattern, matches the next one and
            // becomes 07:30:00.
            t = QTime::fromString(input.toString().trimmed(), QStringLiteral("h:m:s"));
            if (!t.isValid()) t = QTime::fromString(input.toString().trimmed(), QStringLiteral("h:m"));
        }
        if (!t.isValid()) refuse(fieldName, input);
        return t;
    }
    case FieldType::DateTime: case FieldType::TimeStamp: {
        QDateTime dt;
        if (input.metaType().id() == QMetaType::QDateTime) dt = input.toDateTime();
        else if (input.metaType().id() == QMetaType::QDate) dt = QDateTime(input.toDate(), QTime(0, 0));
        else if (isText) dt = format::parseDateTime(input.toString());
        if (!dt.isValid()) refuse(fieldName, input);
        return dt;
    }
    case FieldType::Bytes: case FieldType::VarBytes: case FieldType::Blob: case FieldType::Graphic:
        if (input.metaType().id() == QMetaType::QByteArray) return input;
        if (isText) return input.toString().toUtf8();
        refuse(fieldName, input);
    default:
        return input;
    }
}

QString toText(const QVariant& v)
{
    if (isNull(v)) return {};
    if (isCurrency(v)) return format::plainNumber(v.value<Currency>());
    switch (v.metaType().id()) {
    case QMetaType::Double: case QMetaType::Float: return format::plainNumber(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return format::date({}, v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is printed as a bare date, in line with convert(), which turns a QDate into a
        // DateTime at 00:00. A time that really was midnight looks the same.
        if (dt.time() == QTime(0, 0)) return format::date({}, dt.date());
        return format::dateTime({}, dt);
    }
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

int compare(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    const bool aNum = isNumberVariant(a), bNum = isNumberVariant(b);
    if (aNum && bNum) {
        // One floating operand moves both sides to double, since toCurrency() gives nothing for
        // doubles beyond 9.2e14.
        if (isFloatVariant(a) || isFloatVariant(b)) {
            const double x = isCurrency(a) ? a.value<Currency>().toDouble() : a.toDouble();
            const double y = isCurrency(b) ? b.value<Currency>().toDouble() : b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (isCurrency(a) || isCurrency(b)) {
            // Currency 2.5 against the integer 2 is settled in Currency and gives 1; compared as
            // integers, the half would be lost.
            const auto x = toCurrency(a), y = toCurrency(b);
            if (x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
        }
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int at = a.metaType().id(), bt = b.metaType().id();
    if ((at == QMetaType::QDate || at == QMetaType::QDateTime) &&
        (bt == QMetaType::QDate || bt == QMetaType::QDateTime)) {
        // A date stands for its midnight, so 31/12/2024 equals the DateTime 31/12/2024 00:00 and
        // precedes one at 08:00.
        const QDateTime x = at == QMetaType::QDate ? QDateTime(a.toDate(), QTime(0, 0)) : a.toDateTime();
        const QDateTime y = bt == QMetaType::QDate ? QDateTime(b.toDate(), QTime(0, 0)) : b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (at == QMetaType::QTime && bt == QMetaType::QTime) {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (at == QMetaType::QByteArray && bt == QMetaType::QByteArray)
        return a.toByteArray().compare(b.toByteArray());
    // Mixed kinds end up compared as text, so the integer 10 against the text "9" gives -1,
    // because '1' sorts before '9'.
    const QString x = aNum || at != QMetaType::QString ? toText(a) : a.toString();
    const QString y = bNum || bt != QMetaType::QString ? toText(b) : b.toString();
    const int c = x.compare(y, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool equal(const QVariant& a, const QVariant& b)
{
    return compare(a, b) == 0;
}

}  // namespace orv::data::value
