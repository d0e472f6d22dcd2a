// The value vouchers of vehicles, houses and land beside the other asset's, opened through
// the opener routine on the change datasets, against PostgreSQL through the query service.
#include "changes/ChangeTabQueries.h"
#include "changes/TG_DAT.h"
#include "changes/TG_KHAC.h"
#include "changes/VoucherOpener.h"

#include "platform/data/widgets/DbRadioGroup.h"

#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/support/Screens.h"

#include <QLabel>
#include <QTest>

using namespace testsupport;
using ChangeKinds::AssetKind;
using orv::data::Currency;

namespace {

// One asset of each kind, worth 5.000 with 5.000 left; the other asset and the vehicle have
// wear of 400 in 2025 and 70 in 2026.
const char* const AssetSeed =
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0,"
    " nguyen_gia, nguyen_gia_ns, gia_tri_con_lai, tinh_khau_hao)"
    " VALUES (1, 'DV01', 3, 1, DATE '2025-01-10', '50101', 'Máy chủ', 'K1', 1, 5000, 5000, 5000, 0);"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0,"
    " o_to, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai, tinh_khau_hao)"
    " VALUES (2, 'DV01', 3, 1, DATE '2025-01-10', '30102', 'Xe 7 chỗ', 'O1', 1, 1, 5000, 5000, 5000, 0);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0,"
    " nam_xay_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai, tong_dien_tich_san, so_tang, tinh_khau_hao)"
    " VALUES (3, 'DV01', 3, 1, DATE '2025-01-10', '20101', 'Nhà làm việc', 'N1', 1, 2000, 5000, 5000, 5000, 300, 2, 0);"
    "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ten_tai_san, ma_tai_san, ma_ts0, dia_chi,"
    " gia_tri, dien_tich, lam_tru_so_nn) VALUES (4, 'DV01', 3, 1, DATE '2025-01-10', '10101', 'Khuôn viên', 'D1', 1,"
    " 'Số 1 Tràng Tiền', 5000, 1000, 1000);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV01', 1, 2025, 400), ('DV01', 1, 2026, 70),"
    " ('DV01', 2, 2025, 400), ('DV01', 2, 2026, 70);";

/// The asset list and change datasets of one kind.
struct KindData {
    KindData(AssetKind k, qint64 asset) : kind(k), id(asset), tabs(k)
    {
        // The table name is put into the SQL text because a bind parameter cannot stand for an
        // identifier. PMA_DV2 stays a parameter, and init() fills it before opening the list.
        assets.setSql(QStringLiteral("SELECT * FROM %1 WHERE ma_dv2 = :PMA_DV2").arg(ChangeKinds::assetTable(k)));
        // The dataset is tied to the shared TSDMDF, so initTestCase() builds these objects after
        // the log-on and cleanupTestCase() destroys them before the session goes.
        TSDMDF->Attach(assets);
    }
    AssetKind kind;
    qint64 id;
    ClientQuery assets{QStringLiteral("qdTS")};
    ChangeTabQueries tabs;
};

}  // namespace

// One logged-on session and one KindData for each asset kind serve the whole run. init() empties
// the four change tables and reopens the lists before each data row, but it does not reseed the
// assets or their wear, so a test must leave those rows as it found them. Most tests drive a new
// voucher through withNew(), then check the messages shown and the stored row once the form has
// closed.
class TestValueVouchers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The register seed runs before the asset seed. Both go through fromUtf8 because the asset
        // names and the address hold Vietnamese letters.
        s = std::make_unique<CoreSession>(QStringLiteral("changes_value_vouchers"),
                                          QString::fromUtf8(RegisterSeed) + QString::fromUtf8(AssetSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        s->dm->M_Nam = 2026;
        // The ids are those AssetSeed gives the assets: 1 in ts_khac, 2 in ts_oto, 3 in ts_nha, 4
        // in ts_dat. Holding each KindData by pointer keeps its address fixed while the vector
        // grows, which matters because its dataset is already attached.
        kinds.emplace_back(std::make_unique<KindData>(AssetKind::Other, 1));
        kinds.emplace_back(std::make_unique<KindData>(AssetKind::Vehicle, 2));
        kinds.emplace_back(std::make_unique<KindData>(AssetKind::House, 3));
        kinds.emplace_back(std::make_unique<KindData>(AssetKind::Land, 4));
    }
    void cleanupTestCase()
    {
        // The datasets go before the session they were opened through.
        kinds.clear();
        s.reset();
    }
    void init()
    {
        // Qt Test calls init() before each data row too. Tests compare the complete list of shown
        // messages, so one left from an earlier row would fail the next.
        s->presenter.clear();
        // The tests count rows and expect exactly 0 or 1, so vouchers saved by earlier rows have
        // to go. This runs before openFor() below, which then loads change datasets without them.
        s->db->exec("DELETE FROM bd_khac; DELETE FROM bd_oto; DELETE FROM bd_nha; DELETE FROM bd_dat");
        for (auto& k : kinds) {
            k->assets.close();
            k->assets.params().param(QStringLiteral("PMA_DV2")).setAsString(QStringLiteral("DV01"));
            k->assets.open();
            k->tabs.openFor(k->id);
        }
    }

    void oldResidualOfTheVoucherYear_data();
    void oldResidualOfTheVoucherYear();
    void saveChecksOfTheKinds_data();
    void saveChecksOfTheKinds();
    void houseDatedAfterItsDisposalSavesItsFloors();
    void landAreaMustEqualItsUses_data();
    void landAreaMustEqualItsUses();
    void landDecreaseLookAndStoredDate();

private:
    // Returns the dataset pair built for the kind. A kind missing from initTestCase() ends the
    // program through qFatal, so there is no return value for that case.
    KindData& of(AssetKind kind)
    {
        for (auto& k : kinds)
            if (k->kind == kind)
                return *k;
        qFatal("no kind");
    }
    /// Opens a new change of `change` on the kind's asset; `act` runs while it is shown.
    template <class Form>
    int withNew(AssetKind kind, int change, const std::function<void(Form*)>& act)
    {
        // The driver has to exist before openNew() is called, because the form is worked while
        // that call is still running. A failed QCOMPARE inside `act` returns from `act` alone, so
        // the closing step below still runs.
        WhenModal<Form> driver([&](Form* v) {
            act(v);
            // A successful save has already closed the form. After a refused save, or an `act`
            // that never saves, the pending row is cancelled and the form closed, so that
            // openNew() can return.
            if (v->isVisible()) {
                v->changeRow().cancel();
                v->done(0);
            }
        });
        KindData& k = of(kind);
        VoucherOpener::openNew(k.tabs.of(change), k.assets, kind, change, 3);
        // The number of forms the driver met. A test whose checks all sit inside `act` needs it,
        // since those checks would pass unnoticed if no form had opened.
        return driver.seen();
    }
    // Results are compared as text, so expected values are written the way the database prints
    // them, such as 150.5 and not 150,5.
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }

    // Members are destroyed in reverse order, so `kinds`, declared after the session, also goes
    // first if cleanupTestCase() has not run.
    std::unique_ptr<CoreSession> s;
    std::vector<std::unique_ptr<KindData>> kinds;
};

void TestValueVouchers::oldResidualOfTheVoucherYear_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("residual");
    // The vehicle's old residual value is after the wear of the voucher's year; the other
    // asset's before it.
    QTest::newRow("other asset") << int(AssetKind::Other) << "4.600";
    // 5.000 less the 400 of 2025 gives 4.600, where the other asset stops. The vehicle also loses
    // the 70 of 2026, giving 4.530. The dot separates thousands.
    QTest::newRow("vehicle") << int(AssetKind::Vehicle) << "4.530";
}

void TestValueVouchers::oldResidualOfTheVoucherYear()
{
    QFETCH(int, kind);
    QFETCH(QString, residual);
    const auto k = AssetKind(kind);
    // The old figures are checked after the voucher date is left, as they depend on that date. The
    // count of 1 proves that the checks inside the form ran.
    QCOMPARE(withNew<TTG_Form>(k, ChangeKinds::Increase, [&](TTG_Form* v) {
                 enterThenTab(v, "txtSo_Ct", QStringLiteral("TG01"));
                 enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
                 QCOMPARE(edit(v, "txtOld_NGUYEN_GIA")->text(), QStringLiteral("5.000"));
                 QCOMPARE(edit(v, "txtOld_GIA_TRI_CON_LAI")->text(), residual);
             }),
             1);
}

void TestValueVouchers::saveChecksOfTheKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("budget");   // written straight into the row, after the split
    QTest::addColumn<QString>("refusal");
    using ChangeKinds::Decrease;
    using ChangeKinds::Increase;
    // A total of 0 is refused for the other asset alone; the vehicle and the house save it. An
    // empty refusal means that the save must succeed without a message.
    QTest::newRow("other asset, no total") << int(AssetKind::Other) << int(Increase) << "0" << "" << "Chưa vào nguyên giá";
    QTest::newRow("vehicle, no total") << int(AssetKind::Vehicle) << int(Increase) << "0" << "" << "";
    QTest::newRow("house, no total") << int(AssetKind::House) << int(Decrease) << "0" << "" << "";
    QTest::newRow("vehicle, parts under the total")
        << int(AssetKind::Vehicle) << int(Increase) << "100" << "60" << "Tổng các nguyên giá chia ra khác nguyên giá";
    // For a house, parts of 60 and of 160 against a total of 100 are both expected to give this
    // same message, while the vehicle has its own text for 60.
    QTest::newRow("house, parts under the total")
        << int(AssetKind::House) << int(Increase) << "100" << "60" << "Tổng các nguyên giá chia ra lớn hơn nguyên giá";
    QTest::newRow("house, parts over the total")
        << int(AssetKind::House) << int(Decrease) << "100" << "160" << "Tổng các nguyên giá chia ra lớn hơn nguyên giá";
    // With no budget written, the row keeps the split made when the total was entered, so the
    // parts already equal 100.
    QTest::newRow("house, balanced") << int(AssetKind::House) << int(Increase) << "100" << "" << "";
}

void TestValueVouchers::saveChecksOfTheKinds()
{
    QFETCH(int, kind);
    QFETCH(int, change);
    QFETCH(QString, total);
    QFETCH(QString, budget);
    QFETCH(QString, refusal);
    const auto k = AssetKind(kind);
    withNew<TTG_Form>(k, change, [&](TTG_Form* v) {
        enterThenTab(v, "txtSo_Ct", QStringLiteral("TG02"));
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
        enterThenTab(v, "txtNguyen_Gia", total);
        // Leaving the total field fills the budget part, so the unequal amount is written only
        // afterwards; written earlier, it would be replaced by the split.
        if (!budget.isEmpty())
            v->changeRow().fieldByName("NGUYEN_GIA_NS").setAsCurrency(*Currency::parse(budget));
        press(Qt::Key_F2);
        QCOMPARE(v->isVisible(), !refusal.isEmpty());
        // Refusals about the split, whose texts begin with "Tổng", must bring the cursor back to
        // the total. QTRY_COMPARE keeps processing events while it waits for the focus to arrive.
        if (refusal.startsWith(QStringLiteral("Tổng")))
            QTRY_COMPARE(QApplication::focusWidget(), edit(v, "txtNguyen_Gia"));
    });
    QCOMPARE(s->shown(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    const QString table = ChangeKinds::changeTable(k);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE loai_bien_dong = %2").arg(table).arg(change)),
             refusal.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestValueVouchers::houseDatedAfterItsDisposalSavesItsFloors()
{
    // The disposal of 1 March lies between the two dates entered below: 10 February still finds
    // the house's state, 10 April finds none.
    s->db->exec("INSERT INTO bd_nha (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_ly_do) VALUES ('DV01', 3, 5, DATE '2026-03-01', '030')");
    withNew<TTG_NHAForm>(AssetKind::House, ChangeKinds::Increase, [&](TTG_NHAForm* v) {
        // Its designed width, and as tall as its rows need, within a 768-line screen.
        QCOMPARE(v->width(), 818);
        QVERIFY(v->height() >= 660 && v->height() <= 740);
        QCOMPARE(v->RgLY_DO_TANG->items().at(v->RgLY_DO_TANG->itemIndex()).value.toString(), QStringLiteral("016"));
        enterThenTab(v, "txtSo_Ct", QStringLiteral("TG03"));
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
        QCOMPARE(edit(v, "txtOld_TONG_DIEN_TICH_SAN")->text(), QStringLiteral("300,00"));
        QCOMPARE(edit(v, "txtOld_SO_TANG")->text(), QStringLiteral("2"));
        // No disposal rule: the house's state after it is simply empty.
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/04/2026"));
        QCOMPARE(s->shown(), QStringList());
        QVERIFY(edit(v, "txtOld_NGUYEN_GIA")->text().isEmpty());
        enterThenTab(v, "txtNguyen_Gia", QStringLiteral("1.000"));
        enterThenTab(v, "txtSO_TANG", QStringLiteral("1"));
        // The two uses entered next add up to this floor area: 100 + 50,5 = 150,5.
        enterThenTab(v, "txtTONG_DIEN_TICH_SAN", QStringLiteral("150,5"));
        enterThenTab(v, "txtLAM_TRU_SO_LV", QStringLiteral("100"));
        enterThenTab(v, "txtKHAC_HONHOP", QStringLiteral("50,5"));
        saveScreen(v, QStringLiteral("changes_value_house"));
        press(Qt::Key_F2);
        QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
    });
    // In SQL, joining a NULL with || makes the whole text NULL, so a single unsaved column fails
    // the comparison. The budget value of 1000 was never typed; it comes from the split of the
    // total. The filter leaves out the disposal inserted above.
    QCOMPARE(scalar("SELECT ngay_bien_dong || ' ' || nguyen_gia || ' ' || nguyen_gia_ns || ' ' || so_tang || ' '"
                    " || tong_dien_tich_san || ' ' || lam_tru_so_lv || ' ' || khac_honhop FROM bd_nha WHERE loai_bien_dong = 2"),
             QStringLiteral("2026-04-10 1000 1000 1 150.5 100 50.5"));
}

void TestValueVouchers::landAreaMustEqualItsUses_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("headquarters");
    QTest::addColumn<QString>("publicService");
    QTest::addColumn<bool>("saved");
    QTest::newRow("500,00 = 300 + 200") << "500,00" << "300" << "200" << true;
    // 300 + 199,99 is 499,99, so a difference of one hundredth is enough to refuse the save. In
    // the row below, area and uses are all zero or blank, which counts as equal.
    QTest::newRow("500,00 against 300 + 199,99") << "500,00" << "300" << "199,99" << false;
    QTest::newRow("a value-only change") << "0" << "" << "" << true;
}

void TestValueVouchers::landAreaMustEqualItsUses()
{
    QFETCH(QString, area);
    QFETCH(QString, headquarters);
    QFETCH(QString, publicService);
    QFETCH(bool, saved);
    withNew<TTG_DATForm>(AssetKind::Land, ChangeKinds::Increase, [&](TTG_DATForm* v) {
        // Its designed width, and as tall as its rows need, within a 768-line screen.
        QCOMPARE(v->width(), 767);
        QVERIFY(v->height() >= 550 && v->height() <= 740);
        enterThenTab(v, "txtSo_Ct", QStringLiteral("TD01"));
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("10/02/2026"));
        QCOMPARE(edit(v, "txtDia_Chi")->text(), QStringLiteral("Số 1 Tràng Tiền"));
        QCOMPARE(edit(v, "txtDIEN_TICH_OLD")->text(), QStringLiteral("1.000,00"));
        QCOMPARE(edit(v, "txtTRu_SO_NN_OLD")->text(), QStringLiteral("1.000,00"));
        // The cursor runs from the description over the area and value to the uses.
        QCOMPARE(QApplication::focusWidget(), edit(v, "txtDIEN_GIAI"));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit(v, "txtDIEN_TICH"));
        enterThenTab(v, "txtDIEN_TICH", area);
        QCOMPARE(QApplication::focusWidget(), edit(v, "txtGIA_TRI"));
        enterThenTab(v, "txtGIA_TRI", QStringLiteral("2.000.000"));
        QCOMPARE(QApplication::focusWidget(), edit(v, "txtTRu_SO_NN"));
        // A blank column means that the field is left untouched, not that an empty text is typed
        // into it.
        if (!headquarters.isEmpty())
            enterThenTab(v, "txtTRu_SO_NN", headquarters);
        if (!publicService.isEmpty())
            enterThenTab(v, "txtTHD_SN", publicService);
        if (saved)
            saveScreen(v, QStringLiteral("changes_value_land"));
        // The focus is first moved to another field, so finding it on txtTRu_SO_NN after a refusal
        // shows that the refusal put it there.
        edit(v, "txtKD")->setFocus();
        press(Qt::Key_F2);
        QCOMPARE(v->isVisible(), !saved);
        if (!saved)
            QTRY_COMPARE(QApplication::focusWidget(), edit(v, "txtTRu_SO_NN"));
    });
    QCOMPARE(s->shown(), saved ? QStringList()
                               : QStringList{QStringLiteral("Tổng diện tích trong hiện trạng sử dụng khác với diện tích khuôn viên đất")});
    QCOMPARE(scalar("SELECT count(*) FROM bd_dat"), saved ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestValueVouchers::landDecreaseLookAndStoredDate()
{
    // Row 500 is the decrease to be edited, 10 on 1 May; row 501 is an earlier increase of 200 on
    // 1 March.
    s->db->exec("INSERT INTO bd_dat (ma_dv2, id0, id_ts, loai_bien_dong, so_ct, ngay_bien_dong, ma_ly_do, gia_tri, dien_tich,"
                " lam_tru_so_nn) VALUES ('DV01', 500, 4, 3, 'GD01', DATE '2026-05-01', '022', 100, 10, 10),"
                " ('DV01', 501, 4, 2, 'TD09', DATE '2026-03-01', '014', 0, 200, 200)");
    KindData& land = of(AssetKind::Land);
    // init() loaded the change datasets before these two rows existed, so they are opened again.
    land.tabs.openFor(4);
    WhenModal<TTG_DATForm> driver([&](TTG_DATForm* v) {
        QCOMPARE(v->windowTitle(), QStringLiteral("Sửa Giảm nguyên giá"));
        QCOMPARE(v->lbgNguyenGia->text(), QStringLiteral("Diện tích, nguyên giá giảm"));
        QCOMPARE(v->lbLy_Do->text(), QStringLiteral("Lý do giảm"));
        QVERIFY(v->RgLY_DO_GIAM->isVisible() && !v->RgLY_DO_TANG->isVisible());
        QCOMPARE(v->RgLY_DO_GIAM->items().size(), 2);
        // The selected reason comes from the stored ma_ly_do of row 500.
        QCOMPARE(v->RgLY_DO_GIAM->items().at(v->RgLY_DO_GIAM->itemIndex()).value.toString(), QStringLiteral("022"));
        // The plot as of the stored date: the increase of March counted.
        QCOMPARE(edit(v, "txtDIEN_TICH_OLD")->text(), QStringLiteral("1.200,00"));
        saveScreen(v, QStringLiteral("changes_value_land_decrease"));
        // Leaving the stored date does not read the state again; another date does.
        s->db->exec("UPDATE bd_dat SET dien_tich = 300, lam_tru_so_nn = 300 WHERE id0 = 501");
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("01/05/2026"));
        QCOMPARE(edit(v, "txtDIEN_TICH_OLD")->text(), QStringLiteral("1.200,00"));
        // The state is now read afresh: 1.000 + 300 from the changed increase - 10 from this
        // decrease, whose stored date of 1 May is before 2 May, gives 1.290.
        enterThenTab(v, "txtNgay_Ct", QStringLiteral("02/05/2026"));   // now after the decrease itself
        QCOMPARE(edit(v, "txtDIEN_TICH_OLD")->text(), QStringLiteral("1.290,00"));
        press(Qt::Key_F2);
        QVERIFY2(!v->isVisible(), qPrintable(s->shown().join('|')));
    });
    // Row 500 is the only decrease in the table, so the dataset stands on it when openExisting()
    // is called.
    ClientQuery& decreases = land.tabs.of(ChangeKinds::Decrease);
    VoucherOpener::openExisting(decreases, land.assets, AssetKind::Land);
    QCOMPARE(driver.seen(), 1);
    // The save moves the date to 2 May and keeps the area of 10, although the old state shown in
    // the form changed in between.
    QCOMPARE(scalar("SELECT ngay_bien_dong || ' ' || dien_tich FROM bd_dat WHERE id0 = 500"), QStringLiteral("2026-05-02 10"));
}

// Supplies main() with the QApplication that the forms need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestValueVouchers)
#include "tst_value_vouchers.moc"
