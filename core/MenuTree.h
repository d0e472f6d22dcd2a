#pragma once

#include "core/OpenerRegistry.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

/// One entry of the main menu: a sub-menu or a plain item.
///
/// `key` is the item's rights key: the number under which UMENU stores a user's right for
/// it. Keys are fixed values written into the table, never positions counted at run time,
/// so adding or reordering entries never changes the meaning of stored rows.
struct MenuItemDef {
    enum Flag : unsigned {
        Line = 1u << 0,             ///< a group line is drawn above the item
        NeverShown = 1u << 1,       ///< kept in the tree and in the rights, never visible
        DisabledAtStart = 1u << 2,  ///< disabled until the rights walk enables it
        Tag999 = 1u << 3,           ///< always available, whatever the rights
        SubMenu = 1u << 4,          ///< opens a sub-menu of the items whose parent it is
    };

    int key = 0;
    QString name;       ///< object name of the item
    QString caption;    ///< exactly as the menu shows it (padding included)
    int parentKey = 0;  ///< MenuTree::kTopLevel for an entry placed on the menu bar itself
    unsigned flags = 0;
    /// What the entry opens: an opener key (core/OpenerKeys.h); empty: does nothing.
    QString opener;
    OpenerArgs args;    ///< what the entry hands its opener
    /// How the caption handed to the opener comes from the entry's caption.
    enum class Title : std::uint8_t {
        Entry,           ///< the entry's caption
        EntryWithClass,  ///< the entry's caption followed by the suffix of args.assetClass
        EntryUpper,      ///< the entry's caption in upper case (the report menu's title)
        FormOwn,         ///< empty: the form keeps its own caption
    };
    Title title = Title::Entry;
    QString action;      ///< action the item runs and carries along; empty: none

    bool has(Flag f) const { return (flags & f) != 0; }
    bool isSubMenu() const { return has(SubMenu); }
    int tag() const { return has(Tag999) ? 999 : 0; }
    /// The caption the entry hands its opener.
    QString openerCaption() const;
};

/// One action of the main window: a command shared by a menu item, toolbar buttons and
/// navigation buttons, whose enabled state follows one menu item.
struct ActionDef {
    QString name;
    QString caption;
    QString opener;      ///< opener key (core/OpenerKeys.h); empty: does nothing
    OpenerArgs args;
    QString openerCaption;  ///< the caption handed to the opener; empty: the form's own
    /// The menu item whose enabled state the action follows (the item bound to it, or the
    /// item that opens the same form); kNoItem when no item stands for it.
    int followsKey = 0;
};

/// The main menu as a table of entries in menu order, with the questions the menu builder
/// and the rights walk ask of it. The program's menu is `MenuTree::mainMenu()`; tests may
/// build other trees.
class MenuTree {
public:
    static constexpr int kTopLevel = -1;
    static constexpr int kNoItem = -1;

    explicit MenuTree(std::vector<MenuItemDef> items);

    /// The program's main menu.
    static const MenuTree& mainMenu();
    /// The main window's actions, in the order of its action list.
    static const std::vector<ActionDef>& mainActions();

    const std::vector<MenuItemDef>& items() const { return m_items; }
    /// The entry with this rights key, or null.
    const MenuItemDef* find(int key) const;
    /// The entries placed in `parentKey` (kTopLevel: on the bar), in menu order.
    QList<const MenuItemDef*> children(int parentKey) const;
    /// The entries the rights consider, in walk order: every sub-menu on the bar (level 1),
    /// each followed by its items (level 2), each of those followed by the items of its
    /// sub-menu (level 3). Plain items on the bar and deeper levels are left out.
    QList<const MenuItemDef*> rightsItems() const;

private:
    std::vector<MenuItemDef> m_items;
};
