// The receipt voucher of tools driven as a user drives it (keys, lookups, message answers),
// against PostgreSQL through the query service, and its printed receipt.
#include "tools/CTPN.h"
#include "tools/ToolVoucherPrint.h"
#include "tools/ToolsOpeners.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/ProgramFormats.h"
#include "core/StartupFiles.h"
#include "framework/lists/DBGridEh.h"
#include "framework/navigator/DBZKNavigator.h"

#include "tests/support/Screens.h"
#include "tests/tools/ToolVoucherFixture.h"

#include <QLocale>
#include <QTest>

using namespace testsupport;

// Drives the real form by key presses and then reads the result back with SQL. The tests share one
// session and database; the session's presenter records the messages shown and hands out the
// answers queued for questions.
class TestReceiptVoucher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = toolVoucherSession(QStringLiteral("tool_receipt"), QString::fromUtf8(ToolsSeed));
    }
    void cleanupTestCase() { s.reset(); }
    void init()
    {
        // Messages of the previous test would otherwise show up in this test's comparisons of
        // shown().
        s->presenter.clear();
        // Deletes the headers alone; the tests that count rows in ctpn_d rely on the lines going
        // with their header.
        s->db->exec("DELETE FROM ctpn_h");
    }

    void menuEntryRecordsAVoucherWithTwoLines();
    void lineChecksStopTheSave_data();
    void lineChecksStopTheSave();
    void anAllBlankVoucherIsRefused();
    void anOutOfYearDateIsRefusedAlsoOnF2();
    void deleteSendsNothingWhileAnotherLineIsIncomplete();
    void deletingTheOnlyLineRemovesTheVoucher();
    void printedReceipt();

private:
    std::unique_ptr<TCTPNForm> openForm() { return openToolVoucher<TCTPNForm>(); }
    /// New voucher with one complete line: PB01, DC001, 1 x 15 at 10 %.
    void typeFirstLine(TCTPNForm* f)
    {
        // The boxes are disabled until F4 begins a voucher, so this has to come before any typing.
        // The form must already be open and active.
        press(Qt::Key_F4);
        enter(f, "txtSo_Ct", QStringLiteral("pn01"));
        enter(f, "txtMa_Pb", QStringLiteral("PB01"));
        // The using unit may stay blank: a line without one is still saved.
        enter(f, "txtMA_DVSD", QString());
        enter(f, "txtMa_CCDC", QStringLiteral("DC001"));
        enter(f, "txtSl", QStringLiteral("1"));
        enter(f, "txtGia0", QStringLiteral("15"));
        enter(f, "txtVat", QStringLiteral("10"));
    }
    // A null result becomes an empty string, so a comparison with real text fails on it.
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }
    std::unique_ptr<CoreSession> s;
};

void TestReceiptVoucher::menuEntryRecordsAVoucherWithTwoLines()
{
    QString caption;
    // The watcher must exist before open() is called below, because that call does not return
    // until the form closes. The lambda runs from a timer inside the form's event loop.
    WhenModal<TCTPNForm> driver([&](TCTPNForm* f) {
        caption = f->windowTitle();
        QVERIFY(!edit(f, "txtSo_Ct")->isEnabled());   // nothing to edit until a voucher is begun
        press(Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), edit(f, "txtSo_Ct"));
        QCOMPARE(f->qdCtpn_h().fieldByName("NGAY_CT").asDate(), QDate::currentDate());
        enter(f, "txtSo_Ct", QStringLiteral("pn01"));
        QCOMPARE(f->qdCtpn_h().fieldByName("SO_CT").asString(), QStringLiteral("PN01"));
        enter(f, "txtOng_Ba", QStringLiteral("Lê Thị Hoa"));
        enter(f, "txtMa_Pb", QStringLiteral("PB01"));
        QCOMPARE(f->qdCtpn_d().fieldByName("TEN_PB").asString(), QStringLiteral("Phòng hành chính"));
        // An unknown tool opens the tool list on the typed text; cancelling keeps the cursor.
        QString listCaption, searched;
        {
            // An empty code makes the helper cancel the list. The enclosing block ends this
            // watcher before F5 opens the list again, so the two answers cannot mix.
            auto cancel = answerLookup(QString(), &listCaption, &searched);
            enter(f, "txtMa_CCDC", QStringLiteral("DC0"));
            QCOMPARE(cancel->seen(), 1);
        }
        QCOMPARE(listCaption, QStringLiteral("Chọn công cụ, dụng cụ"));
        QCOMPARE(searched, QStringLiteral("DC0"));
        // The list dialog took over the active window; the focus check and the next keys need the
        // form to be active again.
        QApplication::setActiveWindow(f);
        QTRY_COMPARE(QApplication::focusWidget(), edit(f, "txtMa_CCDC"));
        // F5 opens it on any code; the chosen tool's code and name go into the line.
        {
            auto choose = answerLookup(QStringLiteral("DC001"));
            press(Qt::Key_F5);
            QCOMPARE(choose->seen(), 1);
        }
        QApplication::setActiveWindow(f);
        QCOMPARE(f->qdCtpn_d().fieldByName("MA_CCDC").asString(), QStringLiteral("DC001"));
        QCOMPARE(f->qdCtpn_d().fieldByName("TEN_CCDC").asString(), QStringLiteral("Máy tính cầm tay"));
        enter(f, "txtMa_CCDC", QStringLiteral("DC001"));
        enter(f, "txtSl", QStringLiteral("1"));
        enter(f, "txtGia0", QStringLiteral("15"));
        enter(f, "txtVat", QStringLiteral("10"));
        // The box shows two decimals with a decimal comma, while the dataset comparisons use plain
        // text with a point.
        QCOMPARE(edit(f, "txtGia")->text(), QStringLiteral("16,50"));
        // 1 x 15 at 10 % is 16.5, which goes to the even 16; the VAT of 1.5 goes to the even 2.
        QCOMPARE(f->qdCtpn_d().fieldByName("TIEN").asCurrency().toString(), QStringLiteral("16"));
        QCOMPARE(f->qdCtpn_d().fieldByName("TIEN_VAT").asCurrency().toString(), QStringLiteral("2"));
        // Leaving the amount goes to Save.
        enter(f, "txtTien", QStringLiteral("16"));
        // The focus may move after the key event has been handled, so the check waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->DBZKNavigator1()->GetButtons(nbPost)));
        // A new line keeps the managing unit and the rate.
        press(Qt::Key_F7);
        QCOMPARE(QApplication::focusWidget(), edit(f, "txtMa_Pb"));
        QCOMPARE(f->qdCtpn_d().fieldByName("MA_PB").asString(), QStringLiteral("PB01"));
        QCOMPARE(f->qdCtpn_d().fieldByName("VAT").asCurrency().toString(), QStringLiteral("10"));
        enter(f, "txtMa_Pb", QStringLiteral("PB01"));
        enter(f, "txtMA_DVSD", QStringLiteral("SD01"));
        enter(f, "txtMa_CCDC", QStringLiteral("DC002"));
        enter(f, "txtSl", QStringLiteral("2"));
        // Typed with the decimal comma of the program's formats; the database check below expects
        // 1234.57.
        enter(f, "txtGia0", QStringLiteral("1234,57"));
        // The lines grid: the managing unit before the figures.
        {
            auto* grid = f->findChild<TDBGridEh*>(QStringLiteral("GrdBaseDm"));
            QVERIFY(grid && grid->model());
            QStringList columns;
            for (int c = 0; c < grid->model()->columnCount(); ++c) columns << grid->model()->fieldAt(c)->name().toLower();
            QCOMPARE(columns, QStringList({"ma_ccdc", "ten_ccdc", "ten_pb", "sl", "gia", "tien"}));
        }
        saveScreen(f, QStringLiteral("tool_receipt_voucher"));
        press(Qt::Key_F2);
        // An empty list means the save raised no message.
        QCOMPARE(s->shown(), QStringList());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->DBZKNavigator1()->GetButtons(nbNewItem)));
        // Queued now because WhenModal rejects the form once this lambda returns; a question asked
        // on closing then gets No.
        s->presenter.answer({mrNo});
    });
    QVERIFY(OpenerRegistry::instance().open(OpenerKey::ToolReceipt, QStringLiteral("Nhập chứng từ tăng mới công cụ, dụng cụ"), {}));
    // Without this count the test could pass with the lambda never run, and none of its checks
    // made.
    QCOMPARE(driver.seen(), 1);
    QCOMPARE(caption, QStringLiteral("Nhập chứng từ tăng mới công cụ, dụng cụ"));
    // In SQL, || with a null part gives null, so a missing number, name or date empties the whole
    // text and fails the comparison.
    QCOMPARE(scalar("SELECT so_ct || '|' || ong_ba || '|' || ngay_ct FROM ctpn_h"),
             QStringLiteral("PN01|Lê Thị Hoa|") + QDate::currentDate().toString(Qt::ISODate));
    // concat_ws skips nulls, so coalesce keeps a place for the missing using unit. The float8
    // casts drop trailing zeros. No filter is needed since init() emptied the tables. For the
    // second line, 2 x 1234.57 = 2469.14, the price 1358.027 becomes 1358.03, the amount 2716.054
    // becomes 2716 and the VAT 246.914 becomes 247.
    QCOMPARE(scalar("SELECT string_agg(concat_ws('/', ma_pb, coalesce(ma_dvsd, '-'), ma_ccdc, sl::float8, gia0::float8, vat::float8,"
                    " tien0::float8, gia::float8, tien::float8, tien_vat::float8), ' ; ' ORDER BY id0) FROM ctpn_d d"
                    " JOIN ctpn_h h ON h.ma_dv2 = d.ma_dv2 AND h.id = d.id"),
             QStringLiteral("PB01/-/DC001/1/15/10/15/16.5/16/2 ; PB01/SD01/DC002/2/1234.57/10/2469.14/1358.03/2716/247"));
    QVERIFY(!s->dm->qdDmCCDC.isActive());   // the catalogs are closed again
}

void TestReceiptVoucher::lineChecksStopTheSave_data()
{
    QTest::addColumn<QString>("field");   // emptied on the second line
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("managing unit") << "MA_PB" << "Còn dòng: Chưa vào đơn vị quản lý" << "txtMa_Pb";
    QTest::newRow("tool") << "MA_CCDC" << "Còn dòng: Chưa vào mã công cụ, dụng cụ" << "txtMa_CCDC";
    // The plus sign separates two fields to empty. Both must go, because a line with just an
    // amount is accepted, as anAllBlankVoucherIsRefused shows.
    QTest::newRow("quantity and amount") << "SL+TIEN" << "Còn dòng: Chưa vào số lượng hoặc số tiền" << "txtSl";
}

void TestReceiptVoucher::lineChecksStopTheSave()
{
    QFETCH(QString, field);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = openForm();
    TCTPNForm* f = form.get();
    typeFirstLine(f);
    // The new line takes PB01 over from the first one, so the managing unit is missing in just the
    // row that empties it.
    press(Qt::Key_F7);
    ClientQuery& lines = f->qdCtpn_d();
    lines.fieldByName("MA_CCDC").setAsString(QStringLiteral("DC002"));
    lines.fieldByName("SL").setAsCurrency(orv::data::Currency::fromUnits(3));
    lines.fieldByName("MA_DVSD").setAsString(QStringLiteral("  "));
    for (const QString& name : field.split('+'))
        lines.fieldByName(name).clear();
    // Remembers the incomplete line, so that the check after F2 can tell whether the save moved
    // back to it from the first line.
    const orv::data::Bookmark second = lines.bookmark();
    lines.first();   // the failing line need not be the current one
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList{message});
    QCOMPARE(lines.bookmark(), second);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
    // A refused save must not leave the form marked as posting.
    QVERIFY(!f->pPosting);
    // The header must not be stored either when one of its lines fails.
    QCOMPARE(scalar("SELECT count(*) FROM ctpn_h"), QStringLiteral("0"));
    s->presenter.answer({mrNo});
    press(Qt::Key_Escape);
}

void TestReceiptVoucher::anAllBlankVoucherIsRefused()
{
    auto form = openForm();
    press(Qt::Key_F4);
    ClientQuery& lines = form->qdCtpn_d();
    // Three lines that hold nothing but blanks: one is kept for the checks, the others dropped.
    for (int i = 0; i < 3; ++i) {
        // F4 has already given the voucher its first line, so two appends make three.
        if (i > 0)
            lines.append();
        lines.fieldByName("MA_PB").setAsString(QStringLiteral(" "));
    }
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Còn dòng: Chưa vào đơn vị quản lý")});
    // The refused save has already dropped two of the three blank lines from the form.
    QCOMPARE(lines.recordCount(), 1);
    // A line with only a quantity of 0 and an amount passes; the blank one before it goes.
    lines.append();
    lines.fieldByName("MA_PB").setAsString(QStringLiteral("PB02"));
    lines.fieldByName("MA_CCDC").setAsString(QStringLiteral("DC002"));
    lines.fieldByName("TIEN").setAsCurrency(orv::data::Currency::fromUnits(5000));
    s->presenter.clear();
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList());
    // A count of 1 shows that the blank line kept by the first attempt was dropped and not stored
    // beside the new one.
    QCOMPARE(scalar("SELECT count(*) || '|' || max(ma_ccdc) || '|' || max(tien)::float8 FROM ctpn_d"), QStringLiteral("1|DC002|5000"));
    // The database itself keeps incomplete lines out.
    bool refused = false;
    try {
        // exec throws when the server rejects the statement, and that sets `refused`. The header
        // saved above supplies ma_dv2 and id; quantity and amount are both 0.
        s->db->exec("INSERT INTO ctpn_d (ma_dv2, id, id0, ma_pb, ma_ccdc, sl, tien)"
                    " SELECT ma_dv2, id, 1, 'PB01', 'DC001', 0, 0 FROM ctpn_h");
    } catch (const std::exception&) {
        refused = true;
    }
    QVERIFY(refused);
}

void TestReceiptVoucher::anOutOfYearDateIsRefusedAlsoOnF2()
{
    auto form = openForm();
    TCTPNForm* f = form.get();
    typeFirstLine(f);
    // 3 May of the year before the working year: with M_Nam 2026 this is 03/05/2025. It is a valid
    // date, so the year alone is at fault.
    const QString lastYear = QDate(s->dm->M_Nam - 1, 5, 3).toString(QStringLiteral("dd/MM/yyyy"));
    const QString message = QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ phải trong năm %1").arg(s->dm->M_Nam);
    // enter() also leaves the box, so the message here comes from the exit check, before any save.
    enter(f, "txtNgay_Ct", lastYear);
    QCOMPARE(s->shown(), QStringList{message});
    // The refused exit puts the cursor back into the date box, possibly a moment later, hence the
    // wait.
    QTRY_COMPARE(QApplication::focusWidget(), edit(f, "txtNgay_Ct"));
    // F2 in the date box saves without leaving it: the save checks the date itself.
    s->presenter.clear();
    // typeInto() leaves the cursor in the box, so the exit check has not run when F2 arrives.
    typeInto(edit(f, "txtNgay_Ct"), lastYear);
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList{message});
    QCOMPARE(scalar("SELECT count(*) FROM ctpn_h"), QStringLiteral("0"));
    // A blank date.
    s->presenter.clear();
    typeInto(edit(f, "txtNgay_Ct"), QString());
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào ngày chứng từ")});
    // Text that is no date becomes today's date.
    s->presenter.clear();
    enter(f, "txtNgay_Ct", QStringLiteral("3x"));
    QCOMPARE(s->shown(), QStringList());
    QCOMPARE(f->qdCtpn_h().fieldByName("NGAY_CT").asDate(), QDate::currentDate());
    // Today lies in the working year, which toolVoucherSession set from the current date, so this
    // save goes through.
    press(Qt::Key_F2);
    QCOMPARE(scalar("SELECT count(*) FROM ctpn_h"), QStringLiteral("1"));
}

void TestReceiptVoucher::deleteSendsNothingWhileAnotherLineIsIncomplete()
{
    auto form = openForm();
    TCTPNForm* f = form.get();
    typeFirstLine(f);
    press(Qt::Key_F2);
    QCOMPARE(scalar("SELECT count(*) FROM ctpn_d"), QStringLiteral("1"));
    // A second line without its tool, then Delete on the stored first line.
    press(Qt::Key_F7);
    ClientQuery& lines = f->qdCtpn_d();
    lines.fieldByName("SL").setAsCurrency(orv::data::Currency::fromUnits(2));
    // Posts the incomplete line into the dataset before the cursor moves off it; it is not yet in
    // the database.
    lines.post();
    // Delete acts on the current line, so the cursor goes back to the stored one.
    lines.first();
    s->presenter.clear();
    s->presenter.answer({mrYes});
    press(Qt::Key_F6);
    // The question comes first and the line check runs after Yes, so both texts appear in this
    // order.
    QCOMPARE(s->shown(), (QStringList{QStringLiteral("Có chắc chắn xóa không?"), QStringLiteral("Còn dòng: Chưa vào mã công cụ, dụng cụ")}));
    QCOMPARE(scalar("SELECT count(*) FROM ctpn_d"), QStringLiteral("1"));
    // The line is still in the form as well as in the database: the refused delete was undone on
    // both sides.
    QCOMPARE(lines.recordCount(), 2);
    // Answering No deletes nothing either.
    s->presenter.clear();
    s->presenter.answer({mrNo});
    press(Qt::Key_F6);
    QCOMPARE(lines.recordCount(), 2);
    s->presenter.answer({mrNo});
    press(Qt::Key_Escape);
}

void TestReceiptVoucher::deletingTheOnlyLineRemovesTheVoucher()
{
    auto form = openForm();
    TCTPNForm* f = form.get();
    typeFirstLine(f);
    press(Qt::Key_F7);
    enter(f, "txtMa_CCDC", QStringLiteral("DC002"));
    // Price and amount are not typed: a quantity alone completes the line.
    enter(f, "txtSl", QStringLiteral("4"));
    press(Qt::Key_F2);
    QCOMPARE(scalar("SELECT count(*) FROM ctpn_d"), QStringLiteral("2"));
    // One of two: the voucher stays.
    s->presenter.answer({mrYes});
    press(Qt::Key_F6);
    // The text reads lines|vouchers, so 1|1 means one line left under a voucher that still exists.
    QCOMPARE(scalar("SELECT count(*) || '|' || (SELECT count(*) FROM ctpn_h) FROM ctpn_d"), QStringLiteral("1|1"));
    // After a delete the boxes are locked again.
    QVERIFY(!edit(f, "txtSl")->isEnabled());
    // The last one: the voucher goes with it.
    s->presenter.answer({mrYes});
    press(Qt::Key_F6);
    QCOMPARE(scalar("SELECT count(*) || '|' || (SELECT count(*) FROM ctpn_h) FROM ctpn_d"), QStringLiteral("0|0"));
}

void TestReceiptVoucher::printedReceipt()
{
    auto form = openForm();
    TCTPNForm* f = form.get();
    typeFirstLine(f);
    // A fixed day makes the printed date text predictable, and taking the year from M_Nam keeps
    // the save's year check satisfied.
    f->qdCtpn_h().fieldByName("NGAY_CT").setAsDate(QDate(s->dm->M_Nam, 3, 5));
    f->qdCtpn_h().fieldByName("ONG_BA").setAsString(QStringLiteral("Lê Thị Hoa"));
    f->qdCtpn_h().fieldByName("DIEN_GIAI").setAsString(QStringLiteral("Mua bổ sung"));
    press(Qt::Key_F7);
    // The apostrophe in this code has to survive the lookup, the save and the print.
    enter(f, "txtMa_CCDC", QStringLiteral("DC'03"));
    enter(f, "txtSl", QStringLiteral("2"));
    // The rate of 10 carries over from the first line, so the price becomes 1.100.000 and the
    // amount 2.200.000.
    enter(f, "txtGia0", QStringLiteral("1000000"));
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList());
    // A default-constructed QLocale copies the default in effect now; the comparison at the end
    // shows whether printing changed it.
    const QLocale before;

    ToolVoucherPrint print(f->qdCtpn_h());
    const auto prepared = print.prepareReport().prepare();
    // Sum of the rounded line amounts: 16 + 2.200.000 = 2.200.016.
    QCOMPARE(print.total(), qint64(2200016));
    QCOMPARE(print.mThamSo.fieldByName("THOIGIAN").asString(), QStringLiteral("Ngày 05 tháng 03 năm %1").arg(s->dm->M_Nam));
    QCOMPARE(print.mThamSo.fieldByName("TIENF").asString(), QStringLiteral("2.200.016"));
    const QString dump = prepared->dump();
    const QString words = print.mThamSo.fieldByName("TIEN_CHU").asString();
    // The exact wording is left open: the start and the end are checked here, and the full text is
    // then looked for on the page.
    QVERIFY2(words.startsWith(QStringLiteral("Hai triệu")) && words.endsWith(QStringLiteral(" đồng./.")), qPrintable(words));
    // The titles and names at the end come from the seed: the signer titles and Trần Thị Bình from
    // sysvar, Nguyễn Văn An from the logged-on user's row. On failure the whole dump is printed
    // beside the missing text.
    for (const QString& expected : QStringList{QStringLiteral("Sở Tài chính"), QStringLiteral("PHIẾU NHẬP"), QStringLiteral("Số PN01"),
                                    QStringLiteral("- Họ và tên người giao: Lê Thị Hoa"), QStringLiteral("- Lý do nhập kho: Mua bổ sung"),
                                    QStringLiteral("Máy tính cầm tay"), QStringLiteral("Quạt \"cây\""), QStringLiteral("DC'03"),
                                    QStringLiteral("2.200.000"), QStringLiteral("1.100.000,00"), QStringLiteral("Cộng"),
                                    QStringLiteral("2.200.016"), QStringLiteral("Tổng số tiền (viết bằng chữ): ") + words,
                                    QStringLiteral("Người lập phiếu"), QStringLiteral("Nguyễn Văn An"), QStringLiteral("Trần Thị Bình"),
                                    QStringLiteral("Trang 1")})
        QVERIFY2(dump.contains(expected), qPrintable(expected + QStringLiteral("\n") + dump));
    QCOMPARE(prepared->pageCount(), 1);
    // The program's number format is left as it was.
    QVERIFY(ProgramFormats::InEffect());
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), before.toString(1234.5, 'f', 2));

    // Refers into `prepared`, which has to outlive it.
    const orv::report::PreparedPage& page = prepared->pages[0];
    // ORVAKEZ_SCREENS_DIR has to name an existing, writable directory, because a failed save of
    // the picture fails the test.
    QVERIFY(savePrintedPage(page, QStringLiteral("tool_receipt_print")));
    s->presenter.answer({mrNo});
    press(Qt::Key_Escape);
}

// The form is a widget, so a full QApplication is needed here.
QTEST_MAIN(TestReceiptVoucher)
#include "tst_receipt_voucher.moc"
