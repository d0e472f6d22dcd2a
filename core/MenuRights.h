#pragma once

#include "core/MenuTree.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace orv::data {
struct RowSet;
}

/// One row of UMENU: a user's right on one menu item. A row is identified by `userId` and
/// `id` together. Values follow the data layer's convention: null is an invalid QVariant.
struct UMenuRow {
    qint64 userId = 0;
    qint64 id = 0;       ///< the item's rights key
    QVariant pid;        ///< the parent sub-menu's key; null for an entry of the menu bar
    QString caption;
    QVariant enabled;    ///< 1: the user may use the item
    QVariant baseRight;  ///< 1: a base right every user has

    /// Reads USERID, ID, PID, CAPTION, ENABLED and BASERIGHT by name; a missing column
    /// reads as null.
    static QList<UMenuRow> fromRowSet(const orv::data::RowSet& rows);
};

/// Enabled state per rights key, for every entry the rights consider.
using MenuStates = QHash<int, bool>;

/// Which menu items a user may choose. Pure logic over a menu tree and UMENU rows; the main
/// window applies the result to its items, whose actions follow them.
class MenuRights {
public:
    /// The states after a logon: an entry is enabled when the user is an administrator, the
    /// entry is tagged 999, or the user's own row for it has ENABLED or BASERIGHT 1 (null
    /// counts as not 1). An entry without a row of this user is disabled, whatever an
    /// earlier user had. Rows of other users are ignored.
    static MenuStates rightsWalk(const MenuTree& tree, const QList<UMenuRow>& rows, qint64 userId,
                                 bool isAdministrator);

    /// The states before a logon and after a logout: only the entries tagged 999 enabled.
    static MenuStates disableMenus(const MenuTree& tree);

    /// True when a UMENU value counts as 1 (integer, numeric or text); null and other values
    /// do not.
    static bool isOne(const QVariant& value);
};
