// The tool receipt and write-off lists from the report menu's rows to the prepared pages,
// against the tool fixture of ToolReportsSession: filters, amount modes, the description,
// the grouping by managing unit and the date exits.
#include "tests/tools/ToolReportsSession.h"

#include "platform/report/Exporters.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/ReportDispatch.h"
#include "tests/support/Screens.h"
#include "tools/BKTANGCC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

using namespace testsupport;

// The tests drive the real list form rather than its parts: a form is opened through
// ReportDispatch, its boxes are filled, and the accept button runs the report. Results are then
// read from lastRun(), both as the dataset qdTS and as prepared pages, so a wrong filter and a
// wrong print show up separately. One ToolReportsSession serves the whole class, while forms are
// opened anew inside the tests. The first two tests are table driven; the last one needs an active
// window because it works through focus changes.
class TestToolLists : public QObject {
    Q_OBJECT
    std::unique_ptr<ToolReportsSession> s;

    /// The form as the menu opens it for `rid` (80002 receipts, 80004 write-offs).
    std::unique_ptr<TBKTANGCCForm> open(int rid = 80002)
    {
        // An id other than 80002 gets the write-off title. The title is passed on to the form, and
        // printsOneListOrOnePerManagingUnit later looks for it on the page.
        const QString title = rid == 80002 ? QStringLiteral("BẢNG KÊ NHẬP CÔNG CỤ, DỤNG CỤ")
                                           : QStringLiteral("BẢNG KÊ XUẤT CÔNG CỤ, DỤNG CỤ");
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, title, title, QStringLiteral("BKTANGCC.FR3")});
        // release() hands the form over to the new pointer, so there is one owner throughout. The
        // cast is unchecked: `rid` must be an id for which the dispatch makes a TBKTANGCCForm.
        return std::unique_ptr<TBKTANGCCForm>(static_cast<TBKTANGCCForm*>(form.release()));
    }
    std::shared_ptr<orv::report::PreparedReport> runOnce(TBKTANGCCForm& form, int* previews = nullptr)
    {
        // Set up before the click because the preview is modal: click() does not return until the
        // preview is closed, so nothing placed after it could close it.
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        if (previews)
            *previews = preview.seen();
        // Gives back the pages of the run just made; the tables of the same run stay reachable
        // through form.lastRun() until the form runs again.
        return form.lastRun().pages.whole();
    }
    static QStringList numbers(orv::data::Dataset& q)
    {
        // One text a row, in dataset order, so comparing the lists checks the sorting as well as
        // the selection.
        QStringList out;
        // first() makes the walk independent of where printing left the cursor. scaled() / 10000
        // is an integer division that drops any part of a dong, which is how the 600.000 line of
        // PN01 becomes "PN01/T1/600000".
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("so_ct")).asString() + QLatin1Char('/')
                    + q.fieldByName(QStringLiteral("ma_ccdc")).asString() + QLatin1Char('/')
                    + QString::number(q.fieldByName(QStringLiteral("tien")).asCurrency().scaled() / 10000);
        return out;
    }
    // Enters a code the way the form expects it: setText alone leaves the row unchecked, so
    // check() follows and has to accept the code, an empty one included. A QVERIFY that fails here
    // marks the test as failed but returns from this helper alone; the calling test runs on.
    static void setCode(CodeRow* row, const QString& code)
    {
        row->codeBox()->setText(code);
        QVERIFY(row->check());
    }

private slots:
    void initTestCase() { s = std::make_unique<ToolReportsSession>(QStringLiteral("tool_lists")); }
    void cleanupTestCase() { s.reset(); }
    // Messages pile up in the shared presenter, so they are dropped before a test function or data
    // row starts.
    void init() { s->presenter.clear(); }

    void descriptionLines_data()
    {
        // The number serves both as the AmountCondition value and as the index in the combo box.
        QTest::addColumn<int>("comparison");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("lines");
        // Both amount boxes are filled for this row too. With Ignore they must leave no trace, so
        // the description is an empty text.
        QTest::newRow("nothing") << int(AmountCondition::Ignore) << "" << "" << "" << "";
        // The box holds 1.234.567,89 and the line says 1.234.567: the fraction is cut, as rounding
        // would give 1.234.568.
        QTest::newRow("equal") << int(AmountCondition::Equal) << "" << "" << "" << "Số tiền /01 CCDC bằng 1.234.567";
        QTest::newRow("at least, group")
            << int(AmountCondition::AtLeast) << "CC" << "" << ""
            << "Số tiền /01 CCDC từ 1.234.567 đồng trở lên\rNhóm CCDC: CC - Công cụ, dụng cụ";
        QTest::newRow("at most, tool, unit")
            << int(AmountCondition::AtMost) << "" << "T1" << "PB01"
            << "Số tiền /01 CCDC từ 1.234.567 đồng trở xuống\rMã CCDC: T1 - Máy tính cầm tay\rĐơn vị quản lý: PB01 - Phòng hành chính";
        // The full case fixes the order of the lines: amount, group, tool, managing unit, joined
        // by a carriage return with none at the end.
        QTest::newRow("between, codes only")
            << int(AmountCondition::Between) << "CC01" << "T1" << "PB01"
            << "Số tiền /01 CCDC từ 1.234.567 đến 2.000.000 đồng\rNhóm CCDC: CC01 - Dụng cụ văn phòng\r"
               "Mã CCDC: T1 - Máy tính cầm tay\rĐơn vị quản lý: PB01 - Phòng hành chính";
        // Parts that are not set leave no gap: the text starts with the group, without a leading
        // carriage return, and goes straight on to the managing unit.
        QTest::newRow("codes without amount") << int(AmountCondition::Ignore) << "CC01" << "" << "PB01"
                                              << "Nhóm CCDC: CC01 - Dụng cụ văn phòng\rĐơn vị quản lý: PB01 - Phòng hành chính";
    }
    void descriptionLines()
    {
        QFETCH(int, comparison);
        QFETCH(QString, group);
        QFETCH(QString, tool);
        QFETCH(QString, department);
        QFETCH(QString, lines);
        auto form = open();
        // Chosen by index, which holds as long as the combo box lists its modes in the order of
        // AmountCondition.
        form->cboLocTien()->setCurrentIndex(comparison);
        form->txtTien1()->setText(QStringLiteral("1.234.567,89"));
        form->txtTien2()->setText(QStringLiteral("2.000.000"));
        setCode(form->groupRow(), group);
        setCode(form->toolRow(), tool);
        setCode(form->departmentRow(), department);
        // The expected texts have no line for a using unit, so the box is emptied explicitly.
        setCode(form->usingUnitRow(), QString());
        QCOMPARE(ToolReports::description(form->filter(), true), lines);
        // The stock reports carry no amount line.
        if (comparison != AmountCondition::Ignore)
            QVERIFY(!ToolReports::description(form->filter(), false).contains(QStringLiteral("Số tiền")));
    }

    void filtersSelectTheLines_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("amount1");
        QTest::addColumn<QString>("amount2");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("usingUnit");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("lines");
        // The bounds cover the whole fixture year; rows that test the dates themselves give their
        // own.
        const QString y1 = "01/01/2026", y2 = "31/12/2026";
        // The baseline the filtered rows are cut from: three receipt lines on two vouchers, T3
        // occurring on both, with different amounts.
        QTest::newRow("receipts, no filter") << 80002 << "Bỏ qua" << "" << "" << "" << "" << y1 << y2
                                             << QStringList{"PN01/T1/600000", "PN01/T3/450000", "PN02/T3/200000"};
        // Equal first and last day still finds the voucher of that day, so both ends of the period
        // are included.
        QTest::newRow("one day") << 80002 << "Bỏ qua" << "" << "" << "" << "" << "15/03/2026" << "15/03/2026"
                                 << QStringList{"PN02/T3/200000"};
        // Reversed dates are not swapped and raise no error; the report runs and lists nothing.
        QTest::newRow("from after to: empty") << 80002 << "Bỏ qua" << "" << "" << "" << "" << "01/12/2026" << "01/02/2026"
                                              << QStringList{};
        // The line amount, not the unit price (120.000 / 225.000 / 200.000), is compared.
        QTest::newRow("amount >= 210.000") << 80002 << ">=" << "210.000" << "" << "" << "" << y1 << y2
                                           << QStringList{"PN01/T1/600000", "PN01/T3/450000"};
        // The line holds 200.000 exactly. Compared with the typed 200.000,75 it would not match,
        // so the row passes if the fraction is cut first.
        QTest::newRow("amount = 200.000,75 cut to whole") << 80002 << "=" << "200.000,75" << "" << "" << "" << y1 << y2
                                                          << QStringList{"PN02/T3/200000"};
        QTest::newRow("amount <= 450.000") << 80002 << "<=" << "450.000" << "" << "" << "" << y1 << y2
                                           << QStringList{"PN01/T3/450000", "PN02/T3/200000"};
        // One line sits on each bound, 200.000 and 450.000, so an exclusive comparison at either
        // end would lose it.
        QTest::newRow("amount between, bounds included") << 80002 << "Trong khoảng" << "200.000" << "450.000" << "" << ""
                                                         << y1 << y2 << QStringList{"PN01/T3/450000", "PN02/T3/200000"};
        // CC is the parent of CC01 and CC02, and choosing it brings the lines of both, which here
        // is the whole list.
        QTest::newRow("summary group takes its detail groups") << 80002 << "Bỏ qua" << "" << "" << "CC" << "" << y1 << y2
                                                               << QStringList{"PN01/T1/600000", "PN01/T3/450000", "PN02/T3/200000"};
        QTest::newRow("detail group") << 80002 << "Bỏ qua" << "" << "" << "CC02" << "" << y1 << y2
                                      << QStringList{"PN01/T3/450000", "PN02/T3/200000"};
        // As a LIKE wildcard the underscore would match the second C of CC01 and CC02 and bring
        // all three lines. The empty list shows it is taken literally.
        QTest::newRow("underscore is a plain character") << 80002 << "Bỏ qua" << "" << "" << "C_" << "" << y1 << y2
                                                         << QStringList{};
        QTest::newRow("using unit") << 80002 << "Bỏ qua" << "" << "" << "" << "SD02" << y1 << y2
                                    << QStringList{"PN01/T3/450000"};
        // The same form under the other id reads the write-off tables. The three amounts add up to
        // the 1.100.000 checked on the printed page further down.
        QTest::newRow("write-offs") << 80004 << "Bỏ qua" << "" << "" << "" << "" << y1 << y2
                                    << QStringList{"PX01/T1/300000", "PX01/T4/300000", "PX02/T2/500000"};
        QTest::newRow("write-offs of a group") << 80004 << "Bỏ qua" << "" << "" << "CC02" << "" << y1 << y2
                                               << QStringList{"PX01/T4/300000"};
    }
    void filtersSelectTheLines()
    {
        QFETCH(int, rid);
        QFETCH(QString, mode);
        QFETCH(QString, amount1);
        QFETCH(QString, amount2);
        QFETCH(QString, group);
        QFETCH(QString, usingUnit);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, lines);
        auto form = open(rid);
        // The form must have picked its table pair from the id when it was opened, before any box
        // is touched.
        QCOMPARE(form->tables(), rid == 80002 ? ToolListTables::Receipts : ToolListTables::WriteOffs);
        form->cboLocTien()->setCurrentText(mode);
        form->txtTien1()->setText(amount1);
        form->txtTien2()->setText(amount2);
        // No box gains or loses focus here, and click() does not move the focus either, so the
        // values reach the report without the exit checks of dateAndAmountExits.
        form->txtNgay1()->setText(from);
        form->txtNgay2()->setText(to);
        setCode(form->groupRow(), group);
        setCode(form->usingUnitRow(), usingUnit);
        int previews = 0;
        auto pages = runOnce(*form, &previews);
        // One preview is expected for an empty list as well: finding nothing still prints a page.
        QCOMPARE(previews, 1);
        QCOMPARE(numbers(*form->lastRun().table(QStringLiteral("qdTS"))), lines);
        const QString page = pages->pageLines(0).join(QLatin1Char('\n'));
        QVERIFY2(page.contains(QStringLiteral("Số hiệu")) && page.contains(QStringLiteral("Thành tiền")), qPrintable(page));
        if (lines.isEmpty()) {
            // Headings print; the total stays blank.
            const QString total = pages->pageLines(0).filter(QStringLiteral("Tổng cộng")).join(QString());
            // The total line has to be there, but without a digit 0. That rules out a printed zero
            // as well as a round amount left over from other rows.
            QVERIFY2(!total.isEmpty() && !total.contains(QLatin1Char('0')), qPrintable(total));
        }
    }

    void printsOneListOrOnePerManagingUnit()
    {
        auto form = open(80002);
        form->show();
        saveScreen(form.get(), QStringLiteral("tool_list_form"));
        auto list = runOnce(*form);
        const QString page1 = list->pageLines(0).join(QLatin1Char('\n'));
        for (const char* text : {"BẢNG KÊ NHẬP CÔNG CỤ, DỤNG CỤ", "ỦY BAN TỈNH", "Sở Tài chính",
                                 "Từ ngày 01/01/2026 đến ngày 31/12/2026", "PN01", "10/02/2026", "Mua đợt một",
                                 "Máy tính cầm tay", "Cái", "5,00", "120.000", "600.000", "1.250.000", "Nguyễn Văn An",
                                 "Trần Thị Bình", "Người lập biểu", "Trang 1"})
            QVERIFY2(page1.contains(QString::fromUtf8(text)), text);
        // Checks what the list must leave out. None of these three voucher numbers is among the
        // lines filtersSelectTheLines expects for an unfiltered receipt list.
        for (const char* absent : {"PN00", "PN09", "PN90", "Đơn vị mẫu", "Người lập mẫu"})
            QVERIFY2(!page1.contains(QString::fromUtf8(absent)), absent);
        saveTestPage(list->pages[0], QStringLiteral("tool_list_page1"));

        // The same form runs a second time, now grouped, so lastRun() must hold the new run and
        // not the earlier one.
        form->chkInPB()->setChecked(true);
        auto grouped = runOnce(*form);
        // Grouping reorders the rows: PB01 comes first with 600.000 and 200.000, then PB02 with
        // 450.000. PN02 therefore stands between the two lines of PN01.
        QCOMPARE(numbers(*form->lastRun().table(QStringLiteral("qdTS"))), QStringList({"PN01/T1/600000", "PN02/T3/200000", "PN01/T3/450000"}));
        const QStringList lines = grouped->pageLines(0);
        const QString page2 = lines.join(QLatin1Char('\n'));
        const qsizetype pb01 = page2.indexOf(QStringLiteral("PB01 - Phòng hành chính"));
        const qsizetype pb02 = page2.indexOf(QStringLiteral("PB02 - Phòng kế toán"));
        // indexOf gives -1 for a missing heading. Asking for pb01 >= 0 and pb02 > pb01 covers
        // presence and order in one condition.
        QVERIFY2(pb01 >= 0 && pb02 > pb01, qPrintable(page2));
        QStringList footers;
        // Lines with "Tổng" are passed over so that a grand total is not counted as the footer of
        // a unit.
        for (const QString& line : lines)
            if (line.contains(QStringLiteral("Cộng |")) && !line.contains(QStringLiteral("Tổng")))
                footers << line.simplified();
        // Stops the test on a wrong count, which keeps at(0) and at(1) below within range.
        QCOMPARE(footers.size(), 2);
        // PB01: 600.000 + 200.000 = 800.000. PB02 has the single line of 450.000, and both
        // together give the 1.250.000 of the grand total.
        QVERIFY2(footers.at(0).contains(QStringLiteral("800.000")), qPrintable(footers.at(0)));
        QVERIFY2(footers.at(1).contains(QStringLiteral("450.000")), qPrintable(footers.at(1)));
        QVERIFY(page2.contains(QStringLiteral("Tổng số")));
        QVERIFY(page2.contains(QStringLiteral("1.250.000")));
        QVERIFY(page2.contains(QStringLiteral("Mã đơn vị: DV01")));
        QVERIFY(!page2.contains(QStringLiteral("Đơn vị mẫu")));
        saveTestPage(grouped->pages[0], QStringLiteral("tool_list_page2"));

        // The write-off list fills the same layout under its own title.
        auto writeOffs = open(80004);
        const QString out = runOnce(*writeOffs)->pageLines(0).join(QLatin1Char('\n'));
        QVERIFY(out.contains(QStringLiteral("BẢNG KÊ XUẤT CÔNG CỤ, DỤNG CỤ")));
        // 300.000 + 300.000 + 500.000, the three write-off lines.
        QVERIFY(out.contains(QStringLiteral("1.100.000")));
    }

    void dateAndAmountExits()
    {
        auto form = open(80002);
        form->show();
        QApplication::setActiveWindow(form.get());
        // Focus events are delivered to an active window, and the exit checks hang on them.
        // Without this wait the loops below could run before any exit fires.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const struct {
            QLineEdit* box;
            const char* text;
            const char* message;
        } cases[] = {
            {form->txtNgay1(), "31/12/2025", "Từ ngày không hợp lệ\r ngày  phải trong năm 2026"},
            {form->txtNgay2(), "01/01/2027", "Đến ngày không hợp lệ\r ngày  phải trong năm 2026"},
            {form->txtNgay1(), "", "Chưa vào từ ngày"},
            {form->txtNgay2(), " ", "Chưa vào đến ngày"},
        };
        for (const auto& c : cases) {
            // init() runs once for the whole function, so the messages of the previous case are
            // cleared here.
            s->presenter.clear();
            c.box->setFocus();
            c.box->setText(QString::fromUtf8(c.text));
            // Moving to the title box is what triggers the check of the box left behind. The order
            // matters: focus in, change the text, focus out.
            form->txtTitle()->setFocus();
            QCOMPARE(s->shown(), QStringList{QString::fromUtf8(c.message)});
            QCOMPARE(s->presenter.last().caption, QStringLiteral("Chú ý"));
            // The focus has to come back to the faulty box. QTRY lets the event loop run, since
            // the return may happen after the exit has finished.
            QTRY_COMPARE(form->focusWidget(), static_cast<QWidget*>(c.box));
            // Puts a valid day of 2026 back, because the next case leaves this box again and a bad
            // date would add a message of its own.
            c.box->setText(QStringLiteral("30/06/2026"));
        }
        const struct {
            const char* item;
            bool first, second;
        } modes[] = {{"<=", true, false}, {"Trong khoảng", true, true}, {"Bỏ qua", false, false}};
        for (const auto& m : modes) {
            // The box must hold the focus before it is left; otherwise moving to the title would
            // not be an exit from it.
            form->cboLocTien()->setFocus();
            form->cboLocTien()->setCurrentText(QString::fromUtf8(m.item));
            form->txtTitle()->setFocus();
            QCOMPARE(form->txtTien1()->isEnabled(), m.first);
            QCOMPARE(form->txtTien2()->isEnabled(), m.second);
            // The focus does not stay on the title: it lands on amount 1 when the mode needs an
            // amount, and on the group code when both amounts are disabled.
            QTRY_COMPARE(form->focusWidget(), m.first ? static_cast<QWidget*>(form->txtTien1())
                                                      : static_cast<QWidget*>(form->groupRow()->codeBox()));
        }
    }
};

// The forms are widgets, so the generated main needs a QApplication. The .moc include below is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestToolLists)
#include "tst_tool_lists.moc"
