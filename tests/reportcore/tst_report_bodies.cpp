// The report bodies on the book fixture of DV01 (tests/support/BookFixture.h). The cost
// comparison of the consolidated books: the balance book (pv_du_ts_all2_th) and the increase and
// decrease report (pv_tang_giam_th) share one comparison box, so each reading of PLOC_TIEN and
// its bounds keeps the same assets in both. At 31/12/2026 the balance holds A 100, B 30, C 230
// and E 10 million; the increase and decrease report holds them and D, disposed of at 500
// million. And each body reads the wear and the depreciation rows once a call, as the
// transaction's own table statistics count the scans.
#include "tests/support/BookFixture.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using testsupport::TestDatabase;

class TestReportBodies : public QObject {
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
        m_db = std::make_unique<TestDatabase>(QStringLiteral("report_bodies"));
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

    void eachBodyReadsTheWearAndDepreciationOnce_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("balance book") << "SELECT pv_du_ts_all2('DV01', DATE '2026-12-31', 3, NULL, NULL, NULL, NULL, NULL, NULL,"
                                         " NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2, NULL, NULL, NULL, 1)";
        QTest::newRow("consolidated balance book")
            << "SELECT pv_du_ts_all2_th('DV01', DATE '2026-12-31', 3, NULL, NULL, NULL, NULL, 2, NULL, NULL, NULL, 1)";
        QTest::newRow("asset book of the year") << "SELECT pso_ts2(2026, NULL, NULL, 'DV01', NULL, 3)";
        QTest::newRow("consolidated asset book") << "SELECT pso_ts2_th(2026, NULL, NULL, 'DV01', NULL, NULL, NULL)";
        QTest::newRow("fixed-asset book") << "SELECT pv_tang_giam('DV01', DATE '2026-01-01', DATE '2026-12-31', 3, NULL, NULL,"
                                             " NULL, NULL, NULL, NULL, NULL, 2, NULL, NULL, NULL, 1)";
        QTest::newRow("consolidated increase and decrease report")
            << "SELECT pv_tang_giam_th('DV01', DATE '2026-01-01', DATE '2026-12-31', 3, NULL, NULL, NULL, NULL, 2, NULL, NULL,"
               " NULL, 1)";
    }
    void eachBodyReadsTheWearAndDepreciationOnce()
    {
        QFETCH(QString, call);
        // A scan is a scan whatever its kind; a loop of index probes would count each probe, so
        // the planner is kept from looping, and from splitting a scan among workers.
        const QString counted = m_db->scalar(
            QStringLiteral("SET LOCAL enable_nestloop = off; SET LOCAL max_parallel_workers_per_gather = 0; %1;"
                           " SELECT string_agg(relname || ':' || (seq_scan + coalesce(idx_scan, 0)), ',' ORDER BY relname)"
                           " FROM pg_stat_xact_user_tables WHERE relname IN ('haomon', 'khauhao')").arg(call)).toString();
        QCOMPARE(counted, QStringLiteral("haomon:1,khauhao:1"));
    }
};

QTEST_GUILESS_MAIN(TestReportBodies)
#include "tst_report_bodies.moc"
