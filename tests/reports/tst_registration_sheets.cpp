// The registration sheets from the report menu's row to the prepared pages, against a
// logged-on local run of DV01 in 2026: two plots held at the end of the year (one with two
// houses, one without), one disposed on 31/12; amounts that round in thousands.
#include "tests/reports/ReportsSession.h"

#include "framework/lookup/DatasetPickBox.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/DKTS01.h"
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

QString joined(const orv::report::PreparedReport& pages)
{
    QStringList lines;
    for (int i = 0; i < pages.pageCount(); ++i)
        lines << pages.pageLines(i);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

class TestRegistrationSheets : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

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
        form.findChild<QRadioButton*>(thousands ? QStringLiteral("opDVT_0") : QStringLiteral("opDVT_1"))->setChecked(true);
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        return form.lastRun().pages;
    }
    static void pick(TDKTS01FORM& form, const QString& plot)
    {
        const int i = form.cbTS_DAT()->findText(plot);
        QVERIFY2(i >= 0, qPrintable(plot));
        form.cbTS_DAT()->setCurrentIndex(i);
    }

private slots:
    void initTestCase() { s = std::make_unique<ReportsSession>(QStringLiteral("registration_sheets"), QString::fromUtf8(Land)); }
    void cleanupTestCase() { s.reset(); }
    void init() { s->presenter.clear(); }

    void landListAndTheMissingChoice()
    {
        auto form = open<TDKTS01FORM>(10310, "DKTS01.FR3");
        // The plots held at the end of 31/12: one dated that day is offered, one disposed
        // that day is not.
        QStringList offered;
        for (int i = 0; i < form->cbTS_DAT()->count(); ++i)
            offered << form->cbTS_DAT()->itemText(i);
        QCOMPARE(offered, (QStringList{QStringLiteral("Đất trụ sở"), QStringLiteral("Đất kho")}));
        QCOMPARE(form->cbTS_DAT()->currentIndex(), -1);
        form->show();
        form->cmdChap_Nhan()->click();
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa chọn tài sản đất cần in")});
        QCOMPARE(s->presenter.last().caption, QStringLiteral("Chú ý"));
        QVERIFY(!form->rp.isLoaded());
        QVERIFY(!form->lastRun().pages);
        QTRY_COMPARE(form->focusWidget(), static_cast<QWidget*>(form->cbTS_DAT()));
    }

    void landSheet_data()
    {
        QTest::addColumn<QString>("plot");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QStringList>("lines");  // each a line of the pages, or a part of one
        const QString cr = QStringLiteral("\\n");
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
        QTest::newRow("two houses, đồng")
            << "Đất trụ sở" << false
            << QStringList{"c - Giá trị theo sổ kế toán: 2.345.500  Đồng", "GIÁ TRỊ THEO SỔ KẾ TOÁN\\n(Đồng)",
                           "| 600.000.000 | 400.000.000 | 800.000.000 |", "| 0 | 2.345.500 | 2.345.400 |",
                           "Tổng cộng | 600.000.000 | 402.345.500 | 802.345.400 |"};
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
        QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(s->shown().join(QLatin1Char('|'))));
        QVERIFY(pages);
        QCOMPARE(pages->pageCount(), 1);
        const QString text = joined(*pages) + QLatin1Char('\n');
        for (const QString& line : lines)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
        for (const char* sample : {"PHIẾU ĐĂNG KÝ MẪU", "Năm 2000", "Thủ trưởng mẫu"})
            QVERIFY2(!text.contains(QString::fromUtf8(sample)), sample);
        QVERIFY(!text.contains(QStringLiteral("Đất đã bán")));
        saveTestPage(pages->pages[0], QStringLiteral("registration_land_%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    }
};

QTEST_MAIN(TestRegistrationSheets)
#include "tst_registration_sheets.moc"
