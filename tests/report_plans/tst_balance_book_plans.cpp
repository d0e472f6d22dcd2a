// The balance books' plans without a window: each variant's read-backs (which tables, which
// layout datasets, which captions) and the call of the balance body's two functions.
#include "reports/plans/BalanceBook.h"
#include "reports/plans/BalanceBookReads.h"
#include "reports/plans/IncreaseDecrease.h"

#include <QtTest>

namespace {

/// "name>dataset" per table, a linked detail followed by "<master(fields)".
QString tablesOf(const ReportPlan& p)
{
    // Tables keep the order of the plan, so the comparison also fixes which one comes first. A
    // linked pair reads "qtmp_ts>rDS qtmp_bd>rBD<rDS(phan_loai;ma_lts)".
    QStringList out;
    for (const ReportTable& t : p.tables) {
        QString one = t.name + QLatin1Char('>') + t.dataset;
        // The detail part is optional; a table without a master stops after its dataset name.
        if (t.detail)
            one += QLatin1Char('<') + t.detail->master + QLatin1Char('(') + t.detail->masterFields + QLatin1Char(')');
        out << one;
    }
    return out.join(QLatin1Char(' '));
}

QString captionsOf(const ReportPlan& p)
{
    // A plan without captions gives an empty string, which is what the rows with "" in the last
    // column expect.
    QStringList out;
    for (const auto& [memo, text] : p.captions)
        out << memo + QLatin1Char('=') + text;
    return out.join(QLatin1Char('|'));
}

// Writes a null parameter as a visible word, so that it cannot be mistaken for an empty string in
// the expected list.
QString shown(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

}  // namespace

// Builds report plans and SQL statements in memory and compares their text and parameters; no
// statement is executed. The helpers above flatten a plan into one string, so a data row can state
// its tables, links and captions in a single literal. One pair of functions covers what a variant
// reads back, another the call that takes the filters, and the last test the choice of rows in the
// increase and decrease report. Changing a table name, a join or the parameter order in the plans
// means changing the literals here.
class TestBalanceBookPlans : public QObject {
    Q_OBJECT
private slots:
    void eachVariantReadsItsTables_data()
    {
        QTest::addColumn<int>("loaiBc");
        QTest::addColumn<QString>("tables");
        QTest::addColumn<QString>("rowsRead");     // a part of qtmp_ts's text
        QTest::addColumn<QString>("detailEnd");    // the end of qtmp_bd's text, empty when not read
        QTest::addColumn<QString>("captions");
        // The assets in rBD hang under the groups in rDS, matched on phan_loai and ma_lts
        // together.
        const QString linked = "qtmp_ts>rDS qtmp_bd>rBD<rDS(phan_loai;ma_lts)";
        const QString groups = "FROM tmp_b1a81";
        // Wear is cost less residual, summed over the table. The statement must end right after
        // the table name, so no grouping can follow and the sum stays one row.
        const QString total = "sum(NGUYEN_GIA-GIA_TRI_CON_LAI) AS HM_LK FROM tmp_b1a80";
        QTest::newRow("0 groups and their assets") << 0 << linked << groups << "AS hm_lk FROM tmp_b1a80" << "";
        QTest::newRow("2 groups and their ordered assets") << 2 << linked << groups << "FROM tmp_b1a80 ORDER BY 1, 2, 3" << "";
        // Variants 4 and 5 expect the same plan. Their detail is a single total, so it carries no
        // link to a group.
        QTest::newRow("4 groups and one total row") << 4 << "qtmp_ts>rDS qtmp_bd>rBD" << groups << total << "";
        QTest::newRow("5 groups and one total row") << 5 << "qtmp_ts>rDS qtmp_bd>rBD" << groups << total << "";
        QTest::newRow("8 wear accounts") << 8 << "qtmp_ts>rDS" << "LEFT JOIN dmtk ON t.tk_hm = dmtk.ma_hieu" << "" << "";
        QTest::newRow("9 assets with their department's name")
            << 9 << "qtmp_ts>rDS" << "LEFT JOIN dmpb ON dmpb.ma_dv2 = t.ma_dv2 AND dmpb.ma_hieu = t.ma_pb" << "" << "";
        // Variants 10 to 14 share one shape: a catalog joined under the alias k, plus captions for
        // its code and name columns. What changes is the catalog, the code column and the two
        // captions; the unit is part of the join except for the forces.
        QTest::newRow("10 departments") << 10 << "qtmp_ts>rDS"
                                        << "LEFT JOIN dmpb k ON k.ma_dv2 = t.ma_dv2 AND k.ma_hieu = t.ma_pb" << ""
                                        << "txtMa=Mã đối tượng QL|txtTen=Tên đối tượng QL";
        // The forces are one catalog for every unit.
        QTest::newRow("11 forces") << 11 << "qtmp_ts>rDS" << "LEFT JOIN dmll k ON k.ma_hieu = t.ma_ll" << ""
                                   << "txtMa=Mã lực lượng|txtTen=Tên lực lượng";
        QTest::newRow("12 tracked objects 1") << 12 << "qtmp_ts>rDS"
                                              << "LEFT JOIN dmdt1 k ON k.ma_dv2 = t.ma_dv2 AND k.ma_hieu = t.ma_dt1" << ""
                                              << "txtMa=Mã đối tượng TD1|txtTen=Tên đối tượng TD1";
        QTest::newRow("13 tracked objects 2") << 13 << "qtmp_ts>rDS"
                                              << "LEFT JOIN dmdt2 k ON k.ma_dv2 = t.ma_dv2 AND k.ma_hieu = t.ma_dt2" << ""
                                              << "txtMa=Mã đối tượng TD2|txtTen=Tên đối tượng TD2";
        QTest::newRow("14 using units") << 14 << "qtmp_ts>rDS"
                                        << "LEFT JOIN dmdvts k ON k.ma_dv2 = t.ma_dv2 AND k.ma_hieu = t.ma_dvsd" << ""
                                        << "txtMa=Mã đối tượng SD|txtTen=Tên đối tượng SD";
        QTest::newRow("15 groups only") << 15 << "qtmp_ts>rDS" << groups << "" << "";
        // Same table as variant 15, cut down to the groups whose so_hm is not zero.
        QTest::newRow("16 groups with wear in the year") << 16 << "qtmp_ts>rDS" << "FROM tmp_b1a81 where so_hm<>0" << "" << "";
        // 7 stands for a number with no case of its own; its expected values are those of the row
        // for 0.
        QTest::newRow("an unlisted variant reads as 0") << 7 << linked << groups << "AS hm_lk FROM tmp_b1a80" << "";
    }
    void eachVariantReadsItsTables()
    {
        QFETCH(int, loaiBc);
        QFETCH(QString, tables);
        QFETCH(QString, rowsRead);
        QFETCH(QString, detailEnd);
        QFETCH(QString, captions);
        ReportPlan p;
        BalanceBookReads::add(p, loaiBc);
        // This check comes first because a failure returns from the test, so the indexed reads
        // below are not reached with a table missing or out of order.
        QCOMPARE(tablesOf(p), tables);
        // Compares a part of the text, not the whole, and prints the full statement on failure so
        // the difference can be seen.
        QVERIFY2(p.tables.at(0).statement.sql.contains(rowsRead), qPrintable(p.tables.at(0).statement.sql));
        // An empty detailEnd marks a variant with one table, where index 1 would be out of range.
        if (!detailEnd.isEmpty()) {
            const QString detail = p.tables.at(1).statement.sql;
            QVERIFY2(detail.endsWith(detailEnd), qPrintable(detail));
            // A detail reads assets or their one total, never rows summed by a column.
            QCOMPARE(detail.contains(QLatin1String("GROUP BY")), false);
        }
        QCOMPARE(captionsOf(p), captions);
        for (const ReportTable& t : p.tables) {
            QCOMPARE(t.tag, 0);
            // The read-backs bind nothing; the filter values are bound in the statement made by
            // BalanceBook::call.
            QVERIFY(t.statement.params.isEmpty());
        }
    }

    void theCallBindsItsParametersInTheFunctionsOrder_data()
    {
        // The enum travels through the data table as an int and is cast back in the test, so it
        // needs no metatype of its own.
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("called");
        QTest::newRow("the balance on the date") << int(BalanceBookArgs::Function::Balance) << "public.pv_du_ts_all2(";
        // The opening parenthesis matters: without it this text would also match the call of
        // pv_du_ts_all2.
        QTest::newRow("the year's register") << int(BalanceBookArgs::Function::YearRegister) << "public.pv_du_ts_all(";
    }
    void theCallBindsItsParametersInTheFunctionsOrder()
    {
        QFETCH(int, function);
        QFETCH(QString, called);
        BalanceBookArgs a;
        a.function = BalanceBookArgs::Function(function);
        a.unit = QStringLiteral("DV01");
        a.year = 2026;
        a.assetClass = 3;
        // One code is padded with spaces and the other is blank, to cover both treatments: " 501 "
        // must arrive as 501, and the blank one as NULL.
        a.filters = FilterValues::of({{QStringLiteral("PMA_LTS"), QStringLiteral("Nhóm tài sản: "), QStringLiteral(" 501 "), {}},
                                      {QStringLiteral("PMA_PB"), QStringLiteral("Đơn vị quản lý: "), QStringLiteral("  "), {}}});
        a.levels = 2;
        a.groupRows = true;
        const SqlStatement s = BalanceBook::call(a);
        QVERIFY2(s.sql.contains(called), qPrintable(s.sql));
        // The code may appear among the bound values but not in the statement text.
        QVERIFY(!s.sql.contains(QLatin1String("501")));
        QStringList bound;
        // Names are lowered before the comparison, so their case is free while their order is not.
        for (const auto& [name, value] : s.params)
            bound << name.toLower() + QLatin1Char('=') + shown(value);
        // Both functions take this same list. The year 2026 becomes its last day, levels become
        // pbac and groupRows becomes ptinh_tong=1. Filters that were not given are still bound, as
        // NULL, so the list keeps its 22 places.
        QCOMPARE(bound, (QStringList{"pma_dv2=DV01", "pngay2=2026-12-31", "pphan_loai=3", "ploai_ts=NULL", "pma_pb=NULL",
                                     "pma_dvsd=NULL", "pma_ll=NULL", "pma_dt1=NULL", "pma_dt2=NULL", "pma_lts=501",
                                     "pma_ts=NULL", "pten_ts=NULL", "pso_seri=NULL", "pso_khung=NULL", "pso_may=NULL",
                                     "pbien_kiem_soat=NULL", "pthong_so_kt=NULL", "ploc_tien=NULL", "ptien1=NULL",
                                     "ptien2=NULL", "pbac=2", "ptinh_tong=1"}));
        // Every parameter the text names is bound, and no other.
        QCOMPARE(s.sql.count(QLatin1Char(':')), s.params.size());
    }

    void theIncreaseDecreaseRowsOfTheVariant()
    {
        QCOMPARE(IncreaseDecrease::rowsRead(2), QStringLiteral("select * from tmp_bctg82 order by ma_lts"));
        // Variant 2 has its own table and order; 0, 1 and 3 check that the other numbers share the
        // second statement.
        for (int other : {0, 1, 3})
            QCOMPARE(IncreaseDecrease::rowsRead(other), QStringLiteral("select * from tmp_bctg81 order by phan_loai, ma_lts"));
    }
};

// The guiless main creates no GUI application, so nothing tested here may need a widget.
QTEST_GUILESS_MAIN(TestBalanceBookPlans)
#include "tst_balance_book_plans.moc"
