// The increase and decrease report by account (pbctg2x) on the book fixture and its account
// additions (tests/support/BookFixture.h, figures by hand there): the account rows over the
// catalogue codes, each asset's lines and their sums against the asset rows of the same body,
// the filters in the function's parameter order, the tables after every call; its consolidated
// twin pbctg2_th over the subtree, one unit of it and a unit outside.
#include "tests/support/BookFixture.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using testsupport::TestDatabase;

namespace {

/// The call for 2026 of `unit` with `lts`, `pb`, `dvsd` and `cls` as SQL literals.
QString call(const char* lts = "NULL", const char* pb = "NULL", const char* dvsd = "NULL", const char* cls = "3",
             const char* unit = "DV01")
{
    return QStringLiteral("SELECT pbctg2x(2026, %1, %2, '%5', %3, %4);")
        .arg(QLatin1String(lts), QLatin1String(pb), QLatin1String(dvsd), QLatin1String(cls), QLatin1String(unit));
}

/// One asset's figures grouped from its lines, as "opening +increase -decrease wear".
const char* const AssetSums =
    "sum(so_luong0) || '/' || sum(khoi_luong0) || '/' || sum(so_khoi_luong0) || '/' || sum(nguyen_gia0) || '/' ||"
    " sum(gia_tri_con_lai0) || ' +' || sum(so_luong_tang) || '/' || sum(khoi_luong_tang) || '/' || sum(so_khoi_luong_tang)"
    " || '/' || sum(nguyen_gia_tang) || '/' || sum(gia_tri_con_lai_tang) || ' -' || sum(so_luong_giam) || '/' ||"
    " sum(khoi_luong_giam) || '/' || sum(so_khoi_luong_giam) || '/' || sum(nguyen_gia_giam) || '/' ||"
    " sum(gia_tri_con_lai_giam) || ' hm' || sum(hao_mon_ps)";

}  // namespace

class TestAccountReport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;

    QString after(const QString& calls, const QString& select) const { return m_db->scalar(calls + select).toString(); }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("account_report"));
        m_db->exec(QString::fromUtf8(testsupport::BookUnits) + QString::fromUtf8(testsupport::BookFixture) +
                   QString::fromUtf8(testsupport::AccountFixture) +
                   QStringLiteral("INSERT INTO dmdv (ma_dv2, ma_me, ten1, ten2) VALUES ('DV02', 'DV01', 'Sở', 'Phòng'),"
                                  " ('DV09', NULL, 'Ủy ban', 'Khác');"
                                  "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san,"
                                  " ten_tai_san, ma_ts0, nam_sx, nguyen_gia, gia_tri_con_lai) VALUES (601, 'DV02', 3, 2, 'SD01',"
                                  " DATE '2025-03-01', '50101', '3400000501', 'Máy tính A', 501, 2024, 20000000, 20000000),"
                                  " (901, 'DV09', 3, 2, 'SD01', DATE '2025-03-01', '50101', '3400000901', 'Máy tính X', 901, 2024,"
                                  " 30000000, 30000000), (902, 'DV09', 3, 2, 'SD01', NULL, '50101', '3400000902', 'Máy in Y', 902,"
                                  " 2024, 12000000, 9000000);"
                                  "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV02', 601, 2026, 2000000),"
                                  " ('DV09', 902, 2026, 1000000);"));
    }
    void cleanupTestCase() { m_db.reset(); }

    void accountRowsByHand()
    {
        // Every account an asset counts in, also those that did not move ('' and 2112): the
        // report keeps the moving ones when it reads them.
        QCOMPARE(after(call(), "SELECT string_agg(ma_lts || ':' || coalesce(ten_lts, '-') || ':' || bac || ' ' || so_khoi_luong0"
                               " || '/' || nguyen_gia0 || ' +' || so_khoi_luong_tang || '/' || nguyen_gia_tang || '/' ||"
                               " gia_tri_con_lai_tang || ' -' || so_khoi_luong_giam || '/' || nguyen_gia_giam || '/' ||"
                               " gia_tri_con_lai_giam || ' =' || so_khoi_luong2 || '/' || nguyen_gia2 || ' hm' || hao_mon_ps,"
                               " '|') FROM tmp_bctg"),
                 QStringLiteral(":-:1 1/10000000 +0/0/0 -0/0/0 =1/10000000 hm0|"
                                "211:Tài sản cố định hữu hình:1 205/1255000000 +11/85000000/85000000"
                                " -120/520000000/370000000 =96/820000000 hm74000000|"
                                "2111:Nhà cửa, vật kiến trúc:2 200/800000000 +10/5000000/5000000"
                                " -120/500000000/350000000 =90/305000000 hm31000000|"
                                "2112:Phương tiện vận tải:2 1/15000000 +0/0/0 -0/0/0 =1/15000000 hm0|"
                                "2113:Máy móc, thiết bị:2 3/400000000 +0/50000000/50000000 -0/20000000/20000000"
                                " =3/430000000 hm32000000|"
                                "2118:Tài sản cố định hữu hình khác:2 1/40000000 +0/0/0 -0/0/0 =1/40000000 hm8000000|"
                                "2119:-:2 0/0 +1/30000000/30000000 -0/0/0 =1/30000000 hm3000000"));
    }

    void eachAssetsLinesByHand_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lines");  // tk_kt loai_bd date, in the table's order
        QTest::addColumn<QString>("sums");
        QTest::newRow("C opening, raise, cut, wear") << "3400000503"
            << "2113 0 -|2113 2 2026-03-15|2113 3 2026-09-01|2113 9 2026-12-31"
            << "1/0/1/200000000/130000000 +0/0/0/50000000/50000000 -0/0/0/20000000/20000000 hm20000000";
        QTest::newRow("B carded in the year") << "3400000502" << "2119 1 2026-04-10|2119 9 2026-12-31"
            << "0/0/0/0/0 +1/0/1/30000000/30000000 -0/0/0/0/0 hm3000000";
        QTest::newRow("D disposed at its state, the later raise nowhere") << "3200000504"
            << "2111 0 -|2111 5 2026-06-30|2111 9 2026-12-31"
            << "1/120/120/500000000/375000000 +0/0/0/0/0 -1/120/120/500000000/350000000 hm25000000";
        QTest::newRow("K a house grown by 10 m²") << "3200000511" << "2111 0 -|2111 2 2026-07-01|2111 9 2026-12-31"
            << "1/80/80/300000000/240000000 +0/10/10/5000000/5000000 -0/0/0/0/0 hm6000000";
        QTest::newRow("E without account, nothing in the year") << "3400000505" << " 0 -"
            << "1/0/1/10000000/10000000 +0/0/0/0/0 -0/0/0/0/0 hm0";
        // A card without a date is held before the year, as the body counts it (DV09).
        QTest::newRow("Y without a card date") << "3400000902" << "2113 0 -|2113 9 2026-12-31"
            << "1/0/1/12000000/9000000 +0/0/0/0/0 -0/0/0/0/0 hm1000000";
    }
    void eachAssetsLinesByHand()
    {
        QFETCH(QString, code);
        QFETCH(QString, lines);
        QFETCH(QString, sums);
        const QString run = code.endsWith(QLatin1String("902")) ? call("NULL", "NULL", "NULL", "3", "DV09") : call();
        const QString where = QStringLiteral(" FROM tmp_sots2 WHERE ma_tai_san = '%1'").arg(code);
        QCOMPARE(after(run, "SELECT string_agg(tk_kt || ' ' || loai_bd || ' ' || coalesce(ngay_bien_dong::text, '-'), '|'"
                                   " ORDER BY ngay_bien_dong NULLS FIRST, loai_bd)" +
                                   where),
                 lines);
        QCOMPARE(after(run, QStringLiteral("SELECT ") + QLatin1String(AssetSums) + where), sums);
    }

    void linesGroupIntoTheAssetsOfTheBody_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("counts");  // assets / those whose lines are not their row
        QTest::newRow("DV01") << "DV01" << "9/0";
        QTest::newRow("DV09, a card without a date") << "DV09" << "2/0";
    }
    void linesGroupIntoTheAssetsOfTheBody()
    {
        QFETCH(QString, unit);
        QFETCH(QString, counts);
        const QString run = call("NULL", "NULL", "NULL", "3", qPrintable(unit));
        // One group per asset and account, the seven columns the report groups by; its sums are
        // the body's asset row, whose residual closes with the year's wear; no asset of the body
        // is without lines.
        const QString grouped = QStringLiteral(
            "WITH g AS (SELECT tk_kt, ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt, sohieu_ts,"
            " sum(so_khoi_luong0) AS q0, sum(nguyen_gia0) AS c0, sum(gia_tri_con_lai0) AS r0, sum(so_khoi_luong_tang) AS qt,"
            " sum(nguyen_gia_tang) AS ct, sum(gia_tri_con_lai_tang) AS rt, sum(so_khoi_luong_giam) AS qg,"
            " sum(nguyen_gia_giam) AS cg, sum(gia_tri_con_lai_giam) AS rg, sum(hao_mon_ps) AS hm FROM tmp_sots2"
            " GROUP BY 1, 2, 3, 4, 5, 6, 7)"
            " SELECT count(*) || '/' || count(*) FILTER (WHERE b.id_ts IS NULL OR g.tk_kt IS NULL OR g.q0 <> b.so_khoi_luong0"
            " OR g.c0 <> b.nguyen_gia0 OR g.r0 <> b.gia_tri_con_lai0 OR g.qt <> b.so_khoi_luong_tang"
            " OR g.ct <> b.nguyen_gia_tang OR g.rt <> b.gia_tri_con_lai_tang OR g.qg <> b.so_khoi_luong_giam"
            " OR g.cg <> b.nguyen_gia_giam OR g.rg <> b.gia_tri_con_lai_giam OR g.hm <> b.so_hm"
            " OR g.r0 + g.rt - g.rg - g.hm <> b.gia_tri_con_lai2 OR g.tk_kt <> coalesce(b.tk_kt, ''))"
            " FROM g FULL JOIN tmp_bctg8 b ON b.ma_tai_san = g.ma_tai_san");
        QCOMPARE(after(run, grouped), counts);
        // A and its twin J differ in their code only: two rows.
        if (unit == QLatin1String("DV01"))
            QCOMPARE(after(call(), "SELECT count(DISTINCT sohieu_ts) FROM tmp_sots2 WHERE ten_tai_san = 'Máy tính A'"),
                     QStringLiteral("2"));
    }

    void filtersInTheParameterOrder_data()
    {
        QTest::addColumn<QString>("lts");
        QTest::addColumn<QString>("pb");
        QTest::addColumn<QString>("dvsd");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("assets");  // last two digits of the codes in tmp_sots2
        QTest::newRow("group prefix 501") << "'501'" << "NULL" << "NULL" << "3" << "01,02,03,08,10";
        QTest::newRow("PB02 holds E at the year end") << "NULL" << "'PB02'" << "NULL" << "3" << "05";
        QTest::newRow("blank codes are none") << "' '" << "''" << "'  '" << "3" << "01,02,03,04,05,08,09,10,11";
        QTest::newRow("using unit nobody has") << "NULL" << "NULL" << "'SD01'" << "3" << "";
        QTest::newRow("all classes") << "NULL" << "NULL" << "NULL" << "NULL" << "01,02,03,04,05,08,09,10,11";
        QTest::newRow("another class") << "NULL" << "NULL" << "NULL" << "1" << "";
    }
    void filtersInTheParameterOrder()
    {
        QFETCH(QString, lts);
        QFETCH(QString, pb);
        QFETCH(QString, dvsd);
        QFETCH(QString, cls);
        QFETCH(QString, assets);
        const QString run = call(qPrintable(lts), qPrintable(pb), qPrintable(dvsd), qPrintable(cls));
        QCOMPARE(after(run, "SELECT coalesce(string_agg(DISTINCT right(ma_tai_san, 2), ','), '') FROM tmp_sots2"), assets);
        // The account rows hold the same assets: their level-1 rows sum the lines' opening cost.
        QCOMPARE(after(run, "SELECT coalesce(sum(nguyen_gia0), 0) FROM tmp_bctg WHERE bac = 1"),
                 after(run, "SELECT coalesce(sum(nguyen_gia0), 0) FROM tmp_sots2"));
    }

    void tablesAfterEveryCall()
    {
        const QString columns = QStringLiteral(
            "SELECT string_agg(table_name || '.' || column_name || ':' || data_type, ',' ORDER BY table_name, ordinal_position)"
            " FROM information_schema.columns WHERE table_name IN ('tmp_bctg', 'tmp_sots2') AND table_schema LIKE 'pg_temp%'");
        const QString shape = after(call(), columns);
        QVERIFY(shape.contains(QLatin1String("tmp_bctg.hao_mon_ps:numeric")));
        QVERIFY(shape.contains(QLatin1String("tmp_sots2.sohieu_ts:character varying")));
        QCOMPARE(after(call("NULL", "NULL", "NULL", "1"), columns), shape);  // no row, the same columns
        // A second call replaces the first's rows; the function returns the asset count.
        QCOMPARE(after(call() + call("'501'"), "SELECT (SELECT count(DISTINCT ma_tai_san) FROM tmp_sots2) || '/' ||"
                                              " (SELECT nguyen_gia0 FROM tmp_bctg WHERE ma_lts = '211')"),
                 QStringLiteral("5/440000000"));
        QCOMPARE(m_db->scalar(call()).toInt(), 9);
        QVERIFY_THROWS_EXCEPTION(std::exception, m_db->exec(QStringLiteral("SELECT pbctg2x(NULL, NULL, NULL, 'DV01', NULL, 3)")));
    }

    void consolidatedOverTheUnitsOfTheSubtree_data()
    {
        QTest::addColumn<QString>("dvcd");
        QTest::addColumn<QString>("rows");  // the 2113 account and the asset rows under it, cost0 +increase -decrease =cost2 hm
        // DV02 (below DV01) holds one computer of 2113: 20.000.000, wear 2.000.000 in 2026.
        QTest::newRow("the subtree") << "NULL"
            << "1::2113 420000000 +50000000 -20000000 =450000000 hm34000000|2:DV01:3400000501 100000000 +0 -0 =100000000 hm12000000|"
               "2:DV02:3400000501 20000000 +0 -0 =20000000 hm2000000|2:DV01:3400000503 200000000 +50000000 -20000000 =230000000"
               " hm20000000|2:DV01:3400000510 100000000 +0 -0 =100000000 hm0";
        QTest::newRow("one unit of it") << "'DV02'" << "1::2113 20000000 +0 -0 =20000000 hm2000000|2:DV02:3400000501 20000000 +0 -0"
                                                      " =20000000 hm2000000";
        QTest::newRow("a unit outside") << "'DV09'" << "";
    }
    void consolidatedOverTheUnitsOfTheSubtree()
    {
        QFETCH(QString, dvcd);
        QFETCH(QString, rows);
        QCOMPARE(m_db->scalar(QStringLiteral(
                     "SELECT coalesce(string_agg(loai_sl || ':' || coalesce(ma_dv2, '') || ':' || coalesce(ma_tai_san, ma_lts) || ' ' ||"
                     " nguyen_gia0 || ' +' || nguyen_gia_tang || ' -' || nguyen_gia_giam || ' =' || nguyen_gia2 || ' hm' || hao_mon_ps,"
                     " '|' ORDER BY loai_sl, ma_tai_san, ma_dv2), '')"
                     " FROM pbctg2_th(2026, NULL, NULL, 'DV01', NULL, NULL, %1) WHERE tk_kt = '2113'").arg(dvcd)).toString(),
                 rows);
        // Each asset row is one asset whole: its closing residual as the body's, opening and
        // increases less decreases and wear.
        QCOMPARE(m_db->scalar(QStringLiteral(
                     "SELECT count(*) FILTER (WHERE gia_tri_con_lai2 <> gia_tri_con_lai0 + gia_tri_con_lai_tang"
                     " - gia_tri_con_lai_giam - hao_mon_ps OR so_khoi_luong2 <> so_khoi_luong0 + so_khoi_luong_tang"
                     " - so_khoi_luong_giam) FROM pbctg2_th(2026, NULL, NULL, 'DV01', NULL, NULL, %1)").arg(dvcd)).toInt(),
                 0);
    }

    void consolidatedAssetRowsAreTheirLinesSummed()
    {
        // Every column of each asset row is its lines of tmp_sots2 (the report by account of the
        // same units, written after it) summed as the single-unit report sums them: counts, areas
        // and the closing figures included.
        const QString sums = QStringLiteral(
            "sum(so_luong0), sum(khoi_luong0), sum(so_khoi_luong0), sum(nguyen_gia0), sum(gia_tri_con_lai0),"
            " sum(so_luong_tang), sum(khoi_luong_tang), sum(so_khoi_luong_tang), sum(nguyen_gia_tang),"
            " sum(gia_tri_con_lai_tang), sum(so_luong_giam), sum(khoi_luong_giam), sum(so_khoi_luong_giam),"
            " sum(nguyen_gia_giam), sum(gia_tri_con_lai_giam), sum(so_khoi_luong0 + so_khoi_luong_tang - so_khoi_luong_giam),"
            " sum(nguyen_gia0 + nguyen_gia_tang - nguyen_gia_giam),"
            " sum(gia_tri_con_lai0 + gia_tri_con_lai_tang - gia_tri_con_lai_giam - hao_mon_ps), sum(hao_mon_ps)");
        const QString rows = QStringLiteral(
            "SELECT tk_kt, ma_lts, ma_dv2, id_ts, ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt, sohieu_ts, so_luong0,"
            " khoi_luong0, so_khoi_luong0, nguyen_gia0, gia_tri_con_lai0, so_luong_tang, khoi_luong_tang, so_khoi_luong_tang,"
            " nguyen_gia_tang, gia_tri_con_lai_tang, so_luong_giam, khoi_luong_giam, so_khoi_luong_giam, nguyen_gia_giam,"
            " gia_tri_con_lai_giam, so_khoi_luong2, nguyen_gia2, gia_tri_con_lai2, hao_mon_ps FROM r");
        const QString lines = QStringLiteral(
            "SELECT tk_kt, tk_kt, ma_dv2, id_ts, ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt, sohieu_ts, %1"
            " FROM tmp_sots2 GROUP BY ma_dv2, loai_ts, id_ts, tk_kt, ma_tai_san, ten_tai_san, nam_sx, nam_sd, thong_so_kt,"
            " sohieu_ts").arg(sums);
        QCOMPARE(after(QStringLiteral("CREATE TEMP TABLE r ON COMMIT DROP AS SELECT * FROM pbctg2_th(2026, NULL, NULL, 'DV01',"
                                      " NULL, NULL, NULL) WHERE loai_sl = 2;"
                                      "SELECT orv_account_report(orv_report_units('DV01', NULL), 2026, NULL, NULL, NULL, NULL);"),
                       QStringLiteral("SELECT (SELECT count(*) FROM r) || '/' || (SELECT count(*) FROM ((%1 EXCEPT ALL %2)"
                                      " UNION ALL (%2 EXCEPT ALL %1)) d)").arg(rows, lines)),
                 QStringLiteral("10/0"));
    }

    void consolidatedRefusesAChapter()
    {
        // A blank chapter is none: the subtree's 7 accounts and 10 assets.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM pbctg2_th(2026, NULL, NULL, 'DV01', NULL, ' ', NULL)")).toInt(),
                 17);
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 m_db->exec(QStringLiteral("SELECT * FROM pbctg2_th(2026, NULL, NULL, 'DV01', NULL, 'C1', NULL)")));
    }
};

QTEST_GUILESS_MAIN(TestAccountReport)
#include "tst_account_report.moc"
