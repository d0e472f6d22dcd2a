/*
 * Turns a report's filter rows into query parameters and printed description lines in one pass, so
 * both follow the same rows. The result then feeds the SQL through bind() or addConditions(), and
 * the report's text through appendTo().
 */
#include "reports/run/FilterValues.h"

#include "framework/client/SqlStatement.h"

FilterValues FilterValues::of(const QVector<FilterEntry>& rows)
{
    FilterValues v;
    for (const FilterEntry& row : rows) {
        const QString code = row.code.trimmed();
        v.params.push_back({row.param, code.isEmpty() ? QVariant() : QVariant(code)});
        // A code without a name still filters but prints no line, so lines can be shorter than
        // params.
        if (!code.isEmpty() && !row.name.trimmed().isEmpty())
            v.lines << row.prefix + code + QStringLiteral(" - ") + row.name.trimmed();
    }
    return v;
}

QVariant FilterValues::value(const QString& param) const
{
    for (const auto& [name, value] : params)
        if (name.compare(param, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void FilterValues::bind(SqlStatement& statement) const
{
    for (const auto& [name, value] : params)
        statement.set(name, value);
}

void FilterValues::appendTo(QString& description, bool returnFirst) const
{
    for (int i = 0; i < lines.size(); ++i) {
        // From an empty description, lines A and B give A, CR, B; with returnFirst they give CR,
        // A, CR, B.
        if (!description.isEmpty() || (i == 0 && returnFirst))
            description += QChar(13);
        description += lines.at(i);
    }
}

void FilterValues::addConditions(SqlStatement& statement,
                                 std::initializer_list<std::pair<const char*, const char*>> conditions) const
{
    for (const auto& [param, condition] : conditions) {
        // Null covers both a blank code and a parameter no row carries; either way the SQL stays
        // as it was.
        const QVariant code = value(QLatin1String(param));
        if (code.isNull())
            continue;
        statement.sql += QStringLiteral(" AND ") + QLatin1String(condition);
        statement.set(QLatin1String(param), code);
    }
}
