/*
 * Compares one user's UMENU rows with the menu tree by item key, in both directions: appendmenu
 * works out the rows to add, DeleteMenu the IDs to drop. Both only return lists, so writing the
 * changes is left to the caller.
 */
#include "core/UMenuSync.h"

#include <QSet>

QList<UMenuRow> UMenuSync::appendmenu(const MenuTree& tree, const QList<UMenuRow>& existing,
                                      qint64 userId)
{
    QSet<qint64> present;
    for (const UMenuRow& row : existing)
        if (row.userId == userId)
            present.insert(row.id);

    QList<UMenuRow> added;
    for (const MenuItemDef* item : tree.rightsItems()) {
        if (present.contains(item->key))
            continue;
        const bool onBar = item->parentKey == MenuTree::kTopLevel;
        UMenuRow row;
        row.userId = userId;
        row.id = item->key;
        row.pid = onBar ? QVariant() : QVariant(qint64(item->parentKey));
        row.caption = item->caption;
        row.enabled = onBar ? 1 : 0;
        added.append(row);
        // Recorded at once, so a key that the tree lists twice still yields a single row for the
        // user.
        present.insert(item->key);
    }
    return added;
}

QList<qint64> UMenuSync::DeleteMenu(const MenuTree& tree, const QList<UMenuRow>& rows, qint64 userId)
{
    QSet<qint64> inTree;
    for (const MenuItemDef* item : tree.rightsItems())
        inTree.insert(item->key);

    QList<qint64> stale;
    for (const UMenuRow& row : rows)
        if (row.userId == userId && !inTree.contains(row.id))
            stale.append(row.id);
    return stale;
}
