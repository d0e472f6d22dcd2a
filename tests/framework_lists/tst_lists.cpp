/*
 * Drives the list, browser and search windows over small in-memory tables and checks what a user
 * would see: footers, filtering, focus, row indicators and exported files. Before each test a
 * scripted presenter is installed, so file dialogs and messages are answered from what the test
 * queued and are recorded for the checks that follow. Exports go to a temporary folder shared by
 * the whole run and are read back with XlsxReadBack. A window that blocks in Execute() is operated
 * from a timer started beforehand.
 */
#include "framework/forms/BrowserForm.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lists/DanhSach.h"
#include "framework/lists/DanhSach2.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/lists/GridView.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/forms/browser.h"
#include "framework/lists/viewTim.h"
#include "framework/lookup/zkType.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/data/widgets/DatasetTableModel.h"
#include "tests/framework_lists/XlsxReadBack.h"
#include "tests/support/Screens.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

using orv::data::Currency;
using orv::data::DataSource;
using orv::data::Dataset;
using orv::data::FieldType;
using orv::data::MemTable;

namespace {

/// A small asset list as the asset cards hand it over.
void fillAssets(MemTable& t, bool withGroupColumn = true)
{
    // Leaving this column out gives the same list without the field that carries the "Cộng"
    // footer.
    if (withGroupColumn) t.addField("ma_loai_tai_san", FieldType::String, 20).setDisplayLabel("Loại tài sản");
    t.addField("ma_tai_san", FieldType::String, 20).setDisplayLabel("Mã tài sản");
    t.addField("ten_tai_san", FieldType::String, 100).setDisplayLabel("Tên tài sản");
    t.addField("so_luong", FieldType::Integer).setDisplayLabel("Số lượng");
    auto& ng = t.addField("nguyen_gia", FieldType::Currency);
    ng.setDisplayLabel("Nguyên giá");
    ng.displayFormat = ",0";
    auto& gt = t.addField("gia_tri_con_lai", FieldType::Currency);
    gt.setDisplayLabel("Giá trị còn lại");
    gt.displayFormat = ",0.00";
    t.addField("ngay_ct", FieldType::Date).setDisplayLabel("Ngày chứng từ");
    // A hidden field with values in it, so that a grid or an export that ignored visibility would
    // show them.
    t.addField("ghi_chu", FieldType::String, 50).visible = false;
    t.open();
    const auto c = [](qint64 units) { return QVariant::fromValue(Currency::fromUnits(units)); };
    auto row = [&](QVariantList v) {
        // The row is taken by value, so its group code can be dropped here to keep the remaining
        // values in line with the fields.
        if (!withGroupColumn) v.removeFirst();
        t.appendValues(v);
    };
    // fromScaled() counts ten-thousandths: 4500000005000 is 450,000,000.5, a fraction that must
    // survive in both the footer and the exported cell.
    row({"L01", "TS001", "Nhà làm việc", 1, c(1200000000), QVariant::fromValue(Currency::fromScaled(4500000005000)), QDate(2023, 3, 15), "ẩn"});
    row({"L02", "TS002", "Xe ô tô", 2, c(850000000), c(0), QDate(2024, 1, 2), "ẩn"});
    // The nulls test empty cells and sums over them. The code begins with "XE" as the name of the
    // second asset does, and 12 is the one quantity that the search test's own filter rejects.
    row({"L01", "XE003", "Máy tính", 12, c(1500000), QVariant(), QVariant(), QVariant()});
    // Makes record 1 current, the position the focus test expects to find unchanged.
    t.first();
}

// Records the exported files instead of opening them, and gives the previous opener back when it
// goes out of scope. The installed function holds this object's address, so the object has to stay
// where it was built.
struct OpenerSpy {
    QStringList opened;
    ExportedFileOpener previous;
    OpenerSpy() { previous = setExportedFileOpener([this](const QString& p) { opened << p; }); }
    ~OpenerSpy() { setExportedFileOpener(previous); }
};

}  // namespace

// One object runs all the tests, so the temporary folder keeps the files of earlier ones; each
// export therefore uses a name of its own.
class TestLists : public QObject {
    Q_OBJECT
private slots:
    // Clearing first means that counts such as script.files.size() and the entry at index 0 belong
    // to the running test.
    void init() { script.clear(); installed = std::make_unique<ScopedDialogPresenter>(&script); }
    void cleanup() { installed.reset(); }

    void footersOfTheListWindow();
    void fieldWithoutColumnGetsNoFooter();
    void detailFooterSumsTien();
    void searchPanelNarrowsAndGivesBack();
    void enterAndArrowsLeaveTheGrid();
    void exportWritesVisibleFieldsWithFormats();
    void exportCancelWritesNothing();
    void exportWithoutAProgramSaysWhereTheFileIs();
    void exportFailureReachesTheHandler();
    void detailRowsAreExported();
    void browserExecute();
    void browserWithoutDatasetRaises();
    void viewTimShowsOneOrTwoGrids();
    void listGridsNumberTheirRows();
    void renderListWindows();
    void tickBoxesAreDrawnInTheRowIndicator();
    void rowHeaderIsAsWideAsQtMeasuresIt_data();
    void rowHeaderIsAsWideAsQtMeasuresIt();

private:
    ScriptedDialogPresenter script;
    // Declared after the script it points to, so it is destroyed before it.
    std::unique_ptr<ScopedDialogPresenter> installed;
    QTemporaryDir dir;
};

void TestLists::footersOfTheListWindow()
{
    MemTable t;
    fillAssets(t);
    TDanhSachForm form;
    form.DataSource1()->setDataset(&t);
    form.show();
    QCOMPARE(form.windowTitle(), QString("Danh sách tài sản"));
    QVERIFY(form.btChapNhan()->isHidden());
    TDBGridEh* g = form.DBGridEh1();
    QCOMPARE(g->footerText("ma_loai_tai_san"), QString("Cộng"));
    QCOMPARE(g->footerText("ma_tai_san"), QString("3"));
    QCOMPARE(g->footerText("nguyen_gia"), QString("2.051.500.000"));
    QCOMPARE(g->footerText("gia_tri_con_lai"), QString("450.000.000,50"));
    // A column for which the window defines no footer reads as an empty string, not as zero.
    QCOMPARE(g->footerText("ten_tai_san"), QString());
    QVERIFY(!g->hasColumn("ghi_chu"));
    // Footers follow the rows.
    t.last();
    t.deleteRecord();
    QCOMPARE(g->footerText("ma_tai_san"), QString("2"));
    QCOMPARE(g->footerText("nguyen_gia"), QString("2.050.000.000"));
}

// Two ways for a footer to lose its column: the group field is missing from the table, and
// nguyen_gia exists but is hidden. Both must read as empty while the count and the other sum still
// work.
void TestLists::fieldWithoutColumnGetsNoFooter()
{
    MemTable t;
    fillAssets(t, false);
    t.fieldByName("nguyen_gia").visible = false;
    // The opener may bind the grid to a data source of its own.
    DataSource own(&t);
    TDanhSachForm form;
    // The form's DataSource1 stays without a dataset here, so the footers must be computed from
    // the source the grid is bound to.
    form.DBGridEh1()->setDataSource(&own);
    form.show();
    TDBGridEh* g = form.DBGridEh1();
    QCOMPARE(g->footerText("ma_loai_tai_san"), QString());
    QCOMPARE(g->footerText("nguyen_gia"), QString());
    QCOMPARE(g->footerText("ma_tai_san"), QString("3"));
    QCOMPARE(g->footerText("gia_tri_con_lai"), QString("450.000.000,50"));
}

void TestLists::detailFooterSumsTien()
{
    MemTable head, lines;
    head.addField("id", FieldType::LargeInt);
    head.addField("so_ct", FieldType::String, 20);
    head.open();
    head.appendValues({1, "PN01"});
    lines.addField("id", FieldType::LargeInt);
    lines.addField("ma_tai_san", FieldType::String, 20);
    lines.addField("tien", FieldType::Currency).displayFormat = ",0";
    lines.open();
    lines.appendValues({1, "CC01", QVariant::fromValue(Currency::fromUnits(1000))});
    lines.appendValues({1, "CC02", QVariant::fromValue(Currency::fromUnits(2500))});
    TDanhSach2Form two;
    two.Ds1()->setDataset(&head);
    two.Ds2()->setDataset(&lines);
    QVERIFY(two.windowState() & Qt::WindowMaximized);  // asked for before it is shown
    two.show();
    QCOMPARE(two.windowTitle(), QString("Danh sách tài sản"));
    QVERIFY(two.btChapNhan()->isHidden());
    // The first grid shows the lines from Ds2 and the second the heads from Ds1. Here 1000 + 2500
    // gives "3.500" in the format of the field.
    QCOMPARE(two.DBGridEh1()->footerText("tien"), QString("3.500"));
    QCOMPARE(two.DBGridEh1()->footerText("ma_tai_san"), QString("2"));
    QCOMPARE(two.DBGridEh2()->footerText("so_ct"), QString());

    TDanhSachForm one;  // the one-grid list sums no tien
    one.DataSource1()->setDataset(&lines);
    one.show();
    QCOMPARE(one.DBGridEh1()->footerText("tien"), QString());
}

// The search must narrow what the table's own filter lets through without replacing that filter,
// and must leave no trace on the table after the window is gone.
void TestLists::searchPanelNarrowsAndGivesBack()
{
    MemTable t;
    fillAssets(t);
    // Of the quantities 1, 2 and 12 this keeps two rows, the starting count for the searches
    // below.
    t.setFilter([](const orv::data::RecordView& r) { return r.value("so_luong").toInt() < 10; });
    t.setFiltered(true);
    {
        // The form lives in an inner scope so that its destruction, with a search still active
        // that matches nothing, comes before the last checks.
        TDanhSachForm form;
        form.DataSource1()->setDataset(&t);
        form.show();
        TDBGridEh* g = form.DBGridEh1();
        QCOMPARE(g->footerText("ma_tai_san"), QString("2"));
        QTest::keyClicks(g->searchEdit(), "ts");  // begins with, without case
        QCOMPARE(t.recordCount(), 2);
        g->searchEdit()->setText("XE0");  // XE003 is kept out by the own filter
        QCOMPARE(t.recordCount(), 0);
        // With no rows the count footer reads "0" and does not turn blank.
        QCOMPARE(g->footerText("ma_tai_san"), QString("0"));
        g->searchEdit()->setText("Xe");  // "Xe ô tô" begins with it
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(g->footerText("nguyen_gia"), QString("850.000.000"));
        g->searchEdit()->setText("ô tô");  // inside a value only: no match
        QCOMPARE(t.recordCount(), 0);
    }
    QVERIFY(t.isFiltered());
    // Back from 0 to the 2 rows of the own filter: the search "ô tô" went away with the form.
    QCOMPARE(t.recordCount(), 2);
}

void TestLists::enterAndArrowsLeaveTheGrid()
{
    MemTable t;
    fillAssets(t);
    TDanhSachForm form;
    form.DataSource1()->setDataset(&t);
    form.show();
    // A widget gets keyboard focus only in the active window, so activation has to be complete
    // before the keys are sent.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    GridView* grid = form.DBGridEh1()->grid();
    for (int key : {Qt::Key_Down, Qt::Key_Return}) {
        // The key of the previous pass took the focus away, so the grid needs it again.
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key(key));
        QTRY_VERIFY(!grid->hasFocus());
        QCOMPARE(t.recNo(), 1);  // the row did not move
    }
}

void TestLists::exportWritesVisibleFieldsWithFormats()
{
    MemTable t;
    fillAssets(t);
    TDanhSachForm form;
    form.DataSource1()->setDataset(&t);
    form.show();
    // Must exist before the click, or the file would be handed to the desktop's opener.
    OpenerSpy spy;
    const QString chosen = dir.filePath("tai_san");  // no extension: XLSX is added
    // The answer is queued beforehand because the click runs the dialog and the export before it
    // returns.
    script.choose({chosen});
    form.findChild<QPushButton*>("cxButton1")->click();
    QCOMPARE(script.files.size(), 1);
    QCOMPARE(script.files[0].caption, QString("Kết xuất ra file Excel"));
    QCOMPARE(script.files[0].kind, FileRequest::Kind::SaveFile);
    QVERIFY(script.files[0].filter.contains("*.XLSX"));
    const QString file = chosen + ".XLSX";
    QCOMPARE(spy.opened, QStringList{file});

    const XlsxReadBack x = XlsxReadBack::read(file);
    QCOMPARE(x.sheetName, QString("sheet1"));
    QCOMPARE(x.lastRow, 4);  // titles and three rows
    const QStringList titles{"Loại tài sản", "Mã tài sản", "Tên tài sản", "Số lượng", "Nguyên giá",
                             "Giá trị còn lại", "Ngày chứng từ"};
    // Builds the references A1 to G1 from the title index; index 6 gives 'G'.
    for (int c = 0; c < titles.size(); ++c) QCOMPARE(x.cells.value(QString(QChar('A' + c)) + "1").value, titles[c]);
    QVERIFY(!x.cells.contains("H1"));  // the hidden field is left out
    QVERIFY(x.cells.value("A1").bold);
    QCOMPARE(x.cells.value("C3").value, QString("Xe ô tô"));
    QCOMPARE(x.cells.value("D4").value, QString("12"));
    QCOMPARE(x.cells.value("D4").format, QString("#,###,##0"));
    QCOMPARE(x.cells.value("E2").value, QString("1200000000"));
    QVERIFY(!x.cells.value("E2").isText);
    // The exported format does not follow displayFormat: this field shows as ",0" in the grid, yet
    // its cell gets two decimals.
    QCOMPARE(x.cells.value("E2").format, QString("#,###,##0.00"));
    QCOMPARE(x.cells.value("F2").value, QString("450000000.5"));
    // A spreadsheet stores a date as a count of days from 30/12/1899, here 45000, and leaves its
    // look to the cell format.
    QCOMPARE(x.cells.value("G2").value, QString("45000"));  // 15/03/2023 as a spreadsheet date
    QCOMPARE(x.cells.value("G2").format, QString("dd/mm/yyyy"));
    QVERIFY(!x.cells.contains("F4"));  // null stays empty
    QCOMPARE(x.margins, QString("0.7 0.7 0.75 0.75 0.3 0.3"));
    // No file under the temporary name may remain beside the finished one.
    QVERIFY(!QFileInfo::exists(dir.filePath(".~tai_san.XLSX.part")));
}

void TestLists::exportCancelWritesNothing()
{
    MemTable t;
    fillAssets(t);
    TDanhSachForm form;
    form.DataSource1()->setDataset(&t);
    form.show();
    OpenerSpy spy;
    // The folder may hold files of earlier tests, so the count is compared with its own earlier
    // value. Hidden files are included to catch a leftover whose name begins with a dot.
    const int before = int(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size());
    // An empty file name stands for a cancelled dialog.
    script.choose({""});
    form.findChild<QPushButton*>("cxButton1")->click();
    QCOMPARE(script.files.size(), 1);
    QVERIFY(spy.opened.isEmpty());
    QCOMPARE(int(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size()), before);
    QVERIFY(form.isVisible());
}

void TestLists::exportWithoutAProgramSaysWhereTheFileIs()
{
    // No opener installed: the desktop's, which offscreen opens nothing.
    MemTable t;
    fillAssets(t);
    TDanhSachForm form;
    form.DataSource1()->setDataset(&t);
    form.show();
    // The name already ends in ".xlsx" in lower case, so it must be kept without a second
    // extension; it also has a space and accented letters.
    const QString file = dir.filePath("không mở.xlsx");
    script.choose({file});
    form.findChild<QPushButton*>("cxButton1")->click();
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.last().text, "File đã được ghi vào " + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    QCOMPARE(script.last().caption, QStringLiteral("Chú ý"));
}

void TestLists::exportFailureReachesTheHandler()
{
    MemTable t;
    fillAssets(t);
    TDanhSachForm form;
    form.DataSource1()->setDataset(&t);
    form.show();
    OpenerSpy spy;
    QStringList errors;
    // The export starts from a button, so its error arrives at the installed handler and not at
    // the test. Rethrowing the pointer is how the handler gets back to the typed exception and its
    // message.
    ExceptionHandlerFn previous = setExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const orv::data::DataError& d) {
            errors << d.message();
        }
    });
    // The folder does not exist, which makes the write fail.
    const QString bad = dir.filePath("no_such_folder/x.xlsx");
    script.choose({bad});
    form.findChild<QPushButton*>("cxButton1")->click();
    // Put back before the checks: a failing check returns from the function at once, and the
    // handler refers to the local error list.
    setExceptionHandler(previous);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(bad), qPrintable(errors[0]));
    QVERIFY(spy.opened.isEmpty());
    QVERIFY(!QFileInfo::exists(bad));
    QVERIFY(form.isVisible());
}

void TestLists::detailRowsAreExported()
{
    MemTable head, lines;
    head.addField("so_ct", FieldType::String, 20);
    head.open();
    head.appendValues({"PN01"});
    lines.addField("ma_ccdc", FieldType::String, 20);
    lines.addField("tien", FieldType::Currency);
    lines.open();
    lines.appendValues({"CC01", QVariant::fromValue(Currency::fromUnits(1000))});
    TDanhSach2Form two;
    two.Ds1()->setDataset(&head);
    two.Ds2()->setDataset(&lines);
    two.show();
    OpenerSpy spy;
    script.choose({dir.filePath("lines.xlsx")});
    two.btExp()->click();
    const XlsxReadBack x = XlsxReadBack::read(dir.filePath("lines.xlsx"));
    // The fields have no display label, so the title cell falls back to the field name. Finding
    // ma_ccdc here also shows that the lines were exported and not the head.
    QCOMPARE(x.cells.value("A1").value, QString("ma_ccdc"));
    QCOMPARE(x.cells.value("A2").value, QString("CC01"));
    QCOMPARE(x.cells.value("B2").value, QString("1000"));
    QCOMPARE(x.lastRow, 2);
}

void TestLists::browserExecute()
{
    MemTable t;
    fillAssets(t);
    // Closed on purpose, so that the browser has to open the table itself.
    t.close();
    TDbBrowser browser;
    browser.setDataSet(&t);
    browser.FormCapTion = "Danh mục";
    browser.FormMax = true;
    QString caption;
    bool maximized = false;
    int columns = 0;
    // Execute() blocks in the modal window's own event loop, so the timer is started first and
    // fires inside that loop. What it sees is copied to locals because the window is closed by the
    // time Execute() returns.
    QTimer::singleShot(50, [&] {
        auto* w = qobject_cast<TDbBrowserForm*>(QApplication::activeModalWidget());
        QVERIFY(w);
        caption = w->windowTitle();
        maximized = w->windowState() & Qt::WindowMaximized;
        columns = w->Grd()->model()->columnCount();
        testsupport::saveScreen(w, "browser_window");
        // This button accepts the window, which makes Execute() return true; Escape in the second
        // run makes it return false.
        w->findChild<QPushButton*>("cxButton1")->click();
    });
    QVERIFY(browser.Execute());
    QCOMPARE(caption, QString("Danh mục"));
    QVERIFY(maximized);
    // Eight fields less the hidden ghi_chu.
    QCOMPARE(columns, 7);
    QVERIFY(t.isActive());  // opened by the browser and left open

    QTimer::singleShot(50, [] {
        if (auto* w = QApplication::activeModalWidget()) QTest::keyClick(w, Qt::Key_Escape);
    });
    QVERIFY(!browser.Execute());
}

void TestLists::browserWithoutDatasetRaises()
{
    TDbBrowser browser;
    QVERIFY_THROWS_EXCEPTION(EInvalidDataset, browser.Execute());
    {
        // The table dies at the end of this scope while the browser still refers to it; afterwards
        // DataSet() must be null and not a dangling pointer.
        MemTable t;
        browser.setDataSet(&t);
    }
    QVERIFY(!browser.DataSet());
}

void TestLists::viewTimShowsOneOrTwoGrids()
{
    MemTable head, lines;
    head.addField("so_ct", FieldType::String, 20);
    head.open();
    lines.addField("ma_tai_san", FieldType::String, 20);
    // The part after the semicolon formats negative amounts, so -1234567 shows as "(1.234.567)".
    lines.addField("nguyen_gia", FieldType::Currency).displayFormat = ",0;(,0)";
    lines.open();
    lines.appendValues({"TS1", QVariant::fromValue(Currency::fromUnits(-1234567))});
    TViewTimForm v;
    v.dsSrc1()->setDataset(&head);
    v.dsSrc2()->setDataset(&lines);
    QVERIFY(v.windowState() & Qt::WindowMaximized);
    v.show();
    QVERIFY(v.btChapNhan()->isHidden());
    QVERIFY(v.windowTitle().isEmpty());
    // The head table is open but has no rows, which is when this text applies.
    QCOMPARE(v.GrdView1()->emptyText(), QString("<Không có dữ liệu>"));
    QCOMPARE(v.GrdView2()->model()->index(0, 1).data().toString(), QString("(1.234.567)"));
    testsupport::saveScreen(&v, "viewtim_window");
    v.showGrd1Only();
    QVERIFY(v.Grd2()->isHidden());
    // The new layout is applied in the event loop, so the height is polled and not read once.
    QTRY_VERIFY(v.Grd1()->height() > 197);
}

void TestLists::listGridsNumberTheirRows()
{
    MemTable t;
    fillAssets(t);
    t.setRecNo(2);
    // Collects the text of the row indicator from the model's vertical header, one entry per row
    // shown.
    auto indicator = [](QAbstractItemModel* m) {
        QStringList cells;
        for (int r = 0; r < m->rowCount(); ++r) cells << m->headerData(r, Qt::Vertical).toString();
        return cells;
    };
    TDanhSachForm form;
    form.DataSource1()->setDataset(&t);
    form.show();
    QAbstractItemModel* rows = form.DBGridEh1()->grid()->model();
    QCOMPARE(indicator(rows), QStringList({"1", "▸ 2", "3"}));
    form.DBGridEh1()->setSearchText("Máy");  // the numbers count the rows shown
    // "Máy" leaves XE003 alone: third in the table, but numbered 1 among the rows shown.
    QCOMPARE(indicator(rows).size(), 1);
    QVERIFY(indicator(rows).first().endsWith(" 1"));
    // The table is shared with the windows below, so its rows must all be back before they are
    // bound to it.
    form.DBGridEh1()->setSearchText("");

    TDanhSach2Form two;
    two.Ds2()->setDataset(&t);
    QCOMPARE(indicator(two.DBGridEh1()->grid()->model()).size(), 3);
    QCOMPARE(indicator(two.DBGridEh1()->grid()->model()).last(), QString("3"));

    TViewTimForm view;  // its views only mark the current row
    view.showGrd1Only();
    view.dsSrc1()->setDataset(&t);
    t.setRecNo(3);
    QCOMPARE(indicator(view.GrdView1()->model()), QStringList({"", "", "▸"}));
}

void TestLists::renderListWindows()
{
    MemTable t;
    fillAssets(t);
    TDanhSachForm form;
    form.DataSource1()->setDataset(&t);
    form.show();
    QTest::qWait(50);
    QVERIFY(!testsupport::saveScreen(&form, "danhsach_window").isEmpty());
}

// The tick box of each row is painted in the row indicator: a ticked row's box differs from an
// unticked one's, two unticked boxes look alike, and an unticked box is more than background.
void TestLists::tickBoxesAreDrawnInTheRowIndicator()
{
    MemTable t;
    fillAssets(t);
    TDanhSachForm form;
    TDBGridEh* g = form.DBGridEh1();
    g->setMultiSelect(true);
    form.DataSource1()->setDataset(&t);
    form.show();
    QTest::qWait(50);
    // Ticks the second row through the selection model. The Rows flag extends the single index to
    // the full row, which is what a ticked row is.
    g->grid()->selectionModel()->select(g->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QHeaderView* header = g->grid()->verticalHeader();
    // One picture is taken of the whole header and the boxes are cut from it, so they are compared
    // in the same painted state.
    const QImage shot = header->grab().toImage();
    const int box = header->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, header);
    const auto boxOf = [&](int row) {
        const int top = header->sectionViewportPosition(row);
        // The cut ends 4 pixels past the box. Rows 0 and 2 differ in number and current mark, and
        // those must stay outside it for their boxes to compare equal.
        return shot.copy(QRect(0, top, box + 4, header->sectionSize(row)));
    };
    // True when all pixels equal the one in the corner, which would mean that nothing but
    // background was painted.
    const auto uniform = [](const QImage& img) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != img.pixel(0, 0)) return false;
        return true;
    };
    QVERIFY(!uniform(boxOf(0)));
    QCOMPARE(boxOf(0), boxOf(2));
    QVERIFY(boxOf(0) != boxOf(1));
    QVERIFY(!testsupport::saveScreen(&form, "ticked_rows").isEmpty());
}

/// Counts the row sections a header has its style measure.
class SectionCountingStyle : public QProxyStyle {
public:
    // Mutable because the style function that counts is const.
    mutable int sections = 0;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const override
    {
        if (type == CT_HeaderSection)
            ++sections;
        // The size is passed through unchanged, so counting does not affect the width under test.
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

void TestLists::rowHeaderIsAsWideAsQtMeasuresIt_data()
{
    QTest::addColumn<bool>("numbers");
    // Zero-based row; the test adds one to get the record number.
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("rows");
    QTest::newRow("marks, the first row current") << false << 0 << 1000;
    QTest::newRow("marks, a middle row current") << false << 500 << 1000;
    QTest::newRow("marks, a row measured current") << false << 42 << 1000;
    QTest::newRow("numbers, a middle row current") << true << 500 << 1000;
    // The widest case: the five-digit number 10000 and the mark of the current row fall on the
    // same row.
    QTest::newRow("numbers, the last row current") << true << 9999 << 10000;
    QTest::newRow("numbers, three rows") << true << 1 << 3;
}

void TestLists::rowHeaderIsAsWideAsQtMeasuresIt()
{
    QFETCH(bool, numbers);
    QFETCH(int, current);
    QFETCH(int, rows);
    MemTable t;
    t.addField("ma", FieldType::String, 10);
    t.open();
    for (int k = 0; k < rows; ++k)
        t.appendValues({QStringLiteral("R%1").arg(k)});
    t.setRecNo(current + 1);
    DataSource source(&t);
    orv::data::DatasetTableModel model(&source);
    model.setRecordNumbers(numbers);
    GridView grid;
    grid.setModel(&model);
    SectionCountingStyle counting;
    grid.verticalHeader()->setStyle(&counting);
    grid.verticalHeader()->reset();   // measured again, as after new rows
    // Set to zero after the style change and the reset, so that the count covers just the size
    // hint asked for below.
    counting.sections = 0;
    // A stock header over the same model gives the reference width. It keeps its own style, so its
    // measuring is not counted.
    QHeaderView plain(Qt::Vertical);
    plain.setModel(&model);
    QCOMPARE(grid.verticalHeader()->sizeHint(), plain.sizeHint());
    // Rows alike are measured once: the first, the last, the current one and one blank.
    if (!numbers)
        QVERIFY2(counting.sections <= 4, qPrintable(QString::number(counting.sections)));
    // The counting style is a local built after the grid and is destroyed before it, so the header
    // must let go of it first.
    grid.verticalHeader()->setStyle(nullptr);
}

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
