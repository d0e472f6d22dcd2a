// The tool voucher search: the statement the builder makes, run against a fixture of
// vouchers, the criteria dialog, and the receipt voucher's Search.
#include "tools/CTPN.h"
#include "tools/TimCCDC.h"
#include "tools/ToolSearch.h"
#include "tools/ToolsOpeners.h"

#include "framework/lists/DanhSach2.h"

#include "tests/tools/ToolsSession.h"

#include <QComboBox>
#include <QTest>

using namespace testsupport;

namespace {

// PN01 and PN02 are the vouchers a search can find. The others each fail for one reason: PN03 has
// no lines, PN04 is dated in 2025 and PN05 belongs to DV02. PN02 has two lines that differ in
// unit, tool and amount, to tell conditions on one line from conditions on the whole voucher.
// DC''03 is SQL for the code DC'03.
const char* Vouchers =
    "INSERT INTO ctpn_h (ma_dv2, id, so_ct, ngay_ct) VALUES ('DV01', 10, 'PN01', '2026-03-10'),"
    " ('DV01', 20, 'PN02', '2026-06-01'), ('DV01', 30, 'PN03', '2026-07-01'), ('DV01', 40, 'PN04', '2025-12-31'),"
    " ('DV02', 50, 'PN05', '2026-03-10');"
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV02', 'PB02', 'x');"
    "INSERT INTO dmnccdc (ma_dv2, ma_hieu, ten_hieu, chitiet) VALUES ('DV02', 'CC01', 'x', 'C');"
    "INSERT INTO dmccdc (ma_dv2, ma_hieu, ten_hieu, ma_nhom) VALUES ('DV02', 'DC001', 'x', 'CC01');"
    "INSERT INTO ctpn_d (ma_dv2, id, id0, ma_pb, ma_dvsd, ma_ccdc, sl, tien) VALUES"
    " ('DV01', 10, 11, 'PB01', 'SD01', 'DC001', 1, 100),"
    " ('DV01', 20, 21, 'PB02', NULL, 'DC002', 5, 5000), ('DV01', 20, 22, 'PB01', NULL, 'DC''03', 1, 250),"
    " ('DV01', 40, 41, 'PB01', NULL, 'DC001', 1, 100), ('DV02', 50, 51, 'PB01', NULL, 'DC001', 1, 100);";

}  // namespace

// The search is tested in three layers that share one database session: the statement from
// buildToolSearch run directly, the criteria dialog alone, and the Search button of the receipt
// voucher, which joins both. The catalog queries live in the session's data module, so a test that
// opens a voucher form prepares them first and closes them at its end.
class TestToolSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("tool_search"), QString::fromUtf8(ToolsSeed) + QString::fromUtf8(Vouchers));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        // Fixes the working year, so that the default dates 01/01/2026 and 31/12/2026 expected
        // from the dialog do not depend on the day the test runs.
        s->dm->M_Nam = 2026;
    }
    void cleanupTestCase() { s.reset(); }
    void init() { s->presenter.clear(); }

    void voucherSearch_data();
    void voucherSearch();
    void balancesTakeTheSameConditionsWithoutDates();
    void dialogDefaultsModesAndDateExits();
    void receiptSearchListsOrTellsNothingWasFound();

private:
    std::unique_ptr<CoreSession> s;
};

void TestToolSearch::voucherSearch_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("codes");   // managing unit, using unit, tool
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("amount1");
    QTest::addColumn<double>("amount2");
    QTest::addColumn<QString>("found");
    // Three empty codes, meaning no condition on managing unit, using unit or tool.
    const QStringList none{"", "", ""};
    // PN03 lies within the dates yet is missing: a voucher without lines is not found even when no
    // line condition is set.
    QTest::newRow("dates only: vouchers with lines") << "2026-01-01" << "2026-12-31" << none << 4 << 0.0 << 0.0 << "PN01 PN02";
    // The spaces around the code are deliberate; it must be trimmed before it is compared.
    QTest::newRow("managing unit") << "2026-01-01" << "2026-12-31" << QStringList{" PB02 ", "", ""} << 4 << 0.0 << 0.0 << "PN02";
    QTest::newRow("using unit") << "2026-01-01" << "2026-12-31" << QStringList{"", "SD01", ""} << 4 << 0.0 << 0.0 << "PN01";
    QTest::newRow("tool with a quote") << "2026-01-01" << "2026-12-31" << QStringList{"", "", "DC'03"} << 4 << 0.0 << 0.0 << "PN02";
    // As a bound value this is merely a tool code that does not exist. Pasted into the statement,
    // it would close the text and make the condition true for all rows.
    QTest::newRow("a quote that ends the text") << "2026-01-01" << "2026-12-31" << QStringList{"", "", "x' OR '1'='1"} << 4 << 0.0 << 0.0 << "";
    // PN02 has PB02 on one line and DC'03 on the other. Both conditions must hold on the same
    // line, so the voucher is not found.
    QTest::newRow("all on one line") << "2026-01-01" << "2026-12-31" << QStringList{"PB02", "", "DC'03"} << 4 << 0.0 << 0.0 << "";
    // 250.9 is cut to 250, the amount of the second line of PN02.
    QTest::newRow("= cut to whole dong") << "2026-01-01" << "2026-12-31" << none << 0 << 250.9 << 0.0 << "PN02";
    QTest::newRow(">=") << "2026-01-01" << "2026-12-31" << none << 1 << 1000.0 << 0.0 << "PN02";
    // PN01 has a line of 100. If the second amount, 1, were used as well, that line would drop
    // out.
    QTest::newRow("<= ignores amount 2") << "2026-01-01" << "2026-12-31" << none << 2 << 100.0 << 1.0 << "PN01";
    QTest::newRow("between") << "2026-01-01" << "2026-12-31" << none << 3 << 200.0 << 300.0 << "PN02";
    // The bounds are not swapped: 300 to 200 is an empty range, although the line of 250 lies
    // between them.
    QTest::newRow("between, amount 1 above amount 2") << "2026-01-01" << "2026-12-31" << none << 3 << 300.0 << 200.0 << "";
    QTest::newRow("from after to") << "2026-12-31" << "2026-01-01" << none << 4 << 0.0 << 0.0 << "";
    // The period starts on the date of PN01 and ends on the date of PN02, and both are found.
    QTest::newRow("ends included") << "2026-03-10" << "2026-06-01" << none << 4 << 0.0 << 0.0 << "PN01 PN02";
}

void TestToolSearch::voucherSearch()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, codes);
    QFETCH(int, mode);
    QFETCH(double, amount1);
    QFETCH(double, amount2);
    QFETCH(QString, found);
    ToolSearchCriteria c;
    c.from = QDate::fromString(from, Qt::ISODate);
    c.to = QDate::fromString(to, Qt::ISODate);
    c.maPb = codes[0];
    c.maDvsd = codes[1];
    c.maCcdc = codes[2];
    // The column holds the plain number: 0 to 3 are =, >=, <= and between, and 4 sets no amount
    // condition.
    c.mode = AmountMode(mode);
    c.amount1 = amount1;
    c.amount2 = amount2;
    TCTPNForm form;
    prepareToolVoucher(form);
    // The statement opens the header of a real voucher form, which shows that its columns suit the
    // form and that the lines follow.
    form.openHeader(buildToolSearch({QStringLiteral("ctpn_h"), QStringLiteral("ctpn_d")}, c, QStringLiteral("DV01")));
    QStringList numbers;
    for (int r = 0; r < form.qdCtpn_h().rowCount(); ++r)
        numbers << form.qdCtpn_h().valueAt(r, QStringLiteral("so_ct")).toString();
    QCOMPARE(numbers.join(' '), found);
    // Every line of a found voucher comes with it, not only the matching one.
    if (found == QStringLiteral("PN02")) {
        // Moves the header to PN02 first, since the lines counted next are those of the current
        // voucher: PB02/DC002 and PB01/DC'03.
        QVERIFY(form.qdCtpn_h().locate(QStringLiteral("so_ct"), QStringLiteral("PN02")));
        QCOMPARE(form.qdCtpn_d().recordCount(), 2);
    }
    closeToolVoucherCatalogs();
}

void TestToolSearch::balancesTakeTheSameConditionsWithoutDates()
{
    // Row 60 meets both conditions set below; row 61 fails both, being at PB02 with an amount of
    // 90.
    s->db->exec("INSERT INTO duccdc (ma_dv2, id, ma_pb, ma_ccdc, sl, tien) VALUES ('DV01', 60, 'PB01', 'DC001', 2, 700),"
                " ('DV01', 61, 'PB02', 'DC002', 1, 90)");
    ToolSearchCriteria c;
    c.maPb = QStringLiteral("PB01");
    c.mode = AmountMode::AtLeast;
    c.amount1 = 500;
    // The empty second name says there is no line table: unit, tool and amount stand in duccdc
    // itself. The criteria carry no dates, and the statement must not ask for any.
    const BoundQuery q = buildToolSearch({QStringLiteral("duccdc"), QString()}, c, QStringLiteral("DV01"));
    QVERIFY(!q.sql.contains(QStringLiteral("PNGAY")));
    ClientQuery balances;
    s->dm->Attach(balances);
    balances.setSql(q.sql);
    // The parameters become known with setSql, so they are filled after it and before open().
    for (const auto& [name, value] : q.params)
        balances.params().param(name).setValue(value);
    balances.open();
    QCOMPARE(balances.recordCount(), 1);
    QCOMPARE(balances.fieldByName("ID").asLargeInt(), qint64(60));
    // A table name cannot be a bound parameter and has to go into the SQL text, so anything but a
    // plain name is refused with an exception.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, buildToolSearch({QStringLiteral("duccdc; drop"), QString()}, c, QString()));
}

void TestToolSearch::dialogDefaultsModesAndDateExits()
{
    // The dialog looks its codes up in these three catalogs. Closing before opening makes them
    // read again, whatever state an earlier test left them in.
    for (ClientQuery* q : {&s->dm->qdDmpb, &s->dm->qdDMDVTS, &s->dm->qdDmCCDC}) {
        q->close();
        q->open();
    }
    TTimCCDCForm d;
    d.show();
    QApplication::setActiveWindow(&d);
    QCOMPARE(d.windowTitle(), QStringLiteral("Tìm chứng từ kế toán"));
    QCOMPARE(d.txtTu_Ngay()->text(), QStringLiteral("01/01/2026"));
    QCOMPARE(d.txtDen_Ngay()->text(), QStringLiteral("31/12/2026"));
    QCOMPARE(d.cboLocTien()->currentText(), QStringLiteral("Bỏ qua"));
    // Packs both flags into one text: "10" means that amount 1 is enabled and amount 2 is not.
    const auto enabled = [&] { return QString("%1%2").arg(d.txtTien1()->isEnabled()).arg(d.txtTien2()->isEnabled()); };
    QCOMPARE(enabled(), QStringLiteral("00"));
    d.cboLocTien()->setCurrentIndex(1);
    QCOMPARE(enabled(), QStringLiteral("10"));
    d.cboLocTien()->setCurrentIndex(3);
    QCOMPARE(enabled(), QStringLiteral("11"));
    // Leaving the mode box goes to amount 1 (or OK for "Bỏ qua").
    d.cboLocTien()->setFocus();
    press(Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), d.txtTien1());
    // An empty date stops its exit.
    typeInto(d.txtTu_Ngay(), QString());
    press(Qt::Key_Return);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào từ ngày")});
    QTRY_COMPARE(QApplication::focusWidget(), d.txtTu_Ngay());
    // A valid date has to be back before going on, or leaving this box would be stopped once more.
    typeInto(d.txtTu_Ngay(), QStringLiteral("01/02/2026"));
    // A known code fills its name without a list; an empty one clears it; F5 opens the list.
    typeInto(d.txtMa_Pb(), QStringLiteral("PB02"));
    press(Qt::Key_Return);
    QCOMPARE(d.txtTen_Pb()->text(), QStringLiteral("Phòng kế toán"));
    typeInto(d.txtMa_Pb(), QString());
    press(Qt::Key_Return);
    QCOMPARE(d.txtTen_Pb()->text(), QString());
    QString caption;
    // Prepared before F5 because the list is modal, and kept in `choose` so that its count can be
    // read afterwards.
    auto choose = answerLookup(QStringLiteral("DC002"), &caption);
    d.txtMa_Ccdc()->setFocus();
    press(Qt::Key_F5);
    QCOMPARE(choose->seen(), 1);
    QCOMPARE(caption, QStringLiteral("Chọn công cụ, dụng cụ"));
    QCOMPARE(d.txtMa_Ccdc()->text(), QStringLiteral("DC002"));
    QCOMPARE(d.txtTen_Ccdc()->text(), QStringLiteral("Ghế xoay"));
    QCOMPARE(d.txtMa_Pb()->text(), QString());   // F5 filled the tool, no other box
    // The criteria keep the fraction, 1500.75. Cutting to whole dong is left to the statement
    // builder, as the "= cut to whole dong" row shows.
    typeInto(d.txtTien1(), QStringLiteral("1.500,75"));
    const ToolSearchCriteria c = d.criteria();
    QCOMPARE(c.from, QDate(2026, 2, 1));
    QCOMPARE(c.maCcdc, QStringLiteral("DC002"));
    QCOMPARE(c.mode, AmountMode::Between);
    QCOMPARE(c.amount1, 1500.75);
}

void TestToolSearch::receiptSearchListsOrTellsNothingWasFound()
{
    TCTPNForm form;
    prepareToolVoucher(form);
    form.show();
    QApplication::setActiveWindow(&form);
    // -1 tells a list that did not open from one that opened empty.
    int listed = -1;
    {
        // Both answers are in place before the click, because the dialog and the list follow each
        // other inside that one call. The block ends their life before the second search.
        WhenModal<TTimCCDCForm> ok([](TTimCCDCForm* d) { d->btChapNhan()->click(); });
        WhenModal<TDanhSach2Form> list([&](TDanhSach2Form* l) { listed = l->Ds1()->dataset()->recordCount(); });
        click(form.DBZKNavigator1(), nbSearch);
        QCOMPARE(list.seen(), 1);
    }
    // PN01 and PN02, the same result as the "dates only" row of voucherSearch.
    QCOMPARE(listed, 2);
    {
        WhenModal<TTimCCDCForm> ok([](TTimCCDCForm* d) {
            // Both codes exist, but not together: DC002 is on a line without a using unit, and
            // SD01 belongs to a line of DC001. The search therefore finds nothing.
            d->txtMa_Ccdc()->setText(QStringLiteral("DC002"));
            d->txtma_dvsd()->setText(QStringLiteral("SD01"));
            d->btChapNhan()->click();
        });
        click(form.DBZKNavigator1(), nbSearch);
    }
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Không có dữ liệu cho điều kiện tìm kiếm")});
    // After the message the focus is expected on the Insert button, so the user can go on from
    // there.
    QTRY_COMPARE(form.focusWidget(), static_cast<QWidget*>(form.DBZKNavigator1()->GetButtons(nbInsert)));
    closeToolVoucherCatalogs();
}

QTEST_MAIN(TestToolSearch)
#include "tst_tool_search.moc"
