// The increase and decrease report by account (TBCTG2FORM) from its catalogue rows to the
// prepared pages, over the book fixture and its account additions (tests/support/BookFixture.h,
// figures by hand there): the accounts that moved with their assets under them, the asset rows
// as one row per asset, the totals, the description, the boxes, a second run and a failing one.
#include "tests/reports/ReportsSession.h"
#include "tests/support/BookFixture.h"

#include "platform/report/widgets/ReportPreview.h"
#include "reports/BCTG2.h"
#include "reports/ReportDispatch.h"

#include <QtTest>

using namespace testsupport;

namespace {

/// The lines of the prepared pages, trimmed.
QStringList linesOf(const orv::report::PreparedReport& r)
{
    QStringList out;
    for (const QString& line : r.dump().split(QLatin1Char('\n')))
        out << line.trimmed();
    return out;
}

/// The code and name cells of the band copies named `band`, in print order.
QStringList codesIn(const orv::report::PreparedReport& r, const QString& band)
{
    QStringList out;
    const QStringList lines = linesOf(r);
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == QLatin1Char('[') + band + QLatin1Char(']'))
            out << lines[i + 1].section(QStringLiteral(" | "), 0, 0);
    return out;
}

qint64 whole(orv::data::Dataset& q, const char* field)
{
    return q.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale;
}

}  // namespace

class TestAccountReportForm : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    /// The form of catalogue row `rid` as the menu opens it, with the row's own layout.
    std::unique_ptr<TBCTG2FORM> open(int rid)
    {
        const QString layout = s->db->scalar(QStringLiteral("SELECT reporttmp FROM baocao WHERE rid = %1").arg(rid)).toString();
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Báo cáo %1").arg(rid),
                                                           QStringLiteral("Tiêu đề %1").arg(rid), layout});
        return std::unique_ptr<TBCTG2FORM>(dynamic_cast<TBCTG2FORM*>(form.release()));
    }
    /// One run through "&Chấp nhận"; the previews shown (and closed) in `previews`.
    static std::shared_ptr<orv::report::PreparedReport> runOnce(TBASERPForm& form, int* previews = nullptr)
    {
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        if (previews)
            *previews = preview.seen();
        return form.lastRun().pages.whole();
    }

private slots:
    void initTestCase()
    {
        s = std::make_unique<ReportsSession>(QStringLiteral("account_report_form"),
                                             QString::fromUtf8(BookFixture) + QString::fromUtf8(AccountFixture));
    }
    void cleanupTestCase() { s.reset(); }
    void init()
    {
        s->presenter.clear();
        s->dm->M_Nam = 2026;
    }

    void everyRowPrintsTheAssets()
    {
        for (int rid : {10135, 50135, 60135, 70135}) {
            auto form = open(rid);
            QVERIFY2(form, qPrintable(QString::number(rid)));
            QCOMPARE(form->variant().layout, QStringLiteral("BCTG.FR3"));
            QCOMPARE(int(form->variant().loaiBc), 2);
        }
    }

    void accountsThatMovedWithTheirAssets()
    {
        auto form = open(70135);
        int previews = 0;
        auto pages = runOnce(*form, &previews);
        QCOMPARE(previews, 1);
        QVERIFY(s->presenter.messages.isEmpty());
        // 2118 has only wear and is listed; 2112 (I) and '' (E) hold assets and did not move.
        QCOMPARE(codesIn(*pages, QStringLiteral("MasterData1")),
                 (QStringList{"211", "2111", "2113", "2118", "2119"}));
        // Under each account its own assets, one row each: C's four lines merge, A and its
        // twin J stay apart; nothing under 211, which is no asset's account.
        const QStringList lines = linesOf(*pages);
        const auto under = [&](const QString& code) {
            QStringList assets;
            int i = lines.indexOf(QRegularExpression(QStringLiteral("^%1 \\| .*").arg(code)));
            for (i += 1; i + 1 < lines.size() && lines[i] == QStringLiteral("[DetailData1]"); i += 2)
                assets << lines[i + 1];
            return assets;
        };
        QCOMPARE(under(QStringLiteral("211")), QStringList());
        QCOMPARE(under(QStringLiteral("2111")),
                 (QStringList{"3200000504 | Nhà làm việc D | 120,00 | 500.000.000 | 0,00 | 0 | 120,00 | 500.000.000 | 0,00 | 0",
                              "3200000511 | Nhà kho K | 80,00 | 300.000.000 | 10,00 | 5.000.000 | 0,00 | 0 | 90,00 | 305.000.000"}));
        QCOMPARE(under(QStringLiteral("2113")),
                 (QStringList{"3400000501 | Máy tính A | 1,00 | 100.000.000 | 0,00 | 0 | 0,00 | 0 | 1,00 | 100.000.000",
                              "3400000503 | Máy chủ C | 1,00 | 200.000.000 | 0,00 | 50.000.000 | 0,00 | 20.000.000 | 1,00 | 230.000.000",
                              "3400000510 | Máy tính A | 1,00 | 100.000.000 | 0,00 | 0 | 0,00 | 0 | 1,00 | 100.000.000"}));
        QCOMPARE(under(QStringLiteral("2118")).size(), 1);
        // The totals add the level-1 rows printed: 211 alone (the '' row did not move).
        QVERIFY(pages->dump().contains(
            QStringLiteral("Tổng cộng |  | 1.255.000.000 |  | 85.000.000 |  | 520.000.000 |  | 820.000.000")));
        QVERIFY(pages->dump().contains(QStringLiteral("Năm 2026")));
        saveTestPage(pages->pages[0], QStringLiteral("account_report_bctg2"));
    }

    void readsCarryTheirComputedColumns()
    {
        auto form = open(70135);
        runOnce(*form);
        orv::data::Dataset* accounts = form->lastRun().table(QStringLiteral("qtmp_ts"));
        QVERIFY(accounts && accounts->locate(QStringLiteral("ma_lts"), QStringLiteral("2111")));
        QCOMPARE(whole(*accounts, "hm_giam"), 150000000);  // D written off at 500 cost, 350 residual
        QCOMPARE(whole(*accounts, "hm_tang"), 0);
        // K: opening 80 m² + 10 m²; residual 240 + 5 - 6 = 239; wear 60 + 0 + 6 = 66 (millions).
        orv::data::Dataset* assets = form->lastRun().table(QStringLiteral("qtmp_bd"));
        QVERIFY(assets && assets->locate(QStringLiteral("ma_tai_san"), QStringLiteral("3200000511")));
        QCOMPARE(assets->fieldByName(QStringLiteral("khoi_luong2")).asFloat(), 90.0);
        QCOMPARE(assets->fieldByName(QStringLiteral("so_luong2")).asFloat(), 1.0);
        QCOMPARE(whole(*assets, "hm_lk0"), 60000000);
        QCOMPARE(whole(*assets, "gia_tri_con_lai2"), 239000000);
        QCOMPARE(whole(*assets, "hm_lk2"), 66000000);
        QCOMPARE(assets->fieldByName(QStringLiteral("ma_lts")).asString(), QStringLiteral("2111"));
        // D written off: nothing left of its count, its area or its residual.
        QVERIFY(assets->locate(QStringLiteral("ma_tai_san"), QStringLiteral("3200000504")));
        QCOMPARE(whole(*assets, "hm_giam"), 150000000);
        QCOMPARE(assets->fieldByName(QStringLiteral("so_luong2")).asFloat(), 0.0);
        QCOMPARE(assets->fieldByName(QStringLiteral("khoi_luong2")).asFloat(), 0.0);
        QCOMPARE(whole(*assets, "gia_tri_con_lai2"), 0);
        QCOMPARE(form->lastRun().table(QStringLiteral("PdBCTG_TS"))->recordCount(), 1);
    }

    void descriptionAndASecondRun()
    {
        // All classes: the group box is off, no class line. A second run with a department
        // and a using unit nobody has: its own lines only and an empty body.
        auto form = open(10135);
        QVERIFY(!form->groupRow()->codeBox()->isEnabled());
        auto pages = runOnce(*form);
        QCOMPARE(codesIn(*pages, QStringLiteral("MasterData1")).size(), 5);
        form->departmentRow()->codeBox()->setText(QStringLiteral("PB01"));
        QVERIFY(form->departmentRow()->check());
        form->usingUnitRow()->codeBox()->setText(QStringLiteral("SD02"));
        QVERIFY(form->usingUnitRow()->check());
        pages = runOnce(*form);
        QVERIFY2(pages->dump().contains(QStringLiteral(
                     "Năm 2026 | Đơn vị quản lý: PB01 - Phòng hành chính\\nĐối tượng sử dụng: SD02 - Bộ phận hai |")),
                 qPrintable(pages->dump().left(1500)));
        QCOMPARE(codesIn(*pages, QStringLiteral("MasterData1")), QStringList());
        QCOMPARE(form->lastRun().table(QStringLiteral("qtmp_bd"))->recordCount(), 0);
        // With a group of class 3: its line first, as "Loại tài sản: ", and its assets alone.
        auto byClass = open(70135);
        byClass->groupRow()->codeBox()->setText(QStringLiteral("50104"));
        QVERIFY(byClass->groupRow()->check());
        pages = runOnce(*byClass);
        QVERIFY(pages->dump().contains(QStringLiteral("Năm 2026 | Loại tài sản: 50104 - Bàn ghế, tủ, giá kệ |")));
        QCOMPARE(codesIn(*pages, QStringLiteral("DetailData1")), QStringList{"3400000502"});
    }

    void f5OpensEachListAlsoOnABlankBox_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("name");
        QTest::newRow("group") << 0 << "Chọn nhóm tài sản" << "50101" << "Máy vi tính";
        QTest::newRow("department") << 1 << "Chọn đơn vị quản lý" << "PB02" << "Phòng kế toán";
        QTest::newRow("using unit") << 2 << "Chọn đối tượng sử dụng" << "SD01" << "Bộ phận một";
    }
    void f5OpensEachListAlsoOnABlankBox()
    {
        QFETCH(int, row);
        QFETCH(QString, caption);
        QFETCH(QString, pick);
        QFETCH(QString, name);
        auto form = open(70135);
        CodeRow* box = row == 0 ? form->groupRow() : row == 1 ? form->departmentRow() : form->usingUnitRow();
        QString seen;
        {
            auto answer = answerLookup(pick, &seen);
            QVERIFY(box->check(true));
        }
        QCOMPARE(seen, caption);
        QCOMPARE(box->code(), pick);
        QCOMPARE(box->name(), name);
    }

    void failingCallShowsNoPreview()
    {
        auto form = open(70135);
        runOnce(*form);
        QVERIFY(form->lastRun().table(QStringLiteral("qtmp_ts")));
        s->dm->M_Nam = 0;  // no such date: the function refuses the year
        int previews = -1;
        runOnce(*form, &previews);
        QCOMPARE(previews, 0);
        QCOMPARE(s->presenter.messages.size(), 1);
        QVERIFY2(s->presenter.last().text.contains(QStringLiteral("out of range")), qPrintable(s->presenter.last().text));
        QVERIFY(!form->lastRun().table(QStringLiteral("qtmp_ts")));
    }
};

QTEST_MAIN(TestAccountReportForm)
#include "tst_account_report_form.moc"
