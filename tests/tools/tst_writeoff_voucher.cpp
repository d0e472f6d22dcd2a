// The write-off voucher of tools driven as a user drives it, against PostgreSQL through the
// query service: the reason and sale amount, lines priced at the average cost, the line kept
// when the header enters edit, and the printed list of tools proposed for write-off.
#include "tools/CTPX.h"
#include "tools/ToolVoucherPrint.h"
#include "tools/ToolsOpeners.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/ProgramFormats.h"
#include "core/StartupFiles.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "tests/support/Screens.h"
#include "tests/tools/ToolVoucherFixture.h"

#include <QRadioButton>
#include <QTest>

using namespace testsupport;

namespace {

// DC001 at PB01: two balance rows (2, 300) and (1, 150), so 150 a piece; at PB02 one row (4, 100).
const char* Stock = "INSERT INTO duccdc (ma_dv2, id, ma_pb, ma_ccdc, sl, tien) VALUES ('DV01', 1, 'PB01', 'DC001', 2, 300),"
                    " ('DV01', 2, 'PB01', 'DC001', 1, 150), ('DV01', 3, 'PB02', 'DC001', 4, 100);";

}  // namespace

// Qt Test runs initTestCase once, init before each test, and the tests in the order they are
// declared. All of them share one session and database, so each starts from the same stock and an
// empty set of vouchers, and builds its own form.
class TestWriteOffVoucher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The stock rows go in once, for all tests. The tests add vouchers only and leave these
        // rows alone, so the expected prices 150 and 25 hold throughout.
        s = toolVoucherSession(QStringLiteral("tool_writeoff"), QString::fromUtf8(ToolsSeed) + QString::fromUtf8(Stock));
    }
    void cleanupTestCase() { s.reset(); }
    void init()
    {
        // Several tests expect shown() to be empty, so messages from an earlier test must not
        // linger.
        s->presenter.clear();
        // lines() and other queries read ctpx_d without a filter, so they count on the lines going
        // together with their headers.
        s->db->exec("DELETE FROM ctpx_h");
    }

    void menuEntryPricesLinesAtAverageCost();
    void reasonOpensTheSaleAmountOnlyOnClick();
    void aSavedLineFetchesAgainOnlyWhenChanged();
    void headerEditKeepsTheLine();
    void printedList();

private:
    // Opens the form without the menu and without a modal loop, so a test can drive it directly.
    // The caller owns it, and it lives until the test ends.
    std::unique_ptr<TCTPXForm> openForm() { return openToolVoucher<TCTPXForm>(); }
    /// A new voucher with one line of `tool` at `pb`, `sl` pieces, left through the quantity.
    void typeLine(TCTPXForm* f, const QString& pb, const QString& tool, const QString& sl)
    {
        enter(f, "txtMa_Pb", pb);
        // Emptied explicitly because a line added with F7 copies the units of the one before.
        // Without this, the PB02 line in the first test would carry SD01 instead of being stored
        // with none.
        enter(f, "txtMA_DVSD", QString());
        enter(f, "txtMa_CCDC", tool);
        // Comes last: the price depends on the managing unit and the tool, and leaving the
        // quantity works out the amount from that price.
        enter(f, "txtSl", sl);
    }
    QString lines() const
    {
        // concat_ws skips NULLs, so each nullable column becomes '-' to keep the positions fixed.
        // The float8 casts drop trailing zeros, and id0 puts the lines in the order expected by
        // the comparison.
        return s->db->scalar("SELECT string_agg(concat_ws('/', ma_pb, coalesce(ma_dvsd, '-'), ma_ccdc, sl::float8, gia::float8,"
                             " tien::float8, coalesce(vat::text, '-')), ' ; ' ORDER BY id0) FROM ctpx_d").toString();
    }
    std::unique_ptr<CoreSession> s;
};

void TestWriteOffVoucher::menuEntryPricesLinesAtAverageCost()
{
    QString caption;
    // The driver must exist before the registry opens the form, since its function runs while the
    // form is up. If no such form appeared, none of the checks inside would run; seen() guards
    // against that.
    WhenModal<TCTPXForm> driver([&](TCTPXForm* f) {
        caption = f->windowTitle();
        QVERIFY(f->DBZKNavigator1()->GetButtons(nbPrint)->isVisible());
        press(Qt::Key_F4);
        enter(f, "txtSo_Ct", QStringLiteral("px01"));
        // (2, 300) and (1, 150) give 150; a quantity of 3 the amount 450.
        typeLine(f, QStringLiteral("PB01"), QStringLiteral("DC001"), QStringLiteral("3"));
        QCOMPARE(f->qdCtpx_d().fieldByName("GIA").asCurrency().toString(), QStringLiteral("150"));
        QCOMPARE(f->qdCtpx_d().fieldByName("TIEN").asCurrency().toString(), QStringLiteral("450"));
        // The field holds the plain value 150, while the box shows it with a decimal comma and two
        // places, so both are checked.
        QCOMPARE(edit(f, "txtGia")->text(), QStringLiteral("150,00"));
        // Leaving the amount goes to Save.
        enter(f, "txtTien", QStringLiteral("450"));
        // The focus may move only once pending events have run, so the check is retried instead of
        // made once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->DBZKNavigator1()->GetButtons(nbPost)));
        // A new line copies the units and starts on the managing unit.
        enter(f, "txtMA_DVSD", QStringLiteral("SD01"));
        press(Qt::Key_F7);
        QCOMPARE(QApplication::focusWidget(), edit(f, "txtMa_Pb"));
        // The unit's name is copied along with its code, without a new lookup by the user.
        QCOMPARE(f->qdCtpx_d().fieldByName("TEN_DVSD").asString(), QStringLiteral("Bộ phận một"));
        // No stock: price 0, and the line still saves with amount 0. More than the stock: accepted.
        enter(f, "txtMa_Pb", QStringLiteral("PB01"));
        enter(f, "txtMA_DVSD", QStringLiteral("SD01"));
        enter(f, "txtMa_CCDC", QStringLiteral("DC002"));
        enter(f, "txtSl", QStringLiteral("2"));
        QCOMPARE(f->qdCtpx_d().fieldByName("TIEN").asCurrency().toString(), QStringLiteral("0"));
        press(Qt::Key_F7);
        typeLine(f, QStringLiteral("PB02"), QStringLiteral("DC001"), QStringLiteral("9"));
        // 100 / 4 = 25; leaving the quantity gives whole dong, leaving the price four decimals.
        QCOMPARE(f->qdCtpx_d().fieldByName("TIEN").asCurrency().toString(), QStringLiteral("225"));
        enter(f, "txtGia", QStringLiteral("33,3333"));
        // 9 × 33.3333 = 299.9997; rounding to whole dong here would give 300.
        QCOMPARE(f->qdCtpx_d().fieldByName("TIEN").asCurrency().toString(), QStringLiteral("299.9997"));
        saveScreen(f, QStringLiteral("tool_writeoff_voucher"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        s->presenter.answer({mrNo});
    });
    QVERIFY(OpenerRegistry::instance().open(OpenerKey::ToolIssue, QStringLiteral("Nhập chứng ghi giảm công cụ, dụng cụ"), {}));
    QCOMPARE(driver.seen(), 1);
    QCOMPARE(caption, QStringLiteral("Nhập chứng ghi giảm công cụ, dụng cụ"));
    QCOMPARE(lines(), QStringLiteral("PB01/SD01/DC001/3/150/450/- ; PB01/SD01/DC002/2/0/0/- ; PB02/-/DC001/9/33.3333/299.9997/-"));
    // The typed px01 is stored in capitals. No reason was clicked, so ly_do is NULL; without
    // coalesce the whole concatenation would be NULL.
    QCOMPARE(s->db->scalar("SELECT so_ct || '|' || coalesce(ly_do::text, '-') FROM ctpx_h").toString(), QStringLiteral("PX01|-"));
}

void TestWriteOffVoucher::reasonOpensTheSaleAmountOnlyOnClick()
{
    auto form = openForm();
    TCTPXForm* f = form.get();
    auto* reasons = f->findChild<orv::data::DbRadioGroup*>(QStringLiteral("opLy_Do"));
    QStringList captions;
    // ly_do stores the zero-based position in this list (the fourth button is saved as 3 below),
    // so reordering the captions would change the meaning of stored vouchers.
    for (const auto& item : reasons->items())
        captions << item.caption;
    QCOMPARE(captions, (QStringList{QStringLiteral("Thanh lý"), QStringLiteral("Bán"), QStringLiteral("Tiêu hủy"), QStringLiteral("Mất mát")}));
    QLineEdit* sale = edit(f, "txtTien_Ban");
    press(Qt::Key_F4);
    QVERIFY(!sale->isEnabled());
    QCOMPARE(reasons->itemIndex(), -1);   // a new voucher has no reason until one is clicked
    QTest::mouseClick(reasons->button(1), Qt::LeftButton);
    QVERIFY(sale->isEnabled());
    enter(f, "txtTien_Ban", QStringLiteral("250000"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->DBZKNavigator1()->GetButtons(nbPost)));
    QTest::mouseClick(reasons->button(3), Qt::LeftButton);
    QVERIFY(!sale->isEnabled());
    // Disabling the box does not clear the amount; it is also saved with reason 3.
    QCOMPARE(f->qdCtpx_h().fieldByName("TIEN_BAN").asCurrency().toString(), QStringLiteral("250000"));
    typeLine(f, QStringLiteral("PB01"), QStringLiteral("DC001"), QStringLiteral("1"));
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList());
    QCOMPARE(s->db->scalar("SELECT ly_do || '|' || tien_ban::float8 FROM ctpx_h").toString(), QStringLiteral("3|250000"));
    // A new voucher does not touch the field's state: only a click does.
    press(Qt::Key_F4);
    QVERIFY(!sale->isEnabled());
    QTest::mouseClick(reasons->button(1), Qt::LeftButton);
    s->presenter.answer({mrNo});
    // Leaves the new voucher, with No already queued for a question, and returns to the saved one.
    // That one has reason 3, yet the box stays enabled from the last click: moving between records
    // does not reset it.
    press(Qt::Key_PageUp);
    QVERIFY(sale->isEnabled());
    press(Qt::Key_Escape);
}

void TestWriteOffVoucher::aSavedLineFetchesAgainOnlyWhenChanged()
{
    auto form = openForm();
    TCTPXForm* f = form.get();
    press(Qt::Key_F4);
    typeLine(f, QStringLiteral("PB01"), QStringLiteral("DC001"), QStringLiteral("2"));
    press(Qt::Key_F2);
    ClientQuery& l = f->qdCtpx_d();
    QCOMPARE(l.fieldByName("GIA").asCurrency().toString(), QStringLiteral("150"));
    // A typed price stands while the managing unit is left as it was.
    press(Qt::Key_F3);
    enter(f, "txtGia", QStringLiteral("99"));
    QCOMPARE(l.fieldByName("TIEN").asCurrency().toString(), QStringLiteral("198"));
    // Entering the same unit again must not fetch. A fetch would bring back 150, and leaving the
    // quantity would then make the amount 300 instead of 198.
    enter(f, "txtMa_Pb", QStringLiteral("PB01"));
    enter(f, "txtSl", QStringLiteral("2"));
    QCOMPARE(l.fieldByName("GIA").asCurrency().toString(), QStringLiteral("99"));
    press(Qt::Key_F2);
    QCOMPARE(s->db->scalar("SELECT gia::float8 || '/' || tien::float8 FROM ctpx_d").toString(), QStringLiteral("99/198"));
    // Another managing unit fetches its cost.
    press(Qt::Key_F3);
    enter(f, "txtMa_Pb", QStringLiteral("PB02"));
    // PB02 holds 4 pieces worth 100, so the typed 99 gives way to 25.
    QCOMPARE(l.fieldByName("GIA").asCurrency().toString(), QStringLiteral("25"));
    enter(f, "txtSl", QStringLiteral("2"));
    enter(f, "txtGia", QStringLiteral("25"));
    press(Qt::Key_F2);
    QCOMPARE(s->db->scalar("SELECT ma_pb || '/' || gia::float8 || '/' || tien::float8 FROM ctpx_d").toString(), QStringLiteral("PB02/25/50"));
    press(Qt::Key_Escape);
}

void TestWriteOffVoucher::headerEditKeepsTheLine()
{
    auto form = openForm();
    TCTPXForm* f = form.get();
    press(Qt::Key_F4);
    // Two lines are needed: with only one, the cursor could not be seen to jump elsewhere.
    typeLine(f, QStringLiteral("PB01"), QStringLiteral("DC001"), QStringLiteral("1"));
    press(Qt::Key_F7);
    typeLine(f, QStringLiteral("PB02"), QStringLiteral("DC001"), QStringLiteral("1"));
    press(Qt::Key_F2);
    ClientQuery& l = f->qdCtpx_d();
    // Entry ended on the PB02 line, so the cursor is moved to the first one before editing starts.
    l.first();
    QCOMPARE(l.fieldByName("MA_PB").asString(), QStringLiteral("PB01"));
    press(Qt::Key_F3);
    QCOMPARE(f->pRecNo, -1);
    QCOMPARE(l.recNo(), 1);
    // F3 puts the line in edit as well as keeping it current.
    QVERIFY(l.isEditing());
    QCOMPARE(l.fieldByName("MA_PB").asString(), QStringLiteral("PB01"));
    s->presenter.answer({mrNo});
    press(Qt::Key_Escape);
}

void TestWriteOffVoucher::printedList()
{
    auto form = openForm();
    TCTPXForm* f = form.get();
    press(Qt::Key_F4);
    typeLine(f, QStringLiteral("PB01"), QStringLiteral("DC001"), QStringLiteral("3"));
    press(Qt::Key_F7);
    // The apostrophe in this code and the double quotes in the printed name exercise quoting. The
    // units are copied from the first line.
    enter(f, "txtMa_CCDC", QStringLiteral("DC'03"));
    enter(f, "txtSl", QStringLiteral("2"));
    enter(f, "txtGia", QStringLiteral("1250000"));
    press(Qt::Key_F2);
    QCOMPARE(s->shown(), QStringList());

    ToolVoucherPrint print(f->qdCtpx_h(), QStringLiteral("ctpx_d"), QString::fromLatin1(ToolVoucherPrint::WriteOffLayout));
    const auto prepared = print.prepareReport().prepare();
    const QString dump = prepared->dump();
    // The search is exact, so the gaps of 18 and 23 blanks in the layout must keep their widths.
    const QString fixedLine = QStringLiteral("(Kèm theo Công văn số") + QString(18, ' ') + QStringLiteral("/RIV-MO37 ngày")
                              + QString(23, ' ') + QStringLiteral(")");
    // The total is 3 × 150 + 2 × 1,250,000 = 2,500,450, printed with dots between thousands.
    for (const QString& expected : QStringList{QStringLiteral("PHỤ LỤC"), QStringLiteral("DANH MỤC CÔNG CỤ, DỤNG CỤ ĐỀ NGHỊ THANH LÝ/BÁN/TIÊU HỦY"),
                                    fixedLine, QStringLiteral("Nguyên giá"), QStringLiteral("Giá trị còn lại"), QStringLiteral("Ghi chú"),
                                    QStringLiteral("Máy tính cầm tay"), QStringLiteral("Quạt \"cây\""), QStringLiteral("1.250.000"),
                                    QStringLiteral("2.500.000"), QStringLiteral("Tổng cộng"), QStringLiteral("2.500.450"),
                                    QStringLiteral("Trang 1")})
        QVERIFY2(dump.contains(expected), qPrintable(expected + QStringLiteral("\n") + dump));
    QVERIFY(!dump.contains(QStringLiteral("Người lập")));   // no print record, no signatories
    QCOMPARE(prepared->pageCount(), 1);
    // Preparing the report must leave the program's own formats in force.
    QVERIFY(ProgramFormats::InEffect());

    // Index 0 exists because a failed page count check has already left the test. The reference is
    // valid only while prepared lives.
    const orv::report::PreparedPage& page = prepared->pages[0];
    QVERIFY(savePrintedPage(page, QStringLiteral("tool_writeoff_print")));
    press(Qt::Key_Escape);
}

QTEST_MAIN(TestWriteOffVoucher)
#include "tst_writeoff_voucher.moc"
