// The cost comparison of the consolidated books: the balance book (pv_du_ts_all2_th) and the
// increase and decrease report (pv_tang_giam_th) share one comparison box, so each reading of
// PLOC_TIEN and its bounds keeps the same assets in both, on the book fixture of DV01
// (tests/support/BookFixture.h). At 31/12/2026 the balance holds A 100, B 30, C 230 and E 10
// million; the increase and decrease report holds them and D, disposed of at 500 million.
#include "tests/support/BookFixture.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using testsupport::TestDatabase;

class TestCostComparison : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;

    /// The last digits of the asset codes of `table` after `call`, in order.
    QString assets(const QString& call, const char* table) const
    {
        return m_db->scalar(call + QStringLiteral("SELECT coalesce(string_agg(right(ma_tai_san, 1), ',' ORDER BY right(ma_tai_san, 1)),"
                                                  " '') FROM %1").arg(QLatin1String(table)))
            .toString();
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("cost_comparison"));
        m_db->exec(QString::fromUtf8(testsupport::BookUnits) + QString::fromUtf8(testsupport::BookFixture));
    }
    void cleanupTestCase() { m_db.reset(); }

    void bothBooksReadTheComparisonAlike_data()
    {
        QTest::addColumn<QString>("comparison");  // ploc_tien, ptien1, ptien2
        QTest::addColumn<QString>("balance");     // the balance book's assets
        QTest::addColumn<QString>("movements");   // the increase and decrease report's assets
        QTest::newRow("none") << "NULL, NULL, NULL" << "1,2,3,5" << "1,2,3,4,5";
        QTest::newRow("Bỏ qua with bounds left over") << "4, 1, 2" << "1,2,3,5" << "1,2,3,4,5";
        QTest::newRow("= 230.000.000") << "0, 230000000, NULL" << "3" << "3";
        QTest::newRow(">= 100.000.000") << "1, 100000000, NULL" << "1,3" << "1,3,4";
        QTest::newRow("<= 30.000.000") << "2, 30000000, NULL" << "2,5" << "2,5";
        QTest::newRow("between, ends in") << "3, 30000000, 100000000" << "1,2" << "1,2";
        QTest::newRow("between, upper bound open") << "3, 20000000, NULL" << "1,2,3" << "1,2,3,4";
        QTest::newRow("between, lower bound open") << "3, NULL, 30000000" << "2,5" << "2,5";
        QTest::newRow(">= with no amount is open") << "1, NULL, NULL" << "1,2,3,5" << "1,2,3,4,5";
        QTest::newRow("a typed item (-1) reads as between") << "-1, 20000000, 150000000" << "1,2" << "1,2";
        QTest::newRow("-1 with the upper bound open") << "-1, 100000000, NULL" << "1,3" << "1,3,4";
    }
    void bothBooksReadTheComparisonAlike()
    {
        QFETCH(QString, comparison);
        QFETCH(QString, balance);
        QFETCH(QString, movements);
        QCOMPARE(assets(QStringLiteral("SELECT pv_du_ts_all2_th('DV01', DATE '2026-12-31', 3, NULL, NULL, NULL, NULL, 2, %1, 1);")
                            .arg(comparison),
                        "tmp_b1a80"),
                 balance);
        QCOMPARE(assets(QStringLiteral("SELECT pv_tang_giam_th('DV01', DATE '2026-01-01', DATE '2026-12-31', 3, NULL, NULL,"
                                       " NULL, NULL, 2, %1, 1);")
                            .arg(comparison),
                        "tmp_bctg8"),
                 movements);
    }
};

QTEST_GUILESS_MAIN(TestCostComparison)
#include "tst_cost_comparison.moc"
