// The balance books' tables (pv_du_ts_all2 over orv_balance_tables): which assets a unit's
// book holds on a date, their figures, the wear split by cost part, the filters, the group
// roll-up with its level-1 totals, and the order both tables are written in. On the shared
// report fixture (units TOP > U > A > A1 and TOP > X) plus a house of unit H figured by hand.
#include "tests/support/PgSession.h"
#include "tests/support/ReportFixture.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using dbtest::PgSession;
using testsupport::TestDatabase;

namespace {

const QStringList Parameters = {"pma_dv2", "pngay2", "pphan_loai", "ploai_ts", "pma_pb", "pma_dvsd", "pma_ll",
                                "pma_dt1", "pma_dt2", "pma_lts", "pma_ts", "pten_ts", "pso_seri", "pso_khung",
                                "pso_may", "pbien_kiem_soat", "pthong_so_kt", "pbac", "ploc_tien", "ptien1",
                                "ptien2", "ptinh_tong"};

/// The call of the book of U on 31/12/2025 down to level 3 with totals, `changed` replacing
/// some of its SQL values; every other parameter NULL.
QString bookCall(const QMap<QString, QString>& changed = {})
{
    QMap<QString, QString> v = {{"pma_dv2", "'U'"}, {"pngay2", "DATE '2025-12-31'"}, {"pbac", "3"}, {"ptinh_tong", "1"}};
    for (auto it = changed.begin(); it != changed.end(); ++it)
        v[it.key()] = it.value();
    QStringList args;
    for (const QString& p : Parameters)
        args << v.value(p, "NULL");
    return "SELECT pv_du_ts_all2(" + args.join(", ") + ")";
}

// Unit H: a house of 1.000.000.000 (NS 600.000.000, NSĐP 400.000.000, residual 900.000.000)
// raised by 100.000.000 of NS on 30/06/2025, wear 12.500.000 for 2025 at the rate 2.5; a machine
// whose three equal parts share a wear of 100; one whose parts 1/1/2 share a wear of 3 (the
// rounded shares 1/1/2 are one too many), in use for rent; the machines' wear rows carry no
// rate, so the first takes the year's rate of its type (25) and the other, whose type has no
// rate that year, the type's own (20); an asset of a type no group takes; land (account 2131)
// without wear.
const char* const Houses =
    "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('H', 'TOP');"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0,"
    " thoi_gian_su_dung, thong_so_kt, nguyen_gia, nguyen_gia_ns, nguyen_gia_nsdp, gia_tri_con_lai) VALUES"
    " (100, 'H', 1, 1, DATE '2020-01-01', '20101', 'NHA', 100, DATE '2020-03-01', 'Cấp I',"
    "  1000000000, 600000000, 400000000, 900000000);"
    "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns) VALUES"
    " (101, 'H', 100, 2, DATE '2025-06-30', 100000000, 100000000);"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, so_seri,"
    " hien_trang_su_dung, nguyen_gia, nguyen_gia_ns, nguyen_gia_nsdp, nguyen_gia_vien_tro, gia_tri_con_lai) VALUES"
    " (110, 'H', 1, 1, DATE '2020-01-01', '50102', 'M3', 110, NULL, 1, 3000, 1000, 1000, 1000, 3000),"
    " (111, 'H', 1, 1, DATE '2020-01-01', '50101', 'M112', 111, 'S-9', 4, 4000, 1000, 1000, 2000, 4000),"
    " (130, 'H', 1, 1, DATE '2020-01-01', '709', 'Z709', 130, NULL, NULL, 9, 0, 0, 0, 9);"
    "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, dien_tich,"
    " gia_tri) VALUES (120, 'H', 1, 1, DATE '2020-01-01', '10101', 'DAT', 120, 250.5, 500);"
    "UPDATE tlhm SET tl_hm = 25 WHERE nam = 2025 AND phan_loai = 1 AND ma_hieu = '50101';"
    "DELETE FROM tlhm WHERE nam = 2025 AND phan_loai = 1 AND ma_hieu = '50102';"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm, tl_hm) VALUES ('H', 100, 2025, 12500000, 2.5),"
    " ('H', 110, 2025, 100, NULL), ('H', 111, 2025, 3, NULL);";

}  // namespace

class TestBalanceTables : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<PgSession> m_s;

    /// Runs `call` in a new transaction (the tables live until its end); the error text, empty
    /// when it ran.
    QString fill(const QString& call)
    {
        m_s->exec("ROLLBACK");
        if (!m_s->exec("BEGIN") || !m_s->exec(call))
            return m_s->error();
        return {};
    }
    /// The codes of the book's assets in the order the table holds them.
    QString assetCodes() { return m_s->scalar("SELECT coalesce(string_agg(ma_tai_san, ','), '') FROM tmp_b1a80"); }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>("balance_tables");
        m_db->exec(QString::fromUtf8(testsupport::ReportFixture));
        m_db->exec(QString::fromUtf8(Houses));
        m_s = std::make_unique<PgSession>(m_db->ownerConninfo());
        QVERIFY2(m_s->ok(), qPrintable(m_s->error()));
    }
    void cleanupTestCase()
    {
        m_s.reset();
        m_db.reset();
    }

    void aHouseFiguredByHand()
    {
        QCOMPARE(fill(bookCall({{"pma_dv2", "'H'"}, {"ptinh_tong", "0"}})), QString());
        QCOMPARE(m_s->scalar("SELECT nguyen_gia || '/' || nguyen_gia_ns || '/' || gia_tri_con_lai || '/' || so_hm || '/'"
                             " || hao_mon_ps || '/' || hm_lk || '/' || (nguyen_gia - gia_tri_con_lai - so_hm) || '/' || tl_hm"
                             " || '/' || tk_hm || '/' || nam_sd || '/' || so_luong || '/' || so_khoi_luong || '/' || thong_so_kt2"
                             " FROM tmp_b1a80 WHERE ma_tai_san = 'NHA'"),
                 QString("1100000000/700000000/987500000/12500000/12500000/112500000/100000000/2.5/2141/2020/1/0.000/Cấp I\n"));
        // 12.500.000 by 700 : 400 million, rounded, add up to the wear.
        QCOMPARE(m_s->scalar("SELECT so_hm_ns || '/' || so_hm_nsdp || '/' || (so_hm_vien_tro + so_hm_plp + so_hm_qpl"
                             " + so_hm_qptsn + so_hm_bhxh + so_hm_bhyt + so_hm_sxkd + so_hm_khac) FROM tmp_b1a80"
                             " WHERE ma_tai_san = 'NHA'"),
                 QString("7954545/4545455/0"));
        // Land: the volume counts, the account of 213 types is 2142, no wear.
        QCOMPARE(m_s->scalar("SELECT so_khoi_luong || '/' || khoi_luong || '/' || tk_hm || '/' || so_hm || '/' || so_hm_ns"
                             " FROM tmp_b1a80 WHERE ma_tai_san = 'DAT'"),
                 QString("250.500/250.500/2142/0/0"));
        // The rates where the wear row has none; the state of use counted.
        QCOMPARE(m_s->scalar("SELECT string_agg(ma_tai_san || ' ' || tl_hm || ' ' || qlnn || hdsn_kd || hdsn_kkd || hdsn_chothue"
                             " || hdsn_ldlk || hdkhac || ' ' || thong_so_kt2, ',') FROM tmp_b1a80 WHERE ma_tai_san LIKE 'M%'"),
                 QString("M112 25 000100 Số seri: S-9\n,M3 20 100000 "));
        // Without totals the group table is there, empty.
        QCOMPARE(m_s->scalar("SELECT count(*) FROM tmp_b1a81"), QString("0"));
    }

    void theWearSplitsByCostPart_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("split");   // ns/nsdp/vien_tro, and the ten's sum
        QTest::newRow("100 over three equal parts: the first takes the remainder") << "M3" << "34/33/33 100";
        QTest::newRow("3 over 1:1:2, shares rounded up: the largest gives one back") << "M112" << "1/1/1 3";
    }
    void theWearSplitsByCostPart()
    {
        QFETCH(QString, asset);
        QFETCH(QString, split);
        QCOMPARE(fill(bookCall({{"pma_dv2", "'H'"}})), QString());
        QCOMPARE(m_s->scalar("SELECT so_hm_ns || '/' || so_hm_nsdp || '/' || so_hm_vien_tro || ' ' || (so_hm_ns + so_hm_nsdp"
                             " + so_hm_vien_tro + so_hm_plp + so_hm_qpl + so_hm_qptsn + so_hm_bhxh + so_hm_bhyt + so_hm_sxkd"
                             " + so_hm_khac) FROM tmp_b1a80 WHERE ma_tai_san = '" + asset + "'"),
                 split);
    }

    void whichAssetsAndTheirOrder_data()
    {
        QTest::addColumn<QString>("changed");   // "parameter=value;..."
        QTest::addColumn<QString>("codes");     // as the table holds them
        // U's own assets only (not A's or A1's); D31 disposed on 31/12 and C26 of 2026 out, D01
        // disposed on 01/01/2026 in; ordered by class, type and code.
        QTest::newRow("the unit's book") << "" << "K,D01,ND";
        QTest::newRow("a unit below has its own book") << "pma_dv2='A'" << "KA";
        QTest::newRow("kinds and cards in the order of class, type and code") << "pma_dv2='H'" << "DAT,NHA,M112,M3,Z709";
        QTest::newRow("before the disposal of D31") << "pngay2=DATE '2025-12-30'" << "K,D01,D31,ND";
        QTest::newRow("group as a prefix") << "pma_lts='501'" << "K,D01";
        QTest::newRow("group longer than a type") << "pma_lts='5010'" << "K,D01";
        QTest::newRow("group of another branch") << "pma_lts='60'" << "ND";
        QTest::newRow("department as of the date, not the card's") << "pma_pb='PB01'" << "D01,ND";
        QTest::newRow("department after the transfers") << "pma_pb='PB03'" << "K";
        QTest::newRow("class") << "pphan_loai=1" << "";
        QTest::newRow("asset code") << "pma_ts='ND'" << "ND";
        QTest::newRow("cost =") << "ploc_tien=0;ptien1=2000" << "D01";
        QTest::newRow("cost >=") << "ploc_tien=1;ptien1=4000" << "K,ND";
        QTest::newRow("cost <=") << "ploc_tien=2;ptien1=4000" << "D01,ND";
        QTest::newRow("cost between, ends in") << "ploc_tien=3;ptien1=2000;ptien2=4000" << "D01,ND";
        QTest::newRow("between by an unknown item, upper bound open") << "ploc_tien=-1;ptien1=3000" << "K,ND";
        QTest::newRow("between, both bounds open") << "ploc_tien=3" << "K,D01,ND";
        QTest::newRow("no comparison") << "ploc_tien=4;ptien1=2000" << "K,D01,ND";
        QTest::newRow("no comparison asked") << "ptien1=2000" << "K,D01,ND";
    }
    void whichAssetsAndTheirOrder()
    {
        QFETCH(QString, changed);
        QFETCH(QString, codes);
        QMap<QString, QString> values;
        for (const QString& pair : changed.split(';', Qt::SkipEmptyParts))
            values.insert(pair.section('=', 0, 0), pair.section('=', 1));
        QCOMPARE(fill(bookCall(values)), QString());
        QCOMPARE(assetCodes(), codes);
        QCOMPARE(m_s->scalar("SELECT count(*) FROM tmp_b1a80"), m_s->scalar(bookCall(values)));
    }

    void groupTotalsAndTheirOrder_data()
    {
        QTest::addColumn<int>("bac");
        QTest::addColumn<QString>("groups");   // bac code so_luong cost wear, as the table holds them
        QTest::newRow("level 1") << 1 << "1 101 0 0 0,1 201 0 0 0,1 301 0 0 0,1 401 0 0 0,1 501 2 145002000 15000000,"
                                         "1 601 1 4000 0";
        QTest::newRow("level 2, deeper types summed in their level-2 group")
            << 2 << "1 101 0 0 0,2 10101 0 0 0,2 10102 0 0 0,1 201 0 0 0,2 20101 0 0 0,2 20102 0 0 0,2 20103 0 0 0,"
                    "1 301 0 0 0,2 30101 0 0 0,2 30102 0 0 0,2 30103 0 0 0,1 401 0 0 0,2 40101 0 0 0,"
                    "1 501 2 145002000 15000000,2 50101 1 145000000 15000000,2 50102 1 2000 0,2 50103 0 0 0,"
                    "2 50104 0 0 0,1 601 1 4000 0,2 60101 1 4000 0,2 60102 0 0 0";
    }
    void groupTotalsAndTheirOrder()
    {
        QFETCH(int, bac);
        QFETCH(QString, groups);
        QCOMPARE(fill(bookCall({{"pbac", QString::number(bac)}, {"pphan_loai", "3"}})), QString());
        QCOMPARE(m_s->scalar("SELECT string_agg(bac || ' ' || ma_lts || ' ' || so_luong || ' ' || nguyen_gia || ' ' || so_hm,"
                             " ',') FROM tmp_b1a81"),
                 groups);
        // The level-1 rows hold every asset, each of its figures once.
        QCOMPARE(m_s->scalar("SELECT (SELECT sum(nguyen_gia) || '/' || sum(gia_tri_con_lai) || '/' || sum(so_hm) || '/'"
                             " || sum(hm_lk) || '/' || sum(so_hm_ns) FROM tmp_b1a81 WHERE bac = 1)"
                             " = (SELECT sum(nguyen_gia) || '/' || sum(gia_tri_con_lai) || '/' || sum(so_hm) || '/'"
                             " || sum(hm_lk) || '/' || sum(so_hm_ns) FROM tmp_b1a80)"),
                 QString("t"));
    }

    void theWholeTreeWithoutALevel()
    {
        // A NULL level: every level of the tree, the cars' third level included; the assets no
        // group takes first in their class.
        QCOMPARE(fill(bookCall({{"pbac", "NULL"}, {"pma_dv2", "'H'"}})), QString());
        QCOMPARE(m_s->scalar("SELECT max(bac) FROM tmp_b1a81"), QString("3"));
        QCOMPARE(m_s->scalar("SELECT string_agg(ma_lts || ' ' || nguyen_gia, ',') FROM tmp_b1a81"
                             " WHERE phan_loai = 1 AND nguyen_gia <> 0"),
                 QString(" 9,101 500,10101 500,201 1100000000,20101 1100000000,501 7000,50101 4000,50102 3000"));
    }

    void theTablesAreTheSameWhateverTheCall()
    {
        // The columns of both tables do not depend on the call, so a read-back prepared once
        // stays valid; a second call in one transaction replaces the first one's rows.
        const QString columns = "SELECT string_agg(a.attname || ':' || format_type(a.atttypid, a.atttypmod), ',' ORDER BY a.attnum)"
                                " FROM pg_attribute a WHERE a.attrelid = 'pg_temp.%1'::regclass AND a.attnum > 0";
        QCOMPARE(fill(bookCall({{"pma_dv2", "'H'"}})), QString());
        const QString assets = m_s->scalar(columns.arg("tmp_b1a80"));
        const QString groups = m_s->scalar(columns.arg("tmp_b1a81"));
        QVERIFY(assets.contains("so_hm_khac:numeric") && groups.contains("so_hm_khac:numeric"));
        QVERIFY(m_s->exec(bookCall({{"ptinh_tong", "0"}, {"pma_lts", "'9'"}, {"pbac", "NULL"}})));
        QCOMPARE(m_s->scalar(columns.arg("tmp_b1a80")), assets);
        QCOMPARE(m_s->scalar(columns.arg("tmp_b1a81")), groups);
        QCOMPARE(m_s->scalar("SELECT count(*) FROM tmp_b1a80") + m_s->scalar("SELECT count(*) FROM tmp_b1a81"), QString("00"));
        QVERIFY(m_s->exec("COMMIT"));
        QCOMPARE(m_s->scalar("SELECT count(*) FROM pg_class WHERE relname IN ('tmp_b1a80', 'tmp_b1a81')"), QString("0"));
    }

    void theCallerReadsOnlyItsUnits()
    {
        // Under the application role bound to X, U's book is empty: the function runs as its caller.
        PgSession x(m_db->appConninfo());
        m_db->exec(QStringLiteral("SELECT orv_bind_backend(%1, 'X', 2)").arg(x.backendPid()));
        QVERIFY2(x.exec("BEGIN"), qPrintable(x.error()));
        QCOMPARE(x.scalar(bookCall()), QString("0"));
        QCOMPARE(x.scalar(bookCall({{"pma_dv2", "'X'"}})), QString("1"));
        QCOMPARE(x.scalar("SELECT string_agg(ma_tai_san, ',') FROM tmp_b1a80"), QString("KX"));
        QVERIFY(x.exec("ROLLBACK"));
    }
};

QTEST_GUILESS_MAIN(TestBalanceTables)
#include "tst_balance_tables.moc"
