/*
 * Builds the select-list SQL that reads amounts in the chosen money unit.
 */
#include "reports/run/MoneyUnit.h"

QString MoneyUnit::column(const QString& expression, const QString& alias) const
{
    if (!m_thousands)
        return expression + QStringLiteral(" AS ") + alias;
    // The inner parentheses keep a compound expression whole: a + b becomes ((a + b) / 1000),
    // dividing both terms.
    return QStringLiteral("((%1) / 1000)::numeric(18,0) AS %2").arg(expression, alias);
}

QString MoneyUnit::columns(const QString& prefix, std::initializer_list<const char*> names) const
{
    QStringList out;
    for (const char* name : names)
        out << column(prefix + QLatin1String(name), QLatin1String(name));
    return out.join(QStringLiteral(", "));
}
