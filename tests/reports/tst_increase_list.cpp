// The list of increases from the report menu's row to the prepared pages, the PDF and the
// workbook, against a logged-on local run: three cards of DV01 in 2026, one of 2025 and one
// of the unit below it.
#include "tests/reports/ReportsSession.h"
#include "tests/support/RunProgram.h"

#include "platform/report/Exporters.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/BKTANG.h"
#include "reports/ReportDispatch.h"
#include "tests/support/Screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// The amounts carry the totals checked below: A, B and C cost 25, 60 and 150 million, 235 in all,
// with residuals of 24, 60 and 150, 234 in all. D lies one day before the year and E in another
// unit, so a leak of either changes both the count and the sum. PB01 holds A and C (175 million),
// PB02 holds B alone. A change to one figure here has to be carried into the expectations of each
// test.
const char* const Cards =
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, dien_giai, ma_loai_tai_san, ma_tai_san,"
    " ten_tai_san, ma_ts0, ma_pb, ma_dvsd, nguyen_gia, gia_tri_con_lai) VALUES"
    " (11, 'DV01', 3, 1, 'T01', DATE '2026-02-10', 'Mua mới', '50101', 'A', 'Máy tính A', 1, 'PB01', 'SD01', 25000000, 24000000),"
    " (12, 'DV01', 3, 1, 'T02', DATE '2026-03-15', 'Mua mới', '50104', 'B', 'Máy in B', 2, 'PB02', 'SD02', 60000000, 60000000),"
    " (13, 'DV01', 3, 1, 'T03', DATE '2026-04-20', 'Tiếp nhận', '60101', 'C', 'Xe đạp C', 3, 'PB01', 'SD01', 150000000, 150000000),"
    " (14, 'DV01', 3, 1, 'T00', DATE '2025-12-31', 'Năm trước', '50101', 'D', 'Máy tính D', 4, 'PB01', 'SD01', 10000000, 10000000),"
    " (15, 'DV02', 3, 1, 'T09', DATE '2026-05-01', 'Đơn vị dưới', '50101', 'E', 'Máy tính E', 1, 'PB01', 'SD01', 99000000, 99000000);";

// Adds up a money column in whole đồng. The walk uses the dataset's own cursor and leaves it past
// the last row, so a caller reading fields afterwards has to position it again. No rows give 0.
qint64 sumOf(orv::data::Dataset& q, const char* field)
{
    qint64 total = 0;
    // Integer division row by row: a fraction of a đồng would be dropped from each row before the
    // sum, which does no harm while the cards hold whole amounts.
    for (q.first(); !q.eof(); q.next())
        total += q.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale;
    return total;
}

}  // namespace

// The tests share one session, and with it one set of cards, but each opens its own form. The
// usual path is open(), set the boxes, runOnce(), then qdTS() for the rows the run fetched and
// dump() or pageLines() for what it printed.
class TestIncreaseList : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    /// The form as the menu opens it for `rid`.
    std::unique_ptr<TBKTANGFORM> open(int rid = 10002)
    {
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Bảng kê tài sản tăng"),
                                                           QStringLiteral("Bảng kê tài sản tăng"),
                                                           QStringLiteral("BKTANG.FR3")});
        // The cast is not checked at run time: `rid` has to be a row that the dispatcher answers
        // with this form. release() hands the form over, so exactly one owner is left to delete
        // it.
        return std::unique_ptr<TBKTANGFORM>(static_cast<TBKTANGFORM*>(form.release()));
    }
    /// One run through "&Chấp nhận": the preview opens (and is closed); its pages come back.
    std::shared_ptr<orv::report::PreparedReport> runOnce(TBKTANGFORM& form, int* previews = nullptr)
    {
        // Has to stand before the click, because click() is synchronous and the modal preview
        // would otherwise wait for a user. Rejecting the preview lets the click return.
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        if (previews)
            *previews = preview.seen();
        // The shared pointer keeps these pages alive on their own: bothPagesPrintAndExport() still
        // exports its first list after a second run on the same form.
        return form.lastRun().pages.whole();
    }

    // Reads the last run of the form, so it belongs after a runOnce(); the table pointer is
    // dereferenced without a check.
    static orv::data::Dataset& qdTS(const TBKTANGFORM& form) { return *form.lastRun().table(QStringLiteral("qdTS")); }

private slots:
    void initTestCase()
    {
        // The cards hold Vietnamese text, so the literal is decoded as UTF-8 and not as Latin-1.
        s = std::make_unique<ReportsSession>(QStringLiteral("increase_list"), QString::fromUtf8(Cards));
    }
    void cleanupTestCase() { s.reset(); }
    // QtTest calls this before each test and again before each data row, so a message shown in one
    // row is not counted in the next.
    void init() { s->presenter.clear(); }

    // Amounts are given as a user types them, with points between the thousands. Costs are written
    // as qint64(...) because QtTest wants the exact type of the column, and a plain int would not
    // fit it.
    void filtersSelectTheRows_data()
    {
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("amount1");
        QTest::addColumn<QString>("amount2");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<QString>("description");
        // The bound is inclusive: A costs exactly 25.000.000 and counts, so 25 + 60 + 150 million
        // make 235.
        QTest::newRow(">= 25.000.000") << ">=" << "25.000.000" << "" << "" << 3 << qint64(235000000)
                                       << "Nguyên giá /01 tài sản từ 25.000.000 đồng trở lên";
        // Codes 50101 (A) and 50104 (B) lie under 501 and make 25 + 60 = 85 million; C with 60101
        // stays out. No amount appears in the description when the cost is ignored.
        QTest::newRow("group 501, any cost") << "Bỏ qua" << "" << "" << "501" << 2 << qint64(85000000)
                                             << "\nNhóm tài sản: 501 - Máy móc, thiết bị";
        QTest::newRow("= 60.000.000") << "=" << "60.000.000" << "" << "" << 1 << qint64(60000000)
                                      << "Nguyên giá /01 tài sản bằng 60.000.000";
        // From 100 down to 30 million nothing can match. The bounds are not swapped, and the run
        // still prepares pages with the description as typed.
        QTest::newRow("bounds reversed: none") << "Trong khoảng" << "100.000.000" << "30.000.000" << "" << 0
                                               << qint64(0) << "Nguyên giá /01 tài sản từ 100.000.000 đến 30.000.000 đồng";
    }
    void filtersSelectTheRows()
    {
        QFETCH(QString, comparison);
        QFETCH(QString, amount1);
        QFETCH(QString, amount2);
        QFETCH(QString, group);
        QFETCH(int, rows);
        QFETCH(qint64, cost);
        QFETCH(QString, description);
        // Menu row 70002, since this test types into the group box, which the form of row 10002
        // keeps disabled.
        auto form = open(70002);
        form->cboLocTien()->setCurrentText(comparison);
        form->txtTien1()->setText(amount1);
        form->txtTien2()->setText(amount2);
        form->groupRow()->codeBox()->setText(group);
        // Setting the text alone does not run the row's check; an empty code has to pass too, as
        // three of the four data rows leave the group blank.
        QVERIFY(form->groupRow()->check());
        int previews = 0;
        auto pages = runOnce(*form, &previews);
        QCOMPARE(previews, 1);
        QCOMPARE(qdTS(*form).recordCount(), rows);
        QCOMPARE(sumOf(qdTS(*form), "nguyen_gia"), cost);
        const QString dump = pages->dump();
        // dump() writes a line feed as a backslash and an n, so the expected text is turned into
        // the same form before the search.
        QVERIFY2(dump.contains(QString(description).replace(QLatin1Char('\n'), QStringLiteral("\\n"))), qPrintable(dump.left(600)));
        // A second run with the same filters says the same once.
        pages = runOnce(*form);
        // Guards against a description that grows from run to run on the same form. trimmed()
        // takes off the leading line feed of the group's text, which the dump would not hold as a
        // real one.
        QCOMPARE(pages->dump().count(description.trimmed()), 1);
    }

    // The same form runs twice, first as a plain list and then grouped by department. The PDF is
    // made from the grouped pages and the workbook from the plain ones, so both layouts go through
    // an exporter.
    void bothPagesPrintAndExport()
    {
        auto form = open(10002);
        QCOMPARE(int(form->variant().assetClass), 0);
        QVERIFY(!form->groupRow()->codeBox()->isEnabled());  // all classes: no group box
        form->show();
        saveScreen(form.get(), QStringLiteral("increase_list_form"));
        auto list = runOnce(*form);
        QCOMPARE(qdTS(*form).recordCount(), 3);
        QCOMPARE(list->pageCount(), 1);
        const QString page1 = list->pageLines(0).join(QLatin1Char('\n'));
        // 235.000.000 is the total cost and 234.000.000 the total residual, the million between
        // them coming from A (25 against 24). The first item line joins the card's description and
        // the asset's name.
        for (const char* text : {"ỦY BAN TỈNH", "Sở Tài chính", "BẢNG KÊ TÀI SẢN TĂNG", "Từ ngày 01/01/2026 đến ngày 31/12/2026",
                                 "Mua mới - Máy tính A", "10/02/2026", "25.000.000", "235.000.000", "234.000.000",
                                 "Nguyễn Văn An", "Trần Thị Bình", "Người lập biểu", "Trang 1"})
            QVERIFY2(page1.contains(QString::fromUtf8(text)), text);
        // The layout's sample names never reach the page.
        // The layout's sample names never reach the page; nor do the other year's or unit's cards.
        for (const char* absent : {"CƠ QUAN CHỦ QUẢN MẪU", "Đơn vị mẫu", "Người lập mẫu", "Thủ trưởng mẫu", "Máy tính D",
                                   "Máy tính E"})
            QVERIFY2(!page1.contains(QString::fromUtf8(absent)), absent);
        saveTestPage(list->pages[0], QStringLiteral("increase_list_page1"));

        // From here on the same rows come out under department headings, with a subtotal below
        // each group.
        form->chkInPB()->setChecked(true);
        auto grouped = runOnce(*form);
        const QString page2 = grouped->pageLines(0).join(QLatin1Char('\n'));
        QVERIFY2(page2.contains(QStringLiteral("PB01 - Phòng hành chính")), qPrintable(page2));
        QVERIFY(page2.contains(QStringLiteral("PB02 - Phòng kế toán")));
        QVERIFY(page2.contains(QStringLiteral("175.000.000")));  // PB01: A and C
        QVERIFY(page2.contains(QStringLiteral("Mã đơn vị: DV01")));
        QVERIFY(!page2.contains(QStringLiteral("Đơn vị mẫu")));
        // Collects the subtotal lines and leaves out the grand total. simplified() squeezes the
        // padding between columns, so that the texts below can be compared with single spaces.
        QStringList groupFooters;
        for (const QString& line : grouped->pageLines(0))
            if (line.contains(QStringLiteral("Cộng |")) && !line.contains(QStringLiteral("Tổng")))
                groupFooters << line.simplified();
        QCOMPARE(groupFooters.size(), 2);
        // Groups come in department order: PB01 with two cards, 25 + 150 = 175 million, then PB02
        // with one of 60 million. Together they give the three cards and 235 million of the grand
        // total.
        QVERIFY2(groupFooters.at(0).contains(QStringLiteral("Cộng | 2 | 175.000.000")), qPrintable(groupFooters.at(0)));
        QVERIFY2(groupFooters.at(1).contains(QStringLiteral("Cộng | 1 | 60.000.000")), qPrintable(groupFooters.at(1)));
        QVERIFY(page2.contains(QStringLiteral("Tổng cộng | 3 | 235.000.000")));
        saveTestPage(grouped->pages[0], QStringLiteral("increase_list_page2"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bktang.pdf"));
        orv::report::exportPdf(*grouped, pdf);
        // Needs pdftotext on the machine; "-" as the output file sends the text to standard
        // output. Finding the words this way also shows that the PDF holds text and not just drawn
        // shapes.
        const QString text = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("PB01 - Phòng hành chính")) && text.contains(QStringLiteral("175.000.000")),
                 qPrintable(text.left(800)));
        const QString xlsx = dir.filePath(QStringLiteral("bktang.xlsx"));
        orv::report::exportXlsx(*list, xlsx);
        // An .xlsx file is a zip archive: texts are looked up in the shared strings, numbers in
        // the sheet itself.
        const QString strings = runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
        const QString sheet = runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY2(strings.contains(QStringLiteral("Mua mới - Máy tính A")) && strings.contains(QStringLiteral("Tổng cộng")),
                 qPrintable(strings.left(400)));
        // The total has to be a real number in the cell, without the grouping points of the
        // printed page, or a spreadsheet could not calculate with it.
        QVERIFY2(sheet.contains(QStringLiteral("<v>235000000</v>")), qPrintable(sheet.left(400)));
    }

    // A and C carry both PB01 and SD01, B carries neither, hence two rows. The description gives
    // each filter its own line, department first.
    void departmentAndUsingUnitFilter()
    {
        auto form = open(70002);
        form->departmentRow()->codeBox()->setText(QStringLiteral("PB01"));
        QVERIFY(form->departmentRow()->check());
        form->usingUnitRow()->codeBox()->setText(QStringLiteral("SD01"));
        QVERIFY(form->usingUnitRow()->check());
        auto pages = runOnce(*form);
        QCOMPARE(qdTS(*form).recordCount(), 2);
        QVERIFY(pages->dump().contains(QStringLiteral("\\nĐơn vị quản lý: PB01 - Phòng hành chính\\nĐối tượng sử dụng: SD01 - Bộ phận một")));
    }

    void boxExits()
    {
        auto form = open(70002);
        form->show();
        // Focus moves, and with it the checks made on leaving a box, need an active window;
        // without this wait the messages below might not come at all.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Covers a year too early, a year too late, an empty date and one of blanks alone, which
        // counts as empty. The \r inside the messages is part of the expected text.
        struct Case {
            QLineEdit* box;
            const char* text;
            QString message;
        } cases[] = {
            {form->txtNgay2(), "01/01/2025", QStringLiteral("Đến ngày không hợp lệ\r ngày  phải trong năm 2026")},
            {form->txtNgay1(), "31/12/2027", QStringLiteral("Từ ngày không hợp lệ\r ngày  phải trong năm 2026")},
            {form->txtNgay2(), "", QStringLiteral("Chưa vào đến ngày")},
            {form->txtNgay1(), "  ", QStringLiteral("Chưa vào từ ngày")},
        };
        for (const Case& c : cases) {
            s->presenter.clear();
            // The box needs the focus before the title takes it, since the check runs when the box
            // is left.
            c.box->setFocus();
            c.box->setText(QString::fromUtf8(c.text));
            form->txtTitle()->setFocus();
            QVERIFY2(s->presenter.messages.size() == 1, qPrintable(s->shown().join(QLatin1Char('|')) + c.message));
            QCOMPARE(s->presenter.last().text, c.message);
            QCOMPARE(s->presenter.last().caption, QStringLiteral("Chú ý"));
            // Retried, because the focus may come back to the faulty box only once the event loop
            // has run.
            QTRY_COMPARE(form->focusWidget(), static_cast<QWidget*>(c.box));
            // The focus is still in this box: left with its bad text, it would complain again when
            // the next case moves on, and that message would be counted there.
            c.box->setText(QStringLiteral("30/06/2026"));  // mended before the next case
        }
        // A date of the working year passes without a message.
        s->presenter.clear();
        // No setFocus() is needed first: the last case above ended with the focus back in this
        // box.
        form->txtNgay1()->setText(QStringLiteral("01/02/2026"));
        form->txtTitle()->setFocus();
        QVERIFY(s->presenter.messages.isEmpty());

        // The cost condition enables its bounds.
        const struct {
            // The columns say whether the first and the second bound are open for input. Leaving
            // the condition moves the cursor on to the first bound, or past both to the group code
            // when the cost is ignored.
            const char* item;
            bool first, second;
        } conditions[] = {{">=", true, false}, {"Trong khoảng", true, true}, {"Bỏ qua", false, false}};
        for (const auto& c : conditions) {
            form->cboLocTien()->setFocus();
            form->cboLocTien()->setCurrentText(QString::fromUtf8(c.item));
            form->txtTitle()->setFocus();
            QCOMPARE(form->txtTien1()->isEnabled(), c.first);
            QCOMPARE(form->txtTien2()->isEnabled(), c.second);
            QTRY_COMPARE(form->focusWidget(), c.first ? static_cast<QWidget*>(form->txtTien1())
                                                      : static_cast<QWidget*>(form->groupRow()->codeBox()));
        }

        // An amount typed is grouped as the cards show theirs once the cursor leaves it; text
        // that is no amount stays as typed (and reads as none).
        form->cboLocTien()->setFocus();
        // The loop above ended with the cost ignored and both bounds disabled, so the range is
        // chosen again to open the second one.
        form->cboLocTien()->setCurrentText(QStringLiteral("Trong khoảng"));
        form->txtTitle()->setFocus();
        QVERIFY(form->txtTien2()->isEnabled());
        const struct {
            // The point groups thousands and the comma starts the decimals: 2500000,5 becomes
            // 2.500.000,5, while 1.234 is already grouped and must not change.
            const char* typed;
            const char* shown;
        } amounts[] = {{"10000000", "10.000.000"}, {"2500000,5", "2.500.000,5"}, {"1.234", "1.234"}, {"abc", "abc"}};
        for (const auto& a : amounts) {
            form->txtTien2()->setFocus();
            form->txtTien2()->clear();
            // Sent as key presses, which make a QLineEdit emit textEdited as a user's typing does;
            // setText() does not.
            QTest::keyClicks(form->txtTien2(), QString::fromUtf8(a.typed));
            form->txtTitle()->setFocus();
            QCOMPARE(form->txtTien2()->text(), QString::fromUtf8(a.shown));
        }
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestIncreaseList)
#include "tst_increase_list.moc"
