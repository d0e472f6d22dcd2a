// The increases and decreases of a year (pv_tang_giam and the account roll-up under it) on the
// book fixture, whose figures are worked out by hand in tests/support/BookFixture.h: each
// asset's opening, movements, wear and closing; the identities on every row of the three
// tables; the group rows and the account rows; the filters, read at the period end; the
// tables there after every call with the same columns, once per request.
#include "tests/support/PgSession.h"
#include "tests/support/BookFixture.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using testsupport::TestDatabase;

namespace {

/// The call for 2026 with the given arguments after the period (class .. ptinh_tong).
QString call(const QString& rest)
{
    // The placeholder takes thirteen arguments. The closing semicolon lets a call stand before a
    // SELECT, or before another call, in one string sent to the server.
    return QStringLiteral("SELECT pv_tang_giam('DV01', DATE '2026-01-01', DATE '2026-12-31', %1);").arg(rest);
}

// Eight filters come first (class 3, then seven left open), then level 2, no cost comparison with
// its two bounds, and totals switched on.
const char* const AllOfClass3 = "3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2, NULL, NULL, NULL, 1";

// One row as a single text: quantity/cost/residual for the opening, increase, decrease and
// closing, then the wear. In SQL a NULL joined with || makes the whole text NULL, so a missing
// figure fails the comparison instead of passing as a blank.
const char* const Figures =
    "so_khoi_luong0 || '/' || nguyen_gia0 || '/' || gia_tri_con_lai0 || ' +' || so_khoi_luong_tang || '/' ||"
    " nguyen_gia_tang || '/' || gia_tri_con_lai_tang || ' -' || so_khoi_luong_giam || '/' || nguyen_gia_giam || '/' ||"
    " gia_tri_con_lai_giam || ' =' || so_khoi_luong2 || '/' || nguyen_gia2 || '/' || gia_tri_con_lai2 || ' hm' || so_hm";

}  // namespace

// The tests share one database, filled once, and keep nothing between them: each runs the report
// again, because its result tables last only until the transaction ends.
class TestIncreaseDecrease : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;

    /// `select` (a text column over `table`) after `calls`, in one transaction.
    QString after(const QString& calls, const QString& select) const
    {
        // The calls and the SELECT must travel in one string, since the temporary tables are gone
        // once the transaction commits. The value that comes back is that of the last statement,
        // so `select` goes last.
        return m_db->scalar(calls + select).toString();
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("increase_decrease"));
        m_db->exec(QString::fromUtf8(testsupport::BookUnits) + QString::fromUtf8(testsupport::BookFixture));
    }
    void cleanupTestCase() { m_db.reset(); }

    // In each row the closing residual is opening + increase - decrease - wear, while cost and
    // quantity leave the wear out. For A the residual is 69,000,000 - 12,000,000 = 57,000,000 and
    // the cost stays at 100,000,000.
    void eachAssetByHand_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("row");  // so_ct ngay_ct ma_lts: opening +increase -decrease =closing, wear
        // Money in millions would hide a wrong digit: the figures are whole đồng.
        QTest::newRow("A held, wear and months only") << "3400000501"
            << "SD01 2025-03-01 50101: 1/100000000/69000000 +0/0/0 -0/0/0 =1/100000000/57000000 hm12000000";
        // The card's date falls inside the period, so the opening is zero and the whole card
        // counts as an increase. Its residual enters at the full 30,000,000, and the wear of
        // 3,000,000 is taken off separately to leave 27,000,000.
        QTest::newRow("B carded in the year") << "3400000502"
            << "GT01 2026-04-10 50104: 0/0/0 +1/30000000/30000000 -0/0/0 =1/30000000/27000000 hm3000000";
        // A change of cost moves the residual by the same amount: cost 200 + 50 - 20 = 230
        // million, residual 130 + 50 - 20 - 20 of wear = 140 million.
        QTest::newRow("C raised and lowered") << "3400000503"
            << "SD03 2024-05-01 50101: 1/200000000/130000000 +0/50000000/50000000 -0/20000000/20000000"
               " =1/230000000/140000000 hm20000000";
        // The disposal takes out the residual left after the year's wear, 375 - 25 = 350 million.
        // Taking out 375 as well as the wear would close the row at -25 million.
        QTest::newRow("D house disposed, its later raise nowhere") << "3200000504"
            << "SD04 2025-01-05 20101: 120/500000000/375000000 +0/0/0 -120/500000000/350000000 =0/0/0 hm25000000";
        QTest::newRow("E transferred: neither way") << "3400000505"
            << "SD05 2025-06-01 60101: 1/10000000/10000000 +0/0/0 -0/0/0 =1/10000000/10000000 hm0";
    }
    void eachAssetByHand()
    {
        QFETCH(QString, code);
        QFETCH(QString, row);
        QCOMPARE(after(call(AllOfClass3),
                       QStringLiteral("SELECT so_ct || ' ' || ngay_ct || ' ' || ma_lts || ': ' || %1 FROM tmp_bctg8"
                                      " WHERE ma_tai_san = '%2'").arg(QLatin1String(Figures), code)),
                 row);
    }

    // The string_agg has no ORDER BY on purpose, as sorting here would hide a wrong order in the
    // table. Type decides first: D (20101), then A and C (both 50101, so by code), B (50104) and E
    // (60101).
    void rowsInClassTypeAndCodeOrder()
    {
        // F (a card of 2027) and G (disposed in 2025) are in no row; the table's own order.
        QCOMPARE(after(call(AllOfClass3), "SELECT string_agg(right(ma_tai_san, 1), ',') FROM tmp_bctg8"),
                 QStringLiteral("4,1,3,2,5"));
        // The function's own result counts the asset rows alone; the group and account rows
        // written by the same call are not in it.
        QCOMPARE(m_db->scalar(call(AllOfClass3)).toInt(), 5);
    }

    void everyRowBalances_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("assets") << "tmp_bctg8";
        QTest::newRow("groups") << "tmp_bctg81";
        QTest::newRow("accounts") << "tmp_bctg82";
    }
    void everyRowBalances()
    {
        QFETCH(QString, table);
        // The text is "rows/rows out of balance", for example "5/0". Wear is subtracted in the
        // residual's identity only.
        const QString check = QStringLiteral(
            "SELECT count(*) || '/' || count(*) FILTER (WHERE so_khoi_luong2 <> so_khoi_luong0 + so_khoi_luong_tang - so_khoi_luong_giam"
            " OR nguyen_gia2 <> nguyen_gia0 + nguyen_gia_tang - nguyen_gia_giam"
            " OR gia_tri_con_lai2 <> gia_tri_con_lai0 + gia_tri_con_lai_tang - gia_tri_con_lai_giam - so_hm) FROM %1").arg(table);
        const QString counted = after(call(AllOfClass3), check);
        // The second condition rejects "0/0", which an empty table would give without having
        // checked a single row.
        QVERIFY2(counted.endsWith(QLatin1String("/0")) && !counted.startsWith(QLatin1String("0/")), qPrintable(counted));
    }

    // The figures add up by level: 50101 holds A and C (100 + 200 = 300 million) and 50104 holds
    // B, so 501 closes at 330 + 30 = 360 million. At level 1 the same sums stand without the rows
    // below.
    void groupRowsToTheLevelAsked_data()
    {
        QTest::addColumn<int>("bac");
        QTest::addColumn<int>("groups");    // every group of class 3 to that level has its row
        QTest::addColumn<QString>("rows");  // those with a figure, ma_lts:bac cost0 +increase -decrease =cost2
        QTest::newRow("two levels") << 2 << 21
            << "201:1 500000000 +0 -500000000 =0|20101:2 500000000 +0 -500000000 =0|"
               "501:1 300000000 +80000000 -20000000 =360000000|50101:2 300000000 +50000000 -20000000 =330000000|"
               "50104:2 0 +30000000 -0 =30000000|601:1 10000000 +0 -0 =10000000|60101:2 10000000 +0 -0 =10000000";
        QTest::newRow("one level") << 1 << 6
            << "201:1 500000000 +0 -500000000 =0|501:1 300000000 +80000000 -20000000 =360000000|"
               "601:1 10000000 +0 -0 =10000000";
    }
    void groupRowsToTheLevelAsked()
    {
        QFETCH(int, bac);
        QFETCH(int, groups);
        QFETCH(QString, rows);
        const QString run = call(QStringLiteral("3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, %1, NULL, NULL, NULL, 1").arg(bac));
        // Groups without figures are left out to keep the expected text short. The decrease needs
        // no condition of its own: by the row's identity it cannot be the only cost that is not
        // zero.
        QCOMPARE(after(run, "SELECT string_agg(ma_lts || ':' || bac || ' ' || nguyen_gia0 || ' +' || nguyen_gia_tang || ' -' ||"
                            " nguyen_gia_giam || ' =' || nguyen_gia2, '|' ORDER BY ma_lts) FROM tmp_bctg81"
                            " WHERE nguyen_gia0 <> 0 OR nguyen_gia2 <> 0 OR nguyen_gia_tang <> 0"),
                 rows);
        // Counted without that filter, so the empty groups are included; the second number shows
        // that no row lies deeper than the level asked.
        QCOMPARE(after(run, "SELECT count(*) || '/' || count(*) FILTER (WHERE bac > " + QString::number(bac) + ") FROM tmp_bctg81"),
                 QStringLiteral("%1/0").arg(groups));
    }

    // Account 211 sums its three children: opening 500 + 300 + 0 = 800 million, closing 0 + 330 +
    // 30 = 360 million. The coalesce on the name matters, because string_agg skips NULLs and a
    // nameless row would vanish from the text.
    void accountRowsUnderTheirCatalogueCodes()
    {
        // 2111 and 2113 under 211; 2119, not in the catalogue, under 211 too, without a name;
        // E's type has no account: one row with the empty code. The level-1 rows hold all.
        QCOMPARE(after(call(AllOfClass3),
                       "SELECT string_agg(phan_loai || ':' || ma_lts || ':' || coalesce(ten_lts, '-') || ':' || bac || ':' ||"
                       " chitiet || ' ' || nguyen_gia0 || ' +' || nguyen_gia_tang || ' =' || nguyen_gia2, '|') FROM tmp_bctg82"),
                 QStringLiteral("3::-:1:1 10000000 +0 =10000000|"
                                "3:211:Tài sản cố định hữu hình:1:0 800000000 +80000000 =360000000|"
                                "3:2111:Nhà cửa, vật kiến trúc:2:1 500000000 +0 =0|"
                                "3:2113:Máy móc, thiết bị:2:1 300000000 +50000000 =330000000|"
                                "3:2119:-:2:1 0 +30000000 =30000000"));
        // Only level 1 is summed, or the accounts under 211 would count twice. Cost: 10 + 360 =
        // 370 million, the same as A 100, B 30, C 230, D 0 and E 10.
        QCOMPARE(after(call(AllOfClass3), "SELECT sum(nguyen_gia2) || '/' || sum(gia_tri_con_lai2) FROM tmp_bctg82 WHERE bac = 1"),
                 after(call(AllOfClass3), "SELECT sum(nguyen_gia2) || '/' || sum(gia_tri_con_lai2) FROM tmp_bctg8"));
    }

    void filtersReadThePeriodEnd_data()
    {
        QTest::addColumn<QString>("args");  // pphan_loai .. ptien2
        QTest::addColumn<QString>("assets");  // last digit of each code, in the table's order
        QTest::newRow("PB02 holds E whole") << "3, NULL, 'PB02', NULL, NULL, NULL, NULL, NULL" << "5";
        QTest::newRow("PB01 without E") << "3, NULL, 'PB01', NULL, NULL, NULL, NULL, NULL" << "4,1,3,2";
        QTest::newRow("blank code is no filter") << "3, NULL, '  ', NULL, NULL, NULL, NULL, NULL" << "4,1,3,2,5";
        QTest::newRow("group prefix 501") << "3, NULL, NULL, NULL, NULL, NULL, NULL, '501'" << "1,3,2";
        QTest::newRow("type 50101") << "3, NULL, NULL, NULL, NULL, NULL, NULL, '50101'" << "1,3";
        // Read as a LIKE pattern, '50_' would match 50101 and 50104 and return A, C and B. The
        // empty result shows that the underscore is compared as a plain character.
        QTest::newRow("prefix with a wildcard is text") << "3, NULL, NULL, NULL, NULL, NULL, NULL, '50_'" << "";
        QTest::newRow("houses by type group") << "3, 2, NULL, NULL, NULL, NULL, NULL, NULL" << "4";
        QTest::newRow("all classes") << "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL" << "4,1,3,2,5";
        QTest::newRow("another class") << "1, NULL, NULL, NULL, NULL, NULL, NULL, NULL" << "";
        QTest::newRow("force nobody has") << "3, NULL, NULL, NULL, 'LL1', NULL, NULL, NULL" << "";
    }
    void filtersReadThePeriodEnd()
    {
        QFETCH(QString, args);
        QFETCH(QString, assets);
        // `args` fills the eight filters; level 2, no cost comparison and no totals complete the
        // call. The coalesce turns the NULL that string_agg gives over no rows into the empty text
        // expected.
        QCOMPARE(after(call(args + QStringLiteral(", 2, NULL, NULL, NULL, 0")),
                       "SELECT coalesce(string_agg(right(ma_tai_san, 1), ','), '') FROM tmp_bctg8"),
                 assets);
    }

    void costConditionOnTheEndValue_data()
    {
        QTest::addColumn<QString>("condition");  // ploc_tien, ptien1, ptien2
        QTest::addColumn<QString>("assets");
        // C opened at 200 million and reaches 230 only through its changes (+50, -20), so a
        // comparison with the opening cost would miss it.
        QTest::newRow("= 230.000.000, C after its changes") << "0, 230000000, NULL" << "3";
        // D closes at zero but is compared at the 500 million it had when disposed of. That is
        // also why it is missing from the "<= 30.000.000" row.
        QTest::newRow(">= 100.000.000, D at its disposal") << "1, 100000000, NULL" << "4,1,3";
        QTest::newRow("<= 30.000.000") << "2, 30000000, NULL" << "2,5";
        QTest::newRow("between 20.000.000 and 150.000.000") << "3, 20000000, 150000000" << "1,2";
        // The amount is larger than a 32-bit integer can hold (2,147,483,647), so the parameter
        // must be of a wider type. No asset costs that much, hence the empty list.
        QTest::newRow("above 32 bits") << "1, 3000000000, NULL" << "";
        QTest::newRow("Bỏ qua") << "4, 1, 2" << "4,1,3,2,5";
    }
    void costConditionOnTheEndValue()
    {
        QFETCH(QString, condition);
        QFETCH(QString, assets);
        QCOMPARE(after(call(QStringLiteral("3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2, %1, 0").arg(condition)),
                       "SELECT coalesce(string_agg(right(ma_tai_san, 1), ','), '') FROM tmp_bctg8"),
                 assets);
    }

    void tablesAfterEveryCallOncePerRequest()
    {
        // PostgreSQL keeps temporary tables in a schema named pg_temp_ plus a number, hence the
        // pattern. Name, type and position all enter the text, so a reordered or retyped column
        // shows up as a difference.
        const QString columns = QStringLiteral(
            "SELECT string_agg(table_name || '.' || column_name || ':' || data_type, ',' ORDER BY table_name, ordinal_position)"
            " FROM information_schema.columns WHERE table_name IN ('tmp_bctg8', 'tmp_bctg81', 'tmp_bctg82')"
            " AND table_schema LIKE 'pg_temp%'");
        // Totals off and another level: the group and account tables must still be created, with
        // the same columns but no rows.
        const QString without = call(QStringLiteral("3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 4, NULL, NULL, NULL, 0"));
        const QString shape = after(call(AllOfClass3), columns);
        QVERIFY(shape.contains(QLatin1String("tmp_bctg82.chitiet:integer")));
        QVERIFY(shape.contains(QLatin1String("tmp_bctg81.nguyen_gia2:numeric")));
        QCOMPARE(after(without, columns), shape);
        QCOMPARE(after(without, "SELECT (SELECT count(*) FROM tmp_bctg8) || '/' || (SELECT count(*) FROM tmp_bctg81)"
                                " || '/' || (SELECT count(*) FROM tmp_bctg82)"),
                 QStringLiteral("5/0/0"));
        // Two calls in one request: one set of rows, the second's.
        QCOMPARE(after(call(AllOfClass3) + without + call(AllOfClass3),
                       "SELECT (SELECT count(*) FROM tmp_bctg8) || '/' || (SELECT count(*) FROM tmp_bctg81)"
                       " || '/' || (SELECT count(*) FROM tmp_bctg82)"),
                 QStringLiteral("5/21/5"));
        // They drop at commit: the connection's next transaction finds none.
        dbtest::PgSession one(m_db->ownerConninfo());
        // One session is kept for both steps because temporary tables belong to their connection;
        // from another one they would be invisible whether dropped or not. to_regclass gives NULL
        // for a missing table instead of raising an error, which the coalesce turns into 'none'.
        QVERIFY2(one.exec(call(AllOfClass3)), qPrintable(one.error()));
        QCOMPARE(one.scalar("SELECT coalesce(to_regclass('pg_temp.tmp_bctg8')::text, 'none')"), QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(TestIncreaseDecrease)
#include "tst_increase_decrease.moc"
