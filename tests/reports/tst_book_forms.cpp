// The fixed-asset book (TSOTS1FORM) and the increase and decrease report by group and by
// account (TBCTGFORM) from the report menu's rows to the prepared pages, against a logged-on
// local run over the book fixture (tests/support/BookFixture.h, figures worked out there).
#include "tests/reports/ReportsSession.h"
#include "tests/support/BookFixture.h"

#include "platform/report/widgets/ReportPreview.h"
#include "reports/BCTG.h"
#include "reports/ReportDispatch.h"
#include "reports/SOTS1.h"
#include "reports/fma.h"
#include "tests/support/Screens.h"

#include <QSpinBox>
#include <QtTest>

using namespace testsupport;

namespace {

/// The figure cells of the band copies named `band`, in print order.
QStringList bandLines(const orv::report::PreparedReport& r, const QString& band)
{
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList lines = r.pageLines(p);
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == QLatin1Char('[') + band + QLatin1Char(']'))
                out << lines[i + 1].trimmed();
    }
    return out;
}

/// The font variant of each copy of memo `name`, as "text=variant" (0 plain, 1 bold, 3 bold italic).
QStringList fontsOf(const orv::report::PreparedReport& r, const QString& name)
{
    QStringList out;
    for (const auto& page : r.pages)
        for (const auto& item : page.items)
            if (item.kind == orv::report::PreparedItem::Kind::Text && item.look->objectName == name)
                out << item.text + QLatin1Char('=') + QString::number(item.fontVariant);
    return out;
}

}  // namespace

class TestBookForms : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    template <class Form> std::unique_ptr<Form> open(int rid, const char* layout)
    {
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Báo cáo %1").arg(rid),
                                                           QStringLiteral("Tiêu đề %1").arg(rid), QString::fromLatin1(layout)});
        return std::unique_ptr<Form>(dynamic_cast<Form*>(form.release()));
    }
    /// One run through "&Chấp nhận"; the number of previews shown (and closed) in `previews`.
    static std::shared_ptr<orv::report::PreparedReport> runOnce(TBASERPForm& form, int* previews = nullptr)
    {
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        if (previews)
            *previews = preview.seen();
        return form.lastRun().pages.whole();
    }
    static void setCode(Tmaf* frame, QLineEdit* box, const QString& code)
    {
        box->setText(code);
        QVERIFY(frame->row(box->objectName())->check());
    }

private slots:
    void initTestCase()
    {
        s = std::make_unique<ReportsSession>(QStringLiteral("book_forms"), QString::fromUtf8(BookFixture));
    }
    void cleanupTestCase() { s.reset(); }
    void init() { s->presenter.clear(); }

    void bookWithoutManagingUnitIsRefused()
    {
        auto form = open<TSOTS1FORM>(70050, "SOTS1.FR3");
        QVERIFY(form);
        QVERIFY(form->variant().checkPb);
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->fma()->txtMa_Pb()->setText(QStringLiteral("   "));
        int previews = -1;
        runOnce(*form, &previews);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào đơn vị quản lý")});
        QCOMPARE(s->presenter.last().caption, QStringLiteral("Chú ý"));
        QTRY_COMPARE(form->focusWidget(), static_cast<QWidget*>(form->fma()->txtMa_Pb()));
        QCOMPARE(previews, 0);
        QVERIFY(!form->rp.isLoaded());                             // nothing loaded
        QVERIFY(!form->lastRun().table(QStringLiteral("qtmp_ts")));  // nothing sent
        // With the managing unit the same row runs: PB02's book holds E, moved there in the year.
        s->presenter.clear();
        setCode(form->fma(), form->fma()->txtMa_Pb(), QStringLiteral("PB02"));
        runOnce(*form, &previews);
        QCOMPARE(previews, 1);
        QVERIFY(s->presenter.messages.isEmpty());
        QCOMPARE(form->lastRun().table(QStringLiteral("qtmp_ts"))->recordCount(), 1);
    }

    void bookOfTheYearByHand()
    {
        auto form = open<TSOTS1FORM>(70020, "SOTS1.FR3");
        QVERIFY(!form->variant().checkPb);
        auto pages = runOnce(*form);
        const QString page = pages->pageLines(0).join(QLatin1Char('\n'));
        for (const char* text : {"TIÊU ĐỀ 70020", "Năm 2026", "Loại tài sản: Phục vụ công tác quản lý", "Chứng từ",
                                 "TÀI SẢN CỐ ĐỊNH ĐẦU NĂM", "GHI TĂNG TÀI SẢN", "GHI GIẢM TÀI SẢN", "Số hao mòn tính trong năm"})
            QVERIFY2(page.contains(QString::fromUtf8(text)), text);
        // The rows in class, type and code order; B's card and date, its quantity and values.
        const QStringList rows = bandLines(*pages, QStringLiteral("MasterData1"));
        QCOMPARE(rows.size(), 5);
        QVERIFY2(rows[0].contains(QStringLiteral("3200000504  -  Nhà làm việc D  -  Năm SX 2000 ,năm SD: ")), qPrintable(rows[0]));
        QCOMPARE(rows[3], QStringLiteral("GT01 | 10/04/2026 |  3400000502  -  Máy in B  -  Năm SX 2026 ,năm SD: 2026 | 0,00 | 0 | 0"
                                         " | 1,00 | 30.000.000 | 0,00 | 0 | 3.000.000"));
        QVERIFY2(rows[0].contains(QStringLiteral("| 120,00 | 500.000.000 | 125.000.000 | 0,00 | 0 | 120,00 | 500.000.000 | 25.000.000")),
                 qPrintable(rows[0]));
        // Totals: opening cost 810, its wear 226, increases 80, decreases 520, wear of the year
        // 60; at the year end 370 cost, 136 wear, 234 residual (millions).
        const QStringList summary = bandLines(*pages, QStringLiteral("ReportSummary"));
        QVERIFY(!summary.isEmpty());
        QVERIFY2(summary[0].startsWith(QStringLiteral("Tổng cộng |  | 810.000.000 | 226.000.000 |  | 80.000.000 |  | 520.000.000 | 60.000.000"
                                                      " | Số cuối năm |  | 370.000.000 | 136.000.000 | Giá trị còn lại | 234.000.000")),
                 qPrintable(summary[0]));
        QVERIFY(!page.contains(QStringLiteral("Người lập mẫu")));
        saveTestPage(pages->pages[0], QStringLiteral("book_sots1"));
    }

    void forceLineAndAnEmptyBook()
    {
        // All classes: no class line, the force line first; with a managing unit it follows
        // that one. Nobody carries the force: headers, an empty body and zero totals.
        auto form = open<TSOTS1FORM>(10020, "SOTS1.FR3");
        QVERIFY(!form->fma()->txtMa_LTS()->isEnabled());
        setCode(form->fma(), form->fma()->txtMa_LL(), QStringLiteral("LL1"));
        auto pages = runOnce(*form);
        const QStringList title = bandLines(*pages, QStringLiteral("ReportTitle"));
        QVERIFY(!title.isEmpty());
        QVERIFY2(title[0].contains(QStringLiteral("Năm 2026 | Lực lượng: LL1 - Lực lượng một |")), qPrintable(title[0]));
        QCOMPARE(bandLines(*pages, QStringLiteral("MasterData1")).size(), 0);
        QVERIFY(pages->dump().contains(QStringLiteral("Số hiệu | Ngày, tháng | Tài sản")));
        QVERIFY2(bandLines(*pages, QStringLiteral("ReportSummary")).value(0).startsWith(
                     QStringLiteral("Tổng cộng |  | 0 | 0 |  | 0 |  | 0 | 0 | Số cuối năm |  | 0 | 0 | Giá trị còn lại | 0")),
                 qPrintable(bandLines(*pages, QStringLiteral("ReportSummary")).value(0)));
        setCode(form->fma(), form->fma()->txtMa_Pb(), QStringLiteral("PB01"));
        pages = runOnce(*form);
        QVERIFY(pages->dump().contains(
            QStringLiteral("Năm 2026 | Đơn vị quản lý: PB01 - Phòng hành chính\\nLực lượng: LL1 - Lực lượng một |")));
    }

    void groupReportWithItsAssets()
    {
        auto form = open<TBCTGFORM>(70120, "BCTG.FR3");
        QVERIFY(form);
        QCOMPARE(form->spnBac()->value(), 3);
        form->spnBac()->setValue(2);
        auto pages = runOnce(*form);
        QCOMPARE(form->lastRun().table(QStringLiteral("PdBCTG_TS")) != nullptr, true);
        // Groups in code order with the assets of their type under them, level 1 bold, level 2
        // bold italic; the totals count the level-1 rows only.
        const QStringList dMa = fontsOf(*pages, QStringLiteral("dMa"));
        QVERIFY2(dMa.contains(QStringLiteral("201=1")) && dMa.contains(QStringLiteral("20101=3")) && dMa.contains(QStringLiteral("501=1")),
                 qPrintable(dMa.join(QLatin1Char(','))));
        QVERIFY(!dMa.contains(QStringLiteral("3010101=0")));  // level 3, beyond "In đến bậc"
        QStringList details;
        for (const QString& line : pages->dump().split(QLatin1Char('\n')))
            details << line.trimmed();
        const int house = details.indexOf(QRegularExpression(QStringLiteral("^20101 \\| .*")));
        QVERIFY(house > 0);
        QCOMPARE(details.at(house + 1), QStringLiteral("[DetailData1]"));
        QCOMPARE(details.at(house + 2), QStringLiteral("3200000504 | Nhà làm việc D | 120,00 | 500.000.000 | 0,00 | 0 | 120,00"
                                                       " | 500.000.000 | 0,00 | 0"));
        QVERIFY2(bandLines(*pages, QStringLiteral("ReportSummary")).value(0).startsWith(
                     QStringLiteral("Tổng cộng |  | 810.000.000 |  | 80.000.000 |  | 520.000.000 |  | 370.000.000")),
                 qPrintable(bandLines(*pages, QStringLiteral("ReportSummary")).value(0)));
        saveTestPage(pages->pages[0], QStringLiteral("book_bctg_groups"));
        // Deeper: level 3 prints, in regular type; the totals stay those of level 1.
        form->spnBac()->setValue(3);
        pages = runOnce(*form);
        QVERIFY(fontsOf(*pages, QStringLiteral("dMa")).contains(QStringLiteral("3010101=0")));
        QVERIFY(bandLines(*pages, QStringLiteral("ReportSummary")).value(0).startsWith(QStringLiteral("Tổng cộng |  | 810.000.000 |")));
    }

    void accountReportDetailsOnlyUnderLeafAccounts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("details");
        QTest::newRow("BCTG") << "BCTG.FR3" << true;
        QTest::newRow("BCTG3, rows only") << "BCTG3.FR3" << false;
    }
    void accountReportDetailsOnlyUnderLeafAccounts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, details);
        auto form = open<TBCTGFORM>(70130, qPrintable(layout));
        QCOMPARE(int(form->variant().loaiBc), 2);
        auto pages = runOnce(*form);
        const QStringList rows = bandLines(*pages, QStringLiteral("MasterData1"));
        QCOMPARE(rows.size(), 5);
        QVERIFY2(rows[1].startsWith(QStringLiteral("211 | Tài sản cố định hữu hình | 122,00 | 800.000.000")), qPrintable(rows[1]));
        // Under 211 (not an asset's own account) nothing; under 2111 its own row again, with
        // the code and name in the asset columns.
        QStringList lines;
        for (const QString& line : pages->dump().split(QLatin1Char('\n')))
            lines << line.trimmed();
        const int parent = lines.indexOf(QRegularExpression(QStringLiteral("^211 \\| .*")));
        QVERIFY(parent > 0);
        QCOMPARE(lines.at(parent + 1), QStringLiteral("[MasterData1]"));
        const int leaf = lines.indexOf(QRegularExpression(QStringLiteral("^2111 \\| .*")));
        QCOMPARE(lines.at(leaf + 1), details ? QStringLiteral("[DetailData1]") : QStringLiteral("[MasterData1]"));
        if (details)
            QCOMPARE(lines.at(leaf + 2), lines.at(leaf));
        QCOMPARE(bandLines(*pages, QStringLiteral("DetailData1")).size(), details ? 4 : 0);
        QVERIFY(pages->dump().contains(QStringLiteral("Tổng cộng |  | 810.000.000 |  | 80.000.000 |  | 520.000.000 |  | 370.000.000")));
        if (details)
            saveTestPage(pages->pages[0], QStringLiteral("book_bctg_accounts"));
    }
};

QTEST_MAIN(TestBookForms)
#include "tst_book_forms.moc"
