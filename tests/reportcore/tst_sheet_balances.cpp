// The balances of the vehicle and other-asset sheets (pv_du_ts_oto, pv_du_ts_khac over the
// balance body): which assets each call takes, and the vehicle and other-asset columns the
// body adds for them.
#include "tests/support/PgSession.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using dbtest::PgSession;
using testsupport::TestDatabase;

namespace {

// Unit V: cars C1 (in state 1) and C2 (state 2), motorbike MB, other assets K1 (type 1,
// 600.000.000) and K2 (type 2, 100.000.000), a house; unit W: a car of its own.
const char* const Fixture =
    "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('V', NULL), ('W', NULL);"
    "INSERT INTO dmld (ma_hieu, ten_hieu) VALUES ('010', 'Mua sắm mới') ON CONFLICT (ma_hieu) DO UPDATE SET ten_hieu = EXCLUDED.ten_hieu;"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, o_to, nhan_hieu,"
    " nuoc_sx, chuc_danh_id, nguon_goc, ma_ly_do, hien_trang_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (1, 'V', 3, 1, DATE '2025-01-01', '30101', 'C1', 1, 1, 'TOY', 'JP', 'GD', 'Mua mới', '010', 1, 900, 600, 800),"
    " (2, 'V', 3, 1, DATE '2025-01-01', '30102', 'C2', 2, 1, NULL, NULL, NULL, NULL, NULL, 2, 500, 500, 500),"
    " (3, 'V', 3, 1, DATE '2025-01-01', '30201', 'MB', 3, 0, 'HON', 'VN', NULL, NULL, NULL, 1, 40, 40, 40),"
    " (4, 'W', 3, 1, DATE '2025-01-01', '30101', 'CW', 1, 1, NULL, NULL, NULL, NULL, NULL, 1, 700, 700, 700);"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, loai_ts, nuoc_sx,"
    " ma_ly_do, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (5, 'V', 3, 1, DATE '2025-01-01', '50101', 'K1', 1, 1, 'DE', '010', 600000000, 0, 600000000),"
    " (6, 'V', 3, 1, DATE '2025-01-01', '60101', 'K2', 2, 2, NULL, NULL, 100000000, 0, 100000000);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, nguyen_gia)"
    " VALUES (7, 'V', 3, 1, DATE '2025-01-01', '20101', 'N1', 1, 1000);";

// %1 is the asset kind and %2, the last argument, is matched with o_to: 1 for cars, 0 for
// motorbikes, NULL for both. The 1 before %2 asks for the group totals in tmp_b1a81.
const QString Vehicles = QStringLiteral("SELECT pv_du_ts_oto('V', DATE '2025-12-31', NULL, %1, NULL, NULL, NULL, NULL, NULL,"
                                        " NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 4, NULL, NULL, NULL, 1, %2)");
// The placeholders are out of order in the text: the second value given to arg() lands at the end
// of the call, as the loai_ts filter, while the third and fourth are the cost comparison and its
// first amount. The 0 before %2 asks for no totals.
const QString Others = QStringLiteral("SELECT pv_du_ts_khac('V', DATE '2025-12-31', NULL, %1, NULL, NULL, NULL, NULL, NULL,"
                                      " NULL, NULL, NULL, NULL, NULL, NULL, NULL, 4, %3, %4, NULL, 0, %2)");

}  // namespace

// The fixture is loaded once and shared by the tests. Each call's result tables exist only in the
// open transaction of m_s, so they must be read through that same session before the next fill.
class TestSheetBalances : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<PgSession> m_s;

    /// Runs `call` in a new transaction (the tables live until its end).
    void fill(const QString& call)
    {
        // Ends the transaction of the previous fill and with it that call's temporary tables, so
        // the next call starts without them. On the first fill there is none to end, which
        // PostgreSQL answers with a mere warning.
        m_s->exec("ROLLBACK");
        QVERIFY2(m_s->exec("BEGIN") && m_s->exec(call), qPrintable(m_s->error()));
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>("sheet_balances");
        // Loaded outside the transactions of m_s, so the ROLLBACK in fill leaves these rows in
        // place.
        m_db->exec(QString::fromUtf8(Fixture));
        m_s = std::make_unique<PgSession>(m_db->ownerConninfo());
        // A failure here makes QtTest skip the test functions, so none of them runs without a
        // session.
        QVERIFY2(m_s->ok(), qPrintable(m_s->error()));
    }
    void cleanupTestCase()
    {
        // The session is connected to the database that m_db holds, so it is released first.
        m_s.reset();
        m_db.reset();
    }

    void whichAssetsEachCallTakes_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("codes");
        // CW has o_to 1 as well, but it belongs to unit W and the call asks for V.
        QTest::newRow("cars") << Vehicles.arg("NULL", "1") << "C1,C2";
        QTest::newRow("motorbikes") << Vehicles.arg("NULL", "0") << "MB";
        QTest::newRow("every vehicle") << Vehicles.arg("NULL", "NULL") << "C1,C2,MB";
        // Naming the vehicles' own kind gives the same as NULL; a different kind, as in the next
        // row, gives an empty table and no error.
        QTest::newRow("vehicles, kind 3 named") << Vehicles.arg("3", "1") << "C1,C2";
        QTest::newRow("vehicles asked for another kind") << Vehicles.arg("4", "NULL") << "";
        QTest::newRow("every other asset") << Others.arg("NULL", "NULL", "NULL", "NULL") << "K1,K2";
        QTest::newRow("other assets of type 2") << Others.arg("NULL", "2", "NULL", "NULL") << "K2";
        // Comparison 1 keeps costs from the amount upwards: K1 at 600000000 passes, K2 at
        // 100000000 does not.
        QTest::newRow("cost >= 500.000.000") << Others.arg("NULL", "NULL", "1", "500000000") << "K1";
        QTest::newRow("other assets asked for another kind") << Others.arg("3", "NULL", "NULL", "NULL") << "";
    }
    void whichAssetsEachCallTakes()
    {
        QFETCH(QString, call);
        QFETCH(QString, codes);
        fill(call);
        // string_agg over no rows is NULL, so coalesce turns it into the empty text that the rows
        // without assets expect. The ORDER BY keeps the result independent of the order in the
        // table.
        QCOMPARE(m_s->scalar("SELECT coalesce(string_agg(ma_tai_san, ',' ORDER BY ma_tai_san), '') FROM tmp_b1a80"), codes);
    }

    void theColumnsTheSheetsRead()
    {
        // The use state of a car decides its last two columns: C1 in state 1 reads 1/0, C2 in
        // state 2 reads 0/1, and group 301 adds them up to 2/1/1. The reason's name comes from
        // dmld through ma_ly_do '010'.
        fill(Vehicles.arg("NULL", "1"));
        QCOMPARE(m_s->scalar("SELECT concat_ws('/', nhan_hieu, nuoc_sx, chuc_danh_id, nguon_goc, ten_ly_do, qlnn, hdsn_kd)"
                             " FROM tmp_b1a80 WHERE ma_tai_san = 'C1'"),
                 QStringLiteral("TOY/JP/GD/Mua mới/Mua sắm mới/1/0"));
        // The groups of the cars with their counts, the cars' two types under group 301; no
        // group without a car.
        QCOMPARE(m_s->scalar("SELECT string_agg(ma_lts || '=' || so_luong || '/' || qlnn || '/' || hdsn_kd, ',' ORDER BY ma_lts)"
                             " FROM tmp_b1a81"),
                 QStringLiteral("301=2/1/1,30101=1/1/0,30102=1/0/1"));
        fill(Others.arg("NULL", "NULL", "NULL", "NULL"));
        // concat_ws leaves out NULLs, so the coalesce is what makes the empty nhan_hieu of an
        // other asset show as '-'.
        QCOMPARE(m_s->scalar("SELECT concat_ws('/', nuoc_sx, ten_ly_do, coalesce(nhan_hieu, '-')) FROM tmp_b1a80"
                             " WHERE ma_tai_san = 'K1'"),
                 QStringLiteral("DE/Mua sắm mới/-"));
        // tmp_b1a81 is there even without totals, only empty; were it not created, this count
        // would fail.
        QCOMPARE(m_s->scalar("SELECT count(*) FROM tmp_b1a81"), QStringLiteral("0"));  // no totals asked
    }
};

// The tests need no window system, so they run on a QCoreApplication.
QTEST_GUILESS_MAIN(TestSheetBalances)
#include "tst_sheet_balances.moc"
