// The year's register of the balance body: the asset book's three tables (pso_ts2), the
// consolidated book's one (pso_ts2_th, the same body) and the year-end register (pv_du_ts_all)
// on the book fixture, whose figures are worked out by hand in tests/support/BookFixture.h:
// which assets a year holds, an asset disposed in the year at its disposal with its write-off
// columns and reason, the change rows of the year, the filters, and the balance books left as
// they were.
#include "tests/support/PgSession.h"
#include "tests/support/BookFixture.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using dbtest::PgSession;
using testsupport::TestDatabase;

namespace {

const char* const Reason = "INSERT INTO dmld (ma_hieu, ten_hieu, loai, loai_ts) VALUES ('LD1', 'Thanh lý', 5, 0);";

/// The asset book of DV01 for 2026 with the filters group, department, using unit, class.
QString book(const QString& filters = QStringLiteral("NULL, NULL, 'DV01', NULL, NULL"))
{
    return QStringLiteral("SELECT pso_ts2(2026, %1)").arg(filters);
}

/// The year-end register of DV01 for 2026, its 22 arguments with `filters` from the class on
/// (pphan_loai .. pma_lts), the rest NULL and no totals.
QString endOfYear(const QString& filters = QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"))
{
    return QStringLiteral("SELECT pv_du_ts_all('DV01', DATE '2026-12-31', %1, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
                          " NULL, NULL, NULL, NULL, 0)")
        .arg(filters);
}

const char* const Row =
    "string_agg(right(ma_tai_san, 1) || ' ' || so_ct || ' ' || ngay_ct || ' ' || coalesce(nam_sd::text, '-') || ' '"
    " || nguyen_gia || '/' || gia_tri_con_lai || ' hm' || so_hm || ' tl ' || coalesce(nguyen_gia_tl::text, '-') || '/'"
    " || coalesce(gia_tri_con_lai_tl::text, '-') || ' ' || coalesce(ten_ly_do_tl, '-'), ',')";

}  // namespace

class TestYearRegister : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<PgSession> m_s;

    /// Runs `call` in a new transaction (the tables live until its end); the error text, empty
    /// when it ran.
    QString fill(const QString& call)
    {
        m_s->exec(QStringLiteral("ROLLBACK"));
        if (!m_s->exec(QStringLiteral("BEGIN")) || !m_s->exec(call))
            return m_s->error();
        return {};
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("year_register"));
        m_db->exec(QString::fromUtf8(testsupport::BookUnits) + QString::fromUtf8(testsupport::BookFixture)
                   + QString::fromUtf8(Reason));
        m_s = std::make_unique<PgSession>(m_db->ownerConninfo());
        QVERIFY2(m_s->ok(), qPrintable(m_s->error()));
    }
    void cleanupTestCase()
    {
        m_s.reset();
        m_db.reset();
    }

    void theBookByHand()
    {
        // D (house, disposed 30/06) first by its type, at its disposal: 500 less the card's 100
        // and two years' 25 of wear, the same in the write-off columns; A with its months'
        // depreciation in the year's wear; C raised and lowered; B carded in the year; E
        // transferred. F (a card of 2027) and G (disposed in 2025) are not in the year.
        QCOMPARE(fill(book()), QString());
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT %1 FROM tmp_sots3tong").arg(QLatin1String(Row))),
                 QStringLiteral("4 SD04 2025-01-05 - 500000000/350000000 hm25000000 tl 500000000/350000000 Thanh lý,"
                                "1 SD01 2025-03-01 2025 100000000/57000000 hm12000000 tl -/- -,"
                                "3 SD03 2024-05-01 2024 230000000/140000000 hm20000000 tl -/- -,"
                                "2 GT01 2026-04-10 2026 30000000/27000000 hm3000000 tl -/- -,"
                                "5 SD05 2025-06-01 2025 10000000/10000000 hm0 tl -/- -"));
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT pso_ts2(2026, NULL, NULL, 'DV01', NULL, NULL)")), QStringLiteral("5"));
        // The rate as the balance books take it: the asset's own wear row's, else the type's.
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT string_agg(tl_hm::text, ',') FROM tmp_sots3tong")),
                 m_s->scalar(QStringLiteral("SELECT string_agg(coalesce(r.tl_hm, l.tl_hm)::text, ',' ORDER BY t.stt)"
                                            " FROM tmp_sots3tong t JOIN dmlts l ON l.phan_loai = 3 AND l.ma_hieu = t.ma_loai_tai_san"
                                            " LEFT JOIN tlhm r ON r.nam = 2026 AND r.phan_loai = 3 AND r.ma_hieu = t.ma_loai_tai_san")));

        // The change rows of the year, linked on id_ts: D's disposal, not its raise after it.
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT string_agg(id_ts || ' ' || ngay_bien_dong || ' ' || loai_bien_dong"
                                            " || ' ' || nguyen_gia || ' ' || coalesce(ten_ly_do, '-'), ',') FROM tmp_sots3bd")),
                 QStringLiteral("504 2026-06-30 5 0 Thanh lý,503 2026-03-15 2 50000000 -,503 2026-09-01 3 20000000 -,"
                                "505 2026-05-01 7 0 -"));
        // Asset and change rows together, the asset's first: loai_bd 0 or the kind, the
        // earlier years' wear and the wear at the write-off on the asset's row.
        QCOMPARE(m_s->scalar(QStringLiteral(
                     "SELECT string_agg(loai_bd || ':' || right(sohieu_ts, 1) || ' ' || coalesce(nguyen_gia::text, '-') || '/'"
                     " || coalesce(nguyen_gia_giam::text, '-') || ' ' || coalesce(hm_lk0::text, '-') || ' '"
                     " || coalesce(hm_lk_tl::text, '-') || ' ' || coalesce(ten_pb, '-'), ',') FROM tmp_sots3")),
                 QStringLiteral("0:4 500000000/500000000 125000000 150000000 Phòng hành chính,5:4 -/- - - Phòng hành chính,"
                                "0:1 100000000/0 31000000 - Phòng hành chính,0:3 230000000/0 70000000 - Phòng hành chính,"
                                "2:3 50000000/- - - Phòng hành chính,3:3 -/20000000 - - Phòng hành chính,"
                                "0:2 30000000/0 0 - Phòng hành chính,0:5 10000000/0 0 - Phòng kế toán,"
                                "7:5 -/- - - Phòng kế toán"));
    }

    void theConsolidatedBookOfTheSameRows()
    {
        // The subtree's book of the one unit: the same assets in the same order, each change
        // row's own amount in *_bd and the asset's department on every row of it.
        QCOMPARE(fill(QStringLiteral("SELECT pso_ts2_th(2026, NULL, NULL, 'DV01', NULL, NULL, NULL)")), QString());
        const QString rows = QStringLiteral(
            "SELECT string_agg(loai_bd || ':' || right(sohieu_ts, 1) || ' ' || coalesce(nguyen_gia::text, '-') || '/'"
            " || coalesce(nguyen_gia_bd::text, '-') || ' ' || coalesce(ten_pb, '-'), ',') FROM tmp_sots3");
        QCOMPARE(m_s->scalar(rows),
                 QStringLiteral("0:4 500000000/- Phòng hành chính,5:4 -/0 Phòng hành chính,0:1 100000000/- Phòng hành chính,"
                                "0:3 230000000/- Phòng hành chính,2:3 -/50000000 Phòng hành chính,"
                                "3:3 -/20000000 Phòng hành chính,0:2 30000000/- Phòng hành chính,"
                                "0:5 10000000/- Phòng kế toán,7:5 -/0 Phòng kế toán"));
        // It hands over tmp_sots3 alone.
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT to_regclass('pg_temp.tmp_sots3tong') IS NULL"
                                            " AND to_regclass('pg_temp.tmp_sots3bd') IS NULL")),
                 QStringLiteral("t"));

        // The card's code, blanks trimmed: A and C, with C's change rows.
        QCOMPARE(fill(QStringLiteral("UPDATE ts_khac SET ma_clk = 'K1' WHERE id IN (501, 503)")), QString());
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT pso_ts2_th(2026, NULL, NULL, 'DV01', NULL, ' K1 ', NULL)")),
                 QStringLiteral("2"));
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT string_agg(loai_bd || ':' || right(sohieu_ts, 1), ',') FROM tmp_sots3")),
                 QStringLiteral("0:1,0:3,2:3,3:3"));
        m_s->exec(QStringLiteral("ROLLBACK"));

        // Neither book is made without a year.
        QVERIFY(fill(QStringLiteral("SELECT pso_ts2(NULL, NULL, NULL, 'DV01', NULL, NULL)")).contains(QLatin1String("no year")));
        QVERIFY(fill(QStringLiteral("SELECT pso_ts2_th(NULL, NULL, NULL, 'DV01', NULL, NULL, NULL)"))
                    .contains(QLatin1String("no year")));
    }

    void theFilters_data()
    {
        QTest::addColumn<QString>("filters");  // group, department, unit, using unit, class
        QTest::addColumn<QString>("assets");   // last digits of the codes, in the table's order
        QTest::newRow("group as a prefix") << "'501', NULL, 'DV01', NULL, NULL" << "1,3,2";
        QTest::newRow("department after the transfer") << "NULL, 'PB02', 'DV01', NULL, NULL" << "5";
        QTest::newRow("department before it") << "NULL, 'PB01', 'DV01', NULL, NULL" << "4,1,3,2";
        QTest::newRow("using unit") << "NULL, NULL, 'DV01', 'SD01', NULL" << "";
        QTest::newRow("class") << "NULL, NULL, 'DV01', NULL, 1" << "";
        QTest::newRow("class of the fixture") << "NULL, NULL, 'DV01', NULL, 3" << "4,1,3,2,5";
        QTest::newRow("another unit") << "NULL, NULL, 'DV02', NULL, NULL" << "";
    }
    void theFilters()
    {
        QFETCH(QString, filters);
        QFETCH(QString, assets);
        QCOMPARE(fill(book(filters)), QString());
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT coalesce(string_agg(right(ma_tai_san, 1), ','), '') FROM tmp_sots3tong")),
                 assets);
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT count(*) FROM tmp_sots3bd b WHERE NOT EXISTS"
                                            " (SELECT 1 FROM tmp_sots3tong t WHERE t.id_ts = b.id_ts)")),
                 QStringLiteral("0"));
    }

    void theYearEndRegisterAndTheBalance()
    {
        // The register has the book's rows and figures in tmp_b1a80, no group rows.
        QCOMPARE(fill(endOfYear()), QString());
        const QString rows = m_s->scalar(QStringLiteral("SELECT %1 FROM tmp_b1a80").arg(QLatin1String(Row)));
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT count(*) FROM tmp_b1a81")), QStringLiteral("0"));
        QCOMPARE(fill(book()), QString());
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT %1 FROM tmp_sots3tong").arg(QLatin1String(Row))), rows);
        QCOMPARE(fill(endOfYear(QStringLiteral("NULL, NULL, 'PB01', NULL, NULL, NULL, NULL, '2'"))), QString());
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT string_agg(right(ma_tai_san, 1), ',') FROM tmp_b1a80")),
                 QStringLiteral("4"));

        // The balance on the same day: D is gone, the write-off columns empty, the columns the
        // same as the register's (a prepared read-back holds for both).
        const QString columns = QStringLiteral(
            "SELECT string_agg(a.attname || ':' || format_type(a.atttypid, a.atttypmod), ',' ORDER BY a.attnum)"
            " FROM pg_attribute a WHERE a.attrelid = 'pg_temp.tmp_b1a80'::regclass AND a.attnum > 0");
        QCOMPARE(fill(endOfYear()), QString());
        const QString registerColumns = m_s->scalar(columns);
        QVERIFY(registerColumns.contains(QStringLiteral("ten_ly_do_tl:character varying")));
        QCOMPARE(fill(QString(endOfYear()).replace(QStringLiteral("pv_du_ts_all("), QStringLiteral("pv_du_ts_all2("))),
                 QString());
        QCOMPARE(m_s->scalar(columns), registerColumns);
        QCOMPARE(m_s->scalar(QStringLiteral("SELECT string_agg(right(ma_tai_san, 1), ',') || ' '"
                                            " || count(nguyen_gia_tl) || count(gia_tri_con_lai_tl) || count(ten_ly_do_tl)"
                                            " FROM tmp_b1a80")),
                 QStringLiteral("1,3,2,5 000"));
    }
};

QTEST_GUILESS_MAIN(TestYearRegister)
#include "tst_year_register.moc"
