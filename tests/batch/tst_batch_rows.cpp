// The change rows the database keeps with the lines of batch vouchers, on a fixture of unit U1
// with two departments, three other assets and two vehicles.
#include "tests/support/PgSession.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using dbtest::PgSession;
using testsupport::TestDatabase;

namespace {

// K1 and K2 stand in department PA, K3 in PB; O1 has o_to 1 and M1 has 0. The cards are all dated
// 10/01/2026, which is the earliest date the refusal messages below quote. Voucher TL01 (id 100,
// 01/06/2026) starts without lines, so each test adds the ones it needs.
const char* const Fixture =
    "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('U1', NULL);"
    "INSERT INTO dmpb (id, ma_dv2, ma_hieu, ten_hieu) VALUES (501, 'U1', 'PA', 'Phòng A'), (502, 'U1', 'PB', 'Phòng B');"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, ma_pb, nguyen_gia,"
    " gia_tri_con_lai) VALUES (1, 'U1', 3, 1, DATE '2026-01-10', '50101', 'K1', 1, 'PA', 1000, 800),"
    " (2, 'U1', 3, 1, DATE '2026-01-10', '50101', 'K2', 2, 'PA', 2000, 900),"
    " (3, 'U1', 2, 1, DATE '2026-01-10', '50102', 'K3', 3, 'PB', 3000, 1000);"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, o_to, ma_loai_tai_san, ma_tai_san, ma_ts0, nguyen_gia,"
    " gia_tri_con_lai) VALUES (4, 'U1', 3, 1, DATE '2026-01-10', 1, '30102', 'O1', 1, 5000, 5000),"
    " (5, 'U1', 3, 1, DATE '2026-01-10', 0, '40102', 'M1', 2, 500, 500);"
    "INSERT INTO tl_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong, dien_giai, ma_ly_do) VALUES"
    " ('U1', 100, 'TL01', DATE '2026-06-01', 'Thanh lý đợt 1', '033');";

}  // namespace

// Each test starts from a newly loaded fixture, so ids can be fixed numbers and counts can run
// over whole tables. Statements meant to succeed go through m_db; those expected to fail go
// through a PgSession, whose exec returns false and whose error() then holds the database's
// message.
class TestBatchRows : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_db;
    // The value is compared as text, so counts are checked against string literals and a NULL
    // becomes an empty string.
    QString scalar(const QString& sql) const { return m_db->scalar(sql).toString(); }
    /// kind/number/date/reason/description/department of the change rows of `table`, one per
    /// asset, ordered by asset.
    QString rows(const char* table) const
    {
        // Each nullable part is replaced by '-', because joining a NULL with || would make the
        // asset's entire entry NULL and string_agg would then skip it. The department shows only
        // when both its code and its id are set, as in PB=502. The date brings a slash of its own:
        // 01/06 is one field.
        return scalar(QStringLiteral("SELECT string_agg(id_ts || ':' || loai_bien_dong || '/' || coalesce(so_ct, '-') || '/'"
                                     " || coalesce(to_char(ngay_bien_dong, 'DD/MM'), '-') || '/' || coalesce(ma_ly_do, '-')"
                                     " || '/' || coalesce(dien_giai, '-') || '/' || coalesce(ma_pb || '=' || id_pb, '-'),"
                                     " ' ' ORDER BY id_ts) FROM %1")
                          .arg(QLatin1String(table)));
    }

private slots:
    // Qt Test calls this before each test function and also before each data row, so the refusal
    // cases do not see one another's rows.
    void init()
    {
        m_db = std::make_unique<TestDatabase>("batch_rows");
        m_db->exec(Fixture);
    }
    // Runs after a failed test too, so the next init() does not meet the old database object.
    void cleanup() { m_db.reset(); }

    // The test writes only voucher lines and the header, never bd_khac itself, so what it finds
    // there was put there by the database. K3 is on no line and is the one asset still counted on
    // 30 June.
    void disposalLinesGetTheirRowsWhichFollowTheHeader()
    {
        // The 100 is the header's id and id0 is the line's own key; the change rows must carry
        // them as id_tl_lo_h and id_tl_lo_d, checked below as 100.101 and 100.102.
        m_db->exec("INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts, phan_loai, ma_tai_san) VALUES"
                   " ('U1', 100, 101, 1, 3, 'K1'), ('U1', 100, 102, 2, 3, 'K2')");
        QCOMPARE(rows("bd_khac"), QStringLiteral("1:5/TL01/01/06/033/Thanh lý đợt 1/- 2:5/TL01/01/06/033/Thanh lý đợt 1/-"));
        QCOMPARE(scalar("SELECT string_agg(id_tl_lo_h || '.' || id_tl_lo_d || '.' || coalesce(nguyen_gia, 0), ',' ORDER BY id_ts)"
                        " FROM bd_khac"),
                 QStringLiteral("100.101.0,100.102.0"));
        // The lines are left alone: the new number, date, reason and description must reach their
        // existing change rows through the header.
        m_db->exec("UPDATE tl_lo_khac SET so_ct = 'TL02', ngay_bien_dong = DATE '2026-06-05', ma_ly_do = '034',"
                   " dien_giai = 'Bán' WHERE id = 100");
        QCOMPARE(rows("bd_khac"), QStringLiteral("1:5/TL02/05/06/034/Bán/- 2:5/TL02/05/06/034/Bán/-"));
        // The state everywhere else sees: both assets gone at the date.
        QCOMPARE(scalar("SELECT count(*) FROM orv_asset_state(ARRAY['U1']::varchar[], DATE '2026-06-30', true, NULL, 2026,"
                        " NULL, 2026 * 12 + 6, 4)"),
                 QStringLiteral("1"));
    }

    void deletedLineOrVoucherTakesItsRowsAndAnOwnedRowStays()
    {
        // Three lines give three change rows, so one can go with its line and two are left to go
        // with the voucher.
        m_db->exec("INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts, ma_tai_san) VALUES ('U1', 100, 101, 1, 'K1'),"
                   " ('U1', 100, 102, 2, 'K2'), ('U1', 100, 103, 3, 'K3')");
        PgSession owner(m_db->ownerConninfo());
        // A direct delete is refused even on the owner's connection, and the message names the
        // voucher that holds the row.
        QVERIFY(!owner.exec("DELETE FROM bd_khac WHERE id_ts = 1"));
        QVERIFY2(owner.error().contains("Biến động thuộc chứng từ giảm tài sản theo lô số TL01"), qPrintable(owner.error()));
        // Removing the line is the accepted way: asset 1's row goes with it, while those of assets
        // 2 and 3 stay.
        m_db->exec("DELETE FROM tl_lo_khac_d WHERE id0 = 101");
        QCOMPARE(scalar("SELECT string_agg(id_ts::text, ',' ORDER BY id_ts) FROM bd_khac"), QStringLiteral("2,3"));
        // Deleting the header alone must also clear the rows of its two remaining lines.
        m_db->exec("DELETE FROM tl_lo_khac WHERE id = 100");
        QCOMPARE(scalar("SELECT count(*) FROM bd_khac"), QStringLiteral("0"));
        // A unit's removal deletes the vouchers first, so their owned rows go too.
        m_db->exec("INSERT INTO tl_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong) VALUES ('U1', 200, 'TL03', DATE '2026-07-01');"
                   "INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts) VALUES ('U1', 200, 201, 1)");
        QCOMPARE(scalar("SELECT pdellalldv('U1')"), QStringLiteral("5"));
    }

    void secondDisposalRefusedAndTheFailingLineRollsBackItsVoucher()
    {
        // K2 is already disposed of by a row without a voucher, so the voucher below fails on its
        // second line although K1, on the first, is acceptable.
        m_db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 2, 5, DATE '2026-03-01')");
        PgSession s(m_db->ownerConninfo());
        // Header and lines in one transaction, as the voucher saves them.
        QVERIFY(!s.exec("BEGIN; INSERT INTO tl_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong) VALUES ('U1', 300, 'TL09', DATE '2026-06-01');"
                        "INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts, ma_tai_san) VALUES ('U1', 300, 301, 1, 'K1'),"
                        " ('U1', 300, 302, 2, 'K2'); COMMIT"));
        QVERIFY2(s.error().contains("Tài sản đã giảm K2"), qPrintable(s.error()));
        // After an error PostgreSQL refuses further statements until the open transaction ends,
        // and this session is used again below.
        s.exec("ROLLBACK");
        QCOMPARE(scalar("SELECT count(*) FROM tl_lo_khac WHERE id = 300"), QStringLiteral("0"));
        // The one row left is the disposal of 1 March; K1's line has left nothing behind.
        QCOMPARE(scalar("SELECT count(*) FROM bd_khac"), QStringLiteral("1"));
        // Twice on one voucher; then on another voucher after a first batch disposal.
        QVERIFY(!s.exec("INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts, ma_tai_san) VALUES ('U1', 100, 401, 3, 'K3'),"
                        " ('U1', 100, 402, 3, 'K3')"));
        QVERIFY2(s.error().contains("Tài sản đã giảm K3"), qPrintable(s.error()));
        m_db->exec("INSERT INTO tl_lo_oto (ma_dv2, id, so_ct, ngay_bien_dong, o_to) VALUES ('U1', 500, 'X1', DATE '2026-06-01', 1),"
                   " ('U1', 600, 'X2', DATE '2026-06-02', 1);"
                   "INSERT INTO tl_lo_oto_d (ma_dv2, id, id0, id_ts, ma_tai_san) VALUES ('U1', 500, 501, 4, 'O1')");
        QVERIFY(!s.exec("INSERT INTO tl_lo_oto_d (ma_dv2, id, id0, id_ts, ma_tai_san) VALUES ('U1', 600, 601, 4, 'O1')"));
        // The vehicle rule has its own wording, "đã thanh lý", where the other assets' rule says
        // "đã giảm".
        QVERIFY2(s.error().contains("Tài sản đã thanh lý O1"), qPrintable(s.error()));
        // A disposal dated before the asset's last change is refused by the change rules.
        QVERIFY(!s.exec("BEGIN; INSERT INTO tl_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong) VALUES ('U1', 700, 'TL7', DATE '2026-01-05');"
                        "INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts) VALUES ('U1', 700, 701, 1); COMMIT"));
        // The voucher is dated 05/01/2026 and K1's card 10/01/2026; the message quotes the card's
        // date as the earliest one allowed.
        QVERIFY2(s.error().contains("Ngày chứng từ không được nhỏ hơn ngày 10/01/2026"), qPrintable(s.error()));
        s.exec("ROLLBACK");
        QCOMPARE(scalar("SELECT count(*) FROM tl_lo_khac WHERE id = 700"), QStringLiteral("0"));
    }

    // The department is given once, on the header, and the lines name only assets; the change rows
    // must take it from there and follow it when it changes.
    void transferLinesMoveTheDepartment()
    {
        m_db->exec("INSERT INTO dc_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong, dien_giai, ma_pb) VALUES"
                   " ('U1', 800, 'DC01', DATE '2026-05-01', 'Chuyển', 'PB');"
                   "INSERT INTO dc_lo_khac_d (ma_dv2, id, id0, id_ts) VALUES ('U1', 800, 801, 1), ('U1', 800, 802, 2)");
        // No insert above supplies kind 7, reason 061 or id 502: the database fills them in, and
        // 502 is the id of PB in the fixture.
        QCOMPARE(rows("bd_khac"), QStringLiteral("1:7/DC01/01/05/061/Chuyển/PB=502 2:7/DC01/01/05/061/Chuyển/PB=502"));
        // K1's card says PA, so PB on the day after the transfer shows that the state is read
        // through the change row.
        QCOMPARE(scalar("SELECT ma_pb FROM pstate_khac('U1', 1, DATE '2026-05-02', 2026, 5)"),
                 QStringLiteral("PB"));
        // Code and id must change together: PA goes with 501, and a row left at PA=502 would point
        // to two departments.
        m_db->exec("UPDATE dc_lo_khac SET ma_pb = 'PA' WHERE id = 800");
        QCOMPARE(scalar("SELECT string_agg(ma_pb || '=' || id_pb, ',') FROM bd_khac"), QStringLiteral("PA=501,PA=501"));
        PgSession s(m_db->ownerConninfo());
        // A code with no department behind it has no id to store, so the header's update is
        // refused as a whole.
        QVERIFY(!s.exec("UPDATE dc_lo_khac SET ma_pb = 'PZ' WHERE id = 800"));
        QVERIFY2(s.error().contains("Mã đối đơn vị không có trong danh mục PZ"), qPrintable(s.error()));
        QVERIFY(!s.exec("INSERT INTO dc_lo_oto (ma_dv2, id, so_ct, o_to) VALUES ('U1', 900, 'DC02', 1)"));
        // Only the column's name is looked for, so the test does not depend on the wording of the
        // message.
        QVERIFY2(s.error().contains("ma_pb"), qPrintable(s.error()));
        // A restore that loaded the change row first keeps it: the line's insert adds none.
        m_db->exec("BEGIN; SET CONSTRAINTS ALL DEFERRED;"
                   "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb, id_dc_lo_h, id_dc_lo_d)"
                   " VALUES ('U1', 3, 7, DATE '2026-05-01', 'PA', 501, 800, 803);"
                   "INSERT INTO dc_lo_khac_d (ma_dv2, id, id0, id_ts) VALUES ('U1', 800, 803, 3); COMMIT");
        QCOMPARE(scalar("SELECT count(*) FROM bd_khac WHERE id_ts = 3"), QStringLiteral("1"));
        // A unit's restore brings rows back without their vouchers: they lose the links.
        m_db->exec("BEGIN; SELECT orv_mark_restore();"
                   "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, id_tl_lo_h, id_tl_lo_d)"
                   " VALUES ('U1', 2, 5, DATE '2026-06-01', 4242, 4243); COMMIT");
        QCOMPARE(scalar("SELECT coalesce(id_tl_lo_d::text, 'null') FROM bd_khac WHERE id_ts = 2"), QStringLiteral("null"));
    }

    // The rows a line trigger writes are checked as a set; a client's own row linked to a line
    // still passes the row rules. Each case runs in a transaction that must fail whole.
    void linesRefusedByTheChangeRules_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        const QString transferHeader = QStringLiteral(
            "INSERT INTO dc_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong, ma_pb) VALUES ('U1', 810, 'DC05', DATE '%1', 'PB');");
        // The test body disposes of K2 on 1 April, the date of this transfer, so the same day is
        // already too late. K1 has no disposal; the second line is the one that fails.
        QTest::newRow("transfer on the disposal date")
            << transferHeader.arg("2026-04-01") + "INSERT INTO dc_lo_khac_d (ma_dv2, id, id0, id_ts, ma_tai_san) VALUES"
                                                  " ('U1', 810, 811, 1, 'K1'), ('U1', 810, 812, 2, 'K2')"
            << QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ nhỏ hơn ngày ghi giảm tài sản 01/04/2026");
        // The voucher is dated one day before O1's card of 10 January.
        QTest::newRow("vehicle disposed before its card")
            << QStringLiteral("INSERT INTO tl_lo_oto (ma_dv2, id, so_ct, ngay_bien_dong, o_to) VALUES ('U1', 820, 'X3', DATE '2026-01-09', 1);"
                              "INSERT INTO tl_lo_oto_d (ma_dv2, id, id0, id_ts, ma_tai_san) VALUES ('U1', 820, 821, 4, 'O1')")
            << QStringLiteral("Ngày chứng từ không được nhỏ hơn ngày 10/01/2026");
        // TL01 is dated 1 June and K3's transfer 20 June. K1's line is acceptable by itself, so
        // the case shows that the later lines of one insert are checked as well.
        QTest::newRow("disposal before a later line's transfer")
            << QStringLiteral("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb)"
                              " VALUES ('U1', 3, 7, DATE '2026-06-20', 'PB', 502);"
                              "INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts, ma_tai_san) VALUES ('U1', 100, 831, 1, 'K1'),"
                              " ('U1', 100, 832, 3, 'K3')")
            << QStringLiteral("Ngày chứng từ không được nhỏ hơn ngày 20/06/2026");
        QTest::newRow("client row linked to a line")
            << QStringLiteral("SET CONSTRAINTS ALL DEFERRED;"
                              "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, id_tl_lo_h, id_tl_lo_d)"
                              " VALUES ('U1', 2, 2, DATE '2026-05-01', 100, 841);"
                              "INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts, ma_tai_san) VALUES ('U1', 100, 841, 2, 'K2')")
            << QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ nhỏ hơn ngày ghi giảm tài sản 01/04/2026");
    }
    void linesRefusedByTheChangeRules()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        // Every case starts with K2 disposed of on 1 April; two of them rely on that date, and
        // this row is the 1 in the final counts.
        m_db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 2, 5, DATE '2026-04-01')");
        PgSession s(m_db->ownerConninfo());
        // The COMMIT is sent in the same call, so a check deferred to the end of the transaction
        // still makes this exec fail.
        QVERIFY(!s.exec("BEGIN;" + sql + ";COMMIT"));
        QVERIFY2(s.error().contains(message), qPrintable(s.error()));
        s.exec("ROLLBACK");
        // In order: the disposal of 1 April, no vehicle change, no transfer header and no disposal
        // line, so nothing of the refused voucher was kept.
        QCOMPARE(scalar("SELECT (SELECT count(*) FROM bd_khac) || '/' || (SELECT count(*) FROM bd_oto) || '/'"
                        " || (SELECT count(*) FROM dc_lo_khac) || '/' || (SELECT count(*) FROM tl_lo_khac_d)"),
                 QStringLiteral("1/0/0/0"));
    }

    // A single insert of 10000 lines on voucher TL01 must give each line its own change row.
    void tenThousandLinesInOneStatement()
    {
        // The generated ids run from 10001 to 20000 and ma_ts0 from 101, clear of the fixture's
        // values. The cards are dated 1 January, before the voucher's 1 June, so the date rule
        // accepts every line.
        m_db->exec("INSERT INTO ts_khac (id, ma_dv2, phan_loai, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0)"
                   " SELECT 10000 + g, 'U1', 3, DATE '2026-01-01', '50101', 'B' || g, 100 + g FROM generate_series(1, 10000) g;"
                   "INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts)"
                   " SELECT 'U1', 100, 100000 + g, 10000 + g FROM generate_series(1, 10000) g");
        // Equal totals rule out two faults at once: a line without a row would lower the first
        // number, and two rows sharing a line would lower the second.
        QCOMPARE(scalar("SELECT count(*) || '/' || count(DISTINCT id_tl_lo_d) FROM bd_khac WHERE loai_bien_dong = 5"),
                 QStringLiteral("10000/10000"));
    }
};

// The tests use no widgets, so a core application is enough and they run without a display.
QTEST_GUILESS_MAIN(TestBatchRows)
#include "tst_batch_rows.moc"
