// The band engine over a small asset book: pagination, groups, details, totals, and the
// calls a report form makes, checked through the text dump of the prepared pages.

#include "ReportTestData.h"

#include "platform/data/MemTable.h"
#include "platform/report/DatasetDataSource.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Fonts.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv::report;
using namespace reporttest;

namespace {

// Formats an expected amount with no decimals through the engine's own DisplayFormat, so it proves
// the sums but not the number format. The literal amounts in the tests pin the separators.
QString money(Currency c) { return DisplayFormat(QStringLiteral("%2.0n")).apply(QVariant::fromValue(c)); }

// The book.xml layout with its two datasets bound and linked on ID_TS. The row sets stay reachable
// as members, so a test can work out the expected totals from the same rows the report prints.
struct Book {
    RowSet assets;
    RowSet changes;
    Report report;
    // The members hide the functions of the same name inside the struct, hence the reporttest::
    // qualifier.
    explicit Book(int rows = 300) : assets(reporttest::assets(rows)), changes(reporttest::changes(rows))
    {
        report.load(fixture(QString()), QStringLiteral("book.xml"));
        report.bindDataset(QStringLiteral("rDS"), std::make_shared<RowSetDataSource>(assets));
        report.bindDataset(QStringLiteral("rBD"), std::make_shared<RowSetDataSource>(changes));
        report.linkDetail(QStringLiteral("rBD"), QStringLiteral("rDS"), QStringLiteral("ID_TS"), QStringLiteral("ID_TS"));
    }
};

// Texts of the band copies named `band`, in print order, with their page numbers.
QList<QPair<int, QString>> bandTexts(const PreparedReport& r, const QString& band)
{
    QList<QPair<int, QString>> out;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList lines = r.pageLines(p);
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i] == '[' + band + ']')
                out.append({p, i + 1 < lines.size() && lines[i + 1].startsWith(QLatin1String("  ")) ? lines[i + 1].mid(2) : QString()});
    }
    return out;
}

// Wraps band markup in a one-page report. The two-argument arg() fills both places in one pass, so
// a percent sequence inside the body is not taken for a placeholder.
QString layoutXml(const QString& body, const QString& pageAttrs = QStringLiteral("margins=\"10,10,10,10\""))
{
    return QStringLiteral("<report><page name=\"P\" %1>%2</page></report>").arg(pageAttrs, body);
}

}  // namespace

// Qt Test runs each private slot as a test and feeds a slot from the one of the same name ending
// in _data. The tests build their own Report, so layout edits in one can't reach another.
class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots, so the fonts are registered before any text is measured.
    // Where a long name wraps, and so how high its row gets, depends on them.
    void initTestCase() { fonts::ensureRegistered(); }

    // Walks through a whole 300-row print: page frame first, then rows, details, groups and grand
    // totals. Expected amounts are summed here from the bound rows, independently of the engine's
    // aggregates.
    void bookPagesGroupsAndTotals()
    {
        Book book;
        book.report.setMemoText(QStringLiteral("TXTtitle"), QStringLiteral("SỔ TÀI SẢN CỐ ĐỊNH"));
        const auto prepared = book.report.prepare();
        const PreparedReport& r = *prepared;
        QVERIFY(r.complete);
        QVERIFY2(r.pageCount() >= 5, qPrintable(QString::number(r.pageCount())));

        // Every page starts with its header (the title first on page 1) and ends with "Trang n/N".
        for (int p = 0; p < r.pageCount(); ++p) {
            const QStringList lines = r.pageLines(p);
            QCOMPARE(lines.first(), p == 0 ? QStringLiteral("[ReportTitle1]") : QStringLiteral("[PageHeader1]"));
            // The footer occupies the last two lines of a page, its name and its text. N is the
            // final page count, so even page 1 has to show a number that is known only after the
            // last page is laid out.
            QCOMPARE(lines.mid(lines.size() - 2),
                     QStringList({QStringLiteral("[PageFooter1]"), QStringLiteral("  Trang %1/%2").arg(p + 1).arg(r.pageCount())}));
            const PreparedPage& page = r.pages[size_t(p)];
            // On a 297 mm high page, the 10 mm bottom margin and the 8 mm footer leave 279 mm as
            // the lowest edge for other bands. The footer is left out because it sits below that
            // edge.
            for (const PreparedBand& b : page.bands)
                if (b.type != Band::Type::PageFooter)
                    QVERIFY2(b.top + b.height <= 297 - 10 - 8 + 0.001, qPrintable(b.name));
        }
        QCOMPARE(r.pageLines(0).at(1), QStringLiteral("  CƠ QUAN MẪU | Mẫu số 2C | SỔ TÀI SẢN CỐ ĐỊNH | Năm ...."));
        QCOMPARE(r.pageLines(0).at(3), QStringLiteral("  STT | Mã tài sản | Tên tài sản | Năm SD | Nguyên giá (Đồng) | Giá trị còn lại"));

        // All rows once, numbered through, highlighted where BAC = 1.
        const auto rows = bandTexts(r, QStringLiteral("MasterData1"));
        QCOMPARE(rows.size(), 300);
        for (int i = 0; i < rows.size(); ++i)
            QVERIFY2(rows[i].second.startsWith(QStringLiteral("%1 | TS%2 | ").arg(i + 1).arg(i + 1, 5, 10, QChar('0'))),
                     qPrintable(rows[i].second));
        // Index 1 gives the year 2000 + 1 and a residual of 1 * 1000003, printed with dots between
        // thousands.
        QCOMPARE(rows[1].second, QStringLiteral("2 | TS00002 | Máy điều hòa nhiệt độ phòng số 2 | 2001 | %1 | 1.000.003")
                                     .arg(money(book.assets.rows[1][7].value<Currency>())));
        // Zero printed blank: row 8 (index 7) has no residual value.
        QCOMPARE(rows[7].second.split(QStringLiteral(" | ")).last(), QString());
        // Index 6 is the last row before the blank one: 6 * 1000003 = 6000018.
        QCOMPARE(rows[6].second.split(QStringLiteral(" | ")).last(), QStringLiteral("6.000.018"));

        // Details under their own asset, in order.
        const auto details = bandTexts(r, QStringLiteral("DetailData1"));
        // Every fifth of 300 assets has changes, so 60 assets with two rows each.
        QCOMPARE(details.size(), 120);
        // Entries 0 and 1 belong to asset 1, entries 2 and 3 to asset 6. The first amount is 2500
        // scaled, or 0,25; entry 3 is -5 * 10000 scaled, or -5,00. Unlike the asset amounts, these
        // print two decimals.
        QCOMPARE(details[0].second, QStringLiteral("- Tăng nguyên giá ngày 01/03/2024 | 0,25"));
        QCOMPARE(details[3].second, QStringLiteral("- Đánh giá lại ngày 06/06/2024 | -5,00"));

        // Group breaks with their own totals, and keep-together groups never split when they fit.
        const auto headers = bandTexts(r, QStringLiteral("GroupHeader1"));
        const auto footers = bandTexts(r, QStringLiteral("GroupFooter1"));
        QCOMPARE(headers.size(), 8);
        QCOMPARE(footers.size(), 8);
        // Group sizes alternate because 300 / 8 is 37.5: L1 holds 38 assets and L2 holds 37. A
        // footer that kept adding up without resetting at the break would fail from the second
        // group on.
        for (int g = 0; g < 8; ++g) {
            QCOMPARE(headers[g].second, QStringLiteral("Nhóm L%1 - Nhóm tài sản số %1").arg(g + 1));
            Currency sum;
            int count = 0;
            for (const auto& row : book.assets.rows)
                if (row[1].toString() == QStringLiteral("L%1").arg(g + 1)) {
                    sum += row[7].value<Currency>();
                    ++count;
                }
            QCOMPARE(footers[g].second, QStringLiteral("Cộng nhóm L%1 (%2 tài sản) | %3").arg(g + 1).arg(count).arg(money(sum)));
        }

        // Grand totals, the conditional sum and counts.
        Currency total, residual, level1;
        for (const auto& row : book.assets.rows) {
            total += row[7].value<Currency>();
            residual += row[8].value<Currency>();
            if (row[3].toInt() == 1)
                level1 += row[7].value<Currency>();
        }
        const auto summary = bandTexts(r, QStringLiteral("ReportSummary1"));
        QCOMPARE(summary.size(), 1);
        QCOMPARE(summary[0].second, QStringLiteral("Tổng cộng | %1 | %2 | Cấp 1: %3; số tài sản: 300; số biến động: 120 | Người lập mẫu")
                                        .arg(money(total), money(residual), money(level1)));
        // The summary must land on the last page, with no page after it.
        QCOMPARE(summary[0].first, r.pageCount() - 1);
        QVERIFY(!r.dump().contains(QStringLiteral("MasterData2")));  // hidden page
    }

    void groupsKeptTogether()
    {
        // Groups of 15 rows with their details (about 110 mm) fit on a page: each moves whole
        // to the next page rather than break, so some pages end with room to spare.
        Book book(120);
        // Each group has 15 assets, and three of them have changes, which adds six detail rows.
        const auto r = book.report.prepare();
        const auto headers = bandTexts(*r, QStringLiteral("GroupHeader1"));
        const auto footers = bandTexts(*r, QStringLiteral("GroupFooter1"));
        QCOMPARE(headers.size(), 8);
        QVERIFY(r->pageCount() >= 4);
        // A header and its footer on the same page mean that the group was not broken.
        for (int g = 0; g < headers.size(); ++g)
            QCOMPARE(headers[g].first, footers[g].first);
        const PreparedPage& first = r->pages[0];
        // The last band of a page is its footer, so the one before it is the last body band.
        const PreparedBand& lastBody = first.bands[first.bands.size() - 2];
        QCOMPARE(lastBody.name, QStringLiteral("GroupFooter1"));
        // 279 mm is the bottom of the body area. Ending more than 20 mm above it shows that the
        // next group was moved although there was still room for some of its rows.
        QVERIFY(lastBody.top + lastBody.height < 279 - 20);

        // Without keep-together the same rows fill the pages up.
        Book loose(120);
        // The layout is changed in place before prepare(), which reads the flag while breaking
        // pages. body[0] is the group that encloses the data band.
        loose.report.layout().pages[0].body[0].group->keepTogether = false;
        const auto flowing = loose.report.prepare();
        QVERIFY(flowing->pageCount() <= r->pageCount());
        const auto looseHeaders = bandTexts(*flowing, QStringLiteral("GroupHeader1"));
        const auto looseFooters = bandTexts(*flowing, QStringLiteral("GroupFooter1"));
        // One group with its header and footer on different pages is enough; which one breaks
        // depends on the row heights.
        bool split = false;
        for (int g = 0; g < looseHeaders.size(); ++g)
            split |= looseHeaders[g].first != looseFooters[g].first;
        QVERIFY(split);
    }

    // The first page is enough, since the asset at index 0 already has the long name that must
    // wrap.
    void stretchedRowsGrowTheBand()
    {
        Book book;
        const auto r = book.report.prepare();
        const PreparedPage& page = r->pages[0];
        bool sawTall = false;
        for (const PreparedBand& b : page.bands) {
            if (b.name != QLatin1String("MasterData1"))
                continue;
            // Every frame of the row takes the row's height (stretch max) as the long name wraps.
            for (int i = b.firstItem; i < b.firstItem + b.itemCount; ++i)
                QCOMPARE(page.items[size_t(i)].rect.height(), b.height);
            // Only a row above 5 mm counts as grown, with a small tolerance for rounding. Without
            // this flag the height comparison would also pass if no row had stretched.
            sawTall |= b.height > 5.001;
        }
        QVERIFY(sawTall);
    }

    // Places the row counts around the page limit, where an error of one row shows up as a wrong
    // page count.
    void rowsPerPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("onFirstPage");
        // Usable height: 297 - 10 top - 10 bottom - 8 footer - 10 header = 259 mm of 5 mm rows.
        QTest::newRow("empty") << 0 << 1 << 0;
        QTest::newRow("one") << 1 << 1 << 1;
        // 51 rows take 255 of the 259 mm. The 4 mm left can't hold the summary, so page 2 carries
        // the summary without a data row.
        QTest::newRow("a full page") << 51 << 2 << 51;  // the 10 mm summary goes over
        // 52 rows would need 260 mm, so the last one moves to page 2 and shares it with the
        // summary.
        QTest::newRow("one more") << 52 << 2 << 51;
        // 51 + 51 + 28 rows; the third page uses 140 mm and has room for the summary.
        QTest::newRow("three pages") << 130 << 3 << 51;
    }
    void rowsPerPage()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, onFirstPage);
        Report report;
        report.loadXml(layoutXml(QStringLiteral(
                           "<pageHeader height=\"10\"><memo w=\"20\" h=\"5\">Mã</memo></pageHeader>"
                           "<masterData name=\"M\" dataset=\"rDS\" height=\"5\"><memo w=\"20\" h=\"5\">[rDS.MA_TAI_SAN]</memo></masterData>"
                           "<reportSummary name=\"S\" height=\"10\"><memo w=\"20\" h=\"5\">Hết</memo></reportSummary>"
                           "<pageFooter height=\"8\"><memo w=\"20\" h=\"5\">Trang [Page]</memo></pageFooter>")).toUtf8(),
                       QStringLiteral("inline"));
        // Bound as rds while the layout says rDS: dataset names match regardless of case.
        report.bindDataset(QStringLiteral("rds"), std::make_shared<RowSetDataSource>(assets(rows)));
        const auto r = report.prepare();
        QCOMPARE(r->pageCount(), pages);
        QCOMPARE(bandTexts(*r, QStringLiteral("M")).size(), rows);
        // Page numbers from bandTexts() start at 0, and each comparison that holds adds 1.
        int first = 0;
        for (const auto& row : bandTexts(*r, QStringLiteral("M")))
            first += row.first == 0;
        QCOMPARE(first, onFirstPage);
        // The summary prints once, also when there are no rows.
        QCOMPARE(bandTexts(*r, QStringLiteral("S")).size(), 1);
        // The last line of the last page is the footer text, so its [Page] value must equal the
        // page count.
        QCOMPARE(r->pageLines(r->pageCount() - 1).last(), QStringLiteral("  Trang %1").arg(pages));
    }

    // A detail can be linked by field or fetched again for each master row. Comparing the full
    // dumps shows that both ways give the same bands, texts and page breaks.
    void detailByRequeryMatchesFieldLink()
    {
        Book linked;
        const QString expected = linked.report.prepare()->dump();
        Book requeried;
        int calls = 0;
        // The query captures this copy and the counter by reference, so both must stay alive until
        // prepare() has returned.
        const RowSet all = requeried.changes;
        // Passes null over the source that Book bound, so that the matching rows have to come
        // through the query set next.
        requeried.report.bindDataset(QStringLiteral("rBD"), nullptr);
        // Receives the master source and the row being printed, and returns just that asset's
        // rows. The lower-case id_ts relies on fieldIndex() ignoring case, since the field is
        // named ID_TS.
        requeried.report.setDetailQuery(QStringLiteral("rBD"), [&](const ReportDataSource& master, int row) {
            ++calls;
            return std::make_shared<RowSetDataSource>(
                rowsOf(all, master.value(row, master.fieldIndex(QStringLiteral("id_ts")))));
        });
        QCOMPARE(requeried.report.prepare()->dump(), expected);
        // One call per master row, including the 240 assets for which the query returns no rows.
        QCOMPARE(calls, 300);
    }

    // Makes the edits in the order a form would: memos, variables, styles and page visibility,
    // then prepare(). It prints page 2 alone, switches to page 1 to see the edits, and finally
    // reloads to see them gone.
    void formCallsChangeTheLayout()
    {
        Book book;
        Report& r = book.report;
        QVERIFY(r.findMemo(QStringLiteral("txtthongtu")));
        // The forms join lines with a carriage return: it breaks the line like a newline.
        QVERIFY(r.setMemoText(QStringLiteral("txtThongTu"),
                              QStringLiteral("<b><i>Mẫu số 2A</i></b>\r<i>(Ban hành kèm theo Thông tư</i>")));
        QVERIFY(!r.setMemoText(QStringLiteral("txtDOITUONG"), QStringLiteral("x")));  // not in this layout: skipped
        QVERIFY(r.setMemoText(QStringLiteral("txtTHOIGIAN"), QStringLiteral("Năm [2024]")));  // brackets stay text
        QVERIFY(r.hasVariable(QStringLiteral("vdvt")));
        // The value is an expression, so a literal text needs its own quotes inside the string.
        QVERIFY(r.setVariable(QStringLiteral("VDVT"), QStringLiteral("'Nghìn đồng'")));
        QVERIFY(!r.setVariable(QStringLiteral("KHONG_CO"), QStringLiteral("1")));
        // An unclosed quote throws and leaves the earlier value in place: the page header further
        // down still prints Nghìn đồng.
        QVERIFY_THROWS_EXCEPTION(ReportError, r.setVariable(QStringLiteral("VDVT"), QStringLiteral("'x")));
        // The pointer leads into the loaded layout, so the changes below take effect at the next
        // prepare() without a call to store them.
        Style* details = r.findStyle(QStringLiteral("STLDETAILS"));
        QVERIFY(details);
        details->font.family = QStringLiteral("Times New Roman");
        details->font.size = 12;
        details->hasSize = true;
        details->frame.bottom = true;
        details->frame.bottomStyle = FrameSpec::Style::Dot;
        // The result tells whether the page exists, not whether it is now visible: hiding page1
        // returns true, and the unknown Page3 returns false.
        QVERIFY(r.setPageVisible(QStringLiteral("page1"), false));
        QVERIFY(r.setPageVisible(QStringLiteral("PAGE2"), true));
        QVERIFY(!r.setPageVisible(QStringLiteral("Page3"), true));
        // A hidden page prints nothing: its datasets need no rows.
        QCOMPARE(r.datasetNames(), QStringList{QStringLiteral("RDS")});

        auto prepared = r.prepare();
        // The landscape page and the missing grand total show that page 2 alone was printed.
        QVERIFY(prepared->pages[0].landscape);
        QVERIFY(!prepared->dump().contains(QStringLiteral("Tổng cộng")));
        QCOMPARE(bandTexts(*prepared, QStringLiteral("MasterData2")).size(), 300);

        r.setPageVisible(QStringLiteral("page1"), true);
        r.setPageVisible(QStringLiteral("page2"), false);
        // With page 1 visible again, its detail dataset is needed again.
        QVERIFY(r.datasetNames().contains(QStringLiteral("RBD")));
        prepared = r.prepare();
        const QStringList first = prepared->pageLines(0);
        // The dump drops the markup tags and writes the line break as a backslash and an n, which
        // keeps a band's text on one line. The title shows the layout's own text, as this test
        // doesn't set it.
        QCOMPARE(first.at(1), QStringLiteral("  CƠ QUAN MẪU | Mẫu số 2A\\n(Ban hành kèm theo Thông tư | TIÊU ĐỀ MẪU | Năm [2024]"));
        QVERIFY(first.at(3).contains(QStringLiteral("Nguyên giá (Nghìn đồng)")));
        const PreparedPage& page = prepared->pages[0];
        bool checked = false;
        for (const PreparedItem& item : page.items) {
            if (item.kind != PreparedItem::Kind::Text)
                continue;
            // The memo dNG must show what was set on the style, not the values from the file.
            if (item.look->objectName == QLatin1String("dNG")) {
                QCOMPARE(item.look->font.size, 12.0);
                QVERIFY(item.look->frame.bottom);
                QCOMPARE(item.look->frame.bottomStyle, FrameSpec::Style::Dot);
                // The requested Times New Roman resolves to DejaVu Serif, the family used in its
                // place.
                QCOMPARE(item.look->fonts[0].family(), QStringLiteral("DejaVu Serif"));
                checked = true;
            }
            // Text that contains markup is flagged as HTML, although the dump shows it plain.
            if (item.look->objectName == QLatin1String("txtThongTu"))
                QVERIFY(item.look->html);
        }
        // Guards against a loop that passes because it met no dNG item.
        QVERIFY(checked);
        // The next load starts from the file as shipped.
        r.load(fixture(QString()), QStringLiteral("book.xml"));
        QCOMPARE(r.findMemo(QStringLiteral("txtThongTu"))->text, QStringLiteral("Mẫu số 2C"));
        QCOMPARE(r.findStyle(QStringLiteral("stlDETAILS"))->font.size, 9.0);
    }

    // Counts over all pages how often the memo dTen printed highlighted. Variant 3 is the value
    // that the style bolditalic gives in the next test.
    void highlightRule()
    {
        Book book;
        const auto r = book.report.prepare();
        int bold = 0, plain = 0;
        for (const PreparedPage& page : r->pages)
            for (const PreparedItem& item : page.items)
                if (item.kind == PreparedItem::Kind::Text && item.look->objectName == QLatin1String("dTen"))
                    (item.fontVariant == 3 ? bold : plain) += 1;
        QCOMPARE(bold, 100);   // BAC = 1 on every third row
        QCOMPARE(plain, 200);
    }

    void severalHighlightRulesFirstThatHoldsWins()
    {
        // Level 1 bold, level 2 bold italic, deeper plain: the level-1 row also meets the
        // second rule, and the first one decides.
        Report report;
        // The less-than sign is escaped because the condition stands in an XML attribute. The memo
        // dItalic has only a third rule, so a rule may be used without the ones before it.
        report.loadXml(layoutXml(QStringLiteral(
                           "<masterData name=\"M\" dataset=\"rDS\" height=\"5\">"
                           "<memo name=\"dTen\" w=\"40\" h=\"5\" highlight=\"rDS.BAC = 1\" highlightStyle=\"bold\""
                           " highlight2=\"rDS.BAC &lt;= 2\" highlightStyle2=\"bolditalic\">[rDS.MA_TAI_SAN]</memo>"
                           "<memo name=\"dItalic\" x=\"40\" w=\"40\" h=\"5\" highlight3=\"rDS.BAC = 3\""
                           " highlightStyle3=\"italic\">[rDS.BAC]</memo></masterData>")).toUtf8(),
                       QStringLiteral("inline"));
        // The shared rows know only levels 1 and 2, so BAC is overwritten with 1 to 4 to reach
        // every case.
        RowSet rows = assets(4);
        for (int i = 0; i < 4; ++i)
            rows.rows[size_t(i)][3] = QList<int>{1, 2, 3, 4}.at(i);
        report.bindDataset(QStringLiteral("rDS"), std::make_shared<RowSetDataSource>(rows));
        const auto r = report.prepare();
        // Two entries per row, in print order. The variants are 0 plain, 1 bold, 2 italic and 3
        // bold italic.
        QStringList variants;
        for (const PreparedItem& item : r->pages.at(0).items)
            if (item.kind == PreparedItem::Kind::Text)
                variants << item.look->objectName + QLatin1Char('=') + QString::number(item.fontVariant);
        // Row 1 meets both dTen rules and takes the first, giving 1. Row 2 meets only the second,
        // giving 3. Row 3 meets neither, but sets dItalic to 2. Row 4 meets no rule.
        QCOMPARE(variants, (QStringList{"dTen=1", "dItalic=0", "dTen=3", "dItalic=0", "dTen=0", "dItalic=2", "dTen=0",
                                        "dItalic=0"}));
    }

    // A layout name must be a bare file name inside the given folder. The first row passes that
    // check and fails because there is no such file; the others are refused for the name itself.
    void loadRefusesPathsAndMissingFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("KHONGCO.FR3") << QStringLiteral("Không có tệp mẫu báo cáo");
        QTest::newRow("parent folder") << QStringLiteral("../report/book.xml") << QStringLiteral("Tên mẫu báo cáo không hợp lệ");
        QTest::newRow("sub folder") << QStringLiteral("sub/book.xml") << QStringLiteral("Tên mẫu báo cáo không hợp lệ");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QStringLiteral("Tên mẫu báo cáo không hợp lệ");
        // The backslash must be refused on systems where it is an ordinary file name character
        // too.
        QTest::newRow("windows path") << QStringLiteral("REPORTS\\book.xml") << QStringLiteral("Tên mẫu báo cáo không hợp lệ");
        // Contains no slash of either kind, so the colon alone has to be enough for a refusal.
        QTest::newRow("drive") << QStringLiteral("C:book.xml") << QStringLiteral("Tên mẫu báo cáo không hợp lệ");
        QTest::newRow("empty") << QString() << QStringLiteral("Tên mẫu báo cáo không hợp lệ");
    }
    // Loads a good layout first, because a failed load must not leave the previous one in use: a
    // form would then print the wrong report without notice.
    void loadRefusesPathsAndMissingFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        Report report;
        report.load(fixture(QString()), QStringLiteral("book.xml"));
        try {
            report.load(fixture(QString()), name);
            QFAIL("loaded");
        } catch (const ReportError& e) {
            // Only the start is compared, so the message may go on with details.
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
        QVERIFY(!report.isLoaded());
        QVERIFY_THROWS_EXCEPTION(ReportError, report.prepare());
    }

    // On a case-sensitive file system, opening the name as given would not find book.xml, so
    // load() has to match it itself.
    void loadIgnoresCaseOfTheFileName()
    {
        Report report;
        report.load(fixture(QString()), QStringLiteral("BOOK.XML"));
        QVERIFY(report.isLoaded());
    }

    // Each row pairs a faulty layout with a fragment that the message must contain, so that
    // whoever edits the layout can find the spot.
    void brokenLayoutsAreRefused_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("message");
        QTest::newRow("not xml") << QStringLiteral("<report><page>") << QStringLiteral("dòng 1");
        QTest::newRow("wrong root") << QStringLiteral("<layout/>") << QStringLiteral("<report>");
        QTest::newRow("no page") << QStringLiteral("<report/>") << QStringLiteral("không có trang");
        QTest::newRow("unknown attribute") << layoutXml(QStringLiteral("<reportTitle height=\"5\"><memo colour=\"red\"/></reportTitle>"))
                                           << QStringLiteral("colour");
        QTest::newRow("unknown element") << layoutXml(QStringLiteral("<chart/>")) << QStringLiteral("<chart>");
        QTest::newRow("bad number") << layoutXml(QStringLiteral("<reportTitle height=\"abc\"/>")) << QStringLiteral("height");
        // Expressions are parsed while loading, so a syntax error shows up at once and not at the
        // first print.
        QTest::newRow("bad expression") << layoutXml(QStringLiteral("<reportTitle height=\"5\"><memo>[rDS.A +]</memo></reportTitle>"))
                                        << QStringLiteral("rDS.A +");
        QTest::newRow("unclosed bracket") << layoutXml(QStringLiteral("<reportTitle height=\"5\"><memo>[rDS.A</memo></reportTitle>"))
                                          << QStringLiteral("thiếu dấu ]");
        // Functions are checked at load time as well, unlike dataset and field names, which the
        // next test finds failing only in prepare().
        QTest::newRow("unknown function") << layoutXml(QStringLiteral("<reportTitle height=\"5\"><memo>[sqrt(2)]</memo></reportTitle>"))
                                          << QStringLiteral("sqrt");
        QTest::newRow("data band without dataset") << layoutXml(QStringLiteral("<masterData height=\"5\"/>")) << QStringLiteral("dataset");
        QTest::newRow("unknown highlight style") << layoutXml(QStringLiteral(
            "<reportTitle height=\"5\"><memo highlight2=\"1 = 1\" highlightStyle2=\"underline\">x</memo></reportTitle>"))
                                                 << QStringLiteral("highlightStyle2");
        // A memo has at most four rules, so highlight5 is reported like any other unknown
        // attribute.
        QTest::newRow("a fifth highlight rule") << layoutXml(QStringLiteral(
            "<reportTitle height=\"5\"><memo highlight5=\"1 = 1\">x</memo></reportTitle>")) << QStringLiteral("highlight5");
        QTest::newRow("group without data") << layoutXml(QStringLiteral("<group condition=\"1\"><header height=\"5\"/></group>"))
                                            << QStringLiteral("không có dải dữ liệu");
    }
    void brokenLayoutsAreRefused()
    {
        QFETCH(QString, xml);
        QFETCH(QString, message);
        Report report;
        try {
            report.loadXml(xml.toUtf8(), QStringLiteral("broken.xml"));
            QFAIL("accepted");
        } catch (const ReportError& e) {
            // The name passed to loadXml() must appear in the message along with the cause.
            QVERIFY2(e.message().contains(message) && e.message().contains(QStringLiteral("broken.xml")), qPrintable(e.message()));
        }
        QVERIFY(!report.isLoaded());
    }

    // These layouts load without error, because datasets are bound only afterwards; the names
    // can't be resolved before prepare().
    void unboundDatasetAndUnknownNamesFail_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("dataset") << QStringLiteral("<masterData dataset=\"rXX\" height=\"5\"/>") << QStringLiteral("rXX");
        QTest::newRow("field") << QStringLiteral("<masterData dataset=\"rDS\" height=\"5\"><memo>[rDS.KHONG_CO]</memo></masterData>")
                               << QStringLiteral("KHONG_CO");
        // VDVT is a variable of book.xml. The inline layout doesn't define it, so the name is
        // unknown here.
        QTest::newRow("name") << QStringLiteral("<reportTitle height=\"5\"><memo>[VDVT]</memo></reportTitle>") << QStringLiteral("VDVT");
    }
    void unboundDatasetAndUnknownNamesFail()
    {
        QFETCH(QString, body);
        QFETCH(QString, message);
        Report report;
        report.loadXml(layoutXml(body).toUtf8(), QStringLiteral("inline"));
        // Binds rDS under its proper name, so the field row fails on the field and the first row
        // on rXX.
        report.bindDataset(QStringLiteral("rDS"), std::make_shared<RowSetDataSource>(assets(3)));
        try {
            report.prepare();
            QFAIL("prepared");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void datasetsBindThroughTheirVisibleRows()
    {
        // A memory table with a filter feeds the master band; a detail table's snapshot
        // is linked by the report itself.
        orv::data::MemTable master;
        master.loadRowSet(assets(30));
        // With 30 rows, L2 covers indices 4 to 7, so the filter hides four assets and 26 remain.
        master.setFilter([](const auto& row) { return row.value(QStringLiteral("MA_LTS")).toString() != QLatin1String("L2"); });
        master.setFiltered(true);
        orv::data::MemTable detail;
        detail.loadRowSet(changes(30));
        // Puts the cursor on the first record. The ten detail rows expected below show that the
        // snapshot holds the whole table and not just the current record.
        detail.first();
        Report report;
        report.load(fixture(QString()), QStringLiteral("book.xml"));
        report.bindDataset(QStringLiteral("rDS"), std::make_shared<DatasetDataSource>(master));
        report.bindDataset(QStringLiteral("rBD"), DatasetDataSource::snapshot(detail));
        report.linkDetail(QStringLiteral("rBD"), QStringLiteral("rDS"), QStringLiteral("ID_TS"), QStringLiteral("ID_TS"));
        const auto r = report.prepare();
        // recordCount() counts the rows that pass the filter. The check that it is below 30 makes
        // sure the filter was really on, as otherwise both sides could agree on 30.
        QCOMPARE(bandTexts(*r, QStringLiteral("MasterData1")).size(), master.recordCount());
        QVERIFY(master.recordCount() < 30);
        // Matches the group header's wording; the space after L2 ends the group code.
        QVERIFY(!r->dump().contains(QStringLiteral("Nhóm L2 ")));
        QCOMPARE(bandTexts(*r, QStringLiteral("DetailData1")).size(), 10);  // two each for assets 1, 11, 16, 21, 26 (6 is in L2)
    }

    void totalsOfTheLargestStoredAmountsPrintWhole()
    {
        // Three assets at the largest amount a column holds: the group, conditional and grand
        // totals go past 64 bits and print every digit.
        RowSet rows = assets(3);
        // The largest scaled value is 9223372036854775807, or 922337203685477.5807. Three of them
        // make 2767011611056432.7421, which prints as 2.767.011.611.056.433; rounding each amount
        // first would end in 434.
        const Currency largest = Currency::fromScaled(std::numeric_limits<qint64>::max());
        for (auto& row : rows.rows) {
            row[7] = QVariant::fromValue(largest);
            // The negated maximum still fits, so the residual total mirrors the cost total below
            // zero.
            row[8] = QVariant::fromValue(-largest);
        }
        Report report;
        report.load(fixture(QString()), QStringLiteral("book.xml"));
        report.bindDataset(QStringLiteral("rDS"), std::make_shared<RowSetDataSource>(rows));
        report.bindDataset(QStringLiteral("rBD"), std::make_shared<RowSetDataSource>(changes(0)));
        const auto r = report.prepare();
        const auto summary = bandTexts(*r, QStringLiteral("ReportSummary1"));
        QCOMPARE(summary.size(), 1);
        // Only index 0 has BAC = 1 among three rows, so the conditional sum is a single amount,
        // rounded up to end in 478.
        QVERIFY2(summary[0].second.startsWith(QStringLiteral("Tổng cộng | 2.767.011.611.056.433 | -2.767.011.611.056.433 | Cấp 1: 922.337.203.685.478;")),
                 qPrintable(summary[0].second));
    }

    // Empty row sets still carry their field list, so the layout's expressions can resolve their
    // names. The result is one page with a summary and no group headers.
    void emptyDataPrintsHeadingsAndBlankTotals()
    {
        Report report;
        report.load(fixture(QString()), QStringLiteral("book.xml"));
        report.bindDataset(QStringLiteral("rDS"), std::make_shared<RowSetDataSource>(assets(0)));
        report.bindDataset(QStringLiteral("rBD"), std::make_shared<RowSetDataSource>(changes(0)));
        const auto r = report.prepare();
        QCOMPARE(r->pageCount(), 1);
        QCOMPARE(bandTexts(*r, QStringLiteral("GroupHeader1")).size(), 0);
        // Zero totals print as 0, whereas a zero residual in an asset row prints blank.
        QCOMPARE(bandTexts(*r, QStringLiteral("ReportSummary1")).at(0).second,
                 QStringLiteral("Tổng cộng | 0 | 0 | Cấp 1: 0; số tài sản: 0; số biến động: 0 | Người lập mẫu"));
    }
};

// Supplies main() and runs the slots above. The moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
