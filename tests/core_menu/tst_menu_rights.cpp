// The menu tree's table, the rights walk, the menu disabling and the keeping of a user's
// UMENU rows in step with the tree.

#include "core/MenuRights.h"
#include "core/MenuTree.h"
#include "core/UMenuSync.h"
#include "platform/data/Currency.h"
#include "platform/data/RowSet.h"

#include <QSet>
#include <QTest>

using orv::data::Currency;

// QTest keeps column values in a QVariant, so the list type must be a known metatype before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(QList<UMenuRow>)

namespace {

// The argument counts ten-thousandths, so 10000 is 1 and 15000 is 1.5.
QVariant money(qint64 scaled)
{
    return QVariant::fromValue(Currency::fromScaled(scaled));
}

// Leaves pid and caption unset. An empty QVariant for enabled or baseRight stands for a null
// column, which differs from 0.
UMenuRow row(qint64 user, qint64 id, QVariant enabled, QVariant baseRight = {})
{
    UMenuRow r;
    r.userId = user;
    r.id = id;
    r.enabled = std::move(enabled);
    r.baseRight = std::move(baseRight);
    return r;
}

// Reduces the states to the keys that are on, so the tests compare sets and do not depend on the
// map's order.
QSet<int> enabledKeys(const MenuStates& states)
{
    QSet<int> out;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (it.value())
            out.insert(it.key());
    return out;
}

const MenuTree& tree()
{
    return MenuTree::mainMenu();
}

}  // namespace

class TestMenuRights : public QObject {
    Q_OBJECT
private slots:
    void tableIsConsistent();
    void rightsWalk_data();
    void rightsWalk();
    void walkCoversLevelsOneToThreeOnly();
    void disableMenusLeavesTheFourAlwaysAvailableItems();
    void rowsFromRowSet();
    void appendmenuAddsMissingRows();
    void appendmenuKeepsPresentRowsAndOtherUsers();
    void deleteMenuListsOnlyTheUsersStaleRows();
};

// Keys must be unique because the states map and the UMENU rows both identify an entry by its key.
// A parent must exist and be a sub-menu, and an entry may have an opener or an action but not
// both.
void TestMenuRights::tableIsConsistent()
{
    QSet<int> keys;
    QSet<QString> names;
    for (const MenuItemDef& item : tree().items()) {
        QVERIFY2(!keys.contains(item.key), qPrintable(QString::number(item.key)));
        QVERIFY2(!names.contains(item.name), qPrintable(item.name));
        keys.insert(item.key);
        names.insert(item.name);
        if (item.parentKey != MenuTree::kTopLevel) {
            const MenuItemDef* parent = tree().find(item.parentKey);
            QVERIFY2(parent && parent->isSubMenu(), qPrintable(item.name));
        }
        QVERIFY2(item.opener.isEmpty() || item.action.isEmpty(), qPrintable(item.name));
    }
    QCOMPARE(tree().items().size(), std::size_t(keys.size()));

    // An entry bound to an action is the entry that action follows.
    QSet<QString> actionNames;
    for (const ActionDef& a : MenuTree::mainActions()) {
        actionNames.insert(a.name);
        if (a.followsKey != MenuTree::kNoItem)
            QVERIFY2(tree().find(a.followsKey), qPrintable(a.name));
    }
    for (const MenuItemDef& item : tree().items()) {
        if (item.action.isEmpty())
            continue;
        QVERIFY2(actionNames.contains(item.action), qPrintable(item.action));
        // Checks the link from the entry's side too. As followsKey holds one key, two entries
        // naming the same action would fail here, since it could match just one of them.
        for (const ActionDef& a : MenuTree::mainActions())
            if (a.name == item.action)
                QCOMPARE(a.followsKey, item.key);
    }
}

// Each case gives the user's rows, the administrator flag, a menu key and the state expected for
// it. The walk is run for user 7, so rows made with me belong to that user.
void TestMenuRights::rightsWalk_data()
{
    QTest::addColumn<QList<UMenuRow>>("rows");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("enabled");

    const qint64 me = 7;
    const QList<UMenuRow> none;
    QTest::newRow("administrator without rows, level 1") << none << true << 271 << true;
    QTest::newRow("administrator without rows, level 3") << none << true << 148 << true;
    QTest::newRow("administrator without rows, never shown") << none << true << 5 << true;
    QTest::newRow("tag 999 sub-menu without a row") << none << false << 16 << true;
    QTest::newRow("tag 999 item without a row") << none << false << 30 << true;
    QTest::newRow("ordinary item without a row") << none << false << 2 << false;
    QTest::newRow("ENABLED 1") << QList{row(me, 68, 1)} << false << 68 << true;
    // Either column is enough: ENABLED is 0 here, but BASERIGHT is exactly 1, so the entry is on.
    QTest::newRow("ENABLED 0, BASERIGHT 1") << QList{row(me, 68, 0, money(10000))}
                                            << false << 68 << true;
    // The right may arrive as a double instead of a Currency and must still compare equal to 1.
    QTest::newRow("ENABLED null, BASERIGHT 1 as float") << QList{row(me, 68, {}, 1.0)} << false
                                                        << 68 << true;
    QTest::newRow("ENABLED 0, BASERIGHT 0") << QList{row(me, 68, 0, money(0))}
                                            << false << 68 << false;
    QTest::newRow("both null") << QList{row(me, 68, {}, {})} << false << 68 << false;
    // 15000 scaled is 1.5. Truncating to an integer before the comparison would wrongly turn this
    // entry on.
    QTest::newRow("BASERIGHT 1.5 is not 1") << QList{row(me, 68, 0, money(15000))}
                                            << false << 68 << false;
    QTest::newRow("ENABLED 2 is not 1") << QList{row(me, 68, 2)} << false << 68 << false;
    QTest::newRow("another user's row") << QList{row(8, 68, 1)} << false << 68 << false;
    // Item 148 lies under sub-menu 80. A right on the parent does not pass down, and the next case
    // shows that the item's own row suffices without one for the parent.
    QTest::newRow("row of the sub-menu only") << QList{row(me, 80, 1)} << false << 148 << false;
    QTest::newRow("level 3 row") << QList{row(me, 148, 1)} << false << 148 << true;
    // An explicit 0 does not switch off a tag 999 item, so its row has no say in the result.
    QTest::newRow("ENABLED 0 on a tag 999 item") << QList{row(me, 1, 0)} << false << 1 << true;
}

void TestMenuRights::rightsWalk()
{
    QFETCH(QList<UMenuRow>, rows);
    QFETCH(bool, admin);
    QFETCH(int, key);
    QFETCH(bool, enabled);

    const MenuStates states = MenuRights::rightsWalk(tree(), rows, 7, admin);
    // This has to come before the value check: value() gives false for an absent key, so the cases
    // expecting false would pass even if the walk had skipped the entry.
    QVERIFY(states.contains(key));
    QCOMPARE(states.value(key), enabled);
    QCOMPARE(states.size(), tree().rightsItems().size());
}

// Keys 1, 3 and 4 form levels one to three. Key 5 sits on level four and key 2 is a bar button
// without a sub-menu, so both stay out of the map even for an administrator, and appendmenu makes
// rows for the same three.
void TestMenuRights::walkCoversLevelsOneToThreeOnly()
{
    // A plain button on the bar and a fourth level are outside the rights.
    const MenuTree t({
        {1, "sub1", "Sub", MenuTree::kTopLevel, MenuItemDef::SubMenu, {}, {}},
        {2, "plain", "Plain", MenuTree::kTopLevel, 0, "plainClick", {}},
        {3, "sub2", "Sub 2", 1, MenuItemDef::SubMenu, {}, {}},
        {4, "sub3", "Sub 3", 3, MenuItemDef::SubMenu, {}, {}},
        {5, "deep", "Deep", 4, 0, "deepClick", {}},
    });
    const MenuStates states = MenuRights::rightsWalk(t, {}, 1, true);
    QCOMPARE(QSet<int>(states.keyBegin(), states.keyEnd()), (QSet<int>{1, 3, 4}));
    QCOMPARE(UMenuSync::appendmenu(t, {}, 1).size(), 3);
}

// The map still holds an entry for each rights item, with false for those switched off, so
// applying it also turns off what an earlier walk had turned on.
void TestMenuRights::disableMenusLeavesTheFourAlwaysAvailableItems()
{
    const MenuStates states = MenuRights::disableMenus(tree());
    QCOMPARE(states.size(), tree().rightsItems().size());
    QCOMPARE(enabledKeys(states), (QSet<int>{16, 1, 29, 30}));

    // An administrator's walk enables everything, and a disabling after it still leaves four.
    QCOMPARE(enabledKeys(MenuRights::rightsWalk(tree(), {}, 1, true)).size(), states.size());
    // disableMenus takes the tree alone, so the result cannot depend on the walk before it.
    QCOMPARE(enabledKeys(MenuRights::disableMenus(tree())).size(), 4);
}

void TestMenuRights::rowsFromRowSet()
{
    orv::data::RowSet set;
    // The order of these names matters: the rows below are positional, and value n belongs to
    // field n.
    for (const char* name : {"userid", "id", "pid", "caption", "enabled", "baseright"}) {
        orv::data::FieldDef def;
        def.name = QString::fromLatin1(name);
        set.fields.append(def);
    }
    set.rows.push_back({qint64(3), qint64(68), qint64(67), QStringLiteral("Nhập số dư tài sản là đất"),
                        1, QVariant()});
    // Nulls in pid and enabled must come through as invalid variants, not as 0. The right of this
    // row rests on BASERIGHT alone.
    set.rows.push_back({qint64(3), qint64(17), QVariant(), QString(), QVariant(),
                        QVariant::fromValue(Currency::fromUnits(1))});

    const QList<UMenuRow> rows = UMenuRow::fromRowSet(set);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].userId, 3);
    QCOMPARE(rows[0].id, 68);
    QCOMPARE(rows[0].pid.toLongLong(), 67);
    QCOMPARE(rows[0].caption, QStringLiteral("Nhập số dư tài sản là đất"));
    QVERIFY(!rows[1].pid.isValid());
    QVERIFY(!rows[1].enabled.isValid());

    // 68 is on through ENABLED 1 and 17 through BASERIGHT 1, while 69 has no row and stays off.
    const QSet<int> on = enabledKeys(MenuRights::rightsWalk(tree(), rows, 3, false));
    QVERIFY(on.contains(68));
    QVERIFY(on.contains(17));
    QVERIFY(!on.contains(69));
}

void TestMenuRights::appendmenuAddsMissingRows()
{
    const QList<UMenuRow> added = UMenuSync::appendmenu(tree(), {}, 42);
    QCOMPARE(added.size(), tree().rightsItems().size());

    // Looking rows up by menu key keeps the checks free of the order in which appendmenu returns
    // them. operator[] makes an empty row for a missing key, so each row needs at least one check
    // that an empty one fails, such as pid 17 for key 80.
    QHash<qint64, UMenuRow> byId;
    for (const UMenuRow& r : added) {
        QCOMPARE(r.userId, 42);
        byId.insert(r.id, r);
    }
    // Level 1: ENABLED 1, no parent.
    QCOMPARE(byId[17].enabled.toInt(), 1);
    QVERIFY(!byId[17].pid.isValid());
    // The ten trailing spaces belong to the caption in the tree and are copied untrimmed.
    QCOMPARE(byId[16].caption, QStringLiteral("Hệ thống") + QString(10, QLatin1Char(' ')));
    // Level 2 and 3: ENABLED 0 under their sub-menu.
    QCOMPARE(byId[80].enabled.toInt(), 0);
    QCOMPARE(byId[80].pid.toLongLong(), 17);
    QCOMPARE(byId[148].enabled.toInt(), 0);
    // The chain is 148 under 80 under 17, so pid names the direct parent and not the top-level
    // menu.
    QCOMPARE(byId[148].pid.toLongLong(), 80);
    QCOMPARE(byId[148].caption, QStringLiteral("Nhập số dư tài sản là phương tiện vận tải khác"));
    // Never-shown entries have rights too.
    QVERIFY(byId.contains(64));
}

// Presence is judged by user and id, not by value: row 17 with ENABLED 0 counts as present and is
// not offered again with 1. Two of the three rows belong to user 42, hence the size less 2.
void TestMenuRights::appendmenuKeepsPresentRowsAndOtherUsers()
{
    const QList<UMenuRow> existing = {row(42, 68, 1), row(42, 17, 0), row(9, 69, 1)};
    const QList<UMenuRow> added = UMenuSync::appendmenu(tree(), existing, 42);
    QCOMPARE(added.size(), tree().rightsItems().size() - 2);
    QSet<qint64> ids;
    for (const UMenuRow& r : added)
        ids.insert(r.id);
    QVERIFY(!ids.contains(68));
    QVERIFY(!ids.contains(17));
    QVERIFY(ids.contains(69));  // user 9's row is not user 42's

    // Appending what was returned leaves nothing more to add.
    QCOMPARE(UMenuSync::appendmenu(tree(), existing + added, 42).size(), 0);
}

// A row is stale when its id is not among the tree's rights items. The ids come back in row order,
// 999999 before 3, and the row of user 6 is left out of user 5's list.
void TestMenuRights::deleteMenuListsOnlyTheUsersStaleRows()
{
    const QList<UMenuRow> rows = {row(5, 1, 1), row(5, 999999, 1), row(5, 68, 0), row(5, 3, 1),
                                  row(6, 3, 1)};
    QCOMPARE(UMenuSync::DeleteMenu(tree(), rows, 5), (QList<qint64>{999999, 3}));
    QCOMPARE(UMenuSync::DeleteMenu(tree(), rows, 6), (QList<qint64>{3}));
    // Rows made by appendmenu must not be stale to DeleteMenu, or the two would undo each other's
    // work.
    QCOMPARE(UMenuSync::DeleteMenu(tree(), UMenuSync::appendmenu(tree(), {}, 5), 5).size(), 0);
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestMenuRights)
#include "tst_menu_rights.moc"
