/*
 * Turns a user's UMENU rows into an enabled flag for each menu entry. fromRowSet maps a query
 * result to UMenuRow values by column name; rightsWalk uses isOne to collect the keys whose rows
 * carry a 1, then asks the tree for its entries and gives each one a state. disableMenus fills the
 * same kind of map without rows, so for one tree both results cover the same keys and either can
 * replace the other whole.
 */
#include "core/MenuRights.h"

#include "platform/data/Currency.h"
#include "platform/data/RowSet.h"

#include <QSet>

namespace {

QVariant cell(const QVector<QVariant>& row, int column)
{
    // An index outside the row yields an invalid QVariant, which toLongLong reads as 0 and isOne
    // as not 1.
    return column >= 0 && column < row.size() ? row[column] : QVariant();
}

}  // namespace

QList<UMenuRow> UMenuRow::fromRowSet(const orv::data::RowSet& rows)
{
    const int userId = rows.indexOf(QStringLiteral("USERID"));
    const int id = rows.indexOf(QStringLiteral("ID"));
    const int pid = rows.indexOf(QStringLiteral("PID"));
    const int caption = rows.indexOf(QStringLiteral("CAPTION"));
    const int enabled = rows.indexOf(QStringLiteral("ENABLED"));
    const int baseRight = rows.indexOf(QStringLiteral("BASERIGHT"));

    QList<UMenuRow> out;
    out.reserve(qsizetype(rows.rows.size()));
    for (const QVector<QVariant>& row : rows.rows) {
        UMenuRow r;
        r.userId = cell(row, userId).toLongLong();
        r.id = cell(row, id).toLongLong();
        r.pid = cell(row, pid);
        r.caption = cell(row, caption).toString();
        r.enabled = cell(row, enabled);
        r.baseRight = cell(row, baseRight);
        out.append(r);
    }
    return out;
}

bool MenuRights::isOne(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    // Currency is no built-in type, so the switch below would send it to the default and refuse
    // it; it has to be tested first.
    if (value.metaType() == QMetaType::fromType<orv::data::Currency>())
        return value.value<orv::data::Currency>() == orv::data::Currency::fromUnits(1);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return value.toLongLong() == 1;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() == 1.0;
    case QMetaType::QString: {
        const std::optional<orv::data::Currency> c = orv::data::Currency::parse(value.toString().trimmed());
        return c && *c == orv::data::Currency::fromUnits(1);
    }
    default:
        return false;
    }
}

MenuStates MenuRights::rightsWalk(const MenuTree& tree, const QList<UMenuRow>& rows, qint64 userId,
                                  bool isAdministrator)
{
    QSet<qint64> granted;
    // Several rows with the same id add up: a 1 in either column of one row is enough, and no
    // later row takes it back.
    for (const UMenuRow& row : rows)
        if (row.userId == userId && (isOne(row.enabled) || isOne(row.baseRight)))
            granted.insert(row.id);

    MenuStates states;
    for (const MenuItemDef* item : tree.rightsItems())
        states.insert(item->key, isAdministrator || item->tag() == 999 || granted.contains(item->key));
    return states;
}

MenuStates MenuRights::disableMenus(const MenuTree& tree)
{
    MenuStates states;
    for (const MenuItemDef* item : tree.rightsItems())
        states.insert(item->key, item->tag() == 999);
    return states;
}
