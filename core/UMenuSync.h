#pragma once

#include "core/MenuRights.h"

#include <QList>

/// Keeps one user's UMENU rows in step with the menu tree, for the user manager: the rows an
/// item added to the menu still lacks, and the rows of items the menu no longer has.
class UMenuSync {
public:
    /// The rows to append so that `userId` has one row per entry of levels 1 to 3: an entry of
    /// the menu bar gets ENABLED 1 and no PID, the entries below it ENABLED 0 and their
    /// sub-menu's key as PID; the caption is the entry's. Rows already present (same user
    /// and item) are neither repeated nor changed. Returned in menu order.
    static QList<UMenuRow> appendmenu(const MenuTree& tree, const QList<UMenuRow>& existing,
                                      qint64 userId);

    /// The IDs of `userId`'s rows whose item is not in the menu tree, in row order; the
    /// caller deletes exactly those rows. Rows of other users are never listed.
    static QList<qint64> DeleteMenu(const MenuTree& tree, const QList<UMenuRow>& rows,
                                    qint64 userId);
};
