#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

/// The money unit a registration sheet prints in: thousands ("Nghìn đồng", divisor 1000) or
/// đồng (1). One rounding rule for every money figure of the sheets: in thousands the amount
/// is divided by 1000 and cast to a whole number, numeric(18,0), which rounds a half away
/// from zero; in đồng it is read as stored. The sheets' totals add up the printed rows.
class MoneyUnit {
public:
    explicit MoneyUnit(bool thousands = true) : m_thousands(thousands) {}

    bool thousands() const { return m_thousands; }
    int divisor() const { return m_thousands ? 1000 : 1; }

    /// The SQL of `expression` as the sheet prints it, named `alias`.
    QString column(const QString& expression, const QString& alias) const;
    /// The columns `prefix` + name AS name, one per name, joined by ", ".
    QString columns(const QString& prefix, std::initializer_list<const char*> names) const;

private:
    bool m_thousands;
};
