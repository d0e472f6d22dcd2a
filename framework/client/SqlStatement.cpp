/*
 * Builds optional filter conditions with named placeholders and gives the collected values their
 * parameter types when they are bound to a dataset.
 */
#include "framework/client/SqlStatement.h"

#include "platform/data/Currency.h"
#include "platform/data/Params.h"

#include <QDate>

void SqlStatement::bind(orv::data::Params& target) const
{
    for (const auto& [name, value] : params) {
        orv::data::Param& p = target.param(name);
        // Only an invalid QVariant counts as NULL here; a null QString inside a valid one goes on
        // to setAsString.
        if (!value.isValid()) {
            p.setValue(QVariant());
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::QDate: p.setAsDate(value.toDate()); break;
        case QMetaType::LongLong: p.setAsLargeInt(value.toLongLong()); break;
        case QMetaType::Int: p.setAsInteger(value.toInt()); break;
        // Currency is no built-in type with a case label, so it is tested here. Other types travel
        // as text, a double 1.5 as "1.5".
        default:
            if (value.metaType() == QMetaType::fromType<orv::data::Currency>())
                p.setAsCurrency(value.value<orv::data::Currency>());
            else
                p.setAsString(value.toString());
        }
    }
}

void SqlClauses::contains(const char* column, const char* param, const QString& text)
{
    if (text.isEmpty())
        return;
    // For table "a", column "name" and parameter "p" this appends AND (a.name LIKE '%' || CAST(:p
    // AS varchar) || '%').
    add(QStringLiteral("(%1 LIKE '%' || CAST(:%2 AS varchar) || '%')").arg(col(column), QLatin1String(param)));
    this->param(QLatin1String(param), text);
}

void SqlClauses::dateRange(const QString& column, const QString& p1, const QString& p2, const QDate& from,
                           const QDate& to)
{
    // The column is used as given, without col(), so the caller qualifies it. BETWEEN includes
    // both end dates.
    if (from.isValid()) {
        add(QStringLiteral("(%1 BETWEEN :%2 AND :%3)").arg(column, p1, p2));
        param(p1, from);
    } else {
        add(QStringLiteral("(%1 <= :%2)").arg(column, p2));
    }
    param(p2, to);
}
