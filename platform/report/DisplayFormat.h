#pragma once

#include "platform/data/Currency.h"

#include <QString>
#include <QVariant>

namespace orv::report {

/// How a memo prints a value. Number patterns "%W.Dn" (thousands '.', D decimals, decimal
/// mark ','; "%2.0n", "%2.2n"), "%W.Df" (D decimals, no thousands) and "%d" (whole
/// number); date patterns such as "dd/mm/yyyy" or "dd/mm/yyyy hh:nn" (m is the month, n
/// or m after h the minute). Without a pattern numbers print with ',' as decimal mark and
/// no trailing zeros, dates as dd/mm/yyyy. Numbers print from their exact value.
class DisplayFormat {
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString& pattern, bool hideZero = false);

    QString apply(const QVariant& value) const;
    bool isNumber() const { return m_kind == Number; }
    bool isDate() const { return m_kind == Date; }
    int decimals() const { return m_decimals; }
    bool thousands() const { return m_thousands; }
    bool hideZero() const { return m_hideZero; }
    QString pattern() const { return m_pattern; }
    /// The same format as a spreadsheet number format ("#,##0.00", "dd/mm/yyyy", with an
    /// empty zero section when zero is hidden); "General" when there is no pattern.
    QString spreadsheetFormat() const;

    /// Exact text of a scaled value (units * 10^4) with `decimals` places.
    static QString formatScaled(orv::data::Currency::Wide scaled, int decimals, bool thousands, bool trimZeros = false);

private:
    enum Kind { Plain, Number, Date } m_kind = Plain;
    QString m_pattern;
    QString m_datePattern;  // Qt form of a date pattern
    int m_decimals = 0;
    bool m_thousands = false;
    bool m_hideZero = false;
};

}  // namespace orv::report
