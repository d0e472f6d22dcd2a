/*
 * Turns numbers and dates into the program's text and reads such text back. A number format is
 * split into sections, each parsed into a digit pattern; the value is rounded to the positive
 * pattern's decimals before a section is chosen, so sign and zero follow what will be shown.
 * Currency and double differ in how their digits are obtained and share the layout after that.
 * Dates are written by translating the format into Qt's notation, while reading them tries a few
 * fixed shapes in turn.
 */
#include "platform/data/ValueFormat.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace orv::data::format {
namespace {

/// One section of a number format: literal text around a digit pattern.
struct NumberSection {
    QString prefix;
    QString suffix;
    bool hasDigits = false;
    bool grouping = false;
    int minInt = 0;
    // maxDec counts every placeholder after the point and minDec reaches to the last '0' among
    // them, so "0.0#" gives 1 and 2.
    int minDec = 0;
    int maxDec = 0;
};

// Splits at semicolons outside quotes and keeps the quote characters, because parseSection still
// needs them to tell literal text from placeholders. Even an empty format yields one section, so
// callers may read the first without a check.
QStringList splitSections(const QString& format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar ch : format) {
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
            cur += ch;
        } else if (ch == u'"' || ch == u'\'') {
            quote = ch;
            cur += ch;
        } else if (ch == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out << cur;
    return out;
}

// Text before the first digit placeholder becomes the prefix and text after it the suffix, with
// the quote marks dropped. A literal after the digits ends the pattern for good: in "0.00 #1" the
// suffix is " #1", and its '#' stands for no digit.
NumberSection parseSection(const QString& text)
{
    NumberSection s;
    bool afterPoint = false;
    bool digitsEnded = false;
    QChar quote;
    for (QChar ch : text) {
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
            else (s.hasDigits ? s.suffix : s.prefix) += ch;
            continue;
        }
        if (ch == u'"' || ch == u'\'') {
            quote = ch;
            if (s.hasDigits) digitsEnded = true;
            continue;
        }
        const bool placeholder = ch == u'0' || ch == u'#' || ch == u'.' || ch == u',';
        if (placeholder && !digitsEnded) {
            s.hasDigits = s.hasDigits || ch == u'0' || ch == u'#';
            if (ch == u',') s.grouping = true;
            else if (ch == u'.') afterPoint = true;
            else if (afterPoint) { ++s.maxDec; if (ch == u'0') s.minDec = s.maxDec; }
            else if (ch == u'0') ++s.minInt;
        } else {
            if (s.hasDigits) { digitsEnded = true; s.suffix += ch; }
            else s.prefix += ch;
        }
    }
    return s;
}

// Puts a separator wherever the digits still to come are a multiple of three: for "1234567" that
// is before i = 1 and i = 4, giving "1.234.567".
QString groupDigits(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ThousandSeparator;
        out += digits[i];
    }
    return out;
}

/// Lays out an absolute value given as its integer digits and (at least maxDec) decimals.
QString layout(const NumberSection& s, QString intDigits, QString fracDigits)
{
    // A section without digit placeholders shows its literal text alone, whatever the value.
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    while (intDigits.size() > 1 && intDigits.startsWith(u'0')) intDigits.remove(0, 1);
    // Without a '0' before the point a zero integer part vanishes: "#.00" shows 0.5 as ",50".
    if (intDigits == u"0" && s.minInt == 0) intDigits.clear();
    while (intDigits.size() < s.minInt) intDigits.prepend(u'0');
    // Cuts or pads to maxDec, then drops trailing zeros down to minDec: under "0.0#" the fraction
    // "5000" becomes "50" and then "5".
    fracDigits = fracDigits.left(s.maxDec);
    while (fracDigits.size() < s.maxDec) fracDigits += u'0';
    while (fracDigits.size() > s.minDec && fracDigits.endsWith(u'0')) fracDigits.chop(1);
    QString out = s.prefix + (s.grouping ? groupDigits(intDigits) : intDigits);
    if (!fracDigits.isEmpty()) out += DecimalSeparator + fracDigits;
    return out + s.suffix;
}

// A rounded value taken apart for layout. The digits carry no sign, and a value that rounds to
// zero is not negative.
struct Digits {
    bool negative = false;
    bool zero = false;
    QString intPart, fracPart;
};

// Sign and zero are read after rounding, so -0.004 at two decimals is plain zero. The fraction is
// padded to four digits, which layout then fits to the pattern.
Digits digitsOf(Currency value, int maxDec)
{
    const Currency r = value.rounded(std::min(maxDec, 4));
    Digits d;
    d.negative = r.wideScaled() < 0;
    d.zero = r.isZero();
    const QString plain = (d.negative ? -r : r).toString();
    const qsizetype mark = plain.indexOf(u'.');
    d.intPart = mark < 0 ? plain : plain.left(mark);
    d.fracPart = (mark < 0 ? QString() : plain.mid(mark + 1)).leftJustified(4, u'0');
    return d;
}

// Judges zero by the printed digits: if no 1 to 9 is left after rounding to maxDec, the minus is
// dropped as well.
Digits digitsOf(double value, int maxDec)
{
    Digits d;
    QString text = QString::number(std::fabs(value), 'f', maxDec);
    const int dot = text.indexOf(u'.');
    d.intPart = dot < 0 ? text : text.left(dot);
    d.fracPart = dot < 0 ? QString() : text.mid(dot + 1);
    d.zero = !text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    d.negative = value < 0 && !d.zero;
    return d;
}

// The positive section's decimals settle whether the value counts as zero. A negative value is
// then rounded again for its own section, whose decimals may differ, and that section must supply
// the sign: "#,##0.00;(#,##0.00)" turns -1234.5 into "(1.234,50)".
template <typename T>
QString formatWith(const QString& format, T value)
{
    const QStringList sections = splitSections(format);
    const NumberSection positive = parseSection(sections[0]);
    Digits d = digitsOf(value, positive.maxDec);
    // An empty third section, as in "0;-0;", leaves zero blank.
    if (d.zero && sections.size() >= 3)
        return layout(parseSection(sections[2]), d.intPart, d.fracPart);
    if (d.negative) {
        if (sections.size() >= 2 && !sections[1].isEmpty()) {
            const NumberSection neg = parseSection(sections[1]);
            const Digits nd = digitsOf(value, neg.maxDec);
            return layout(neg, nd.intPart, nd.fracPart);
        }
        // With a missing or empty negative section, the minus goes in front of the positive
        // section's prefix.
        return u'-' + layout(positive, d.intPart, d.fracPart);
    }
    return layout(positive, d.intPart, d.fracPart);
}

}  // namespace

QString plainNumber(Currency value)
{
    return value.toString().replace(u'.', DecimalSeparator);
}

// Prints ten decimals in fixed notation and trims them: 1234.5 passes through "1234.5000000000"
// and "1234.5" to "1234,5".
QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    QString text = QString::number(value, 'f', 10);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    // A value such as -1e-12 prints as "-0.0000000000" and is trimmed to "-0".
    if (text == u"-0") text = QStringLiteral("0");
    return text.replace(u'.', DecimalSeparator);
}

QString number(const QString& format, Currency value)
{
    return format.isEmpty() ? plainNumber(value) : formatWith(format, value);
}

QString number(const QString& format, double value)
{
    if (format.isEmpty())
        return plainNumber(value);
    // Within this range and up to four decimals a double is converted to Currency first, so both
    // kinds share one rounding and layout path. The positive section alone decides the route.
    if (std::isfinite(value) && std::fabs(value) < 9e14) {
        const NumberSection positive = parseSection(splitSections(format)[0]);
        if (positive.maxDec <= 4)
            return formatWith(format, Currency::fromDouble(value));
    }
    return formatWith(format, value);
}

// Rewrites the text with '.' as its only mark for Currency::parse and applies the sign of
// parentheses last: "(1.234,5)" becomes "1234.5", then -1234.5. Spaces are removed even between
// digits.
std::optional<Currency> parseNumber(const QString& input)
{
    QString text = input.trimmed();
    text.remove(u' ');
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    // '.' groups thousands when a ',' follows or every group after a '.' has three digits;
    // a single '.' before fewer or more digits is read as the decimal point.
    const int comma = text.indexOf(DecimalSeparator);
    QString intPart = comma < 0 ? text : text.left(comma);
    const QString fracPart = comma < 0 ? QString() : text.mid(comma + 1);
    // After the decimal comma no further mark is allowed, so "1,234.5" and "1,2,3" are refused.
    if (fracPart.contains(u'.') || fracPart.contains(DecimalSeparator))
        return std::nullopt;
    // Without a comma, "1.500" reads as 1500 and "1.5" as one and a half, while "1.23.4" fits
    // neither reading and is refused.
    if (intPart.contains(u'.')) {
        const QStringList groups = intPart.split(u'.');
        bool grouped = true;
        for (int i = 1; i < groups.size(); ++i)
            grouped = grouped && groups[i].size() == 3;
        if (grouped || comma >= 0) {
            intPart.remove(u'.');
        } else if (groups.size() == 2 && comma < 0) {
            text = intPart;  // decimal point
            auto v = Currency::parse(text);
            if (v && negative) *v = -*v;
            return v;
        } else {
            return std::nullopt;
        }
    }
    QString plain = intPart;
    if (comma >= 0) plain += u'.' + fracPart;
    auto v = Currency::parse(plain);
    if (v && negative) {
        if (v->wideScaled() < 0) return std::nullopt;
        *v = -*v;
    }
    return v;
}

// Handles one run of equal letters at a time, ignoring case: "dd/mm/yyyy hh:nn" becomes
// "dd/MM/yyyy hh:mm".
QString toQtDateFormat(const QString& format)
{
    QString out;
    // Separators leave this flag set, so the mm of "hh:mm" means minutes while the mm of "dd/mm"
    // means months.
    bool lastWasHour = false;
    for (int i = 0; i < format.size();) {
        const QChar ch = format[i];
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == ch.toLower()) ++run;
        const QChar lower = ch.toLower();
        if (ch == u'"' || ch == u'\'') {
            // An unclosed quote takes the rest of the format as literal text.
            const int end = format.indexOf(ch, i + 1);
            const QString lit = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            out += u'\'' + QString(lit).replace(u'\'', QStringLiteral("''")) + u'\'';
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (lower == u'd') { out += QString(run, u'd'); lastWasHour = false; }
        else if (lower == u'm') { out += QString(run, lastWasHour ? u'm' : u'M'); lastWasHour = false; }
        else if (lower == u'n') { out += QString(run, u'm'); lastWasHour = false; }
        else if (lower == u'y') { out += QString(run <= 2 ? 2 : 4, u'y'); lastWasHour = false; }
        else if (lower == u'h') { out += QString(run, u'h'); lastWasHour = true; }
        else if (lower == u's') { out += QString(run, u's'); lastWasHour = false; }
        else if (lower == u'z') { out += QString(run, u'z'); }
        else if (ch.isLetter()) { out += u'\'' + format.mid(i, run) + u'\''; }
        else { out += format.mid(i, run); }
        i += run;
    }
    return out;
}

QString date(const QString& format, const QDate& value)
{
    if (!value.isValid()) return {};
    return value.toString(toQtDateFormat(format.isEmpty() ? QString::fromLatin1(ShortDateFormat) : format));
}

QString dateTime(const QString& format, const QDateTime& value)
{
    if (!value.isValid()) return {};
    // The default is written in classic notation, with n for minutes, since it passes through
    // toQtDateFormat like a caller's format.
    const QString fmt = format.isEmpty() ? QString::fromLatin1(ShortDateFormat) + QStringLiteral(" hh:nn:ss")
                                         : format;
    return value.toString(toQtDateFormat(fmt));
}

QDate parseDate(const QString& input)
{
    const QString text = input.trimmed();
    static const QRegularExpression dmy(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})$)"));
    const auto m = dmy.match(text);
    if (m.hasMatch()) {
        int year = m.captured(3).toInt();
        // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
        if (m.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
        return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    }
    return QDate::fromString(text, Qt::ISODate);
}

QDateTime parseDateTime(const QString& input)
{
    const QString text = input.trimmed();
    const int space = text.indexOf(u' ');
    // Text without a space is either a date alone or an ISO form joined by 'T'.
    if (space < 0) {
        const QDate d = parseDate(text);
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
        return QDateTime::fromString(text, Qt::ISODate);
    }
    const QDate d = parseDate(text.left(space));
    if (d.isValid()) {
        const QString t = text.mid(space + 1).trimmed();
        QTime time = QTime::fromString(t, QStringLiteral("h:m:s"));
        if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("h:m"));
        if (!time.isValid()) time = QTime::fromString(t, Qt::ISODateWithMs);
        // An unreadable time makes the whole result invalid instead of falling back to midnight.
        return time.isValid() ? QDateTime(d, time) : QDateTime();
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

}  // namespace orv::data::format
