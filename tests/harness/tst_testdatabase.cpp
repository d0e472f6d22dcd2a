// The test harness itself: every test binary gets a database of its own, copied from the
// migrated schema template, and loses it at the end.
#include "tests/support/TestDatabase.h"

#include <QtTest>

class TestDatabaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshDatabaseHasTheMigratedSchema()
    {
        testsupport::TestDatabase db("harness");
        QCOMPARE(db.scalar("SELECT count(*) > 0 FROM schema_version").toString(), QString("t"));
        QVERIFY(db.scalar("SELECT nextval('g_id')").toLongLong() > 0);
    }

    void databasesAreIndependentAndDroppedAfterUse()
    {
        QString firstName;
        {
            testsupport::TestDatabase a("harness_a");
            testsupport::TestDatabase b("harness_b");
            firstName = a.name();
            a.exec("CREATE TABLE only_in_a(x int)");
            QCOMPARE(b.scalar("SELECT to_regclass('only_in_a') IS NULL").toString(), QString("t"));
        }
        testsupport::TestDatabase probe("harness_probe");
        QCOMPARE(probe.scalar(QString("SELECT count(*) FROM pg_database WHERE datname = '%1'")
                                  .arg(firstName)).toString(), QString("0"));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseTest)
#include "tst_testdatabase.moc"
