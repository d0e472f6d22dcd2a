/*
 * Turns one amount filter into a SQL condition, the parameter values it names and a line of text.
 * The mode picks the form of each, and Ignore leaves all three out. addTo() appends the condition
 * and binds its values in one step; a caller that places condition() itself must call bind() with
 * the same parameter names.
 */
#include "framework/client/AmountCondition.h"

#include "framework/client/SqlStatement.h"
#include "platform/data/ValueFormat.h"

#include <QStringList>

using orv::data::Currency;

AmountCondition AmountCondition::whole(int modeIndex, qint64 a1, qint64 a2)
{
    return AmountCondition{modeOf(modeIndex), Currency::fromUnits(a1), Currency::fromUnits(a2), true};
}

AmountCondition::Mode AmountCondition::modeOf(int index)
{
    // The enum values are the box positions, so a cast is enough; -1 (nothing chosen) becomes
    // Ignore.
    return index >= Equal && index <= Between ? Mode(index) : Ignore;
}

AmountCondition::Mode AmountCondition::modeOf(const QString& itemText)
{
    static const QStringList items = {QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="),
                                      QStringLiteral("Trong khoảng")};
    // The list must keep the enum's order: "<=" is found at 2, which is AtMost. An unknown text
    // gives -1 and so Ignore.
    return modeOf(int(items.indexOf(itemText)));
}

QString AmountCondition::condition(const QString& column, const QString& p1, const QString& p2) const
{
    switch (mode) {
    case Equal: return QStringLiteral("(%1 = :%2)").arg(column, p1);
    case AtLeast: return QStringLiteral("(%1 >= :%2)").arg(column, p1);
    case AtMost: return QStringLiteral("(%1 <= :%2)").arg(column, p1);
    // The amounts are not put in order: with 2000 first and 1000 second no row matches.
    case Between: return QStringLiteral("(%1 BETWEEN :%2 AND :%3)").arg(column, p1, p2);
    case Ignore: break;
    }
    return {};
}

QVariant AmountCondition::value(const Currency& amount) const
{
    // Dividing the scaled integer drops the fraction: 1234.56 travels as 1234 and -1.9 as -1.
    return wholeNumbers ? QVariant::fromValue<qint64>(amount.scaled() / Currency::Scale) : QVariant::fromValue(amount);
}

void AmountCondition::bind(SqlStatement& out, const QString& p1, const QString& p2) const
{
    if (!isSet())
        return;
    out.set(p1, value(amount1));
    if (usesSecond())
        out.set(p2, value(amount2));
}

void AmountCondition::addTo(SqlStatement& out, const QString& column, const QString& p1, const QString& p2) const
{
    if (!isSet())
        return;
    // The leading AND needs a condition before it, so the statement must already have its WHERE.
    out.sql += QStringLiteral(" AND ") + condition(column, p1, p2);
    bind(out, p1, p2);
}

QString AmountCondition::description(const QString& prefix) const
{
    // Printed without decimals, as the amounts travel.
    const auto money = [](const Currency& amount) {
        return orv::data::format::number(QStringLiteral(",0"), Currency::fromUnits(amount.scaled() / Currency::Scale));
    };
    switch (mode) {
    case Equal: return prefix + QStringLiteral("bằng ") + money(amount1);
    case AtLeast: return prefix + QStringLiteral("từ ") + money(amount1) + QStringLiteral(" đồng trở lên");
    case AtMost: return prefix + QStringLiteral("từ ") + money(amount1) + QStringLiteral(" đồng trở xuống");
    case Between:
        return prefix + QStringLiteral("từ ") + money(amount1) + QStringLiteral(" đến ") + money(amount2)
            + QStringLiteral(" đồng");
    case Ignore: break;
    }
    return {};
}
