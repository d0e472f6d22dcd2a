// The registration sheets from the report menu's row to the prepared pages, against a
// logged-on local run of DV01 in 2026: two plots held at the end of the year (one with two
// houses, one without), one disposed on 31/12; three cars in two groups and a motorbike; four
// other assets around the cost thresholds; amounts that round in thousands.
#include "tests/reports/ReportsSession.h"

#include "framework/lookup/DatasetPickBox.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/DKTS01.h"
#include "reports/DKTS03.h"
#include "reports/ReportDispatch.h"
#include "tests/support/WhenModal.h"

#include <QRadioButton>
#include <QtTest>

using namespace testsupport;

namespace {

// P1: two houses, one of 1.000.000.000 = NS 600.000.000 + NSĐP 400.000.000, the other of
// 2.345.500 with a residual 2.345.400 (2.346 and 2.345 in thousands); a certificate and a
// lease. P2: dated 31/12, no house, value 2.345.400. P3: disposed on 31/12.
const char* const Land =
    "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " dia_chi, dien_tich, lam_tru_so_nn, lam_co_so_hd_sn, khac_kd, khac_cho_thue, khac_ldlk, khac, gia_tri,"
    " cn_quyen_sd_dat_so, cn_quyen_sd_dat_ngay, hd_thue_dat_so, hd_thue_dat_ngay) VALUES"
    " (101, 'DV01', 3, 2, DATE '2020-01-01', '10101', 'DAT01', 'Đất trụ sở', 1, 'Số 5 Tràng Tiền', 1234.5, 1000.25,"
    "  0, 0, 0, 0, 234.25, 2345500, 'CN-15', DATE '2020-03-04', '07/HĐ', DATE '2019-08-14'),"
    " (102, 'DV01', 3, 1, DATE '2026-12-31', '10101', 'DAT02', 'Đất kho', 2, 'Số 9 Hàng Bài', 500, 0, 500, 0, 0, 0, 0,"
    "  2345400, NULL, NULL, NULL, NULL),"
    " (103, 'DV01', 3, 1, DATE '2026-02-01', '10101', 'DAT03', 'Đất đã bán', 3, 'Số 1', 10, 0, 0, 0, 0, 0, 10, 1000,"
    "  NULL, NULL, NULL, NULL);"
    "INSERT INTO bd_dat (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('DV01', 103, 5, DATE '2026-12-31');"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " id_dat, cap_hang, nam_xay_dung, thoi_gian_su_dung, so_tang, dien_tich_xd, tong_dien_tich_san, lam_tru_so_lv,"
    " hd_sn, khac_kd, khac_cho_thue, khac_ldlk, khac_honhop, khac, nguyen_gia, nguyen_gia_ns, nguyen_gia_nsdp,"
    " gia_tri_con_lai) VALUES"
    " (201, 'DV01', 3, 2, DATE '2020-01-01', '20101', 'NHA01', 'Nhà làm việc A', 1, 101, 'III', 2005, DATE '2005-06-01',"
    "  3, 150.75, 301.5, 250.25, 51.25, 0, 0, 0, 0, 0, 1000000000, 600000000, 400000000, 800000000),"
    " (202, 'DV01', 3, 2, DATE '2020-01-01', '20101', 'NHA02', 'Nhà kho B', 2, 101, 'IV', 2010, DATE '2010-01-15',"
    "  1, 40, 40, 0, 0, 10.5, 0, 0, 0, 29.5, 2345500, 0, 0, 2345400);";

// Cars XA (in state 1, 2.345.500 of which NS 1.000.000, residual 2.345.400) and XB (state 2) of
// type 3010101 under 30101, XC (state 4) of type 30102, all under 301; a motorbike XM; a car
// of class 1 (X1) and one of 2027 (X27).
const char* const Vehicles =
    "INSERT INTO dmnhanxe (ma_hieu, ten_hieu) VALUES ('ZTOY', 'Toyota Camry');"
    "INSERT INTO dmnuoc (ma_hieu, ten_hieu) VALUES ('ZJP', 'Nhật Bản xe');"
    "INSERT INTO dmcdanh (ma_hieu, ten_hieu) VALUES ('ZGD', 'Giám đốc sở');"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " o_to, nhan_hieu, bien_kiem_soat, so_cho_ngoi, nuoc_sx, nam_sx, thoi_gian_su_dung, dungtich_xilanh,"
    " chuc_danh_id, nguon_goc, hien_trang_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (301, 'DV01', 3, 1, DATE '2024-01-01', '3010101', 'XA', 'Xe Camry', 1, 1, 'ZTOY', '29A-123.45', 5, 'ZJP', 2023,"
    "  DATE '2024-02-03', 2500, 'ZGD', 'Mua mới', 1, 2345500, 1000000, 2345400),"
    " (302, 'DV01', 3, 1, DATE '2024-01-01', '3010101', 'XB', 'Xe Innova', 2, 1, NULL, '29A-222.22', 7, NULL, 2020,"
    "  DATE '2020-05-06', 2000, NULL, NULL, 2, 800000000, 800000000, 600000000),"
    " (303, 'DV01', 3, 1, DATE '2024-01-01', '30102', 'XC', 'Xe Ford', 3, 1, NULL, '29A-333.33', 16, NULL, 2019,"
    "  DATE '2019-01-01', 2400, NULL, NULL, 4, 900000000, 0, 100000000),"
    " (304, 'DV01', 3, 1, DATE '2024-01-01', '40101', 'XM', 'Xe máy Wave', 4, 0, NULL, NULL, 2, NULL, 2020,"
    "  NULL, 110, NULL, NULL, 1, 20000000, 20000000, 10000000),"
    " (305, 'DV01', 1, 1, DATE '2024-01-01', '30102', 'X1', 'Xe đặc biệt', 5, 1, NULL, NULL, 4, NULL, 2020,"
    "  NULL, 2000, NULL, NULL, 1, 700000000, 700000000, 700000000),"
    " (306, 'DV01', 3, 1, DATE '2027-01-05', '30102', 'X27', 'Xe năm sau', 6, 1, NULL, NULL, 4, NULL, 2026,"
    "  NULL, 2000, NULL, NULL, 1, 700000000, 700000000, 700000000);";

// Other assets of class 3: K1 600.000.000 (made in ZJP), K2 100.000.000, K3 exactly
// 500.000.000, K4 2.345.500 (residual 2.345.400).
const char* const Others =
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " thong_so_kt, nuoc_sx, nam_sx, thoi_gian_su_dung, hien_trang_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
    " VALUES"
    " (401, 'DV01', 3, 1, DATE '2024-01-01', '50101', 'K1', 'Máy chủ', 1, 'Xeon 64 nhân', 'ZJP', 2023, DATE '2024-03-01',"
    "  1, 600000000, 500000000, 550000000),"
    " (402, 'DV01', 3, 1, DATE '2024-01-01', '50104', 'K2', 'Tủ hồ sơ', 2, NULL, NULL, 2022, NULL, 3, 100000000, 0, 90000000),"
    " (403, 'DV01', 3, 1, DATE '2024-01-01', '50102', 'K3', 'Máy photocopy', 3, NULL, NULL, 2022, NULL, 2, 500000000, 0,"
    "  400000000),"
    " (404, 'DV01', 3, 1, DATE '2024-01-01', '50101', 'K4', 'Máy tính bảng', 4, NULL, NULL, 2022, NULL, 6, 2345500, 0,"
    "  2345400);";

// Puts the lines of the pages into one text, page after page, so that an expected string can span
// two neighbouring rows by holding a real line break. No break follows the last line; landSheet
// adds one itself.
QString joined(const orv::report::PreparedReport& pages)
{
    QStringList lines;
    for (int i = 0; i < pages.pageCount(); ++i)
        lines << pages.pageLines(i);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The slots run against one session: initTestCase fills its database once, and each test opens its
// own form and reads the outcome from the form's last run. A "_data" slot supplies the rows for
// the test of the same name.
class TestRegistrationSheets : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    // Form is the caller's promise about what the dispatcher returns for this row. The cast is
    // static, so TBASERPForm is the choice when the concrete class is itself under test or doesn't
    // matter. Ownership moves from one unique_ptr to the other through release(), and a null form
    // stays null, which carSheet and callsOfTheCodes check before use.
    template <class Form>
    std::unique_ptr<Form> open(int rid, const char* layout)
    {
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Phiếu đăng ký"),
                                                           QStringLiteral("Phiếu đăng ký tài sản"),
                                                           QString::fromLatin1(layout)});
        return std::unique_ptr<Form>(static_cast<Form*>(form.release()));
    }
    /// One run through "&Chấp nhận" in thousands or in đồng; the preview opens and is closed.
    static std::shared_ptr<orv::report::PreparedReport> runOnce(TBASERPForm& form, bool thousands = true)
    {
        // The unit is set before the click because the run takes place inside it. opDVT_0 is
        // thousands, opDVT_1 is đồng.
        form.findChild<QRadioButton*>(thousands ? QStringLiteral("opDVT_0") : QStringLiteral("opDVT_1"))->setChecked(true);
        // The handler has to be in place before the click: a modal preview holds click() until it
        // is closed, so nothing after that line could close it.
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        // The pages are read from the form's last run once click() has returned. The shared
        // pointer may be empty, so the tests verify it before they use it.
        return form.lastRun().pages.whole();
    }
    // Selects by the plot's name as the box displays it. findText gives -1 for a name that isn't
    // offered, and the message then names the plot.
    static void pick(TDKTS01FORM& form, const QString& plot)
    {
        const int i = form.cbTS_DAT()->findText(plot);
        QVERIFY2(i >= 0, qPrintable(plot));
        form.cbTS_DAT()->setCurrentIndex(i);
    }

private slots:
    void initTestCase()
    {
        // The three scripts can simply be joined because each ends with a semicolon. They hold
        // Vietnamese text as plain char arrays, hence the explicit decoding from UTF-8.
        s = std::make_unique<ReportsSession>(QStringLiteral("registration_sheets"), QString::fromUtf8(Land)
                                         + QString::fromUtf8(Vehicles) + QString::fromUtf8(Others));
    }
    void cleanupTestCase() { s.reset(); }
    // QTest calls this before each test function and again before each data row, so a check that
    // no message was shown speaks of the current run alone.
    void init() { s->presenter.clear(); }

    // Covers the plot box as the form opens, the key it yields for a choice, and the refusal to
    // print when no plot is chosen.
    void landListAndTheMissingChoice()
    {
        auto form = open<TDKTS01FORM>(10310, "DKTS01.FR3");
        // The plots held at the end of 31/12: one dated that day is offered, one disposed
        // that day is not.
        QStringList offered;
        for (int i = 0; i < form->cbTS_DAT()->count(); ++i)
            offered << form->cbTS_DAT()->itemText(i);
        QCOMPARE(offered, (QStringList{QStringLiteral("Đất trụ sở"), QStringLiteral("Đất kho")}));
        // Nothing is preselected, so the user has to choose a plot even when the list isn't empty.
        QCOMPARE(form->cbTS_DAT()->currentIndex(), -1);
        const QAbstractItemModel* list = form->cbTS_DAT()->model();
        // The drop-down list has more columns than the box displays: the name is in column 0, the
        // address in column 1 and the asset code in column 2.
        QCOMPARE(list->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Địa chỉ"));
        QCOMPARE(list->index(0, 1).data().toString() + QLatin1Char('/') + list->index(0, 2).data().toString(),
                 QStringLiteral("Số 5 Tràng Tiền/DAT01"));
        pick(*form, QStringLiteral("Đất kho"));
        // The key is the plot's id in ts_dat, not its position in the list: 'Đất kho' stands
        // second and gives 102. The expected value is a qint64 so that both variants hold the same
        // type.
        QCOMPARE(form->cbTS_DAT()->key(), QVariant(qint64(102)));
        // Taking the choice back tests the refusal after a plot had been chosen, so a key kept
        // from the earlier choice would show up here.
        form->cbTS_DAT()->setCurrentIndex(-1);
        form->show();
        form->cmdChap_Nhan()->click();
        // Exactly one message is expected, and the run must stop there: the checks below want no
        // loaded report and no pages from this click.
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa chọn tài sản đất cần in")});
        QCOMPARE(s->presenter.last().caption, QStringLiteral("Chú ý"));
        QVERIFY(!form->rp.isLoaded());
        QVERIFY(!form->lastRun().pages);
        // Focus can arrive through the event loop after the click has returned, so the comparison
        // is retried for a while instead of made once.
        QTRY_COMPARE(form->focusWidget(), static_cast<QWidget*>(form->cbTS_DAT()));
    }

    // Expected strings are matched as parts of the page text, where " | " separates the cells of a
    // row. Figures use a dot for thousands and a comma for decimals.
    void landSheet_data()
    {
        QTest::addColumn<QString>("plot");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QStringList>("lines");  // each a line of the pages, or a part of one
        // A backslash followed by the letter n, not a line break: that is how a break inside a
        // cell appears in the page text. A real line break in an expected string stands between
        // two rows.
        const QString cr = QStringLiteral("\\n");
        // The second money column is cost less the NS part, not the stored NSĐP. House B has 0 in
        // both source columns and a cost of 2.345.500, so it prints 0 and 2.346. Halves round up:
        // 2.345,5 becomes 2.346, while the residual 2.345,4 becomes 2.345. The totals follow:
        // 400.000 + 2.346 = 402.346 and 800.000 + 2.345 = 802.345. The number of floors is not
        // totalled, so its cell stays empty.
        QTest::newRow("two houses, thousands")
            << "Đất trụ sở" << true
            << QStringList{
                   "Cơ quan, tổ chức, đơn vị sử dụng tài sản: Sở Tài chính | Mã đơn vị:. DV01",
                   "Mẫu số 04a - ĐK/TSC", "Năm 2026 | Địa chỉ: Số 5 Tràng Tiền | I. Về đất",
                   "a - Diện tích khuôn viên:  1.234,50 m²",
                   "b - Hiện trạng sử dụng: Làm trụ sở làm việc 1.000,25 ; Làm cơ sở HĐ sự nghiệp 0,00; Kinh doanh 0,00;"
                   " Cho thuê 0,00; Liên doanh liên kết 0,00;  Sử dụng khác 234,25 m²",
                   "c - Giá trị theo sổ kế toán: 2.346  Nghìn đồng", "GIÁ TRỊ THEO SỔ KẾ TOÁN\\n(Nghìn đồng)",
                   "Nhà làm việc A | III | 2005 | 01/06/2005 | 600.000 | 400.000 | 800.000 | 3 | 150,75 | 301,50 | 250,25 | 51,25 | 0,00",
                   "Nhà kho B | IV | 2010 | 15/01/2010 | 0 | 2.346 | 2.345 | 1 | 40,00 | 40,00 | 0,00 | 0,00 | 10,50 | 0,00 | 0,00 | 0,00 | 29,50",
                   "Tổng cộng | 600.000 | 402.346 | 802.345 |  | 190,75 | 341,50 | 250,25 | 51,25 | 10,50 | 0,00 | 0,00 | 0,00 | 29,50",
                   "Giấy chứng nhận quyền sử dụng đất số CN-15 ngày 04/03/2020" + cr + "Hợp đồng thuê đất số 07/HĐ ngày 14/08/2019",
                   "THỦ TRƯỞNG CƠ QUAN, TỔ CHỨC, ĐƠN VỊ"};
        // The same plot without division by a thousand, so no rounding occurs: 400.000.000 +
        // 2.345.500 = 402.345.500. Only the unit texts and the money cells are checked again.
        QTest::newRow("two houses, đồng")
            << "Đất trụ sở" << false
            << QStringList{"c - Giá trị theo sổ kế toán: 2.345.500  Đồng", "GIÁ TRỊ THEO SỔ KẾ TOÁN\\n(Đồng)",
                           "| 600.000.000 | 400.000.000 | 800.000.000 |", "| 0 | 2.345.500 | 2.345.400 |",
                           "Tổng cộng | 600.000.000 | 402.345.500 | 802.345.400 |"};
        // A plot without houses must still print the table's headers and a row of zeros. This plot
        // has neither certificate nor lease, so the cell after the list of papers is blank; the
        // closing line break in the last string proves that nothing follows the blanks.
        QTest::newRow("no house: headers and zero totals")
            << "Đất kho" << true
            << QStringList{"Địa chỉ: Số 9 Hàng Bài", "c - Giá trị theo sổ kế toán: 2.345  Nghìn đồng",
                           "TÀI SẢN | CẤP HẠNG | NĂM XÂY DỰNG", "| SỐ TẦNG |",
                           "Tổng cộng | 0 | 0 | 0 |  | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | III.",
                           "(Giấy chứng nhận quyền sử dụng đất, Hợp đồng thuê đất, Giấy tờ khác). |  \n"};
    }
    void landSheet()
    {
        QFETCH(QString, plot);
        QFETCH(bool, thousands);
        QFETCH(QStringList, lines);
        auto form = open<TDKTS01FORM>(10310, "DKTS01.FR3");
        pick(*form, plot);
        auto pages = runOnce(*form, thousands);
        // Checked before the pages, so that a run that ended in a message fails with the text of
        // that message.
        QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(s->shown().join(QLatin1Char('|'))));
        QVERIFY(pages);
        QCOMPARE(pages->pageCount(), 1);
        // The added break lets an expected string ending in a line break match even when its row
        // is the last of the page.
        const QString text = joined(*pages) + QLatin1Char('\n');
        for (const QString& line : lines)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
        // None of these sample texts may be on the page; the year, for one, has to be 2026 and not
        // 2000.
        for (const char* sample : {"PHIẾU ĐĂNG KÝ MẪU", "Năm 2000", "Thủ trưởng mẫu"})
            QVERIFY2(!text.contains(QString::fromUtf8(sample)), sample);
        QVERIFY(!text.contains(QStringLiteral("Đất đã bán")));
        // The data tag becomes part of the file name, which keeps the rows' pages apart; spaces
        // are replaced by underscores.
        saveTestPage(pages->pages[0], QStringLiteral("registration_land_%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    }

    // The six cells at the end of a row count vehicles by state. State 1 counts in the first,
    // state 2 in the third and state 4 in the fourth, which gives 1 | 0 | 1 | 1 | 0 | 0 for XA, XB
    // and XC together.
    void carSheet_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QStringList>("lines");
        // Texts that must not be printed: the motorbike has o_to 0, X27 is dated after the end of
        // 2026, and 'Máy chủ' belongs to ts_khac.
        QTest::addColumn<QStringList>("absent");
        // Class 1's car first; the class 3 groups: 301 with the cars in states 1, 2 and 4, under it
        // 30101 > 3010101 with XA and XB, and 30102 with XC.
        QTest::newRow("10320 every class, thousands")
            << 10320 << true
            << QStringList{"Mẫu số 04b - ĐK/TSNN", "Mã đơn vị:. DV01", "Năm 2026", "GIÁ TRỊ THEO SỔ KẾ TOÁN\\n(Nghìn đồng)",
                           "Xe ô tô |  |  |  |  |  |  |  |  |  | 700.000 | 0 | 700.000 | 1 | 0 | 0 | 0 | 0 | 0\n"
                           "[MasterData1]\n  Xe ô tô phục vụ công tác chung |",
                           "  Xe đặc biệt |  |  | 4 |  | 2020 |",
                           "Xe ô tô |  |  |  |  |  |  |  |  |  | 801.000 | 901.346 | 702.345 | 1 | 0 | 1 | 1 | 0 | 0",
                           "Xe ô tô 4 đến 5 chỗ phục vụ chức danh |  |  |  |  |  |  |  |  |  | 801.000 | 1.346 | 602.345 | 1 | 0 | 1 | 0 | 0 | 0",
                           "    Xe Camry | Toyota Camry | 29A-123.45 | 5 | Nhật Bản xe | 2023 | 03/02/2024 | 2.500 | Giám đốc sở"
                           " | Mua mới | 1.000 | 1.346 | 2.345 | 1 | 0 | 0 | 0 | 0 | 0",
                           "    Xe Innova |  | 29A-222.22 | 7 |  | 2020 | 06/05/2020 | 2.000 |  |  | 800.000 | 0 | 600.000 | 0 | 0 | 1 | 0 | 0 | 0",
                           "Xe ô tô phục vụ công tác chung |  |  |  |  |  |  |  |  |  | 0 | 900.000 | 100.000 | 0 | 0 | 0 | 1 | 0 | 0\n"
                           "[DetailData1]\n    Xe Ford |",
                           // the printed vehicle rows summed: the rounded 1.346 and 2.345 of XA
                           "Tổng cộng | 1.501.000 | 901.346 | 1.402.345 | 2 | 0 | 1 | 1 | 0 | 0",
                           "Thủ trưởng đơn vị"}
            << QStringList{"Xe máy Wave", "Xe năm sau", "Máy chủ"};
        // Without class 1 the car X1 drops out, so the first total falls from 1.501 to 801
        // million. In đồng the second money cell of XA shows the subtraction exactly: 2.345.500 -
        // 1.000.000 = 1.345.500.
        QTest::newRow("70320 class 3, đồng")
            << 70320 << false
            << QStringList{"GIÁ TRỊ THEO SỔ KẾ TOÁN\\n(Đồng)", "| Mua mới | 1.000.000 | 1.345.500 | 2.345.400 |",
                           "Tổng cộng | 801.000.000 | 901.345.500 | 702.345.400 | 1 | 0 | 1 | 1 | 0 | 0"}
            << QStringList{"Xe đặc biệt", "Xe máy Wave"};
    }
    void carSheet()
    {
        QFETCH(int, rid);
        QFETCH(bool, thousands);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, absent);
        // The base class is enough here, since the test sets nothing but the unit, which runOnce
        // finds by object name.
        auto form = open<TBASERPForm>(rid, "DKTS02.FR3");
        QVERIFY(form);
        auto pages = runOnce(*form, thousands);
        QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(s->shown().join(QLatin1Char('|'))));
        QVERIFY(pages);
        // The row separators in this text are what the two-row strings rely on: they prove that a
        // band follows directly after its group's header.
        const QString text = joined(*pages);
        for (const QString& line : lines)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
        for (const QString& line : absent + QStringList{"PHIẾU ĐĂNG KÝ MẪU", "Năm 2000", "Thủ trưởng mẫu"})
            QVERIFY2(!text.contains(line), qPrintable(line));
        saveTestPage(pages->pages[0], QStringLiteral("registration_cars_%1").arg(rid));

    }

    // The consolidated codes open the single-unit sheets with the class of their group.
    void callsOfTheCodes_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QVariant>("assetClass");  // pphan_loai as sent
        QTest::addColumn<QVariant>("oTo");
        QTest::addColumn<qint64>("tinhTong");
        // None of the cars inserted here is of class 2, and none of the ts_khac rows is of class
        // 1. Two of these runs therefore find nothing among the inserted assets and must still
        // finish without a message.
        QTest::newRow("160320: cars of class 2") << 160320 << "DKTS02.FR3" << QVariant(qint64(2)) << QVariant(qint64(1)) << qint64(1);
        // A null class means no restriction by class, which is why carSheet finds both X1 and the
        // class 3 cars under this code.
        QTest::newRow("10320: cars of every class") << 10320 << "DKTS02.FR3" << QVariant() << QVariant(qint64(1)) << qint64(1);
        QTest::newRow("150330: other assets of class 1") << 150330 << "DKTS03.FR3" << QVariant(qint64(1)) << QVariant() << qint64(0);
    }
    void callsOfTheCodes()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        QFETCH(QVariant, assetClass);
        QFETCH(QVariant, oTo);
        QFETCH(qint64, tinhTong);
        // qPrintable points into a temporary that lives until the end of this statement. That is
        // long enough, because open() copies the text into a QString.
        auto form = open<TBASERPForm>(rid, qPrintable(layout));
        QVERIFY(form);
        // The form is held through its base class, so the meta-object is asked for the real type.
        // This also confirms that the static cast in open() started from the expected family of
        // forms.
        QCOMPARE(QString::fromLatin1(form->metaObject()->className()),
                 layout.startsWith(QLatin1String("DKTS02")) ? QStringLiteral("TDKTS02FORM") : QStringLiteral("TDKTS03FORM"));
        runOnce(*form);
        QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(s->shown().join(QLatin1Char('|'))));
        // A reference into the form's last run: it is filled by runOnce above and is valid only as
        // long as the form lives and isn't run again.
        const orv::data::Params& sent = *form->lastRun().table(QStringLiteral("pdB1A"))->queryParams();
        // Brings a parameter into the shape of the data columns: null becomes an invalid QVariant,
        // and any number becomes a qint64. The comparison then doesn't depend on the integer type
        // that the form bound.
        const auto asSent = [&](const char* name) {
            const orv::data::Param& p = sent.param(QString::fromLatin1(name));
            return p.isNull() ? QVariant() : QVariant(p.value().toLongLong());
        };
        QCOMPARE(asSent("pphan_loai"), assetClass);
        QCOMPARE(asSent("po_to"), oTo);
        QCOMPARE(asSent("ptinh_tong"), QVariant(tinhTong));
        QCOMPARE(asSent("pbac"), QVariant(qint64(4)));
        // The period ends on the last day of the session's year, the same day that decides which
        // plots landListAndTheMissingChoice is offered.
        QCOMPARE(sent.param(QStringLiteral("pngay2")).value().toDate(), QDate(2026, 12, 31));
        QCOMPARE(sent.param(QStringLiteral("pma_dv2")).value().toString(), QStringLiteral("DV01"));
        // Filters that these sheets don't use must be sent as null, not as 0 or an empty text,
        // which a query could take for a value to match.
        for (const char* unset : {"ploai_ts", "pma_pb", "pma_lts", "pso_may", "ptien2"})
            QVERIFY2(sent.param(QString::fromLatin1(unset)).isNull(), unset);
    }

    // The threshold is typed in đồng with dots, as the user would enter it. It sets two parameters
    // together: ploc_tien switches the condition on and ptien1 carries the amount.
    void otherAssetSheet_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("threshold");  // empty: as the form opens
        QTest::addColumn<QVariant>("locTien");
        QTest::addColumn<QVariant>("tien1");
        QTest::addColumn<QString>("assets");
        // The limit is inclusive: K2 costs exactly 100.000.000 and is listed, while K4 at
        // 2.345.500 is not.
        QTest::newRow("100.000.000 at first") << 70330 << "" << QVariant(1) << QVariant(qint64(100000000)) << "K1,K2,K3";
        // Zero switches the condition off instead of asking for a cost of at least 0: both
        // parameters become null, and K4 appears.
        QTest::newRow("0: no cost condition") << 70330 << "0" << QVariant() << QVariant() << "K1,K2,K3,K4";
        QTest::newRow("500.000.000: at least that") << 10330 << "500.000.000" << QVariant(1) << QVariant(qint64(500000000))
                                                    << "K1,K3";
    }
    void otherAssetSheet()
    {
        QFETCH(int, rid);
        QFETCH(QString, threshold);
        QFETCH(QVariant, locTien);
        QFETCH(QVariant, tien1);
        QFETCH(QString, assets);
        auto form = open<TDKTS03FORM>(rid, "DKTS03.FR3");
        // Checked in each row before the text is changed, because the first row relies on this
        // starting value and leaves the box alone.
        QCOMPARE(form->txtNguyen_Gia()->text(), QStringLiteral("100.000.000"));
        if (!threshold.isEmpty())
            form->txtNguyen_Gia()->setText(threshold);
        auto pages = runOnce(*form);
        QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(s->shown().join(QLatin1Char('|'))));
        const orv::data::Params& sent = *form->lastRun().table(QStringLiteral("pdB1A"))->queryParams();
        const auto asSent = [&](const char* name) {
            const orv::data::Param& p = sent.param(QString::fromLatin1(name));
            return p.isNull() ? QVariant() : QVariant(p.value().toLongLong());
        };
        // The data rows give this flag as an int, but asSent returns a qint64, so it is widened
        // first. ptien1 needs no such step, as its column already holds qint64 values.
        QCOMPARE(asSent("ploc_tien"), locTien.isNull() ? QVariant() : QVariant(locTien.toLongLong()));
        QCOMPARE(asSent("ptien1"), tien1);
        QCOMPARE(asSent("pbac"), QVariant(qint64(4)));
        QCOMPARE(asSent("ptinh_tong"), QVariant(qint64(0)));
        QCOMPARE(asSent("po_to"), QVariant());
        // The rows are read from the dataset, so the selection is tested apart from the layout.
        // The loop starts with first(), since the printing run may have left the cursor anywhere.
        orv::data::Dataset& rows = *form->lastRun().table(QStringLiteral("qtmp_bd"));
        QStringList listed;
        for (rows.first(); !rows.eof(); rows.next())
            listed << rows.fieldByName(QStringLiteral("ma_tai_san")).asString();
        // Sorting makes the comparison one of contents alone, whatever order the query or the
        // grouping gives.
        listed.sort();
        QCOMPARE(listed.join(QLatin1Char(',')), assets);
        const QString text = joined(*pages);
        QVERIFY2(text.contains(QStringLiteral("Mẫu số 04C - ĐK/TSC")), qPrintable(text));
        // K1 passes all three thresholds, so its row can be checked in each run: 600.000 less NS
        // 500.000 leaves 100.000. The code ZJP has to appear as its name from dmnuoc, and state 1
        // counts in the first of the six cells.
        QVERIFY2(text.contains(QStringLiteral("1 |   Máy chủ | Xeon 64 nhân | Nhật Bản xe | 2023 | 01/03/2024 | 500.000 | 100.000"
                                              " | 550.000 | 1 | 0 | 0 | 0 | 0 | 0")),
                 qPrintable(text));
        // These figures hold only when all four assets are listed. The second total is 100.000 +
        // 100.000 + 500.000 + 2.346 = 702.346, the residual 550.000 + 90.000 + 400.000 + 2.345 =
        // 1.042.345. K4 is in state 6 and counts in the last cell.
        if (assets.contains(QLatin1String("K4"))) {
            QVERIFY2(text.contains(QStringLiteral("Máy tính bảng |  |  | 2022 |  | 0 | 2.346 | 2.345 | 0 | 0 | 0 | 0 | 0 | 1")),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Tổng cộng | 500.000 | 702.346 | 1.042.345 | 1 | 1 | 1 | 0 | 0 | 1")),
                     qPrintable(text));
        }
        saveTestPage(pages->pages[0], QStringLiteral("registration_others_%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    }
};

// The forms are widgets, so the test needs the QApplication that this macro creates. The class is
// declared in this source file, which is why its moc output is included below.
QTEST_MAIN(TestRegistrationSheets)
#include "tst_registration_sheets.moc"
