// The batch vouchers and their pick list as a user drives them from the main menu, against
// PostgreSQL through the query service. Fixture of unit DV01 (working year 2026, voucher
// date 30/06/2026), figures worked out by hand in the comments.
#include "batch/BatchOpeners.h"
#include "batch/BatchPrint.h"
#include "batch/ChonTS.h"
#include "batch/DC_LO_KHAC.h"
#include "batch/PickListQuery.h"
#include "batch/TL_LO_KHAC.h"

#include "core/MenuTree.h"
#include "core/StartupFiles.h"
#include "core/OpenerRegistry.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lists/GridView.h"
#include "framework/lookup/ZkLookupForm.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbRadioGroup.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/support/Screens.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace testsupport;

namespace {

// Other assets (ts_khac), all of department PB01 on their cards:
//   11 K-A: cost 1000, residual 800, in use since 2020; +200 on D itself, -50 in March, wear
//           20 (2025) + 30 (2026), depreciation 10 (June) and 5 (July, after D):
//           cost 1150, residual 800 + 200 - 50 - 50 - 10 = 890.
//   12 K-B: moved to PB02 in April, back to PB01 in July (after D): at D in PB02.
//   13 K-C: disposed in September, after D: never offered.
//   14 K-D: card dated after D: not yet the unit's at D.
//   15 K-E: cost 100,5 and residual 99,4: whole đồng 101 and 99.
// Vehicles (ts_oto): 21 a car without a card date, 22 a motorbike, 23 a car dated after D.
const char* const Seed =
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, thoi_gian_su_dung, so_seri, nguyen_gia, gia_tri_con_lai) VALUES"
    " (11, 'DV01', 3, 1, DATE '2026-01-05', '50101', 'K-A', 'Máy tính A', 1, 'PB01', DATE '2020-03-01', 'S1', 1000, 800),"
    " (12, 'DV01', 3, 1, DATE '2026-01-05', '50101', 'K-B', 'Máy tính B', 2, 'PB01', NULL, NULL, 2000, 2000),"
    " (13, 'DV01', 3, 1, DATE '2026-01-05', '50101', 'K-C', 'Máy tính C', 3, 'PB01', NULL, NULL, 3000, 3000),"
    " (14, 'DV01', 3, 1, DATE '2026-08-01', '50101', 'K-D', 'Máy tính D', 4, 'PB01', NULL, NULL, 4000, 4000),"
    " (15, 'DV01', 2, 1, DATE '2026-01-05', '50102', 'K-E', 'Bàn ghế E', 5, 'PB01', NULL, NULL, 100.5, 99.4);"
    "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, ma_pb, id_pb) VALUES"
    " ('DV01', 11, 2, DATE '2026-06-30', 200, NULL, NULL), ('DV01', 11, 3, DATE '2026-03-01', 50, NULL, NULL),"
    " ('DV01', 12, 7, DATE '2026-04-01', 0, 'PB02', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB02')),"
    " ('DV01', 12, 7, DATE '2026-07-15', 0, 'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01')),"
    " ('DV01', 13, 5, DATE '2026-09-01', 0, NULL, NULL);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV01', 11, 2025, 20), ('DV01', 11, 2026, 30);"
    "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('DV01', 11, 2026, 6, 10), ('DV01', 11, 2026, 7, 5);"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, o_to, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " bien_kiem_soat, nguyen_gia, gia_tri_con_lai) VALUES"
    " (21, 'DV01', 3, 1, NULL, 1, '30102', 'O-1', 'Ô tô 1', 1, '29A-1', 5000, 4000),"
    " (22, 'DV01', 3, 1, DATE '2026-01-05', 0, '40102', 'M-1', 'Xe máy 1', 2, '29M-1', 500, 400),"
    " (23, 'DV01', 3, 1, DATE '2026-08-01', 1, '30102', 'O-2', 'Ô tô 2', 3, '29A-2', 6000, 6000);";

const QDate D(2026, 6, 30);

/// The pick list of `kind` as one line per asset: code, department, cost, residual.
QString pickList(const BatchKind& kind, const PickListQuery::Request& request)
{
    TZkKbmMemTable q(QStringLiteral("qDu"));
    q.setSql(PickListQuery::sql(kind));
    PickListQuery::bind(q.Params(), kind, request);
    TSDMDF->qMDS.GetMultiQueryData({&q});
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
        rows << QStringLiteral("%1 %2 %3/%4").arg(q.fieldByName("ma_tai_san").asString(), q.fieldByName("ma_pb").asString(),
                                                  q.fieldByName("nguyen_gia").asString(),
                                                  q.fieldByName("gia_tri_con_lai").asString());
    return rows.join(QStringLiteral(", "));
}

/// Ticks the picker's rows whose asset code is in `codes`, then accepts; `screen` names a
/// picture of the ticked picker.
void tickAndAccept(TChonTsForm* picker, const QStringList& codes, const QString& screen = {})
{
    TDBGridEh* grid = picker->grDu();
    // Nothing is ticked when the picker opens.
    QVERIFY(grid->selectedBookmarks().isEmpty());
    orv::data::DatasetTableModel* model = grid->model();
    const int codeColumn = model->columnOf(QStringLiteral("ma_tai_san"));
    for (int row = 0; row < model->rowCount(); ++row)
        if (codes.contains(model->index(row, codeColumn).data().toString()))
            grid->grid()->selectionModel()->select(model->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!screen.isEmpty())
        saveScreen(picker, screen);
    picker->btChapNhan()->click();
}

}  // namespace

class TestBatchVouchers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("batch_vouchers"), QString::fromUtf8(RegisterSeed) + QString::fromUtf8(Seed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        s->dm->M_Nam = 2026;
        registerBatchOpeners(OpenerRegistry::instance());
        StartupFiles::WriteAll(s->dm->appPath);
    }
    void cleanupTestCase() { s.reset(); }
    void init()
    {
        s->presenter.clear();
        s->db->exec("DELETE FROM tl_lo_khac; DELETE FROM tl_lo_oto; DELETE FROM dc_lo_khac; DELETE FROM dc_lo_oto");
    }

    void pickListAsOfTheDate()
    {
        const BatchKind other = BatchKind::otherDisposal();
        PickListQuery::Request r{D, QStringLiteral("DV01"), {}, 1, {}};
        QCOMPARE(pickList(other, r), QStringLiteral("K-E PB01 101/99, K-A PB01 1150/890, K-B PB02 2000/2000"));
        // The department as of the date, bound as a parameter.
        r.department = QStringLiteral(" PB02 ");
        QCOMPARE(pickList(other, r), QStringLiteral("K-B PB02 2000/2000"));
        r.department = QStringLiteral("PB01' OR '1'='1");
        QCOMPARE(pickList(other, r), QString());
        // Assets on the voucher are left out; a transfer offers every department.
        r.department.clear();
        r.excluded = {11, 15};
        QCOMPARE(pickList(BatchKind::otherTransfer(), r), QStringLiteral("K-B PB02 2000/2000"));
        // A day earlier the increase and July's transfer back do not count yet.
        r = {QDate(2026, 6, 29), QStringLiteral("DV01"), {}, 1, {11}};
        r.excluded.clear();
        QCOMPARE(pickList(BatchKind::otherTransfer(), r).section(QStringLiteral(", "), 1, 1), QStringLiteral("K-A PB01 950/690"));
        // Cars and motorbikes apart; a car dated after the date is not offered yet.
        r = {D, QStringLiteral("DV01"), {}, 1, {}};
        QCOMPARE(pickList(BatchKind::vehicleDisposal(), r), QStringLiteral("O-1  5000/4000"));
        r.vehicleFlag = 0;
        QCOMPARE(pickList(BatchKind::vehicleTransfer(), r), QStringLiteral("M-1  500/400"));
    }

    void disposalFromTheMenuWritesOffTheAssets()
    {
        withMenuVoucher<TTL_LO_KHACForm>(126, [&](TTL_LO_KHACForm* f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Giảm tài sản khác theo lô"));
            QVERIFY(!f->txtSo_Ct()->isEnabled() && !f->btThem()->isEnabled());
            click(f->DBZKNavigator1(), nbInsert);
            // The first voucher of the unit is dated today.
            QCOMPARE(f->qdTL_H.fieldByName("NGAY_BIEN_DONG").asDate(), QDate::currentDate());
            QCOMPARE(f->opLy_Do()->itemIndex(), 3);
            QVERIFY(f->txtGia_ban()->isEnabled());
            typeInto(f->txtSo_Ct(), QStringLiteral("TL01"));
            press(Qt::Key_Tab);
            typeInto(f->txtNgay_Ct(), QStringLiteral("30/06/2026"));
            press(Qt::Key_Tab);
            typeInto(static_cast<QLineEdit*>(f->txtGia_ban()), QStringLiteral("5000"));
            f->opLy_Do()->button(2)->click();
            QVERIFY(!f->txtGia_ban()->isEnabled());
            pick(f, {QStringLiteral("K-A"), QStringLiteral("K-B")});
            QCOMPARE(f->qdTL_D.recordCount(), 2);
            saveScreen(f, QStringLiteral("batch_disposal_voucher"));
            // K-B moves back in July: the database refuses its disposal dated June, and the
            // voucher is stored with none of its lines.
            press(Qt::Key_F2);
            QCOMPARE(s->shown(), QStringList{QStringLiteral("Ngày chứng từ không được nhỏ hơn ngày 15/07/2026")});
            QCOMPARE(scalar("SELECT count(*) FROM tl_lo_khac"), QStringLiteral("0"));
            QVERIFY(f->qdTL_D.locate(QStringLiteral("MA_TAI_SAN"), QStringLiteral("K-B")));
            s->presenter.answer({mrYes});
            f->btXoa()->click();
            pick(f, {QStringLiteral("K-E")});
            press(Qt::Key_F2);
            // The refusal and the question of "Xóa"; the second save passes.
            QCOMPARE(s->shown().size(), 2);
        });
        s->presenter.clear();
        QCOMPARE(scalar("SELECT so_ct || '/' || ma_ly_do || '/' || tien_ban || '/' || coalesce(ma_pb, 'null') FROM tl_lo_khac"),
                 QStringLiteral("TL01/033/0/null"));
        QCOMPARE(scalar("SELECT string_agg(ma_tai_san || ':' || nguyen_gia || ':' || gia_tri_con_lai || ':' || coalesce(nam_sd::text, '-'),"
                        " ',' ORDER BY ma_tai_san) FROM tl_lo_khac_d"),
                 QStringLiteral("K-A:1150:890:2020,K-E:101:99:-"));
        // The disposal tab of each asset shows its row; the next pick offers neither asset.
        QCOMPARE(scalar("SELECT string_agg(id_ts || ':' || so_ct || ':' || to_char(ngay_bien_dong, 'DD/MM/YYYY'), ',' ORDER BY id_ts)"
                        " FROM bd_khac WHERE loai_bien_dong = 5 AND id_tl_lo_h IS NOT NULL"),
                 QStringLiteral("11:TL01:30/06/2026,15:TL01:30/06/2026"));
        QCOMPARE(pickList(BatchKind::otherDisposal(), {D, QStringLiteral("DV01"), {}, 1, {}}), QStringLiteral("K-B PB02 2000/2000"));

        withMenuVoucher<TTL_LO_KHACForm>(126, [&](TTL_LO_KHACForm* f) {
            // A later voucher takes the current one's date; no line saves; a department
            // typed in lower case is stored in upper case.
            click(f->DBZKNavigator1(), nbInsert);
            QCOMPARE(f->qdTL_H.fieldByName("NGAY_BIEN_DONG").asDate(), D);
            typeInto(f->txtSo_Ct(), QStringLiteral("TL02"));
            typeInto(f->txtMa_Pb(), QStringLiteral("pb01"));
            press(Qt::Key_Tab);
            press(Qt::Key_F2);
            QCOMPARE(s->shown(), QStringList());
        });
        QCOMPARE(scalar("SELECT ma_pb || '/' || tien_ban FROM tl_lo_khac WHERE so_ct = 'TL02'"), QStringLiteral("PB01/0"));
        QCOMPARE(scalar("SELECT count(*) FROM tl_lo_khac_d"), QStringLiteral("2"));
    }

    void checksAtSave()
    {
        s->db->exec("INSERT INTO tl_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong, ma_ly_do) VALUES ('DV01', 900, 'OLD', DATE '2025-12-31', '033')");
        withMenuVoucher<TTL_LO_KHACForm>(126, [&](TTL_LO_KHACForm* f) {
            click(f->DBZKNavigator1(), nbInsert);
            press(Qt::Key_F2);
            QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào số chứng từ")});
            typeInto(f->txtSo_Ct(), QStringLiteral("TL09"));
            press(Qt::Key_F2);
            // The date taken from last year's voucher is refused at save.
            QCOMPARE(s->shown().last(), QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ phải trong năm 2026"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txtNgay_Ct()));
            typeInto(f->txtNgay_Ct(), QStringLiteral("30/06/2026"));
            typeInto(f->txtMa_Pb(), QStringLiteral("ZZ"));
            WhenModal<TZkDbLookupForm> lookup([](TZkDbLookupForm* l) { l->reject(); });
            press(Qt::Key_F2);
            QCOMPARE(s->shown().last(), QStringLiteral("Mã đối đơn vị không có trong danh mục ZZ"));
            // "Xóa" on a voucher not stored drops the line here; deleting the voucher drops
            // what was picked for it.
            typeInto(f->txtMa_Pb(), QString());
            pick(f, {QStringLiteral("K-E")});
            s->presenter.answer({mrYes});
            f->btXoa()->click();
            QVERIFY(f->qdTL_D.isEmpty());
            pick(f, {QStringLiteral("K-E")});
            s->presenter.answer({mrYes});
            click(f->DBZKNavigator1(), nbDelete);
        });
        QCOMPARE(scalar("SELECT string_agg(so_ct, ',') FROM tl_lo_khac"), QStringLiteral("OLD"));
        QCOMPARE(scalar("SELECT count(*) FROM tl_lo_khac_d"), QStringLiteral("0"));
    }

    void cancelledDepartmentLookupStaysCancelled_data()
    {
        QTest::addColumn<int>("menu");
        QTest::newRow("disposal") << 126;
        QTest::newRow("transfer") << 131;
    }

    void cancelledDepartmentLookupStaysCancelled()
    {
        // An unknown code, Tab, "Hủy bỏ": one lookup, the cursor in the box, and Save says
        // why once.
        QFETCH(int, menu);
        const auto act = [&](TbaseEditForm* form, orv::data::DbEdit* txtMa_Pb, orv::data::DbEdit* txtSo_Ct,
                             orv::data::DbDateEdit* txtNgay_Ct) {
            click(form->DBZKNavigator1(), nbInsert);
            typeInto(txtSo_Ct, QStringLiteral("LO01"));
            typeInto(txtNgay_Ct, QStringLiteral("30/06/2026"));
            typeInto(txtMa_Pb, QStringLiteral("ZZ"));
            // Every lookup that opens is cancelled with "Hủy bỏ" and counted.
            int lookups = 0;
            QTimer cancel;
            cancel.setInterval(5);
            QObject::connect(&cancel, &QTimer::timeout, [&lookups] {
                auto* l = qobject_cast<TZkDbLookupForm*>(QApplication::activeModalWidget());
                if (!l || !l->isVisible())
                    return;
                ++lookups;
                l->findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
            });
            cancel.start();
            press(Qt::Key_Tab);
            QTest::qWait(100);
            QCOMPARE(lookups, 1);
            // The window manager gives the form back the active window the lookup took.
            QApplication::setActiveWindow(form);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(txtMa_Pb));
            QCOMPARE(s->shown(), QStringList());
            press(Qt::Key_F2);
            QTest::qWait(50);
            QCOMPARE(lookups, 1);
            QCOMPARE(s->shown(), QStringList{QStringLiteral("Mã đối đơn vị không có trong danh mục ZZ")});
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(txtMa_Pb));
        };
        if (menu == 126)
            withMenuVoucher<TTL_LO_KHACForm>(menu, [&](TTL_LO_KHACForm* f) { act(f, f->txtMa_Pb(), f->txtSo_Ct(), f->txtNgay_Ct()); });
        else
            withMenuVoucher<TDC_LO_KHACForm>(menu, [&](TDC_LO_KHACForm* f) { act(f, f->txtMa_Pb(), f->txtSo_Ct(), f->txtNgay_Ct()); });
    }

    void transferMovesTheDepartment()
    {
        withMenuVoucher<TDC_LO_KHACForm>(131, [&](TDC_LO_KHACForm* f) {
            click(f->DBZKNavigator1(), nbInsert);
            typeInto(f->txtSo_Ct(), QStringLiteral("DC01"));
            typeInto(f->txtNgay_Ct(), QStringLiteral("30/06/2026"));
            press(Qt::Key_F2);
            QCOMPARE(s->shown().last(), QStringLiteral("Chưa vào đơn vị sử dụng"));
            typeInto(f->txtMa_Pb(), QStringLiteral("PB02"));
            press(Qt::Key_Tab);
            pick(f, {QStringLiteral("K-E")});
            press(Qt::Key_F2);
            QCOMPARE(s->shown().size(), 1);
        });
        // What the single-asset transfer voucher reads as the department before a later date.
        QCOMPARE(scalar("SELECT ma_pb FROM pstate_khac('DV01', 15, DATE '2026-07-01', 2026, 7)"), QStringLiteral("PB02"));
        QCOMPARE(scalar("SELECT loai_bien_dong || '/' || ma_ly_do || '/' || so_ct FROM bd_khac WHERE id_ts = 15 AND id_dc_lo_h IS NOT NULL"),
                 QStringLiteral("7/061/DC01"));
    }

    void carsAndMotorbikesApart()
    {
        withMenuVoucher<TTL_LO_OTOForm>(127, [&](TTL_LO_OTOForm* f) {
            QCOMPARE(f->lo_to, 1);
            click(f->DBZKNavigator1(), nbInsert);
            QCOMPARE(f->qdTL_H.fieldByName("MA_LY_DO").asString(), QStringLiteral("032"));
            typeInto(f->txtSo_Ct(), QStringLiteral("OT01"));
            typeInto(f->txtNgay_Ct(), QStringLiteral("30/06/2026"));
            WhenModal<TChonTS_OTOForm> picker([](TChonTS_OTOForm* p) {
                QCOMPARE(p->grDu()->model()->rowCount(), 1);
                tickAndAccept(p, {QStringLiteral("O-1")}, QStringLiteral("batch_vehicle_picker"));
            });
            f->btThem()->click();
            QCOMPARE(picker.seen(), 1);
            QApplication::setActiveWindow(f);
            press(Qt::Key_F2);
            QCOMPARE(s->shown(), QStringList());
        });
        QCOMPARE(scalar("SELECT o_to || '/' || count(*) FROM tl_lo_oto GROUP BY o_to"), QStringLiteral("1/1"));
        QCOMPARE(scalar("SELECT count(*) FROM bd_oto WHERE id_ts = 21 AND loai_bien_dong = 5"), QStringLiteral("1"));
        withMenuVoucher<TTL_LO_OTOForm>(128, [&](TTL_LO_OTOForm* f) {
            QCOMPARE(f->lo_to, 0);
            QVERIFY(f->qdTL_H.isEmpty());
        });
    }

    void annexOfThreeLines()
    {
        s->db->exec("INSERT INTO tl_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong, ma_ly_do) VALUES ('DV01', 950, 'TL5', DATE '2026-12-01', '033');"
                    "INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts, ma_tai_san, ten_tai_san, nguyen_gia, gia_tri_con_lai, nam_sd)"
                    " VALUES ('DV01', 950, 951, 11, 'K-A', 'Máy tính A', 1150, 890, 2020),"
                    " ('DV01', 950, 952, 12, 'K-B', 'Máy tính B', 2000, 0, NULL),"
                    " ('DV01', 950, 953, 15, 'K-E', 'Bàn ghế E', 1234567, 1000, 2019)");
        TTL_LO_KHACForm f;
        QVERIFY(f.qdTL_H.locate(QStringLiteral("ID"), 950));
        QCOMPARE(f.qdTL_D.recordCount(), 3);
        orv::report::Report report;
        QVERIFY(BatchPrint::prepare(report, f.qdTL_D));
        const auto prepared = report.prepare();
        const QString dump = prepared->dump();
        // Lines in the grid's order (by asset code), running numbers, "." thousands, a zero
        // residual printed blank, the sums.
        for (const QString& expected :
             {QStringLiteral("PHỤ LỤC"), QStringLiteral("DANH MỤC TÀI SẢN ĐỀ NGHỊ THANH LÝ/BÁN/TIÊU HỦY"), QStringLiteral("Tài sản"),
              QStringLiteral("Nguyên giá"), QStringLiteral("Giá trị còn lại"), QStringLiteral("Máy tính A"), QStringLiteral("1.150"),
              QStringLiteral("1.234.567"), QStringLiteral("Tổng cộng"), QStringLiteral("1.237.717"), QStringLiteral("1.890"),
              QStringLiteral("Trang 1")})
            QVERIFY2(dump.contains(expected), qPrintable(expected + QStringLiteral("\n") + dump));
        QVERIFY2(dump.indexOf(QStringLiteral("Máy tính B")) < dump.indexOf(QStringLiteral("Bàn ghế E")), qPrintable(dump));
        QVERIFY2(!dump.contains(QStringLiteral("2.000    0")) && !dump.contains(QStringLiteral("\"0\"")), qPrintable(dump));
        QCOMPARE(prepared->pageCount(), 1);
        const orv::report::PreparedPage& page = prepared->pages[0];
        const double ppm = 120 / 25.4;
        QImage image(int(page.width * ppm), int(page.height * ppm), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        orv::report::PageRenderer::paint(painter, page, ppm);
        painter.end();
        QVERIFY(image.save(qEnvironmentVariable("ORVAKEZ_SCREENS_DIR") + QStringLiteral("/batch_dstl.png")));
        // Without the layout file Print does nothing.
        QFile::remove(s->dm->appPath + QStringLiteral("REPORTS/DSTL.FR3"));
        orv::report::Report none;
        QVERIFY(!BatchPrint::prepare(none, f.qdTL_D));
    }

private:
    template <class Form>
    void withMenuVoucher(int key, const std::function<void(Form*)>& act)
    {
        const MenuItemDef* item = MenuTree::mainMenu().find(key);
        QVERIFY(item);
        WhenModal<Form> driver([&](Form* f) {
            act(f);
            if (f->qdTL_H.isEditing())
                f->qdTL_H.cancel();
            f->done(0);
        });
        runGuarded([&] { QVERIFY(OpenerRegistry::instance().open(item->opener, item->openerCaption(), item->args)); });
        QCOMPARE(driver.seen(), 1);
    }
    /// "Chọn TS", ticking the assets `codes`.
    template <class Form>
    void pick(Form* f, const QStringList& codes)
    {
        WhenModal<TChonTsForm> picker([&](TChonTsForm* p) {
            tickAndAccept(p, codes, codes.size() > 1 ? QStringLiteral("batch_other_picker") : QString());
        });
        f->btThem()->click();
        QCOMPARE(picker.seen(), 1);
        QApplication::setActiveWindow(f);
    }
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }

    std::unique_ptr<CoreSession> s;
};

QTEST_MAIN(TestBatchVouchers)
#include "tst_batch_vouchers.moc"
