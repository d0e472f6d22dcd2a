/*
 * Turns report values into printed text and into spreadsheet number formats. The constructor
 * classifies the pattern once as number, date or none, and apply then chooses by the value's type
 * first and the pattern second. Numbers go through toScaled and formatScaled as scaled decimals,
 * so no floating-point formatting is involved.
 */
#include "platform/report/DisplayFormat.h"

#include "platform/data/Currency.h"
#include "platform/report/Expression.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace orv::report {

using orv::data::Currency;

namespace {

// Delphi-style date pattern to Qt's: m is the month except right after an hour, n the minute.
QString toQtDatePattern(const QString& p)
{
    // For example "dd/mm/yyyy hh:mm" becomes "dd/MM/yyyy hh:mm": separators leave afterHour set,
    // so the m's behind the hour are still minutes.
    QString out;
    bool afterHour = false;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        const QChar lc = c.toLower();
        if (lc == 'h') {
            out += 'h';
            afterHour = true;
        } else if (lc == 'n') {
            out += 'm';
        } else if (lc == 'm') {
            out += afterHour ? QChar('m') : QChar('M');
            // The flag must last through the whole run of m's, or the second m of "hh:mm" would
            // turn into a month.
            if (i + 1 >= p.size() || p[i + 1].toLower() != 'm')
                afterHour = false;
        } else if (lc == 'd' || lc == 'y' || lc == 's') {
            out += lc;
            afterHour = false;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

DisplayFormat::DisplayFormat(const QString& pattern, bool hideZero)
    : m_pattern(pattern.trimmed()), m_hideZero(hideZero)
{
    static const QRegularExpression number(QStringLiteral("^%(\\d*)(?:\\.(\\d+))?([nfd])$"));
    if (m_pattern.isEmpty())
        return;
    // The width is matched but not used. Any non-empty pattern that fails this match is taken as a
    // date pattern.
    const auto m = number.match(m_pattern);
    if (m.hasMatch()) {
        m_kind = Number;
        const QChar kind = m.captured(3)[0];
        m_decimals = kind == 'd' ? 0 : std::clamp(m.captured(2).toInt(), 0, 10);
        m_thousands = kind == 'n';
        return;
    }
    m_kind = Date;
    m_datePattern = toQtDatePattern(m_pattern);
}

QString DisplayFormat::formatScaled(Currency::Wide scaled, int decimals, bool thousands, bool trimZeros)
{
    Currency c = Currency::fromWideScaled(scaled);
    if (decimals < 4)
        c = c.rounded(decimals);
    // The sign is taken after rounding, so -0.001 at two decimals prints "0,00" without a minus.
    const bool negative = c.wideScaled() < 0;
    const QString digits = (negative ? -c : c).toString();   // whole units, then '.' and the decimals
    const qsizetype mark = digits.indexOf('.');
    const bool mag = !c.isZero();
    QString whole = mark < 0 ? digits : digits.left(mark);
    // With two decimals and thousands, scaled 12345678 rounds to 1234.57, splits into "1234" and
    // "5700", and ends as "1.234,57".
    QString frac = (mark < 0 ? QString() : digits.mid(mark + 1)).leftJustified(4, '0');
    if (decimals <= 4)
        frac.truncate(decimals);
    else
        frac += QString(decimals - 4, '0');
    if (trimZeros)
        while (frac.endsWith('0'))
            frac.chop(1);
    // Working from the right keeps the positions still to come valid: "1234567" becomes
    // "1234.567", then "1.234.567".
    if (thousands)
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, '.');
    QString out = whole;
    if (!frac.isEmpty())
        out += ',' + frac;
    if (negative && mag)
        out.prepend('-');
    return out;
}

QString DisplayFormat::apply(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    const bool dateValue = value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
    if (dateValue) {
        const QString qtPattern = m_kind == Date ? m_datePattern : QStringLiteral("dd/MM/yyyy");
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(qtPattern);
        return value.toDateTime().toString(qtPattern);
    }
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    // Must come before toScaled, which accepts a bool as a number and would make True print as 1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    const auto scaled = toScaled(value);
    if (!scaled)
        return value.toString();
    if (m_hideZero && *scaled == 0)
        return {};
    if (m_kind == Number) {
        const QString text = formatScaled(*scaled, m_decimals, m_thousands);
        // A value that rounds to zero is zero for the reader too.
        if (m_hideZero && std::none_of(text.begin(), text.end(), [](QChar c) { return c >= '1' && c <= '9'; }))
            return {};
        return text;
    }
    return formatScaled(*scaled, 4, false, true);
}

QString DisplayFormat::spreadsheetFormat() const
{
    if (m_kind == Date) {
        // Spreadsheets also read m next to an hour as minutes, so n can simply become m.
        QString p = m_pattern;
        return p.replace('n', 'm').replace('N', 'm');
    }
    if (m_kind != Number)
        return m_hideZero ? QStringLiteral("General;-General;\"\"") : QStringLiteral("General");
    QString f = m_thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (m_decimals > 0)
        f += '.' + QString(m_decimals, '0');
    // The sections are positive, negative and zero: "0.00" becomes "0.00;-0.00;\"\"".
    if (m_hideZero)
        f = f + ';' + '-' + f + ";\"\"";
    return f;
}

}  // namespace orv::report
