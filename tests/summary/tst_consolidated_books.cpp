// The consolidated balance books, the wear by account and the increase and decrease report by
// group against a logged-on run of DV01 in 2026: DV01, DV02 below it, DV05 below DV02 and DV09
// outside, each with a machine held since 2025 and worn in 2026 and software bought in 2026 on
// an intangible account; DV02 also sells a table in June. Each unit's figures differ (unit n:
// the machine n × 100 million đồng worn n million, the software n × 10 million), so an asset
// read with another unit's rows, or twice, shows in the sums.
#include "tests/reports/ReportsSession.h"

#include "framework/client/MykbmMemTable.h"
#include "framework/lookup/zkLookup.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/ReportDispatch.h"
#include "reports/fmath.h"
#include "summary/BCTG_TH.h"
#include "summary/SOTS3_TH.h"
#include "summary/SummaryOpeners.h"
#include "summary/THHMTK_TH.h"
#include "tests/support/WhenModal.h"

#include <QComboBox>
#include <array>
#include <QSpinBox>
#include <QtTest>

using namespace testsupport;

namespace {

// Runs the consolidated report forms through their accept button and compares the datasets and
// page texts of the last run with sums worked out by hand from these rows. The rows are inserted
// once, when the session is created, and the tests only read them. A test opens a form by menu
// code, fills its boxes, calls run() and then reads tables, memos or pages; the free functions
// reduce a dataset to a sum or to strings that compare easily. The session's message list and
// current unit are shared, so the first is cleared before each test and the second put back after
// a change.
const char* const Assets =
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, bac, loai_ts, tk_kt) VALUES"
    " (3, '801', 'Phần mềm', 1, 5, '2135'), (2, '701', 'Tài sản đặc thù', 1, 5, '2118');"
    "INSERT INTO dmtk (ma_hieu, ten_hieu) VALUES ('2135', 'Phần mềm ứng dụng');"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_ll, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
    " SELECT 8000 + u.n, u.dv, 3, 2, DATE '2025-01-10', '50101', 'MAY-' || u.dv, 'Máy của ' || u.dv, 1,"
    " CASE u.dv WHEN 'DV02' THEN 'LL1' END, DATE '2025-01-10', u.n * 100000000, u.n * 50000000, u.n * 100000000"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
    " SELECT 8100 + u.n, u.dv, 3, 1, DATE '2026-03-01', '801', 'PM-' || u.dv, 'Phần mềm của ' || u.dv, 2,"
    " DATE '2026-03-01', u.n * 10000000, 0, u.n * 10000000"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (8202, 'DV02', 3, 2, DATE '2025-01-10', '50104', 'BAN-DV02', 'Bàn đã bán', 3, DATE '2025-01-10', 30000000, 0,"
    "  30000000);"
    "INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns) VALUES"
    " (18202, 'DV02', 8202, 5, DATE '2026-06-30', 0, 0);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm)"
    " SELECT u.dv, 8000 + u.n, 2026, u.n * 1000000 FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);";

qint64 money(orv::data::Dataset& q, const char* field)
{
    // Integer division of the scaled amount: the result is in whole đồng and any fraction is cut
    // off.
    return q.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale;
}

/// The sum of `field` over the rows, or over the level-1 rows only when the rows have a level.
qint64 topTotal(orv::data::Dataset& q, const char* field)
{
    // Where rows have a level, a parent already contains its children: 501=800M stands above
    // 50101=800M, and adding both would count the machines twice.
    const bool levels = q.findField(QStringLiteral("bac"));
    qint64 sum = 0;
    // Moves the dataset's own cursor and leaves it at the end, so a caller that needs a certain
    // row must locate it afterwards.
    for (q.first(); !q.eof(); q.next())
        if (!levels || q.fieldByName(QStringLiteral("bac")).asInteger() == 1)
            sum += money(q, field);
    return sum;
}

/// "key=cost" of the rows with a cost, key the asset code or else the group or account code.
QStringList costs(orv::data::Dataset& q, const char* field = "nguyen_gia")
{
    QStringList out;
    // Looked up once for the whole dataset. When neither column exists the pointer stays null and
    // the key is printed empty, which gives results such as "=880M".
    const orv::data::Field* key = q.findField(QStringLiteral("ma_tai_san"));
    if (!key)
        key = q.findField(QStringLiteral("ma_lts"));  // a total row has neither
    // Rows without a cost are left out, so an expected list names just the rows that count. The
    // amount is cut to whole millions: 800000000 becomes "800M".
    for (q.first(); !q.eof(); q.next())
        if (money(q, field) != 0)
            out << (key ? key->asString() : QString()) + QLatin1Char('=') + QString::number(money(q, field) / 1000000)
                       + QLatin1Char('M');
    return out;
}

/// Every named column of every row (all when `columns` is empty), as text, in the rows' order.
QStringList everyColumn(orv::data::Dataset& q, const QStringList& columns = {})
{
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        // Names are lower-cased and written beside the values, so two statements that differ in
        // the case of a column name still compare equal, while a missing or moved column shows up
        // as a difference.
        for (int i = 0; i < q.fieldCount(); ++i)
            if (columns.isEmpty() || columns.contains(q.field(i)->name(), Qt::CaseInsensitive))
                cells << q.field(i)->name().toLower() + QLatin1Char('=') + q.field(i)->asString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

/// The statement a menu code reads its rows from.
QString tableOf(int rid) { return rid % 1000 == 102 && rid < 100000 ? QStringLiteral("pdB1A") : QStringLiteral("qtmp_ts"); }

}  // namespace

// Holds the session and the steps shared by the tests. Most tests come in pairs, where the _data
// slot supplies the rows and the slot of the same name runs once for each of them.
class TestConsolidatedBooks : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    // Builds the menu row by hand instead of reading it from a menu. The code picks the form and
    // its variant and the last argument names the page layout; the form types have to be
    // registered first, which initTestCase does.
    std::unique_ptr<TBASERPForm> open(int rid, const char* layout)
    {
        return ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Báo cáo tổng hợp"),
                                                      QStringLiteral("Báo cáo tổng hợp"), QString::fromLatin1(layout)});
    }
    // Gives null when the form has no line edit of that name. Callers use the result directly, so
    // the name must match the form exactly, including its case.
    static QLineEdit* box(TBASERPForm& form, const char* name)
    {
        return form.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    static bool setCode(TBASERPForm& form, const char* codeBox, const QString& code)
    {
        // Setting the text alone does not look the code up. The check() of the frame's row does
        // that, fills in the name beside it and tells whether the code was accepted.
        box(form, codeBox)->setText(code);
        return form.findChild<Tmathf*>(QStringLiteral("fma"))->row(QString::fromLatin1(codeBox))->check();
    }
    /// One run through "&Chấp nhận", the preview closed at once.
    bool run(TBASERPForm& form)
    {
        // Created before the click, because the preview opens modally during it. Rejecting the
        // preview at once lets the click return, and the results stay readable in lastRun().
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        if (!s->presenter.messages.isEmpty())
            qWarning() << s->shown();
        // Success means exactly one preview and no message. Messages pile up within one test, so a
        // message from an earlier run in the same test also fails the later ones.
        return preview.seen() == 1 && s->presenter.messages.isEmpty();
    }
    static orv::data::Dataset& rows(const TBASERPForm& form, const QString& table = QStringLiteral("qtmp_ts"))
    {
        // Throws instead of using QVERIFY, since that macro needs a void function and this one
        // returns a reference. The dataset comes from the last run, so tests fetch it again after
        // running the form once more.
        orv::data::Dataset* t = form.lastRun().table(table);
        if (!t)
            throw std::runtime_error("no table " + table.toStdString());
        return *t;
    }
    static QString pageText(const TBASERPForm& form)
    {
        QStringList all;
        // Joins the lines of all pages, so a text is found wherever the page breaks fall. The
        // cells of a line are parted by " | ", which the expected totals rely on.
        for (int i = 0; i < form.lastRun().pages->pageCount(); ++i)
            all << form.lastRun().pages->pageLines(i);
        return all.join(QLatin1Char('\n'));
    }
    static QString memo(TBASERPForm& form, const char* name)
    {
        const auto* m = form.rp.findMemo(QString::fromLatin1(name));
        // "(none)" tells a layout without this memo from one whose memo is blank. Carriage returns
        // become line feeds so that expected texts can be written with \n.
        return m ? QString(m->text).replace(QLatin1Char('\r'), QLatin1Char('\n')) : QStringLiteral("(none)");
    }
    /// A run of `rid` for one unit chosen in the frame (empty: the subtree); false when it failed.
    std::unique_ptr<TBASERPForm> runFor(int rid, const char* layout, const QString& unit)
    {
        auto form = open(rid, layout);
        // 40102 has a unit box of its own; the other codes take the unit from the frame's box.
        const char* unitBox = rid == 40102 ? "txtMA_DVSD" : "txtMa_Dvcd";
        // DV09 is in no list of DV01: its code is typed past the lookup, as a stale code would be.
        box(*form, unitBox)->setText(unit);
        // Null stands for a failed run, and callers check for it before they read any rows.
        if (!run(*form))
            return nullptr;
        return form;
    }

private slots:
    void initTestCase()
    {
        s = std::make_unique<ReportsSession>(QStringLiteral("consolidated_books"), QString::fromUtf8(Assets));
        // Has to come before the first open(), which finds the form for a menu code among the
        // registered ones.
        registerSummaryReportForms(ReportFormRegistry::instance());
    }
    void cleanupTestCase() { s.reset(); }
    // Runs before each data row too, so the message check in run() starts from an empty list every
    // time.
    void init() { s->presenter.clear(); }

    void levelOneTotalsByHand()
    {
        // The subtree: machines 800M (budget 400M) worn 8M, software 80M; DV09's and the sold table absent.
        auto form = open(40040, "B1A.FR3");
        // The cast is unchecked and relies on 40040 opening this form type.
        auto& book = static_cast<TSOTS3_THFORM&>(*form);
        QCOMPARE(book.spnBac()->value(), 3);
        // Shown just long enough to take a picture, then hidden again so that the run starts from
        // a form that is not on screen.
        form->show();
        form->grab().save(qEnvironmentVariable("ORVAKEZ_SCREENS_DIR", QDir::tempPath()) + QStringLiteral("/consolidated_books_form.png"));
        form->hide();
        QVERIFY(run(*form));
        // Machines 100M + 200M + 500M and software 10M + 20M + 50M make 880M. DV09 would add 990M
        // and the sold table 30M, so either one would show.
        QCOMPARE(topTotal(rows(*form), "nguyen_gia"), Q_INT64_C(880000000));
        QVERIFY(costs(rows(*form)).contains(QStringLiteral("50101=800M")));
        QStringList assets = costs(rows(*form, QStringLiteral("qtmp_bd")));
        // Sorted because the order of the asset rows is not what is tested here.
        assets.sort();
        QCOMPARE(assets.join(QLatin1Char(',')), QStringLiteral("MAY-DV01=100M,MAY-DV02=200M,MAY-DV05=500M,PM-DV01=10M,"
                                                               "PM-DV02=20M,PM-DV05=50M"));
        QString text = pageText(*form);
        // The total line reads cost, budget part, other part and remaining value: 880M - 400M =
        // 480M, and 880M less the 8M of wear leaves 872M.
        for (const char* expected : {"Thời điểm: Ngày 31 tháng 12 năm 2026", "Máy của DV05", "Phần mềm của DV02",
                                     "Tổng cộng | 880.000.000 | 400.000.000 | 480.000.000 | 872.000.000"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(expected + QStringLiteral("\n") + text));
        QVERIFY(!text.contains(QStringLiteral("DV09")) && !text.contains(QStringLiteral("Bàn đã bán")));
        // No filter has been chosen, so the description line must be blank.
        QCOMPARE(memo(*form, "txtDOITUONG"), QString());
        // All classes: the page with the machines, after the empty groups of classes 1 and 2.
        const auto& pages = *form->lastRun().pages;
        for (int i = 0; i < pages.pageCount(); ++i)
            if (pages.pageLines(i).join(QLatin1Char('\n')).contains(QStringLiteral("Máy của DV05")))
                saveTestPage(pages.pages[std::size_t(i)], QStringLiteral("consolidated_B1A_subtree"));

        // To the first level: only top groups, the same totals.
        book.spnBac()->setValue(1);
        QVERIFY(run(*form));
        orv::data::Dataset& top = rows(*form);
        for (top.first(); !top.eof(); top.next())
            QCOMPARE(top.fieldByName(QStringLiteral("bac")).asInteger(), 1);
        QCOMPARE(topTotal(top, "nguyen_gia"), Q_INT64_C(880000000));
        QVERIFY(pageText(*form).contains(QStringLiteral("Tổng cộng | 880.000.000 | 400.000.000 | 480.000.000 | 872.000.000")));
    }

    void variantsReadTheirRows_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expected");  // key=cost of the rows with a cost, in their order
        // The row has neither an asset code nor a group code, hence the empty key before the
        // equals sign.
        QTest::newRow("40090: one totals row") << 40090 << "B3A.FR3" << "qtmp_bd" << "=880M";
        QTest::newRow("40100: the same") << 40100 << "M2.FR3" << "qtmp_bd" << "=880M";
        // The wear accounts part the assets by kind: the machines fall under 2141 and the
        // software, held on an intangible account, under 2142.
        QTest::newRow("100102: by wear account") << 100102 << "THHMTK.FR3" << "qtmp_ts" << "2141=800M,2142=80M";
        // Only DV02's machine carries the force LL1, which gives 200M. The remaining 680M has no
        // force and comes first with an empty key.
        QTest::newRow("100510: by force") << 100510 << "THPB.FR3" << "qtmp_ts" << "=680M,LL1=200M";
        // The software has no wear entry, so its 80M is missing from these groups.
        QTest::newRow("100104: groups with wear") << 100104 << "THHMNGUON.FR3" << "qtmp_ts" << "501=800M,50101=800M";
        QTest::newRow("40102: wear by account") << 40102 << "THHMTK.FR3" << "pdB1A" << "2141=800M,2142=80M";
    }
    void variantsReadTheirRows()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        QFETCH(QString, table);
        QFETCH(QString, expected);
        auto form = open(rid, layout.toLatin1().constData());
        QVERIFY(run(*form));
        QStringList got = costs(rows(*form, table));
        if (rid == 40102)
            got.sort();  // the accounts come in the order the server groups them
        QCOMPARE(got.join(QLatin1Char(',')), expected);
        // Variants 8 and above fetch no asset rows.
        QCOMPARE(form->lastRun().table(QStringLiteral("qtmp_bd")) != nullptr, rid == 40090 || rid == 40100);
        if (rid == 40102 || rid == 100102) {
            // THHMTK: the accounts and the sum of every row.
            const QString text = pageText(*form);
            // The wear of 8M is 1M + 2M + 5M from the three machines; the software adds none.
            for (const char* expected : {"Số hiệu", "Tên tài khoản", "2142", "Tổng cộng | 880.000.000 | 8.000.000 | 8.000.000"})
                QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(expected + QStringLiteral("\n") + text));
            if (rid == 40102)
                QVERIFY(text.contains(QStringLiteral("Hao mòn tài sản vô hình")));
        }
        if (rid == 100102) {
            orv::data::Dataset& accounts = rows(*form);
            // The locate also puts the cursor on the row that the next check reads the name from.
            // This code names the account differently from 40102, whose page has the shorter name
            // checked above.
            QVERIFY(accounts.locate(QStringLiteral("ma_lts"), QStringLiteral("2142")));
            QCOMPARE(accounts.fieldByName(QStringLiteral("ten_lts")).asString(),
                     QStringLiteral("Khấu hao và hao mòn lũy kế tài sản cố định vô hình"));
        }
        if (rid == 100510) {
            // The dimension layout: the force's captions, every row summed.
            QCOMPARE(memo(*form, "txtMa") + QLatin1Char('/') + memo(*form, "txtTen"), QStringLiteral("Mã lực lượng/Tên lực lượng"));
            const QString text = pageText(*form);
            // The quantity 6,00 counts three machines and three software items.
            for (const char* expected : {"LL1 | Lực lượng một", "Tổng cộng | 6,00 |  | 880.000.000 | 400.000.000 | 480.000.000 | 872.000.000"})
                QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(expected + QStringLiteral("\n") + text));
        }
    }

    void wearByAccountNamesItsAccounts()
    {
        auto form = open(40102, "THHAOMON.FR3");
        box(*form, "txtMA_DVSD")->setText(QStringLiteral("DV02"));
        // This unit box does not belong to the frame, so setCode() cannot reach it and the form's
        // own row does the lookup.
        QVERIFY(static_cast<TTHHMTK_THForm&>(*form).unitRow()->check());
        QVERIFY(run(*form));
        QStringList got;
        orv::data::Dataset& q = rows(*form, QStringLiteral("pdB1A"));
        // Puts account, name, cost, wear of the year, accumulated wear and level into one string,
        // so a single comparison covers the whole row.
        for (q.first(); !q.eof(); q.next())
            got << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(q.fieldByName(QStringLiteral("ma_lts")).asString(), q.fieldByName(QStringLiteral("ten_lts")).asString())
                       .arg(money(q, "nguyen_gia")).arg(money(q, "hao_mon_ps")).arg(money(q, "hm_lk"))
                       .arg(q.fieldByName(QStringLiteral("bac")).asInteger());
        got.sort();
        // DV02 alone: the machine of 200M is worn 2M and the software of 20M is not worn. The
        // table sold in June does not appear.
        QCOMPARE(got, (QStringList{"2141 Hao mòn tài sản hữu hình 200000000 2000000 2000000 1",
                                   "2142 Hao mòn tài sản vô hình 20000000 0 0 1"}));
        // No filter line, even with a unit chosen; the captions relabelled; every row a top row.
        QCOMPARE(memo(*form, "txtDOITUONG"), QString());
        QCOMPARE(memo(*form, "txtTKG"), QStringLiteral("Tài khoản"));
        QCOMPARE(memo(*form, "txtTK_KT"), QStringLiteral("Số hiệu"));
        QCOMPARE(memo(*form, "txtTEN_TKKT"), QStringLiteral("Tên hiệu"));
        const QString text = pageText(*form);
        QVERIFY2(text.contains(QStringLiteral("Năm 2026")) && text.contains(QStringLiteral("Tổng cộng | 220.000.000 | 2.000.000 | 2.000.000")),
                 qPrintable(text));
        saveTestPage(form->lastRun().pages->pages.front(), QStringLiteral("consolidated_THHAOMON_DV02"));
    }

    void aChosenUnitReadsAsItsTwin_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("twin");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("twinTable");
        QTest::addColumn<QStringList>("columns");  // compared; empty: all
        // The twin is the single-unit report with the same layout. Run as DV02, it must give the
        // rows that the consolidated code gives with DV02 chosen.
        QTest::newRow("40040 groups") << 40040 << "B1A.FR3" << 10040 << "qtmp_ts" << "qtmp_ts" << QStringList{};
        QTest::newRow("40040 assets") << 40040 << "B1A.FR3" << 10040 << "qtmp_bd" << "qtmp_bd" << QStringList{};
        QTest::newRow("40090 total") << 40090 << "B3A.FR3" << 10090 << "qtmp_bd" << "qtmp_bd" << QStringList{};
        QTest::newRow("100102 accounts") << 100102 << "THHMTK.FR3" << 10102 << "qtmp_ts" << "qtmp_ts" << QStringList{};
        // The two codes read different tables here, so only the columns with the account and its
        // amounts are compared.
        QTest::newRow("40102 accounts") << 40102 << "THHMTK.FR3" << 10102 << "pdB1A" << "qtmp_ts"
                                        << QStringList{"ma_lts", "nguyen_gia", "hao_mon_ps", "hm_lk"};
        QTest::newRow("40120 groups") << 40120 << "BCTG.FR3" << 10120 << "qtmp_ts" << "qtmp_ts" << QStringList{};
        QTest::newRow("100130 accounts") << 100130 << "BCTG3.FR3" << 10130 << "qtmp_ts" << "qtmp_ts" << QStringList{};
    }
    void aChosenUnitReadsAsItsTwin()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        QFETCH(int, twin);
        QFETCH(QString, table);
        QFETCH(QString, twinTable);
        QFETCH(QStringList, columns);
        auto form = runFor(rid, layout.toLatin1().constData(), QStringLiteral("DV02"));
        QVERIFY(form);
        // The rows are turned into strings now, so the comparison no longer depends on this form
        // once the twin has run.
        QStringList got = everyColumn(rows(*form, table), columns);

        const QString logged = s->dm->M_MA_DV2;
        s->dm->M_MA_DV2 = QStringLiteral("DV02");
        auto single = open(twin, layout.toLatin1().constData());
        // The result is kept and checked only after the unit has been put back. A failing QVERIFY
        // returns at once, and later tests would then run as DV02.
        const bool ran = run(*single);
        s->dm->M_MA_DV2 = logged;
        QVERIFY(ran);
        QStringList expected = everyColumn(rows(*single, twinTable), columns);
        // Without this check two empty lists would count as equal.
        QVERIFY(!expected.isEmpty());
        // Both sides are sorted because the rows of 40102 come in no fixed order.
        if (rid == 40102) {
            got.sort();
            expected.sort();
        }
        QCOMPARE(got, expected);
    }

    void theSubtreeSumsItsUnitsAndNeverReadsDV09_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("costField");
        QTest::addColumn<QString>("field");
        QTest::newRow("balance book") << 40040 << "B1A.FR3" << "nguyen_gia" << "gia_tri_con_lai";
        QTest::newRow("wear by account") << 40102 << "THHMTK.FR3" << "nguyen_gia" << "hm_lk";
        // The decrease comes from a single asset, DV02's sold table of 30M, so that unit alone
        // feeds this sum.
        QTest::newRow("increase and decrease") << 40120 << "BCTG.FR3" << "nguyen_gia2" << "nguyen_gia_giam";
    }
    void theSubtreeSumsItsUnitsAndNeverReadsDV09()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        QFETCH(QString, costField);
        QFETCH(QString, field);
        const QByteArray c = costField.toLatin1();
        const QByteArray f = field.toLatin1();
        const QByteArray l = layout.toLatin1();
        qint64 cost = 0, other = 0;
        // A chosen unit must give its own rows without those of the units below it. The balance
        // book then adds up as 110M + 220M + 550M = 880M, and its remaining values as 109M + 218M
        // + 545M = 872M.
        for (const char* unit : {"DV01", "DV02", "DV05"}) {
            auto form = runFor(rid, l.constData(), QString::fromLatin1(unit));
            QVERIFY(form);
            cost += topTotal(rows(*form, tableOf(rid)), c.constData());
            other += topTotal(rows(*form, tableOf(rid)), f.constData());
        }
        auto subtree = runFor(rid, l.constData(), QString());
        QVERIFY(subtree);
        QCOMPARE(topTotal(rows(*subtree, tableOf(rid)), c.constData()), cost);
        QCOMPARE(topTotal(rows(*subtree, tableOf(rid)), f.constData()), other);
        // Guards against a wrong field or an empty report, where both sides would be zero and
        // still match.
        QVERIFY(cost > 0 && other > 0);
        QVERIFY(!pageText(*subtree).contains(QStringLiteral("DV09")));

        // The unit outside the subtree does not make the run fail: the preview still opens, but no
        // row may have a cost.
        auto outside = runFor(rid, l.constData(), QStringLiteral("DV09"));
        QVERIFY(outside);
        QCOMPARE(costs(rows(*outside, tableOf(rid)), c.constData()), QStringList{});
    }

    void theCostComparison_data()
    {
        QTest::addColumn<QString>("before");  // the comparison of an earlier run of the same form
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("amount1");
        QTest::addColumn<QString>("amount2");
        QTest::addColumn<QVariantList>("params");  // ploc_tien, ptien1, ptien2
        QTest::addColumn<QString>("assets");       // the balance book's assets
        QTest::addColumn<qint64>("closing");       // the increase and decrease report's closing cost
        // Stands for a parameter that must be sent as null because the chosen comparison does not
        // use it.
        const QVariant null;
        QTest::newRow("Bỏ qua") << "" << "Bỏ qua" << "" << "" << QVariantList{null, null, null}
                                << "MAY-DV01,MAY-DV02,MAY-DV05,PM-DV01,PM-DV02,PM-DV05" << Q_INT64_C(880000000);
        // The bound itself is included: DV01's machine costs exactly 100M and is kept, so 100M +
        // 200M + 500M gives 800M.
        QTest::newRow(">= 100.000.000") << "" << ">=" << "100.000.000" << "" << QVariantList{1, 100000000, null}
                                        << "MAY-DV01,MAY-DV02,MAY-DV05" << Q_INT64_C(800000000);
        // Both ends are included: 20M (PM-DV02) and 200M (MAY-DV02) are kept, with 50M and 100M
        // between them, which makes 370M. PM-DV01 at 10M and MAY-DV05 at 500M drop out.
        QTest::newRow("Trong khoảng") << "" << "Trong khoảng" << "20.000.000" << "200.000.000"
                                      << QVariantList{3, 20000000, 200000000} << "MAY-DV01,MAY-DV02,PM-DV02,PM-DV05"
                                      << Q_INT64_C(370000000);
        // The second bound of the earlier run stays in its box, but no longer applies.
        QTest::newRow(">= after Trong khoảng") << "Trong khoảng" << ">=" << "300.000.000" << "200.000.000"
                                               << QVariantList{1, 300000000, null} << "MAY-DV05" << Q_INT64_C(500000000);
    }
    void theCostComparison()
    {
        QFETCH(QString, before);
        QFETCH(QString, mode);
        QFETCH(QString, amount1);
        QFETCH(QString, amount2);
        QFETCH(QVariantList, params);
        QFETCH(QString, assets);
        QFETCH(qint64, closing);
        // Both reports share the comparison boxes through ConsolidatedBookForm, so one set of
        // cases covers them.
        for (const auto& [rid, layout] : {std::pair{40040, "B1A.FR3"}, std::pair{40120, "BCTG.FR3"}}) {
            auto form = open(rid, layout);
            auto& book = static_cast<ConsolidatedBookForm&>(*form);
            QCOMPARE(book.cboLocTien()->currentText(), QStringLiteral("Bỏ qua"));
            QVERIFY(!book.txtTien1()->isEnabled() && !book.txtTien2()->isEnabled());
            // An earlier run with both bounds filled in leaves its state in the form, which the
            // run under test must not pick up.
            if (!before.isEmpty()) {
                book.cboLocTien()->setCurrentText(before);
                book.txtTien1()->setText(QStringLiteral("20.000.000"));
                book.txtTien2()->setText(QStringLiteral("200.000.000"));
                QVERIFY(run(*form));
            }
            book.cboLocTien()->setCurrentText(mode);
            book.txtTien1()->setText(amount1);
            // Setting the text from code works on a disabled box too, so a bound can be present
            // although the comparison ignores it.
            book.txtTien2()->setText(amount2);
            QVERIFY(run(*form));
            // Takes the table that made the server call, whose parameters show what was really
            // sent. Its name differs between the two reports.
            auto* call = static_cast<TZkKbmMemTable*>(form->lastRun().table(
                rid == 40040 ? QStringLiteral("pdB1A") : QStringLiteral("PdBCTG_TS")));
            QVERIFY(call);
            for (int i = 0; i < 3; ++i) {
                const orv::data::Param& p = call->Params().param(QString::fromLatin1(std::array{"ploc_tien", "ptien1", "ptien2"}[i]));
                // Both sides become either an empty variant or a 64-bit number. Null is thus kept
                // apart from 0, and the numeric type of the parameter does not matter.
                QCOMPARE(p.isNull() ? QVariant() : QVariant(p.value().toLongLong()),
                         params[i].isNull() ? QVariant() : QVariant(params[i].toLongLong()));
            }
            // The balance book lists assets, so their codes can be compared; the other report has
            // no asset rows and is checked by its closing cost.
            if (rid == 40040) {
                QStringList got;
                orv::data::Dataset& bd = rows(*form, QStringLiteral("qtmp_bd"));
                for (bd.first(); !bd.eof(); bd.next())
                    got << bd.fieldByName(QStringLiteral("ma_tai_san")).asString();
                got.sort();
                QCOMPARE(got.join(QLatin1Char(',')), assets);
            } else {
                QCOMPARE(topTotal(rows(*form), "nguyen_gia2"), closing);
            }
        }
    }

    void theIncreaseDecreaseRowsAndCaptions_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("captions");  // txtMa / txtTen; "(none)" where the layout has none
        QTest::addColumn<QString>("rowsInOrder");
        // The opening cost still holds the table sold in June: 800M for the machines and 30M for
        // the table make 830M.
        QTest::newRow("40120 by group, BCTG") << 40120 << "BCTG.FR3" << "(none)/(none)" << "501=830M,50101=800M,50104=30M";
        QTest::newRow("100120 by group, BCTG3") << 100120 << "BCTG3.FR3" << "Mã nhóm TS/Tên nhóm tài sản"
                                                << "501=830M,50101=800M,50104=30M";
        // The assets in the data all belong to class 3, so class 1 has captions but no costs.
        QTest::newRow("150130 by account, class 1") << 150130 << "BCTG3.FR3" << "Số hiệu TK/Tên tài khoản" << "";
        QTest::newRow("170130 by account, class 3") << 170130 << "BCTG3.FR3" << "Số hiệu TK/Tên tài khoản"
                                                    << "211=830M,2113=800M,2118=30M";
    }
    void theIncreaseDecreaseRowsAndCaptions()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        QFETCH(QString, captions);
        QFETCH(QString, rowsInOrder);
        auto form = open(rid, layout.toLatin1().constData());
        QVERIFY(run(*form));
        // The opening costs: the software came in 2026.
        QCOMPARE(costs(rows(*form), "nguyen_gia0").join(QLatin1Char(',')), rowsInOrder);
        QCOMPARE(memo(*form, "txtMa") + QLatin1Char('/') + memo(*form, "txtTen"), captions);
        // The asset rows are never fetched: the detail band stays empty.
        orv::data::Dataset* details = form->lastRun().table(QStringLiteral("qtmp_bd"));
        // The table has to exist and be closed. That differs from the variants that fetch no asset
        // rows, where the table is missing altogether.
        QVERIFY(details && !details->isActive());
        const QString text = pageText(*form);
        QVERIFY(!text.contains(QStringLiteral("Máy của")) && !text.contains(QStringLiteral("Bàn đã bán")));
        if (rid == 40120) {
            // Opening 830M plus 80M of software bought less the 30M table sold gives the closing
            // 880M.
            QVERIFY2(text.contains(QStringLiteral("Tổng cộng |  | 830.000.000 |  | 80.000.000 |  | 30.000.000 |  | 880.000.000")),
                     qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Năm 2026")));
        }
    }

    void descriptionAndLegalForm_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("legalForm");
        // Class 0 stands for no class, so the description starts with the unit; the cases with a
        // class have a line for it in front.
        QTest::newRow("class 0") << 40100 << "M2.FR3" << "Đơn vị cấp dưới: DV02 - Phòng Một\nLực lượng: LL1 - Lực lượng một"
                                 << "Mẫu số 2C";
        QTest::newRow("class 1") << 150100 << "M2.FR3"
                                 << "Loại tài sản: Đặc biệt\nĐơn vị cấp dưới: DV02 - Phòng Một\nLực lượng: LL1 - Lực lượng một"
                                 << "Mẫu số 2A";
        QTest::newRow("increase and decrease, class 3") << 170120 << "BCTG.FR3"
            << "Loại tài sản: Phục vụ công tác quản lý\nĐơn vị cấp dưới: DV02 - Phòng Một\nLực lượng: LL1 - Lực lượng một" << "";
    }
    void descriptionAndLegalForm()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        QFETCH(QString, description);
        QFETCH(QString, legalForm);
        auto form = open(rid, layout.toLatin1().constData());
        // The codes are looked up and not just typed, since the description prints the names
        // beside them.
        QVERIFY(setCode(*form, "txtMa_Dvcd", QStringLiteral("DV02")));
        QVERIFY(setCode(*form, "txtMa_LL", QStringLiteral("LL1")));
        QVERIFY(run(*form));
        QCOMPARE(memo(*form, "txtDOITUONG"), description);
        // An empty expectation means that the page is not checked for a form number.
        if (!legalForm.isEmpty())
            QVERIFY(pageText(*form).contains(legalForm));
    }

    void theGroupBoxOfTheOlderCodesTakesEveryClass_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        QTest::newRow("40040") << 40040 << "B1A.FR3";
        QTest::newRow("40120") << 40120 << "BCTG.FR3";
    }
    void theGroupBoxOfTheOlderCodesTakesEveryClass()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        auto form = open(rid, layout.toLatin1().constData());
        // 701 is a group of class 2 only, 801 of class 3 only.
        QVERIFY(setCode(*form, "txtMa_LTS", QStringLiteral("701")));
        QCOMPARE(box(*form, "txtTen_Lts")->text(), QStringLiteral("Tài sản đặc thù"));
        // Replaces 701, so the run filters by 801 alone; 701 was entered just to show that the
        // list accepts it.
        QVERIFY(setCode(*form, "txtMa_LTS", QStringLiteral("801")));
        QVERIFY(run(*form));
        // Software of the three units: 10M + 20M + 50M.
        QCOMPARE(topTotal(rows(*form), rid == 40040 ? "nguyen_gia" : "nguyen_gia2"), Q_INT64_C(80000000));
        QCOMPARE(memo(*form, "txtDOITUONG"), QStringLiteral("Nhóm tài sản: 801 - Phần mềm"));

        // A code of a class keeps the frame's list of that class.
        auto byClass = open(rid == 40040 ? 170064 : 170120, layout.toLatin1().constData());
        Tmathf* frame = byClass->findChild<Tmathf*>(QStringLiteral("fma"));
        // Exactly one of the two lists is open: the one limited to the class and not the one over
        // all classes.
        QVERIFY(frame->qdDMLTS.isActive() && !frame->qdDMLTS_ALL.isActive());
        // Compares addresses, so the lookup must be bound to the frame's own query and not to
        // another one with equal rows.
        QVERIFY(frame->row(QStringLiteral("txtMa_LTS"))->lookup()->LookupDataSet() == &frame->qdDMLTS);
    }
};

QTEST_MAIN(TestConsolidatedBooks)
#include "tst_consolidated_books.moc"
