// The asset book of the year (TSOTS2FORM) and the year-end register (TSOTS21FORM) from the
// report menu's row to the prepared pages, on the book fixture (tests/support/BookFixture.h,
// figures worked out there): the rows and their write-off columns, the "Tổng cộng" sums by
// hand, the descriptions and parameters, the request's time before the preview, a failing
// request, a second run and the tables closed after the preview.
#include "tests/reports/ReportsSession.h"
#include "tests/support/BookFixture.h"

#include "platform/report/widgets/ReportPreview.h"
#include "reports/ReportDispatch.h"
#include "reports/SOTS2.h"
#include "reports/SOTS21.h"
#include "reports/fma.h"

#include <QtTest>

using namespace testsupport;

namespace {

const char* const Reason = "INSERT INTO dmld (ma_hieu, ten_hieu, loai, loai_ts) VALUES ('LD1', 'Thanh lý', 5, 0);";

// D written off at 500.000.000 / 350.000.000 (150.000.000 of wear at the write-off), A, C, B,
// E as the fixture has them; columns 8, 10, 11, 12 and 14 summed by hand:
// 500+100+230+30+10, 25+12+20+3+0, (500-350-25)+(100-57-12)+(230-140-20)+0+0, 150, 350.
const char* const WrittenOff =
    "Nhà làm việc D |  |  | 3200000504 | 500.000.000 | 1,25 | 25.000.000 | 125.000.000 | 150.000.000 | Thanh lý | 350.000.000";
const char* const Kept = "Máy tính A |  | 2025 | 3400000501 | 100.000.000 | 20,00 | 12.000.000 | 31.000.000 |  |  | ";
const char* const Totals =
    "Tổng cộng | 870.000.000 |  | 60.000.000 | 226.000.000 | 150.000.000 |  | 350.000.000";

QString pageText(const orv::report::PreparedReport& pages)
{
    QStringList all;
    for (int i = 0; i < pages.pageCount(); ++i)
        all << pages.pageLines(i);
    return all.join(QLatin1Char('\n'));
}

/// The last digits of the asset codes of `table`, in its order.
QString assetsOf(orv::data::Dataset* table)
{
    QStringList out;
    for (table->first(); !table->eof(); table->next())
        out << table->fieldByName(QStringLiteral("ma_tai_san")).asString().right(1);
    return out.join(QLatin1Char(','));
}

}  // namespace

class TestAssetBook : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    template <class Form> std::unique_ptr<Form> open(int rid)
    {
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Sổ theo dõi"),
                                                           QStringLiteral("Sổ theo dõi tài sản cố định"),
                                                           QStringLiteral("SOTS2.FR3")});
        return std::unique_ptr<Form>(dynamic_cast<Form*>(form.release()));
    }
    /// A clock that reads `readings` in turn, then stays at the last one.
    static std::function<qint64()> clockOf(QList<qint64> readings)
    {
        return [readings, i = 0]() mutable { return readings.value(std::min(i++, int(readings.size()) - 1)); };
    }
    /// One run through "&Chấp nhận"; `whilePreviewed` runs while the preview is up, with the
    /// messages shown so far. The number of previews comes back.
    int run(TBASERPForm& form, const std::function<void()>& whilePreviewed = {})
    {
        WhenModal<orv::report::ReportPreview> preview([&](orv::report::ReportPreview* p) {
            if (whilePreviewed)
                whilePreviewed();
            p->reject();
        });
        form.cmdChap_Nhan()->click();
        return preview.seen();
    }

private slots:
    void initTestCase()
    {
        s = std::make_unique<ReportsSession>(QStringLiteral("asset_book"),
                                             QString::fromUtf8(BookFixture) + QString::fromUtf8(Reason));
    }
    void cleanupTestCase() { s.reset(); }
    void init() { s->presenter.clear(); }

    void theBookPrintsItsRowsAndTotals()
    {
        auto form = open<TSOTS2FORM>(70030);
        QVERIFY(form);
        QVERIFY(form->groupRow()->codeBox()->isEnabled());
        form->clock = clockOf({1000, 3500});
        QString text, rows, details, messages;
        const int previews = run(*form, [&] {
            messages = s->shown().join(QLatin1Char('|'));
            rows = assetsOf(form->lastRun().table(QStringLiteral("qtmp_ts")));
            orv::data::Dataset* bd = form->lastRun().table(QStringLiteral("qtmp_bd"));
            QStringList ids;
            for (bd->first(); !bd->eof(); bd->next())
                ids << bd->fieldByName(QStringLiteral("id_ts")).asString();
            details = ids.join(QLatin1Char(','));
        });
        QCOMPARE(previews, 1);
        // The request's time, before the preview, in a plain box.
        QCOMPARE(messages, QStringLiteral("0 hours, 0 minutes, 2 seconds, 500 miliseconds"));
        QCOMPARE(s->presenter.messages.value(0).style, MessageStyle::PlainBox);
        QCOMPARE(rows, QStringLiteral("4,1,3,2,5"));
        QCOMPARE(details, QStringLiteral("504,503,503,505"));

        const auto pages = form->lastRun().pages;
        QVERIFY(pages);
        text = pageText(*pages);
        for (const char* expected : {"SỔ THEO DÕI TÀI SẢN CỐ ĐỊNH", "Năm 2026", "Tên, đặ điểm, ký hiệu TSCĐ", WrittenOff,
                                     Kept, Totals, "Trần Thị Bình", "Trang 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + u'\n' + text));
        // The running number and the voucher of each row; no class line.
        QVERIFY2(text.contains(QStringLiteral("1 | SD04 | 05/01/2025 | Nhà làm việc D")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("5 | SD05 | 01/06/2025 | Xe đạp E")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Phục vụ công tác quản lý")));
        saveTestPage(pages->pages.front(), QStringLiteral("asset_book_SOTS2"));

        // When the preview has closed, every table of the run is closed.
        for (const char* name : {"pdSO_TS2", "qtmp_ts", "qtmp_bd"}) {
            orv::data::Dataset* table = form->lastRun().table(QString::fromLatin1(name));
            QVERIFY2(table && !table->isActive(), name);
        }
    }

    void theFiltersAndASecondRun()
    {
        auto form = open<TSOTS2FORM>(70030);
        form->departmentRow()->codeBox()->setText(QStringLiteral("PB02"));
        QVERIFY(form->departmentRow()->check());
        const ReportPlan plan = form->plan();
        const SqlStatement& call = plan.tables.value(0).statement;
        QCOMPARE(call.value(QStringLiteral("pma_pb")).toString(), QStringLiteral("PB02"));
        QCOMPARE(call.value(QStringLiteral("pphan_loai")).toInt(), 3);
        QVERIFY(call.value(QStringLiteral("pma_lts")).isNull());
        QCOMPARE(call.value(QStringLiteral("pnam")).toInt(), 2026);
        QCOMPARE(*plan.description, QStringLiteral("Đơn vị quản lý: PB02 - Phòng kế toán"));

        // A run without the department, then one under PB02: after the transfer only E and
        // its transfer, the rows of the run before gone.
        form->departmentRow()->codeBox()->clear();
        QVERIFY(form->departmentRow()->check());
        QCOMPARE(run(*form), 1);
        QCOMPARE(form->rp.findMemo(QStringLiteral("txtDOITUONG"))->text, QString());
        QString rows, details;
        form->departmentRow()->codeBox()->setText(QStringLiteral("PB02"));
        QVERIFY(form->departmentRow()->check());
        QCOMPARE(run(*form, [&] {
                     rows = assetsOf(form->lastRun().table(QStringLiteral("qtmp_ts")));
                     details = QString::number(form->lastRun().table(QStringLiteral("qtmp_bd"))->recordCount());
                 }),
                 1);
        QCOMPARE(rows, QStringLiteral("5"));
        QCOMPARE(details, QStringLiteral("1"));
        QCOMPARE(form->rp.findMemo(QStringLiteral("txtDOITUONG"))->text, QStringLiteral("Đơn vị quản lý: PB02 - Phòng kế toán"));

        // All classes: no class sent and the group box off.
        auto all = open<TSOTS2FORM>(10030);
        QVERIFY(!all->groupRow()->codeBox()->isEnabled());
        QVERIFY(all->plan().tables.value(0).statement.value(QStringLiteral("pphan_loai")).isNull());
    }

    void theElapsedTime_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.5 s") << qint64(7) << qint64(2507) << "0 hours, 0 minutes, 2 seconds, 500 miliseconds";
        QTest::newRow("1 h 1 min") << qint64(0) << qint64(3660000) << "1 hours, 1 minutes, 0 seconds, 0 miliseconds";
        QTest::newRow("0 ms") << qint64(5) << qint64(5) << "0 hours, 0 minutes, 0 seconds, 0 miliseconds";
        QTest::newRow("every part") << qint64(0) << qint64(2 * 3600000 + 3 * 60000 + 4 * 1000 + 56)
                                    << "2 hours, 3 minutes, 4 seconds, 56 miliseconds";
    }
    void theElapsedTime()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QString, text);
        auto form = open<TSOTS2FORM>(70030);
        form->clock = clockOf({from, to});
        QCOMPARE(run(*form), 1);
        QCOMPARE(s->shown(), QStringList{text});
    }

    void aFailingRequestShowsNoTimeAndNoPreview()
    {
        // A year the database cannot make a date of: the call fails inside the request.
        auto form = open<TSOTS2FORM>(70030);
        const int year = s->dm->M_Nam;
        s->dm->M_Nam = 0;
        const int previews = run(*form);
        s->dm->M_Nam = year;
        QCOMPARE(previews, 0);
        const QStringList shown = s->shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(!shown.value(0).contains(QStringLiteral("miliseconds")), qPrintable(shown.join(u'|')));
        QVERIFY2(shown.value(0).contains(QStringLiteral("date")), qPrintable(shown.join(u'|')));
    }

    void theRegisterOfTheYearEnd()
    {
        // 10032: no class and no group sent, the group box off; the frame's lines, no class line.
        auto all = open<TSOTS21FORM>(10032);
        QVERIFY(all);
        QVERIFY(!all->fma()->txtMa_LTS()->isEnabled());
        all->fma()->txtMa_Pb()->setText(QStringLiteral("PB01"));
        QVERIFY(all->fma()->row(QStringLiteral("txtMa_Pb"))->check());
        all->fma()->txtMa_LL()->setText(QStringLiteral("LL1"));
        QVERIFY(all->fma()->row(QStringLiteral("txtMa_LL"))->check());
        const ReportPlan plan = all->plan();
        const SqlStatement& call = plan.tables.value(0).statement;
        QCOMPARE(plan.tables.value(0).tag, 1);
        QVERIFY(call.value(QStringLiteral("pphan_loai")).isNull());
        QVERIFY(call.value(QStringLiteral("pma_lts")).isNull());
        QCOMPARE(call.value(QStringLiteral("ptinh_tong")).toInt(), 0);
        QCOMPARE(call.value(QStringLiteral("pngay2")).toDate(), QDate(2026, 12, 31));
        // The department and the force with its own code and name, two lines.
        QCOMPARE(*plan.description, QStringLiteral("Đơn vị quản lý: PB01 - Phòng hành chính\rLực lượng: LL1 - Lực lượng một"));
        // No asset of the fixture has a force: the preview comes with no asset line.
        QCOMPARE(run(*all), 1);
        QCOMPARE(all->lastRun().table(QStringLiteral("qTs3"))->recordCount(), 0);
        QVERIFY(s->presenter.messages.isEmpty());

        // The class's register: the book's rows, the write-off with its columns, the totals.
        auto form = open<TSOTS21FORM>(70032);
        QCOMPARE(run(*form), 1);
        QCOMPARE(assetsOf(form->lastRun().table(QStringLiteral("qTs3"))), QStringLiteral("4,1,3,2,5"));
        const QString text = pageText(*form->lastRun().pages);
        for (const char* expected : {"Năm 2026", "Loại tài sản: Phục vụ công tác quản lý", WrittenOff, Kept, Totals})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + u'\n' + text));
        QVERIFY(s->presenter.messages.isEmpty());
        saveTestPage(form->lastRun().pages->pages.front(), QStringLiteral("asset_book_SOTS21"));
    }
};

QTEST_MAIN(TestAssetBook)
#include "tst_asset_book.moc"
