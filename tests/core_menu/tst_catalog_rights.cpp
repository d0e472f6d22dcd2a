// The database lets a session write a shared catalog exactly when the main menu, after the
// rights walk, enables the catalog's menu item for its user: the items the database names are
// items of the menu that the rights consider, and it reads the UMENU rows as the walk does.
#include "core/MenuRights.h"
#include "core/MenuTree.h"
#include "tests/support/PgSession.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

namespace {

struct CatalogItem {
    QString table;
    QString assetClass;   // empty: one item for the whole catalog
    int menuId = 0;
};

}  // namespace

class TestCatalogRights : public QObject {
    Q_OBJECT
private slots:
    void theDatabaseGrantsWhatTheMenuEnables_data();
    void theDatabaseGrantsWhatTheMenuEnables();
};

void TestCatalogRights::theDatabaseGrantsWhatTheMenuEnables_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::newRow("an ordinary user") << false;
    QTest::newRow("an administrator without rows") << true;
}

void TestCatalogRights::theDatabaseGrantsWhatTheMenuEnables()
{
    QFETCH(bool, administrator);
    testsupport::TestDatabase db(QStringLiteral("catalog_rights"));
    db.exec(QString("INSERT INTO dmdv (ma_dv2) VALUES ('U1');"
                    "INSERT INTO users (userid, ma_dv2, username, useradmin) VALUES (7, 'U1', 'KETOAN', %1)")
                .arg(administrator ? 1 : 0));
    dbtest::PgSession owner(db.ownerConninfo());
    QList<CatalogItem> items;
    for (const QString& line : owner.column("SELECT relname || '|' || coalesce(phan_loai::text, '') || '|' || menu_id"
                                            " FROM orv_catalog_menu_item ORDER BY menu_id, relname")) {
        const QStringList parts = line.split('|');
        items.append({parts[0], parts[1], parts[2].toInt()});
    }
    QVERIFY(items.size() >= 3);

    // Every kind of row the walk reads, item by item in turn: enabled, a base right alone,
    // disabled, both empty, no row. An administrator has none.
    const QVariant kinds[4][2] = {{1, QVariant()}, {0, 1}, {0, 0}, {QVariant(), QVariant()}};
    QList<int> menuIds;
    for (const CatalogItem& item : items)
        if (!menuIds.contains(item.menuId))
            menuIds.append(item.menuId);
    QList<UMenuRow> rows;
    for (qsizetype k = 0; k < menuIds.size() && !administrator; ++k) {
        if (k % 5 == 4)
            continue;
        UMenuRow r;
        r.userId = 7;
        r.id = menuIds[k];
        r.enabled = kinds[k % 5][0];
        r.baseRight = kinds[k % 5][1];
        rows.append(r);
        const auto sql = [](const QVariant& v) { return v.isValid() ? v.toString() : QStringLiteral("NULL"); };
        db.exec(QString("INSERT INTO umenu (userid, id, enabled, baseright) VALUES (7, %1, %2, %3)")
                    .arg(r.id)
                    .arg(sql(r.enabled), sql(r.baseRight)));
    }
    const MenuTree& menu = MenuTree::mainMenu();
    const MenuStates states = MenuRights::rightsWalk(menu, rows, 7, administrator);

    dbtest::PgSession app(db.appConninfo());
    db.exec(QString("SELECT orv_bind_backend(%1, 'U1', 7)").arg(app.backendPid()));
    int granted = 0;
    for (const CatalogItem& item : items) {
        const QString what = QString("%1 %2 -> %3").arg(item.table, item.assetClass).arg(item.menuId);
        QVERIFY2(states.contains(item.menuId), qPrintable(what + ": not an item the rights consider"));
        if (!item.assetClass.isEmpty())
            QVERIFY2(menu.find(item.menuId)->args.assetClass == item.assetClass.toInt(), qPrintable(what));
        const QString allowed = app.scalar(QString("SELECT orv_session_may_write_catalog('%1', %2)")
                                               .arg(item.table, item.assetClass.isEmpty() ? "NULL" : item.assetClass));
        QCOMPARE(allowed == "t", states.value(item.menuId));
        granted += allowed == "t";
    }
    // Both answers occur, so the comparison above could fail either way.
    if (administrator)
        QCOMPARE(granted, items.size());
    else
        QVERIFY(granted > 0 && granted < items.size());
}

QTEST_MAIN(TestCatalogRights)
#include "tst_catalog_rights.moc"
