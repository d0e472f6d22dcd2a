// The balance books from the report menu's row to the prepared pages: the variants' rows,
// the year-end texts and the level-1 totals, against a logged-on local run of DV01 in 2026
// with three machines and a bicycle of its own and one asset of the unit below it.
#include "tests/reports/ReportsSession.h"
#include "tests/support/RunProgram.h"

#include "platform/report/Exporters.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/ReportDispatch.h"
#include "reports/SOTS3.h"
#include "reports/fma.h"

#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// A (50101): cost 25.000.000 (NS 20.000.000), residual 20.000.000 less 5.000.000 of wear in 2026;
// B (50104): 60.000.000 from the budget in PB02, no wear; C (60101): 150.000.000 of other
// sources, no department, 15.000.000 of wear. E belongs to DV02. Together: cost 235.000.000
// (NS 80.000.000, other 155.000.000), residual 210.000.000, wear of the year 20.000.000.
const char* const Cards =
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, ma_dvsd, ma_ll, thoi_gian_su_dung, thong_so_kt, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (11, 'DV01', 3, 1, DATE '2024-02-10', '50101', 'A', 'Máy tính A', 1, 'PB01', 'SD01', 'LL1', DATE '2024-02-10',"
    "  'Core i5', 25000000, 20000000, 20000000),"
    " (12, 'DV01', 3, 1, DATE '2026-03-15', '50104', 'B', 'Máy in B', 2, 'PB02', 'SD02', NULL, DATE '2026-03-15',"
    "  NULL, 60000000, 60000000, 60000000),"
    " (13, 'DV01', 3, 1, DATE '2025-04-20', '60101', 'C', 'Xe đạp C', 3, NULL, NULL, NULL, DATE '2025-04-20',"
    "  NULL, 150000000, 0, 150000000),"
    " (15, 'DV02', 3, 1, DATE '2026-05-01', '50101', 'E', 'Máy tính E', 1, 'PB01', 'SD01', NULL, NULL, NULL,"
    "  99000000, 99000000, 99000000);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV01', 11, 2026, 5000000), ('DV01', 13, 2026, 15000000);";

/// "code=cost" of the rows of `table` with a cost, in their order.
QString rowsOf(orv::data::Dataset* table)
{
    // A null table gives its own text, so the expected strings can tell a dataset the run never
    // filled from one without a costed row, which gives an empty string.
    if (!table)
        return QStringLiteral("(not fetched)");
    QStringList out;
    for (table->first(); !table->eof(); table->next()) {
        // Integer division drops any fraction of a đồng here, and the division by 1000000 below
        // drops anything under a million: 25.900.000 would read as 25M. The fixture's costs are
        // whole millions, so nothing is lost in these tests.
        const qint64 cost = table->fieldByName(QStringLiteral("nguyen_gia")).asCurrency().scaled() / orv::data::Currency::Scale;
        // Group rows can come back with a cost of 0; skipping them keeps the expected strings to
        // the groups that hold assets.
        if (cost == 0)
            continue;
        // An asset by its code, a group or dimension row by its own; a total row has none.
        const orv::data::Field* key = table->findField(QStringLiteral("ma_tai_san"));
        if (!key)
            key = table->findField(QStringLiteral("ma_lts"));
        // With neither field, or with an empty code, the row reads "=235M". A total row and a row
        // of assets without a department therefore look alike here; only the variant tells which
        // one it is.
        const QString code = key ? key->asString() : QString();
        out << code + QLatin1Char('=') + QString::number(cost / 1000000) + QLatin1Char('M');
    }
    return out.join(QLatin1Char(','));
}

}  // namespace

// All test functions share one session with the rows of Cards loaded once, while each case opens a
// form of its own. A test that changed those rows would shift the figures of the tests after it.
class TestBalanceBooks : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    /// The form as the menu opens it for `rid` with `layout`.
    std::unique_ptr<TSOTS3FORM> open(int rid, const QString& layout)
    {
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Sổ tài sản"), QStringLiteral("Sổ tài sản cố định"),
                                                           layout});
        // The static_cast checks nothing, so `rid` must be a code that the dispatch opens as
        // TSOTS3FORM. release() hands the ownership to the returned pointer.
        return std::unique_ptr<TSOTS3FORM>(static_cast<TSOTS3FORM*>(form.release()));
    }
    /// One run through "&Chấp nhận": the preview opens once (and is closed); its pages come back.
    std::shared_ptr<orv::report::PreparedReport> runOnce(TSOTS3FORM& form)
    {
        // The handler has to be in place before the click, since the preview is modal: reject()
        // closes it and lets the click return.
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        // On failure the QtTest macros execute a bare return, which does not compile in a function
        // with a result. The lambda gives them a void function to leave; a failure is recorded,
        // but runOnce itself carries on to its return.
        [&] { QCOMPARE(preview.seen(), 1); }();
        [&] { QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(s->shown().join(QLatin1Char('|')))); }();
        return form.lastRun().pages.whole();
    }
    // Joins the lines of all pages, so a search does not depend on the page a row falls on. A
    // row's cells are parted by " | " and an empty cell leaves its bars standing, so an expected
    // text such as "Tổng cộng | 235.000.000 |  | 20.000.000" also fixes the column order.
    static QString pageText(const orv::report::PreparedReport& pages)
    {
        QStringList all;
        for (int i = 0; i < pages.pageCount(); ++i)
            all << pages.pageLines(i);
        return all.join(QLatin1Char('\n'));
    }

private slots:
    void initTestCase() { s = std::make_unique<ReportsSession>(QStringLiteral("balance_books"), QString::fromUtf8(Cards)); }
    void cleanupTestCase() { s.reset(); }
    // runOnce demands an empty message list, so a message left by an earlier function or data row
    // would fail the next one.
    void init() { s->presenter.clear(); }

    // The number that opens a row's name is the variant. The first digit of a rid picks the asset
    // class: 7 is class 3, which is why the test can expect pphan_loai 3 for all these rows.
    void eachVariantReadsItsRows_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("rows");     // qtmp_ts (rDS): code=cost of the rows with a cost
        QTest::addColumn<QString>("details");  // qtmp_bd (rBD)
        QTest::addColumn<bool>("linked");      // rBD under the groups
        QTest::addColumn<int>("totals");       // PTINH_TONG
        QTest::addColumn<QString>("caption");  // txtMa
        // Both group levels are listed: 501 = 25M (A) + 60M (B) = 85M, and 601 repeats the 150M of
        // 60101. Adding all five rows would count each asset twice (470M); the level-1 rows alone
        // give 235M.
        const QString groups = "501=85M,50101=25M,50104=60M,601=150M,60101=150M";
        QTest::newRow("0 groups and assets") << 70040 << "B1A.FR3" << groups << "A=25M,B=60M,C=150M" << true << 1 << "";
        QTest::newRow("2 groups and ordered assets") << 70080 << "SOTS3.FR3" << groups << "A=25M,B=60M,C=150M" << true << 1 << "";
        QTest::newRow("4 groups, one total row") << 70064 << "B3A.FR3" << groups << "=235M" << false << 1 << "";
        QTest::newRow("5 groups, one total row") << 70100 << "M2.FR3" << groups << "=235M" << false << 1 << "";
        // All three assets fall under the one wear account 2141, hence the full 235M in a single
        // row.
        QTest::newRow("8 wear accounts, no totals") << 70102 << "THHMTK.FR3" << "2141=235M" << "(not fetched)" << false << 0 << "";
        QTest::newRow("9 asset list") << 70010 << "THETS.FR3" << "A=25M,B=60M,C=150M" << "(not fetched)" << false << 1 << "";
        QTest::newRow("10 departments, none as an empty code")
            << 70505 << "THPB.FR3" << "=150M,PB01=25M,PB02=60M" << "(not fetched)" << false << 1 << "Mã đối tượng QL";
        // Only A has a force, so B and C share the row with the empty code: 60M + 150M = 210M.
        QTest::newRow("11 forces") << 70510 << "THPB.FR3" << "=210M,LL1=25M" << "(not fetched)" << false << 1 << "Mã lực lượng";
        QTest::newRow("14 using units") << 70515 << "THPB.FR3" << "=150M,SD01=25M,SD02=60M" << "(not fetched)" << false << 1
                                        << "Mã đối tượng SD";
        QTest::newRow("15 groups only") << 70092 << "B3ANGUON.FR3" << groups << "(not fetched)" << false << 1 << "";
        // B has no wear in 2026, so its group 50104 drops out. The parent 501 stays because of A
        // and keeps its whole cost, B's 60M included: 85M, not 25M.
        QTest::newRow("16 groups with wear in the year")
            << 70104 << "THHMNGUON.FR3" << "501=85M,50101=25M,601=150M,60101=150M" << "(not fetched)" << false << 1 << "";
    }
    void eachVariantReadsItsRows()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        QFETCH(QString, rows);
        QFETCH(QString, details);
        QFETCH(bool, linked);
        QFETCH(int, totals);
        QFETCH(QString, caption);
        auto form = open(rid, layout);
        const ReportPlan plan = form->plan();
        QCOMPARE(plan.tables.value(0).statement.value(QStringLiteral("ptinh_tong")).toInt(), totals);
        QCOMPARE(plan.tables.value(0).statement.value(QStringLiteral("pphan_loai")).toInt(), 3);
        const ReportTable* bd = plan.tables.size() > 2 ? &plan.tables[2] : nullptr;
        // False covers two cases: a plan without a third table, and a third table that hangs under
        // no group, as in variants 4 and 5. The `details` column tells them apart.
        QCOMPARE(bd && bd->detail.has_value(), linked);
        // Stays empty when the plan sets no txtMa, which is what the variants that are not split
        // by a dimension expect.
        QString captions;
        for (const auto& [memo, text] : plan.captions)
            if (memo == QLatin1String("txtMa"))
                captions = text;
        QCOMPARE(captions, caption);
        // The pages are not needed here; the run fills the datasets that lastRun() hands out, so
        // it must come before the two comparisons below. These compare whole strings and so check
        // the order of the rows too.
        runOnce(*form);
        QCOMPARE(rowsOf(form->lastRun().table(QStringLiteral("qtmp_ts"))), rows);
        QCOMPARE(rowsOf(form->lastRun().table(QStringLiteral("qtmp_bd"))), details);
    }

    void theBookByGroupsPrintsItsFigures()
    {
        auto form = open(70040, QStringLiteral("B1A.FR3"));
        QCOMPARE(form->spnBac()->value(), 3);
        auto pages = runOnce(*form);
        const QString text = pageText(*pages);
        // A's figures are cost, budget part, other sources (25 - 20 = 5 million) and residual (20
        // - 5 = 15 million). The total residual is 15 + 60 + 135 = 210 million.
        for (const char* expected : {"ỦY BAN TỈNH", "SỔ TÀI SẢN CỐ ĐỊNH", "Thời điểm: Ngày 31 tháng 12 năm 2026",
                                     "Loại tài sản: Phục vụ công tác quản lý", "Máy tính A", "Core i5", "2024",
                                     "25.000.000 | 20.000.000 | 5.000.000 | 15.000.000", "Xe đạp C",
                                     "Tổng cộng | 235.000.000 | 80.000.000 | 155.000.000 | 210.000.000",
                                     "Trần Thị Bình", "Trang 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(expected + QStringLiteral("\n") + text));
        // E has the same type and department codes as A and differs by its unit, so its absence
        // shows that the book keeps to DV01.
        QVERIFY(!text.contains(QStringLiteral("Máy tính E")));
        saveTestPage(pages->pages.front(), QStringLiteral("balance_book_B1A"));

        // Exported, the same figures.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("b1a.pdf"));
        orv::report::exportPdf(*pages, pdf);
        // Needs pdftotext on the machine, as the workbook check below needs unzip.
        const QString printed = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(printed.contains(QStringLiteral("Máy tính A")) && printed.contains(QStringLiteral("210.000.000")),
                 qPrintable(printed.left(800)));
        const QString xlsx = dir.filePath(QStringLiteral("b1a.xlsx"));
        orv::report::exportXlsx(*pages, xlsx);
        const QString sheet = runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        // The raw digits inside <v> show that the cells hold numbers; the page's text would carry
        // the dots of "235.000.000".
        QVERIFY2(sheet.contains(QStringLiteral("<v>235000000</v>")) && sheet.contains(QStringLiteral("<v>155000000</v>")),
                 qPrintable(sheet.left(400)));

        // Printed to the first level only, no asset shows under the top groups; the totals
        // still hold every asset.
        form->spnBac()->setValue(1);
        const QString top = pageText(*runOnce(*form));
        QVERIFY(!top.contains(QStringLiteral("Máy tính A")));
        QVERIFY2(top.contains(QStringLiteral("Tổng cộng | 235.000.000 | 80.000.000 | 155.000.000 | 210.000.000")),
                 qPrintable(top));
    }

    // The 25.000.000 in these lines is the accumulated wear: cost 235 less residual 210 million,
    // that is the year's 20 million plus the 5 million A had lost before. The 3,00 counts the
    // assets. M2 prints the two source parts ahead of the cost, so its order differs from B3A's.
    void theWearBooksTotalTheirTopGroups_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("total");
        QTest::newRow("SOTS3") << 70080 << "SOTS3.FR3"
                               << "Tổng cộng | 235.000.000 | 80.000.000 | 155.000.000 | 20.000.000 | 25.000.000 | 210.000.000";
        QTest::newRow("HAOMON, no total of the rate") << 70060 << "HAOMON.FR3" << "Tổng cộng | 235.000.000 |  | 20.000.000 | 25.000.000";
        QTest::newRow("B3A") << 70064 << "B3A.FR3" << "Tổng cộng | 3,00 |  | 235.000.000 | 80.000.000 | 155.000.000 | 210.000.000";
        QTest::newRow("M2") << 70100 << "M2.FR3" << "Tổng cộng | 3,00 |  | 80.000.000 | 155.000.000 | 235.000.000 | 25.000.000 | 210.000.000";
        QTest::newRow("THHAOMON") << 70090 << "THHAOMON.FR3" << "Tổng cộng | 235.000.000 | 20.000.000 | 25.000.000";
    }
    void theWearBooksTotalTheirTopGroups()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        QFETCH(QString, total);
        auto form = open(rid, layout);
        auto pages = runOnce(*form);
        const QString text = pageText(*pages);
        // The total stands near the end of the text, so a failure shows the tail.
        QVERIFY2(text.contains(total), qPrintable(text.right(700)));
        if (layout == QLatin1String("THHAOMON.FR3")) {
            // The captions this form leaves as designed.
            for (const char* caption : {"Loại tài sản |", "Mã loại tài sản", "Tên loại tài sản"})
                QVERIFY2(text.contains(QString::fromUtf8(caption)), caption);
            saveTestPage(pages->pages.front(), QStringLiteral("balance_book_THHAOMON"));
        }
    }

    // One layout serves all four codes, so the printed form number can only follow from the rid.
    // All classes together share 2C with class 3.
    void theLegalFormFollowsTheClass_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("form");
        QTest::newRow("all classes") << 10100 << "Mẫu số 2C";
        QTest::newRow("class 1") << 50100 << "Mẫu số 2A";
        QTest::newRow("class 2") << 60100 << "Mẫu số 2B";
        QTest::newRow("class 3") << 70100 << "Mẫu số 2C";
    }
    void theLegalFormFollowsTheClass()
    {
        QFETCH(int, rid);
        QFETCH(QString, form);
        auto f = open(rid, QStringLiteral("M2.FR3"));
        // The temporary pointer from runOnce lives until the end of the full expression, so the
        // pages outlast the search.
        QVERIFY(pageText(*runOnce(*f)).contains(form));
    }

    void allClassesAndASecondRunWithOtherFilters()
    {
        auto form = open(10040, QStringLiteral("B1A.FR3"));
        // An invalid value means that no class is handed to the statement, where a single class
        // would give its number.
        QVERIFY(!form->plan().tables.value(0).statement.value(QStringLiteral("pphan_loai")).isValid());
        QVERIFY(!form->fma()->txtMa_LTS()->isEnabled());  // all classes: no group box
        QString text = pageText(*runOnce(*form));
        QVERIFY(!text.contains(QStringLiteral("Loại tài sản:")));
        QVERIFY(text.contains(QStringLiteral("235.000.000")));

        // A managing unit, then none: each run prints its own filter only.
        form->fma()->txtMa_Pb()->setText(QStringLiteral("PB02"));
        // The code has to pass the row's check before the run; the printed line then shows the
        // name beside it. Only B belongs to PB02, and it is paid wholly from the budget, so cost
        // and budget part are both 60.000.000.
        QVERIFY(form->fma()->row(QStringLiteral("txtMa_Pb"))->check());
        text = pageText(*runOnce(*form));
        QVERIFY2(text.contains(QStringLiteral("Đơn vị quản lý: PB02 - Phòng kế toán")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Tổng cộng | 60.000.000 | 60.000.000")));
        QVERIFY(!text.contains(QStringLiteral("Máy tính A")));
        // The same form is used again on purpose: a filter kept from the run before would show in
        // the heading or in the total.
        form->fma()->txtMa_Pb()->clear();
        text = pageText(*runOnce(*form));
        QVERIFY(!text.contains(QStringLiteral("Đơn vị quản lý:")));
        QVERIFY(text.contains(QStringLiteral("Tổng cộng | 235.000.000")));
    }
};

// Supplies main() with the application object the forms need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestBalanceBooks)
#include "tst_balance_books.moc"
