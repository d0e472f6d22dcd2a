// The land card as a user drives it, from its opener, against PostgreSQL through the query
// service: read-only until Insert, the defaults, the code lookups, the address chain, the
// save checks in order, numbering (also when another workstation takes the number first),
// opening balances and deletion.
#include "register/RegisterOpeners.h"
#include "register/ReasonRadioGroup.h"
#include "register/TS_DAT.h"

#include "core/TSDMD.h"

#include "framework/navigator/DBZKNavigator.h"
#include "framework/lookup/ZkLookupForm.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "tests/support/PgSession.h"
#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/support/Screens.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <thread>

using namespace testsupport;

class TestLandCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("register_land"), QString::fromUtf8(RegisterSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        s->dm->M_Nam = 2026;
    }
    void cleanupTestCase() { s.reset(); }
    void init()
    {
        s->presenter.clear();
        s->db->exec("DELETE FROM bd_dat; DELETE FROM ts_dat");
    }

    void readOnlyUntilInsertThenFirstPlotIsNumbered();
    void insertAfterARowTakesItsDepartmentAndDate();
    void codeBoxesOpenTheirLookups();
    void addressIsCheckedAgainstTheRowsOwnProvince();
    void usingUnitIsReadWhenTheCardNeedsIt();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void voucherDateBoxAndSaveWindow();
    void voucherDateTypedAsTheUserTypesIt_data();
    void voucherDateTypedAsTheUserTypesIt();
    void openingBalanceAsksNoVoucher();
    void plotWithChangesIsNotDeleted();
    void numberTakenMeanwhileIsTakenAgain();
    void refusedSaveAfterYesKeepsTheCard();

private:
    /// Opens the land card through its opener and runs `act` on it while it is shown.
    void withCard(int mode, int cls, const std::function<void(TTS_DATForm*)>& act)
    {
        WhenModal<TTS_DATForm> driver([&](TTS_DATForm* card) {
            act(card);
            // Leave without saving whatever is left.
            if (card->isVisible()) {
                card->qdTS_DAT.cancel();
                card->done(0);
            }
        });
        RegisterOpeners::OpenDatCard(QStringLiteral("Nhập số dư tài sản là đất - Tài sản đặc biệt"), mode, cls);
        QCOMPARE(driver.seen(), 1);
    }
    /// Fills a plot that passes every check (mode 1 fills the voucher too).
    void fillValidPlot(TTS_DATForm* card, int mode)
    {
        press(Qt::Key_F4);
        if (mode == 1) {
            enter(card, "txtSo_Ct", QStringLiteral("CT01"));
            enter(card, "txtNgay_Ct", QStringLiteral("15/03/2026"));
        }
        enter(card, "txtMa_LTS", QStringLiteral("10101"));
        typeInto(edit(card, "txtTen_Ts"), QStringLiteral("Trụ sở chính"));
        enter(card, "txtMa_Pb", QStringLiteral("PB01"));
        typeInto(edit(card, "txtDia_Chi"), QStringLiteral("1 Tràng Tiền"));
        enter(card, "txtMa_Tinh", QStringLiteral("T01"));
        enter(card, "txtMa_Huyen", QStringLiteral("H01"));
        enter(card, "txtMa_DB", QStringLiteral("X01"));
        typeInto(edit(card, "txtDien_Tich"), QStringLiteral("1.000,00"));
        typeInto(edit(card, "txtTRu_SO_NN"), QStringLiteral("600,00"));
        typeInto(edit(card, "txtKD"), QStringLiteral("400,00"));
        edit(card, "txtKD")->clearFocus();
    }
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }
    std::unique_ptr<CoreSession> s;
};

void TestLandCard::readOnlyUntilInsertThenFirstPlotIsNumbered()
{
    withCard(1, 1, [&](TTS_DATForm* card) {
        QCOMPARE(card->windowTitle(), QStringLiteral("Nhập số dư tài sản là đất - Tài sản đặc biệt"));
        for (const char* name : {"txtSo_Ct", "txtMa_LTS", "txtTen_Ts", "txtMa_Pb", "txtDien_Tich", "txtMa_Ts"})
            QVERIFY2(!edit(card, name)->isEnabled(), name);
        fillValidPlot(card, 1);
        QVERIFY(!edit(card, "txtMa_Ts")->isEnabled());   // no "MATS.txt": the number comes at save
        QVERIFY(!edit(card, "txtTen_Pb")->isEnabled());
        QCOMPARE(edit(card, "txtTen_Pb")->text(), QStringLiteral("Phòng hành chính"));
        QCOMPARE(edit(card, "txtTen_Xa")->text(), QStringLiteral("Phúc Xá"));
        QCOMPARE(card->qdTS_DAT.fieldByName("MA_LY_DO").asString(), QStringLiteral("002"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        QCOMPARE(QApplication::focusWidget(), card->DBZKNavigator1()->GetButtons(nbInsert));
        QVERIFY(edit(card, "txtTen_Ts")->isEnabled());   // enabled controls stay so after the save
        saveScreen(card, QStringLiteral("register_land_card"));
    });
    QCOMPARE(scalar("SELECT ma_ts0 || ' ' || ma_tai_san || ' ' || (id_pb IS NOT NULL) || ' ' || loai_sl || ' ' || "
                    "la_dat_ao || ' ' || round(dien_tich, 2) || ' ' || round(khac_kd, 2) FROM ts_dat"),
             QStringLiteral("1 1100000001 true 1 0 1000.00 400.00"));
    QVERIFY(s->presenter.notices.join(' ').contains(QStringLiteral("Đã thực hiện xong")));
}

void TestLandCard::insertAfterARowTakesItsDepartmentAndDate()
{
    s->db->exec("INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, ma_pb)"
                " VALUES (10, 'DV01', 1, 1, DATE '2026-03-15', '10101', '1100000007', 7, 'PB01')");
    withCard(1, 1, [&](TTS_DATForm* card) {
        press(Qt::Key_F4);
        QCOMPARE(card->qdTS_DAT.fieldByName("MA_PB").asString(), QStringLiteral("PB01"));
        QCOMPARE(card->qdTS_DAT.fieldByName("NGAY_CT").asDate(), QDate(2026, 3, 15));
        QVERIFY(card->qdTS_DAT.fieldByName("TEN_PB").isNull());   // until the box is left
        QVERIFY(card->qdTS_DAT.fieldByName("ID").asLargeInt() > 10);
        QCOMPARE(card->qdTS_DAT.fieldByName("PHAN_LOAI").asInteger(), 1);
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtSo_Ct"));
    });
}

void TestLandCard::codeBoxesOpenTheirLookups()
{
    withCard(1, 1, [&](TTS_DATForm* card) {
        press(Qt::Key_F4);
        enter(card, "txtSo_Ct", QStringLiteral("CT01"));
        // An unknown type opens the lookup on the typed text; cancelling keeps the cursor in the box.
        QString searched, caption;
        WhenModal<TZkDbLookupForm> unknown([&](TZkDbLookupForm* w) {
            searched = w->EdtSearch()->text();
            caption = w->windowTitle();
            w->findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
        });
        enter(card, "txtMa_LTS", QStringLiteral("1010"));   // a beginning of codes, not a code
        QCOMPARE(unknown.seen(), 1);
        QCOMPARE(searched, QStringLiteral("1010"));
        QCOMPARE(caption, QStringLiteral("Chọn nhóm tài sản"));
        QApplication::setActiveWindow(card);   // the window the lookup came back to
        QTRY_COMPARE(QApplication::focusWidget(), edit(card, "txtMa_LTS"));
        // F5 on a valid code opens it all the same; choosing a row writes its code and name.
        typeInto(edit(card, "txtMa_LTS"), QStringLiteral("10101"));
        WhenModal<TZkDbLookupForm> forced([&](TZkDbLookupForm* w) {
            QVERIFY(w->SrcLookup()->locate(QStringLiteral("MA_HIEU"), QStringLiteral("10102")));
            w->findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
        });
        press(Qt::Key_F5);
        QCOMPARE(forced.seen(), 1);
        QApplication::setActiveWindow(card);
        QCOMPARE(card->qdTS_DAT.fieldByName("MA_LOAI_TAI_SAN").asString(), QStringLiteral("10102"));
        QCOMPARE(edit(card, "txtTen_Lts")->text(), QStringLiteral("Đất cơ sở hoạt động sự nghiệp"));
        QVERIFY(!card->F5Press);
        // An empty optional using unit opens nothing and clears its name.
        card->qdTS_DAT.fieldByName("TEN_DVSD").setAsString(QStringLiteral("cũ"));
        {
            WhenModal<TZkDbLookupForm> none([](TZkDbLookupForm*) {});
            enter(card, "txtMA_DVSD", QString());
            QTest::qWait(30);
            QCOMPARE(none.seen(), 0);
        }
        QVERIFY(card->qdTS_DAT.fieldByName("TEN_DVSD").isNull());
        // A district with the province box empty sends the cursor to the province.
        enter(card, "txtMa_Huyen", QStringLiteral("H01"));
        QCOMPARE(s->shown().last(), QStringLiteral("Chưa vào mã tỉnh"));
        QApplication::setActiveWindow(card);
        QTRY_COMPARE(card->focusWidget(), edit(card, "txtMa_Tinh"));
        // A district of another province opens the lookup narrowed to the chosen province's.
        enter(card, "txtMa_Tinh", QStringLiteral("T01"));
        QStringList offered;
        WhenModal<TZkDbLookupForm> narrowed([&](TZkDbLookupForm* w) {
            orv::data::Dataset* ds = w->SrcLookup();
            QTRY_VERIFY(w->search()->searchCount() >= 0);
            ds->setFiltered(false);
            for (ds->first(); !ds->eof(); ds->next())
                offered << ds->fieldByName("MA_HUYEN").asString();
            w->findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
        });
        enter(card, "txtMa_Huyen", QStringLiteral("H02"));
        QCOMPARE(narrowed.seen(), 1);
        QApplication::setActiveWindow(card);
        QCOMPARE(offered, QStringList{QStringLiteral("H01")});
    });
}

void TestLandCard::addressIsCheckedAgainstTheRowsOwnProvince()
{
    withCard(1, 1, [&](TTS_DATForm* card) {
        fillValidPlot(card, 1);
        // The province changes after its district and commune were accepted.
        enter(card, "txtMa_Tinh", QStringLiteral("T02"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Mã huyện không có trong danh mục H01")});
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtMa_Huyen"));
        QCOMPARE(scalar("SELECT count(*) FROM ts_dat"), QStringLiteral("0"));
        QVERIFY(card->qdTS_DAT.isEditing());
    });
}

void TestLandCard::usingUnitIsReadWhenTheCardNeedsIt()
{
    withCard(1, 1, [&](TTS_DATForm* card) {
        QVERIFY(!TSDMDF->qdDMDVTS.isActive());   // opening the card did not read them
        fillValidPlot(card, 1);
        // A using unit of the unit stands without its lookup, named from the catalog read now.
        {
            WhenModal<TZkDbLookupForm> none([](TZkDbLookupForm* w) { w->reject(); });
            enter(card, "txtMA_DVSD", QStringLiteral("SD01"));
            QTest::qWait(30);
            QCOMPARE(none.seen(), 0);
        }
        QCOMPARE(edit(card, "txtTEN_DVSD")->text(), QStringLiteral("Bộ phận một"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
    });
    QCOMPARE(scalar("SELECT ma_dvsd FROM ts_dat"), QStringLiteral("SD01"));
    // The save check reads them too when nothing asked for them before it.
    s->db->exec("DELETE FROM ts_dat");
    withCard(1, 1, [&](TTS_DATForm* card) {
        fillValidPlot(card, 1);
        card->qdTS_DAT.fieldByName("MA_DVSD").setAsString(QStringLiteral("SD01"));
        TSDMDF->qdDMDVTS.close();   // as on a card where nothing asked for them yet
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
    });
    QCOMPARE(scalar("SELECT count(*) FROM ts_dat WHERE ma_dvsd = 'SD01'"), QStringLiteral("1"));
}

void TestLandCard::saveChecksInOrder_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no voucher number") << "txtSo_Ct" << "" << "Chưa vào số chứng từ" << "txtSo_Ct";
    QTest::newRow("no name") << "txtTen_Ts" << " " << "Chưa vào tên tài sản" << "txtTen_Ts";
    QTest::newRow("no street") << "txtDia_Chi" << "" << "Chưa vào địa chỉ" << "txtDia_Chi";
    QTest::newRow("commune of another district") << "MA_DIA_BAN" << "X02" << "Mã xã không có trong danh mục X02" << "txtMa_DB";
    QTest::newRow("using unit not of the unit") << "MA_DVSD" << "SD99"
                                                << "Mã đơn vị sử dụng không có trong danh mục SD99" << "txtMA_DVSD";
    QTest::newRow("area 0 before the split") << "DIEN_TICH" << "0" << "Chưa vào diện tích" << "txtDien_Tich";
    QTest::newRow("600 + 399,99 of 1.000") << "KHAC_KD" << "399.99"
        << "Tổng diện tích trong hiện trạng sử dụng khác với diện tích khuôn viên đất" << "txtTRu_SO_NN";
    QTest::newRow("0,1 + 0,2 of 0,3: saved") << "split" << "" << "" << "";
    QTest::newRow("planned land above the area: saved") << "DA_QUI_HOACH" << "5000" << "" << "";
}

void TestLandCard::saveChecksInOrder()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    withCard(1, 1, [&](TTS_DATForm* card) {
        fillValidPlot(card, 1);
        orv::data::Dataset& row = card->qdTS_DAT;
        if (box == "split") {
            row.fieldByName("DIEN_TICH").setValue(0.3);
            row.fieldByName("LAM_TRU_SO_NN").setValue(0.1);
            row.fieldByName("KHAC_KD").setValue(0.2);
        } else if (box.startsWith("txt")) {
            typeInto(edit(card, box.toLatin1().constData()), value);   // F2 saves what is typed
        } else {
            row.fieldByName(box).setValue(value);   // what a box holds after its check let it pass
        }
        press(Qt::Key_F2);
        if (message.isEmpty()) {
            QCOMPARE(s->shown(), QStringList());
            QCOMPARE(scalar("SELECT count(*) FROM ts_dat"), QStringLiteral("1"));
        } else {
            QCOMPARE(s->shown(), QStringList{message});
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QCOMPARE(scalar("SELECT count(*) FROM ts_dat"), QStringLiteral("0"));
        }
    });
}

void TestLandCard::voucherDateBoxAndSaveWindow()
{
    withCard(1, 1, [&](TTS_DATForm* card) {
        fillValidPlot(card, 1);
        enter(card, "txtNgay_Ct", QStringLiteral("02/01/2025"));
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ phải trong năm 2026")});
        QTRY_COMPARE(QApplication::focusWidget(), edit(card, "txtNgay_Ct"));
        // A date the box would refuse reaches the save only from the row (a card of another
        // year opened again); the save takes it up to 31/03 of the next year.
        s->presenter.clear();
        enter(card, "txtNgay_Ct", QStringLiteral("31/12/2026"));
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtDien_Giai"));
        card->qdTS_DAT.fieldByName("NGAY_CT").setAsDate(QDate(2027, 4, 1));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList{QStringLiteral(
                                 "Ngày chứng từ không hợp lệ\rNgày chứng từ phải từ 01/01/2026 đến ngày 31/03/2027")});
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtNgay_Ct"));
        // The user mends the date in the box, which takes only the working year.
        s->presenter.clear();
        typeInto(edit(card, "txtNgay_Ct"), QStringLiteral("31/12/2026"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
    });
    QCOMPARE(scalar("SELECT ngay_ct FROM ts_dat"), QStringLiteral("2026-12-31"));
}

void TestLandCard::voucherDateTypedAsTheUserTypesIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // the box as it reads while typed
    QTest::addColumn<QString>("refusal");  // empty: the date is taken
    QTest::addColumn<QString>("stored");
    const QString blank = QStringLiteral("Chưa vào ngày chứng từ");
    QTest::newRow("8 digits") << "31122026" << "31/12/2026" << "" << "2026-12-31";
    QTest::newRow("6 digits, the working year's century") << "311226" << "31/12/26" << "" << "2026-12-31";
    QTest::newRow("with slashes") << "1/2/2026" << "1/2/2026" << "" << "2026-02-01";
    QTest::newRow("slashes typed over the filled ones") << "15/03/2026" << "15/03/2026" << "" << "2026-03-15";
    QTest::newRow("31/02") << "31022026" << "31/02/2026" << blank << "";
    QTest::newRow("blank") << "" << "" << blank << "";
    QTest::newRow("letters are not taken") << "ab" << "15/03/2026" << "" << "2026-03-15";
    QTest::newRow("7 digits") << "3112202" << "31/12/202" << blank << "";
}

void TestLandCard::voucherDateTypedAsTheUserTypesIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    withCard(1, 1, [&](TTS_DATForm* card) {
        fillValidPlot(card, 1);
        s->presenter.clear();
        QLineEdit* box = edit(card, "txtNgay_Ct");
        typeInto(box, typed);
        QCOMPARE(box->text(), shown);
        press(Qt::Key_Return);
        // One box at most, the card's own, and the cursor stays for the user to mend it.
        QCOMPARE(s->shown(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(s->presenter.messages.isEmpty() || s->presenter.last().style == MessageStyle::MsgBox, true);
        if (!refusal.isEmpty()) {
            QTRY_COMPARE(QApplication::focusWidget(), box);
            return;
        }
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtDien_Giai"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
    });
    QCOMPARE(scalar("SELECT ngay_ct FROM ts_dat"), stored);
}

void TestLandCard::openingBalanceAsksNoVoucher()
{
    int heightMode1 = 0, heightMode2 = 0;
    withCard(1, 2, [&](TTS_DATForm* card) { heightMode1 = card->height(); });
    withCard(2, 2, [&](TTS_DATForm* card) {
        heightMode2 = card->height();
        QVERIFY(!card->opNgay->isVisible());
        QVERIFY(!card->RgLY_DO_TANG->isVisible());
        QVERIFY(!card->DBZKNavigator1()->VisibleButtons().contains(nbNewItem));
        fillValidPlot(card, 2);
        QCOMPARE(QApplication::focusWidget() != edit(card, "txtSo_Ct"), true);
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
    });
    QCOMPARE(heightMode1 - heightMode2, 100);
    QCOMPARE(scalar("SELECT ma_ly_do || ' ' || loai_sl || ' ' || ma_tai_san || ' ' || (so_ct IS NULL) FROM ts_dat"),
             QStringLiteral("001 2 2100000001 true"));
}

void TestLandCard::plotWithChangesIsNotDeleted()
{
    s->db->exec("INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0)"
                " VALUES (21, 'DV01', 1, 1, DATE '2026-01-05', '10101', '1100000021', 21),"
                "        (22, 'DV01', 1, 1, DATE '2026-01-06', '10101', '1100000022', 22),"
                "        (23, 'DV01', 1, 1, DATE '2026-01-07', '10101', '1100000023', 23);"
                "INSERT INTO bd_dat (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('DV01', 21, 4, '2026-02-01');"
                "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV01', 22, 2026, 10)");
    withCard(1, 1, [&](TTS_DATForm* card) {
        for (const char* code : {"1100000021", "1100000022"}) {
            s->presenter.clear();
            QVERIFY(card->qdTS_DAT.locate(QStringLiteral("MA_TAI_SAN"), QString::fromLatin1(code)));
            s->presenter.answer({mrYes});
            click(card->DBZKNavigator1(), nbDelete);
            QCOMPARE(s->shown().first(), QStringLiteral("Có chắc chắn xóa không"));
            QCOMPARE(s->shown().size(), 2);
            QVERIFY2(s->shown().last().contains(QString::fromLatin1(code)), qPrintable(s->shown().last()));
            QCOMPARE(card->qdTS_DAT.recordCount(), 3);   // the plot stays on the card
            // ... and the card still shows it, not the plot after it
            QCOMPARE(card->qdTS_DAT.fieldByName(QStringLiteral("MA_TAI_SAN")).asString(), QString::fromLatin1(code));
        }
        QVERIFY(card->qdTS_DAT.locate(QStringLiteral("MA_TAI_SAN"), QStringLiteral("1100000023")));
        s->presenter.answer({mrYes});
        click(card->DBZKNavigator1(), nbDelete);
    });
    QCOMPARE(scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM ts_dat"), QStringLiteral("21,22"));
    s->db->exec("DELETE FROM bd_dat; DELETE FROM haomon");
}

void TestLandCard::numberTakenMeanwhileIsTakenAgain()
{
    // Another workstation holds number 1 in a transaction it has not committed yet: this card
    // also takes 1, waits on it, is refused once the other commits, and saves with 2.
    dbtest::PgSession other(s->db->ownerConninfo());   // the other workstation, already past the unit rules
    QVERIFY2(other.exec("BEGIN; INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ma_tai_san, ma_ts0)"
                        " VALUES (99, 'DV01', 1, 2, '10101', '1100000001', 1)"),
             qPrintable(other.error()));
    std::thread commitLater([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        other.exec("COMMIT");
    });
    withCard(2, 1, [&](TTS_DATForm* card) {
        fillValidPlot(card, 2);
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        QCOMPARE(card->qdTS_DAT.fieldByName("MA_TAI_SAN").asString(), QStringLiteral("1100000002"));
    });
    commitLater.join();
    QCOMPARE(scalar("SELECT string_agg(ma_ts0 || ':' || ma_tai_san, ',' ORDER BY ma_ts0) FROM ts_dat"),
             QStringLiteral("1:1100000001,2:1100000002"));
}

void TestLandCard::refusedSaveAfterYesKeepsTheCard()
{
    withCard(1, 1, [&](TTS_DATForm* card) {
        fillValidPlot(card, 1);
        typeInto(edit(card, "txtDia_Chi"), QString());
        edit(card, "txtDia_Chi")->clearFocus();
        s->presenter.answer({mrYes});
        click(card->DBZKNavigator1(), nbClose);
        QVERIFY(card->isVisible());
        QCOMPARE(s->shown().last(), QStringLiteral("Chưa vào địa chỉ"));
        QVERIFY(card->qdTS_DAT.isEditing());
        QCOMPARE(card->qdTS_DAT.fieldByName("TEN_TAI_SAN").asString(), QStringLiteral("Trụ sở chính"));
        // Moving to another row asks too; the refused save keeps the row where it is.
        s->presenter.answer({mrYes});
        click(card->DBZKNavigator1(), nbFirst);
        QVERIFY(card->qdTS_DAT.isEditing());
        QCOMPARE(scalar("SELECT count(*) FROM ts_dat"), QStringLiteral("0"));
    });
}

QTEST_MAIN(TestLandCard)
#include "tst_land_card.moc"
