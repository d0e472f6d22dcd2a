// Output of prepared pages: PDF read back with pdftotext, a page rendered to PNG for the
// eye, the XLSX export read back, and the modal preview's controls.

#include "ReportTestData.h"

#include "platform/report/Exporters.h"
#include "platform/report/widgets/ReportPrint.h"
#include "platform/report/Fonts.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/widgets/ReportPreview.h"
#include "tests/support/Screens.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QComboBox>
#include <QScreen>
#include <QScrollArea>
#include <QtTest>

using namespace orv::report;
using namespace reporttest;

namespace {

/// The asset book over `rows` assets; with `largest`, each at the largest amount a column holds.
std::unique_ptr<Report> book(int rows = 300, bool largest = false)
{
    RowSet data = assets(rows);
    // Columns 7 and 8 are overwritten in this local row set before it is bound. The raw maximum is
    // 922.337.203.685.477,5807 with four implied decimals, so adding even two such rows leaves the
    // 64-bit range.
    if (largest)
        for (auto& row : data.rows)
            row[7] = row[8] = QVariant::fromValue(Currency::fromScaled(std::numeric_limits<qint64>::max()));
    auto report = std::make_unique<Report>();
    report->load(fixture(QString()), QStringLiteral("book.xml"));
    report->bindDataset(QStringLiteral("rDS"), std::make_shared<RowSetDataSource>(data));
    report->bindDataset(QStringLiteral("rBD"), std::make_shared<RowSetDataSource>(changes(rows)));
    // Both datasets carry ID_TS, and the link picks the rBD rows whose value equals that of the
    // current rDS row.
    report->linkDetail(QStringLiteral("rBD"), QStringLiteral("rDS"), QStringLiteral("ID_TS"), QStringLiteral("ID_TS"));
    report->setMemoText(QStringLiteral("txtTITLE"), QStringLiteral("SỔ TÀI SẢN CỐ ĐỊNH"));
    report->setMemoText(QStringLiteral("txtThongTu"), QStringLiteral("<b><i>Mẫu số 2A</i></b>\n<i>(Ban hành kèm theo Thông tư</i>\nsố 237/2020/TT-KEZ ngày 16/10/2020)</i>"));
    return report;
}

/// A long list without a page count: a page header with the page number, four rows a page.
std::unique_ptr<Report> longList(const RowSet& rows, const QString& reportAttrs = {})
{
    auto report = std::make_unique<Report>();
    // A single arg() call fills the lowest-numbered marker, %1, and leaves the "%2" of the number
    // format "%2.0n" alone. Chaining a second arg() would eat that format. With 10 mm margins and
    // a 10 mm header, an A4 portrait page has 297 - 20 - 10 = 267 mm left, which holds four 60 mm
    // rows.
    report->loadXml(QStringLiteral(
        "<report %1><page name=\"P\" margins=\"10,10,10,10\">"
        "<pageHeader height=\"10\"><memo x=\"0\" y=\"0\" w=\"60\" h=\"6\">Trang [Page]</memo></pageHeader>"
        "<masterData name=\"M\" dataset=\"rDS\" height=\"60\">"
        "<memo x=\"0\" y=\"0\" w=\"30\" h=\"6\">[rDS.MA_TAI_SAN]</memo>"
        "<memo x=\"30\" y=\"0\" w=\"80\" h=\"6\" stretch=\"actual\">[rDS.TEN_TAI_SAN]</memo>"
        "<memo x=\"110\" y=\"0\" w=\"40\" h=\"6\" format=\"%2.0n\" align=\"right\">[rDS.NGUYEN_GIA]</memo>"
        "</masterData></page></report>").arg(reportAttrs).toUtf8(), QStringLiteral("long.xml"));
    report->bindDataset(QStringLiteral("rDS"), std::make_shared<RowSetDataSource>(rows));
    return report;
}

/// Two masters, the first over `first` detail rows (five a page), the second over two, each
/// numbered by Line; the details by field link or re-queried for each master row.
std::unique_ptr<Report> manyDetails(int first, bool requery)
{
    RowSet masters;
    masters.fields = {field("ID_TS", FieldType::Integer), field("MA_TAI_SAN", FieldType::String)};
    masters.rows = {{1, QStringLiteral("TS00001")}, {2, QStringLiteral("TS00002")}};
    RowSet details;
    details.fields = {field("ID_TS", FieldType::Integer), field("DIEN_GIAI", FieldType::String)};
    // These rows belong to master 1 and the two pushed after the loop to master 2, so the second
    // master shows whether Line starts again at 1.
    for (int i = 0; i < first; ++i)
        details.rows.push_back({1, QStringLiteral("Tăng lần %1").arg(i + 1)});
    details.rows.push_back({2, QStringLiteral("Giảm")});
    details.rows.push_back({2, QStringLiteral("Giảm lại")});
    auto report = std::make_unique<Report>();
    // The heights set the page breaks. On A4 portrait, 297 - 20 - 8 leaves 269 mm: a 10 mm master
    // row and five 50 mm details take 260, and a sixth detail does not fit. The page count and the
    // last-page checks of the test that uses this depend on that sum.
    report->loadXml(QByteArrayLiteral(
        "<report><page name=\"P\" margins=\"10,10,10,10\">"
        "<masterData name=\"M\" dataset=\"rDS\" height=\"10\"><memo x=\"0\" y=\"0\" w=\"60\" h=\"6\">[rDS.MA_TAI_SAN]</memo>"
        "<detailData name=\"D\" dataset=\"rBD\" height=\"50\"><memo x=\"10\" y=\"0\" w=\"90\" h=\"6\">[Line]. [rBD.DIEN_GIAI]</memo>"
        "</detailData></masterData>"
        "<pageFooter height=\"8\"><memo x=\"0\" y=\"0\" w=\"60\" h=\"6\">Trang [Page]</memo></pageFooter>"
        "</page></report>"), QStringLiteral("details.xml"));
    report->bindDataset(QStringLiteral("rDS"), std::make_shared<RowSetDataSource>(masters));
    if (!requery) {
        report->bindDataset(QStringLiteral("rBD"), std::make_shared<RowSetDataSource>(details));
        report->linkDetail(QStringLiteral("rBD"), QStringLiteral("rDS"), QStringLiteral("ID_TS"), QStringLiteral("ID_TS"));
        return report;
    }
    // The details are captured by value because the query runs during preparation, after this
    // function and its locals are gone. It selects by the master row's ID_TS, so it must yield the
    // same rows as the field link above.
    report->setDetailQuery(QStringLiteral("rBD"), [details](const ReportDataSource& master, int row) {
        return std::make_shared<RowSetDataSource>(
            rowsOf(details, master.value(row, master.fieldIndex(QStringLiteral("ID_TS")))));
    });
    return report;
}

// Returns the program's standard output as UTF-8. A timeout, a program that does not start or a
// non-zero exit code gives "<failed: ...>" with the error output instead, so a caller's contains()
// check fails and its message can show the reason.
QString run(const QString& program, const QStringList& args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The directory is created here because QImage::save does not make missing directories. Without
// the environment variable the pictures go to the temporary directory.
QString screensDir()
{
    const QString dir = qEnvironmentVariable("ORVAKEZ_SCREENS_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

// Each test builds its own report with the helpers above, prepares it in one go with prepare() or
// step by step through startPreparation(), and then inspects the pages, a file or the preview
// window. The file checks need pdfinfo, pdftotext and unzip on the search path. Slots ending in
// _data supply the rows for the slot of the same name.
class TestReportOutput : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so the fonts are registered before any page
    // is laid out or painted.
    void initTestCase() { fonts::ensureRegistered(); }

    void pdfReadsBack()
    {
        QTemporaryDir dir;
        // The report is a temporary that is destroyed at the end of this statement, while the
        // prepared pages are used for the rest of the test.
        const auto prepared = book()->prepare();
        const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
        exportPdf(*prepared, pdf);
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        // The \b stops a shorter number from matching the start of a longer one: an expected 1
        // must not accept "Pages: 12".
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(prepared->pageCount()))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("595 x 842 pts (A4)")), qPrintable(info));  // A4 portrait in points
        // The final "-" sends the text to standard output, where run() collects it. -layout keeps
        // words of one printed row on one text line.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const QString& expected : {QStringLiteral("SỔ TÀI SẢN CỐ ĐỊNH"), QStringLiteral("Trang 1/%1").arg(prepared->pageCount()),
                                        QStringLiteral("Máy điều hòa nhiệt độ phòng số 1"), QStringLiteral("Nhóm L8 - Nhóm tài sản số 8"),
                                        QStringLiteral("Tổng cộng"), QStringLiteral("Mẫu số 2A"), QStringLiteral("Người lập mẫu")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // Pages come out in order: the last page holds the summary.
        const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
        // pdftotext ends a page with a form feed, so the empty part after the last one was skipped
        // in the split. The page before the last is looked at when the last has no total line,
        // which needs a report of at least two pages.
        QVERIFY(pages.last().contains(QStringLiteral("Tổng cộng")) || pages[pages.size() - 2].contains(QStringLiteral("Tổng cộng")));
    }

    void pdfOfLandscapePageAndUnwritablePath()
    {
        auto report = book(20);
        // Both pages come from the same layout, so the portrait one is hidden as the landscape one
        // is shown. Otherwise pdfinfo would not describe the wide page alone.
        report->setPageVisible(QStringLiteral("Page1"), false);
        report->setPageVisible(QStringLiteral("Page2"), true);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
        exportPdf(*report->prepare(), pdf);
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("842 x 595 pts (A4)")));
        // The subdirectory "none" does not exist in the fresh temporary directory. The same
        // prepare() succeeded just above, so the expected error comes from the export.
        QVERIFY_THROWS_EXCEPTION(ReportError, exportPdf(*report->prepare(), dir.filePath(QStringLiteral("none/x.pdf"))));
    }

    void printerGetsEveryPage()
    {
        QTemporaryDir dir;
        const auto prepared = book(100)->prepare();
        QPrinter printer(QPrinter::HighResolution);
        // Printing to a PDF file exercises the printer path without a device and lets pdfinfo
        // count the pages. The file is read right after printReport returns, so its painting must
        // have ended by then.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        printReport(*prepared, printer);
        QVERIFY(run(QStringLiteral("pdfinfo"), {printer.outputFileName()})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(prepared->pageCount()))));
    }

    void pageRendersToPng()
    {
        const auto prepared = book()->prepare();
        for (int p : {0, prepared->pageCount() - 1}) {
            const PreparedPage& page = prepared->pages[size_t(p)];
            // Pixels per millimetre at 150 dots per inch, about 5.91. A page 210 mm wide becomes
            // 1240 pixels.
            const double ppm = 150 / 25.4;
            QImage image(int(page.width * ppm), int(page.height * ppm), QImage::Format_RGB32);
            // A new QImage holds undefined pixels, so without the fill the ink check below could
            // read leftovers instead of paper.
            image.fill(Qt::white);
            QPainter painter(&image);
            PageRenderer::paint(painter, page, ppm);
            painter.end();
            const QString path = screensDir() + QStringLiteral("/report_book_page%1.png").arg(p + 1);
            QVERIFY(image.save(path));
            // Ink where the frames of the header are: the left line of the first column.
            const int x = int(10 * ppm), y = int((p == 0 ? 40 : 15) * ppm);
            // The point is (59, 236) on the first page and (59, 88) on the last, where the table
            // header starts higher up. The limit of 160 also accepts a line that antialiasing has
            // turned grey.
            QVERIFY(qGray(image.pixel(x, y)) < 160);
        }
    }

    void largestTotalsRenderWhole()
    {
        // Eight assets at the largest amount: the totals, past 64 bits, print every digit.
        const auto prepared = book(8, true)->prepare();
        const int last = prepared->pageCount() - 1;
        // 8 * 922337203685477.5807 = 7378697629483820.6456, which rounds to the number ending in
        // 821. A sum kept in 64 bits would have wrapped around and a double could lose the last
        // digits.
        QVERIFY(prepared->pageLines(last).join('\n').contains(QStringLiteral("7.378.697.629.483.821")));
        const PreparedPage& page = prepared->pages[size_t(last)];
        const double ppm = 150 / 25.4;
        QImage image(int(page.width * ppm), int(page.height * ppm), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PageRenderer::paint(painter, page, ppm);
        painter.end();
        QVERIFY(image.save(screensDir() + QStringLiteral("/report_book_largest.png")));
    }

    void numberWiderThanItsBoxStaysOnOneLineInside()
    {
        // A bold fifteen-digit total in a 20 mm column that may grow.
        Report report;
        // Both memos may stretch, so a number broken over two lines would make the 6 mm row
        // taller. The second memo starts right where the first ends, at 20 mm.
        report.loadXml(QStringLiteral(
                           "<report><page name=\"P\" margins=\"10,10,10,10\">"
                           "<masterData name=\"M\" dataset=\"rDS\" height=\"6\">"
                           "<memo name=\"dTien\" x=\"0\" w=\"20\" h=\"6\" size=\"10\" bold=\"true\" align=\"right\" valign=\"center\""
                           " stretch=\"actual\" format=\"%2.0n\">[rDS.NGUYEN_GIA * 100000]</memo>"
                           "<memo name=\"dMa\" x=\"20\" w=\"30\" h=\"6\" stretch=\"actual\">[rDS.MA_TAI_SAN]</memo>"
                           "</masterData></page></report>")
                           .toUtf8(),
                       QStringLiteral("inline"));
        RowSet rows = assets(100);
        // Erasing the first 80 rows and then cutting to one leaves the 81st, whose amount is large
        // enough. Cutting first would keep the small first row.
        rows.rows.erase(rows.rows.begin(), rows.rows.begin() + 80);  // one row of 1.4 billion, times 100000
        rows.rows.resize(1);
        report.bindDataset(QStringLiteral("rDS"), std::make_shared<RowSetDataSource>(rows));
        const auto prepared = report.prepare();
        const PreparedPage& page = prepared->pages[0];
        const PreparedBand& first = page.bands[0];
        // Items of a page lie in one flat list, and a band refers to its own through firstItem.
        // The first item of this band is the amount, the first memo in the layout.
        const PreparedItem& total = page.items[size_t(first.firstItem)];
        // Fifteen digits and four thousands separators make nineteen characters.
        QVERIFY2(total.text.size() >= 19, qPrintable(total.text));  // "143.xxx.xxx.xxx.xxx"
        // The number does not make its row grow.
        for (const PreparedBand& b : page.bands)
            QVERIFY2(qAbs(b.height - 6) < 0.001, qPrintable(QString::number(b.height)));

        // About 11.8 pixels per millimetre, twice the density of the other pictures, because
        // single characters have to be told apart below. The box is 236 pixels wide.
        const double ppm = 300 / 25.4;
        QImage image(int(page.width * ppm), int(page.height * ppm), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PageRenderer::paint(painter, page, ppm);
        painter.end();
        QVERIFY(image.save(screensDir() + QStringLiteral("/report_number_shrinks.png")));
        // The row's ink lies inside its box and on one line: whole within the padding (a cut
        // text would touch the box's edge), none below the box, across most of its width.
        const QRectF box = total.rect;
        // Both start at the far end, so the first dark pixel replaces them. If nothing was
        // printed, leftmost stays at the image width and the check that it lies near the left edge
        // fails.
        int leftmost = image.width(), lowest = 0;
        // The scan reaches 6 mm to the left of the box and 6 mm below it to catch text that spills
        // out. The 10 mm page margin leaves room for that. It stops 3 pixels short of the right
        // edge, where the neighbouring memo begins.
        for (int y = int(box.top() * ppm) + 2; y < int((box.bottom() + 6) * ppm); ++y)
            for (int x = int((box.left() - 6) * ppm); x < int(box.right() * ppm) - 3; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    leftmost = std::min(leftmost, x);
                    lowest = std::max(lowest, y);
                }
        QVERIFY2(leftmost >= int((box.left() + 0.3) * ppm), qPrintable(QString::number(leftmost / ppm - box.left())));
        // The text is aligned right, so ink in the first 4 mm means it spans at least about 16 of
        // the 20 mm. A number shrunk much further than needed would fail here.
        QVERIFY2(leftmost < int((box.left() + 4) * ppm), qPrintable(QString::number(leftmost / ppm - box.left())));
        QVERIFY2(lowest < int(box.bottom() * ppm), qPrintable(QString::number(lowest / ppm - box.bottom())));
        // Every character printed: as many separate marks across the line as the text has
        // characters (a line broken in two shows only its first part inside the box).
        int marks = 0;
        // Remembers whether the previous pixel column had ink. A mark is counted where ink follows
        // a blank column, so a wide digit counts once: "1.4" gives three marks.
        bool inMark = false;
        for (int x = int(box.left() * ppm); x < int(box.right() * ppm); ++x) {
            bool ink = false;
            for (int y = int(box.top() * ppm); y < int(box.bottom() * ppm) && !ink; ++y)
                ink = qGray(image.pixel(x, y)) < 160;
            marks += ink && !inMark;
            inMark = ink;
        }
        // Neighbouring characters that touch merge into one mark, hence the allowance of two:
        // nineteen characters need at least seventeen marks.
        QVERIFY2(marks >= total.text.size() - 2, qPrintable(QStringLiteral("%1 marks for %2").arg(marks).arg(total.text)));
    }

    void xlsxKeepsNumbersAsNumbers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        const auto prepared = book(40)->prepare();
        exportXlsx(*prepared, path);
        // An XLSX file is a ZIP archive, and -p writes one member to standard output. Numbers
        // stand in the sheet itself, texts in the shared strings and number formats in the styles,
        // so the three are read separately.
        const QString sheet = run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
        const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")});
        const QString styles = run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/styles.xml")});
        QVERIFY2(strings.contains(QStringLiteral("SỔ TÀI SẢN CỐ ĐỊNH")) && strings.contains(QStringLiteral("Tổng cộng")), qPrintable(strings.left(300)));
        // Row 2's cost, 123456789 * 2 / 7 + 0.5 = 35273368.7857..., exact to four places.
        QVERIFY2(sheet.contains(QStringLiteral("<v>35273368.7857</v>")), qPrintable(sheet.mid(sheet.indexOf(QStringLiteral("3527336")) - 200, 400)));
        // The third section of a spreadsheet format applies to zero, and here it is an empty text,
        // so a zero stays a number but shows blank. The quotes appear escaped because this is the
        // raw XML.
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"#,##0;-#,##0;&quot;&quot;\"")));
        QVERIFY(sheet.contains(QStringLiteral("<mergeCell ")));
        // The page header appears once, not on every page.
        QCOMPARE(strings.count(QStringLiteral("Giá trị còn lại")), 1);
    }

    void previewNavigatesZoomsFindsAndExports()
    {
        auto report = book();
        ReportPreview preview(report->startPreparation());
        // The opening zoom depends on the screen the test runs on, so it is compared with the same
        // calculation. The zoom is then fixed at 1.2 to make the figures below independent of the
        // screen.
        QCOMPARE(preview.zoom(), ReportPreview::openingFor(preview.screen()->availableGeometry(), preview.logicalDpiX(), 210).zoom);
        preview.setZoom(1.2);
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(preview.pageCount() >= 1);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // This layout prints the page count and is therefore complete on opening, so the wait ends
        // at once.
        QTRY_VERIFY(preview.isComplete());
        const int pages = preview.pageCount();
        QCOMPARE(pages, report->prepare()->pageCount());
        preview.findChild<QAction*>(QStringLiteral("actNext"))->trigger();
        QCOMPARE(preview.currentPage(), 1);
        preview.findChild<QAction*>(QStringLiteral("actLast"))->trigger();
        QCOMPARE(preview.currentPage(), pages - 1);
        // On the last page, going forward leaves the current page unchanged.
        preview.findChild<QAction*>(QStringLiteral("actNext"))->trigger();
        QCOMPARE(preview.currentPage(), pages - 1);
        preview.findChild<QAction*>(QStringLiteral("actFirst"))->trigger();
        QCOMPARE(preview.currentPage(), 0);
        // The zoom box says the level, also one between the levels it lists.
        auto* zoomBox = preview.findChild<QComboBox*>(QStringLiteral("zoomBox"));
        QCOMPARE(zoomBox->currentText(), QStringLiteral("120%"));
        // One step multiplies or divides by 1.2: 1.2 goes up to 1.44, then down through 1.2 and
        // 1.0 to 0.8333, shown as 83%. The comparison has a tolerance because these are doubles.
        preview.findChild<QAction*>(QStringLiteral("actZoomIn"))->trigger();
        QVERIFY(qAbs(preview.zoom() - 1.44) < 1e-9);
        QCOMPARE(zoomBox->currentText(), QStringLiteral("144%"));
        preview.findChild<QAction*>(QStringLiteral("actZoomOut"))->trigger();
        QCOMPARE(zoomBox->currentText(), QStringLiteral("120%"));
        preview.findChild<QAction*>(QStringLiteral("actZoomOut"))->trigger();
        QCOMPARE(zoomBox->currentText(), QStringLiteral("100%"));
        preview.findChild<QAction*>(QStringLiteral("actZoomOut"))->trigger();
        QCOMPARE(zoomBox->currentText(), QStringLiteral("83%"));
        QCOMPARE(zoomBox->count(), 8);  // the seven listed levels and this one
        zoomBox->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // the signal is sent by hand. Index 2 is the 100% entry, and choosing it also drops the
        // extra 83% entry.
        emit zoomBox->activated(2);
        QCOMPARE(preview.zoom(), 1.0);
        QCOMPARE(zoomBox->currentText(), QStringLiteral("100%"));
        QCOMPARE(zoomBox->count(), 7);
        preview.setZoom(1.2);
        const QSize base = preview.pageView()->size();
        // At 96 dots per inch a 210 mm page at zoom 1.2 is about 952 pixels wide. Two pixels are
        // allowed for rounding.
        QVERIFY(qAbs(base.width() - preview.pageView()->logicalDpiX() / 25.4 * 1.2 * 210) < 2);

        // The lower-case search must find "Nhóm L8", so case is ignored. A hit also moves the
        // current page, which the next lines read.
        QVERIFY(preview.findNext(QStringLiteral("nhóm l8")));
        const int hit = preview.currentPage();
        QVERIFY(hit > 0);
        QVERIFY(preview.findNext(QStringLiteral("Tổng cộng")));
        QCOMPARE(preview.currentPage(), pages - 1);
        QVERIFY(!preview.findNext(QStringLiteral("không có chữ này")));
        QVERIFY(preview.findChild<QLabel*>(QStringLiteral("statusLabel"))->text().startsWith(QStringLiteral("Không tìm thấy")));

        preview.showPage(0);
        testsupport::saveScreen(&preview, QStringLiteral("report_preview"));

        QTemporaryDir dir;
        QStringList asked;
        // The chooser takes the place of a file dialog, which would wait for a user. It refers to
        // dir and asked, so it must not be called after they are gone. The filter text decides
        // which file name it returns.
        preview.setSaveChooser([&](const QString& caption, const QString& filter) {
            asked << caption;
            return dir.filePath(filter.contains(QLatin1String("pdf")) ? QStringLiteral("p.pdf") : QStringLiteral("p.xlsx"));
        });
        preview.findChild<QAction*>(QStringLiteral("actPdf"))->trigger();
        preview.findChild<QAction*>(QStringLiteral("actXlsx"))->trigger();
        QCOMPARE(asked, QStringList({QStringLiteral("Xuất ra PDF"), QStringLiteral("Xuất ra Excel")}));
        // A size above 1000 bytes tells a written document from an empty or barely started file.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("p.pdf"))).size() > 1000);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("p.xlsx"))).size() > 1000);
        preview.setSaveChooser([](const QString&, const QString&) { return QString(); });  // cancelled: nothing written
        preview.findChild<QAction*>(QStringLiteral("actPdf"))->trigger();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void previewShowsPageOneBeforeTheLastIsMade()
    {
        const RowSet rows = assets(8000);  // four a page: 2,000 pages
        // The dump of a report prepared in one go is the reference that both step-by-step runs
        // below must reproduce exactly.
        const QString today = longList(rows)->prepare()->dump();
        QCOMPARE(today.count(QStringLiteral("=== Page ")), 2000);

        auto report = longList(rows);
        ReportPreview preview(report->startPreparation());
        QVERIFY(!preview.isComplete());
        QVERIFY(preview.pageCount() >= 1 && preview.pageCount() < 2000);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // repaint() paints immediately, so the first page is drawn while later ones are still
        // missing.
        preview.pageView()->repaint();
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(preview.report()->pageLines(0).join('\n').contains(QStringLiteral("Trang 1")));
        // The window stays live while the rest is made; the count fills in when known.
        QTRY_VERIFY_WITH_TIMEOUT(preview.pageCount() > 1, 5000);
        // Going to the last page has to finish the preparation within the trigger itself:
        // completeness is checked on the next line without running the event loop.
        preview.findChild<QAction*>(QStringLiteral("actLast"))->trigger();
        QVERIFY(preview.isComplete());
        QCOMPARE(preview.currentPage(), 1999);
        QCOMPARE(preview.report()->dump(), today);

        // What printing and the exports read: every page, the same as made at once.
        ReportPages pages(longList(rows)->startPreparation());
        // madeSoFar() shows the pages without making more, whereas the -> below finishes the run
        // first. This check must therefore come before it.
        QVERIFY(pages.madeSoFar()->pageCount() < 2000);
        QCOMPARE(pages->dump(), today);
        QVERIFY(pages->complete && !pages.preparation());
    }

    void masterRowOverManyPagesOfDetailsShowsPageOneFirst_data()
    {
        QTest::addColumn<bool>("requery");
        QTest::newRow("details by field link") << false;
        QTest::newRow("details re-queried") << true;
    }
    void masterRowOverManyPagesOfDetailsShowsPageOneFirst()
    {
        QFETCH(bool, requery);
        ReportPages pages(manyDetails(10000, requery)->startPreparation());
        // The first master row alone fills 2,000 pages. Having at most two here means the
        // preparation can stop in the middle of one row's details.
        QVERIFY2(pages.madeSoFar()->pageCount() <= 2, qPrintable(QString::number(pages.madeSoFar()->pageCount())));
        const QStringList first = pages.madeSoFar()->pageLines(0);
        for (const char* line : {"  TS00001", "  1. Tăng lần 1", "  5. Tăng lần 5", "  Trang 1"})
            QVERIFY2(first.contains(QString::fromUtf8(line)), line);

        // Every page as made at once: the first master's 10,000 lines five a page, then the
        // second's, its lines numbered afresh.
        const PreparedReport& whole = *pages;
        QCOMPARE(whole.dump(), manyDetails(10000, requery)->prepare()->dump());
        // 10,000 details at five a page fill 2,000 pages, and the second master's two details go
        // to one more.
        QCOMPARE(whole.pageCount(), 2001);
        const QStringList end = whole.pageLines(1999);
        // Page 2,000 holds five details, 250 mm, and still has room for the 10 mm row of TS00002.
        // Its first 50 mm detail no longer fits and opens page 2,001.
        QVERIFY(end.contains(QStringLiteral("  10000. Tăng lần 10000")) && end.contains(QStringLiteral("  TS00002")));
        // The filter keeps the lines indented by two spaces, which are the printed texts.
        QCOMPARE(whole.pageLines(2000).filter(QRegularExpression(QStringLiteral("^  "))),
                 QStringList({QStringLiteral("  1. Giảm"), QStringLiteral("  2. Giảm lại"), QStringLiteral("  Trang 2001")}));
    }

    void layoutNeedingTheWholeRunOpensComplete_data()
    {
        QTest::addColumn<bool>("pageCount");
        QTest::newRow("a memo prints the page count") << true;
        QTest::newRow("the layout says so") << false;
    }
    void layoutNeedingTheWholeRunOpensComplete()
    {
        QFETCH(bool, pageCount);
        const RowSet rows = assets(300);
        // The attribute goes into the <report> tag of the long list, which prints no page count
        // and would otherwise open incomplete.
        auto report = pageCount ? book() : longList(rows, QStringLiteral("wholeRun=\"true\""));
        const QString today = report->prepare()->dump();
        ReportPreview preview(report->startPreparation());
        // Checked before any event is processed, so the whole run must have been made by the time
        // the window exists.
        QVERIFY(preview.isComplete());
        QCOMPARE(preview.report()->dump(), today);
        if (pageCount)
            QVERIFY(today.contains(QStringLiteral("Trang 1/%1").arg(preview.pageCount())));
        ReportPages pages(report->startPreparation());
        // With the run already finished there is no preparation left to continue, and madeSoFar()
        // returns the full report.
        QVERIFY(!pages.preparation());
        QCOMPARE(pages.madeSoFar()->dump(), today);
    }

    void previewFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<double>("pageWidth");
        QTest::newRow("1024x768 portrait") << QRect(0, 0, 1024, 740) << 210.0;
        QTest::newRow("1024x768 landscape") << QRect(0, 0, 1024, 740) << 297.0;
        QTest::newRow("1366x768 landscape") << QRect(0, 0, 1366, 728) << 297.0;
        QTest::newRow("1366x768 A3 landscape") << QRect(0, 0, 1366, 728) << 420.0;
        QTest::newRow("1920x1080 landscape") << QRect(0, 0, 1920, 1040) << 297.0;
    }
    void previewFitsTheScreen()
    {
        QFETCH(QRect, screen);
        QFETCH(double, pageWidth);
        const double dpi = 96;
        const auto o = ReportPreview::openingFor(screen, dpi, pageWidth);
        QVERIFY2(o.size.width() < screen.width() && o.size.height() < screen.height(), qPrintable(QStringLiteral("%1x%2").arg(o.size.width()).arg(o.size.height())));
        QVERIFY(o.size.height() <= 800);
        QVERIFY(o.zoom <= 1.2);
        // The page's width inside the window, beside the scroll bar.
        const double pagePixels = pageWidth * dpi / 25.4 * o.zoom;
        // A 210 mm page at 1.2 takes 952 pixels and fits a 1024 pixel screen with the 20 for the
        // scroll bar. A 297 mm page would take 1347, so there the zoom has to drop below 0.9. On
        // the 1366 pixel screen it misses by a pixel or two.
        QVERIFY2(pagePixels + 20 <= o.size.width(), qPrintable(QString::number(pagePixels)));
        // Not smaller than it needs: at 1.2, or the window as wide as the screen lets it be.
        QVERIFY(o.zoom == 1.2 || o.size.width() >= screen.width() - 20);
    }

    void previewOpensInsideItsScreen()
    {
        auto report = book(20);
        report->setPageVisible(QStringLiteral("Page1"), false);
        report->setPageVisible(QStringLiteral("Page2"), true);  // landscape
        ReportPreview preview(report->startPreparation());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const QRect area = preview.screen()->availableGeometry();
        // frameGeometry() includes the title bar and borders, which are known once the window is
        // on screen, hence the wait before it.
        QVERIFY2(area.contains(preview.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6").arg(preview.frameGeometry().x()).arg(preview.frameGeometry().y())
                                                                       .arg(preview.frameGeometry().width()).arg(preview.frameGeometry().height()).arg(area.width()).arg(area.height())));
        QVERIFY(preview.zoom() <= 1.2);
        auto* scroll = preview.findChild<QScrollArea*>();
        // The page view is no wider than the viewport, so the opening needs no sideways scrolling.
        QVERIFY(preview.pageView()->width() <= scroll->viewport()->width());
        testsupport::saveScreen(&preview, QStringLiteral("report_preview_opening"));
    }

    void previewOfUnboundDatasetRaisesBeforeShowing()
    {
        Report report;
        report.load(fixture(QString()), QStringLiteral("book.xml"));
        // The layout is loaded but neither of its datasets is bound. The error must leave the
        // expression before show() could be reached.
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportPreview(report.startPreparation()));
    }
};

// The preview tests need widgets, so this main creates a QApplication. The moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestReportOutput)
#include "tst_report_output.moc"
