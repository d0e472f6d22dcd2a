// The search result forms: the card of an asset and the voucher of a change opened from the
// results, against PostgreSQL through the query service.
#include "search/KqTimForm.h"
#include "search/TIM_KHAC.h"
#include "search/TIM_NHA.h"
#include "search/TIM_OTO.h"

#include "changes/TL.h"
#include "changes/VoucherForm.h"
#include "framework/lists/DBGridEh.h"
#include "framework/messages/ExceptionHandler.h"
#include "register/TS_KHAC.h"
#include "register/TS_NHA.h"
#include "register/TS_OTO.h"

#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/search/SearchFixture.h"
#include "tests/support/Screens.h"

#include <QGroupBox>
#include <QTest>

using namespace testsupport;

// Drives the search dialogs for other assets, houses and motorbikes as a user would, then opens
// cards and vouchers from the result form. Each test slot runs a dialog through withResults, which
// hands the modal result form to a lambda where the checks are made. The slots share one session
// and database, so the saved edit of KHAC1 stays for the slots after it. A failed check inside a
// lambda or helper leaves just that function, which is why the modal counts are checked outside
// the lambdas.
class TestSearchResults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("search_results"),
                                          QString::fromUtf8(RegisterSeed) + QString::fromUtf8(SearchFixture));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        s->dm->M_Nam = 2026;
    }
    void cleanupTestCase() { s.reset(); }
    // Empties the message list, so a later s->shown() holds the messages of the running test and
    // not those of an earlier one.
    void init() { s->presenter.clear(); }

    void otherCardEditsSavesAndTheRowFollows();
    void openingBalanceHidesTheVoucherPanelAndCopiesNoNumber();
    void motorbikeCardCaptionAndGroups();
    void eachChangeKindOpensItsVoucher();
    void houseDisposalAndAnEmptyChangeGrid();

private:
    /// Runs the search of `dialog` and `act` on its result form.
    template <class Results, class Dialog>
    void withResults(Dialog& dialog, const std::function<void(Results*)>& act)
    {
        // The driver has to exist before the click, because the click does not return until the
        // modal result form has closed.
        WhenModal<Results> driver([&](Results* r) { act(r); });
        runGuarded([&] { dialog.btChapNhanClick(); });
        QCOMPARE(driver.seen(), 1);
    }
    static void moveTo(TKqTimForm* r, const QString& code)
    {
        // QVERIFY returns from moveTo alone, so after a failed locate the caller goes on with
        // whatever row is current.
        QVERIFY(r->grTS()->dataset()->locate(QStringLiteral("ma_tai_san"), code));
    }
    static QString rowText(TDBGridEh* grid, const char* field)
    {
        return grid->dataset()->fieldByName(QLatin1String(field)).asString();
    }
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }

    std::unique_ptr<CoreSession> s;
};

void TestSearchResults::otherCardEditsSavesAndTheRowFollows()
{
    TTim_KhacForm dialog;
    withResults<TKqTimKhacForm>(dialog, [&](TKqTimKhacForm* r) {
        QCOMPARE(r->windowTitle(), QStringLiteral("Kết quả tìm tài sản khác"));
        moveTo(r, QStringLiteral("KHAC1"));
        // The change grid follows the asset row, so this count is valid only after the move to
        // KHAC1.
        QCOMPARE(r->grBD()->dataset()->recordCount(), 5);
        bool editing = false;
        WhenModal<TTS_KHACForm> card([&](TTS_KHACForm* c) {
            // Waits in the event loop until the card's query is in edit mode. If it never gets
            // there, the lambda ends here and editing stays false, which the QVERIFY after
            // openCard reports.
            QTRY_VERIFY(c->qdTS_KHAC.isEditing());
            editing = true;
            QCOMPARE(c->windowTitle(), QStringLiteral("Nhập tăng mới tài sản khác - Tài sản đặc biệt"));
            typeInto(edit(c, "txtTen_Ts"), QStringLiteral("MÁY TÍNH MỚI"));
            enter(c, "txtNguyen_Gia", QStringLiteral("25.000.000"));
            // This key has to store the card: both the grid row and the table are later expected
            // to hold the typed name and cost.
            press(Qt::Key_F2);
        });
        r->openCard();
        QCOMPARE(card.seen(), 1);
        QVERIFY(editing);
        // Comparing the joined text instead of a count puts the unexpected messages into the
        // failure output.
        QCOMPARE(s->shown().join(QLatin1Char('|')), QString());
        QCOMPARE(rowText(r->grTS(), "ten_tai_san"), QStringLiteral("MÁY TÍNH MỚI"));
        QCOMPARE(r->grTS()->dataset()->fieldByName(QStringLiteral("nguyen_gia")).asCurrency(),
                 orv::data::Currency::fromUnits(25000000));
        QVERIFY(!r->grTS()->dataset()->hasChanges());   // the row is never sent
    });
    // Reads the table itself after the result form has closed, which proves that the save reached
    // the database and not just the grid.
    QCOMPARE(scalar("SELECT ten_tai_san || ' ' || round(nguyen_gia) FROM ts_khac WHERE id = 301"),
             QStringLiteral("MÁY TÍNH MỚI 25000000"));
}

void TestSearchResults::openingBalanceHidesTheVoucherPanelAndCopiesNoNumber()
{
    TTim_NhaForm dialog;
    withResults<TKqTimNhaForm>(dialog, [&](TKqTimNhaForm* r) {
        QCOMPARE(r->windowTitle(), QStringLiteral("Kết quả tìm tài sản là nhà"));
        moveTo(r, QStringLiteral("NHA2"));
        // Changes the row behind the open grid. The new name must then appear in the grid row,
        // while the new so_ct must not, so the two checks after the card tell a copied field from
        // one left out.
        s->db->exec("UPDATE ts_nha SET so_ct = 'MỚI', ten_tai_san = 'NHÀ B2' WHERE id = 402");
        WhenModal<TTS_NHAForm> card([&](TTS_NHAForm* c) {
            QCOMPARE(c->windowTitle(), QStringLiteral("Nhập số dư tài sản là nhà - Tài sản đặc biệt"));
            QVERIFY(!box<QWidget>(c, "opNgay")->isVisible());
        });
        r->openCard();
        QCOMPARE(card.seen(), 1);
        QCOMPARE(rowText(r->grTS(), "ten_tai_san"), QStringLiteral("NHÀ B2"));
        QCOMPARE(rowText(r->grTS(), "so_ct"), QString());
    });
}

void TestSearchResults::motorbikeCardCaptionAndGroups()
{
    TTim_OtoForm dialog;
    // Set before the search because the value is carried on: the card is expected to show it as
    // lO_to 0, with PLOAI_TS 4 and the motorbike caption.
    dialog.Lo_tO = 0;
    withResults<TKqTimOtoForm>(dialog, [&](TKqTimOtoForm* r) {
        WhenModal<TTS_OTOForm> card([&](TTS_OTOForm* c) {
            QCOMPARE(c->windowTitle(), QStringLiteral("Nhập tăng mới tài sản là mô tô, xe máy - Tài sản đặc biệt"));
            QCOMPARE(c->qdDMLTS.params().param(QStringLiteral("PLOAI_TS")).value().toInt(), 4);
            QCOMPARE(c->lO_to, qint16(0));
        });
        r->openCard();
        QCOMPARE(card.seen(), 1);
    });
}

void TestSearchResults::eachChangeKindOpensItsVoucher()
{
    TTim_KhacForm dialog;
    withResults<TKqTimKhacForm>(dialog, [&](TKqTimKhacForm* r) {
        moveTo(r, QStringLiteral("KHAC1"));
        orv::data::Dataset* changes = r->grBD()->dataset();
        // The order of the captions is the order of the rows in the change grid, since the loop
        // walks both together by position.
        const QStringList captions{"Sửa Tăng nguyên giá", "Sửa Giảm nguyên giá", "Sửa Thay đổi hiện trạng",
                                   "Sửa Điều chuyển tài sản", "Sửa thanh lý, ngượng bán, thu hồi...tài sản"};
        QStringList seen;
        changes->first();
        for (int row = 0; row < captions.size(); ++row, changes->next()) {
            WhenModal<TVoucherForm> voucher([&](TVoucherForm* v) {
                seen << v->windowTitle();
                // Kind 3 is a decrease of the cost, so the group box is retitled and the reasons
                // for a decrease replace those for an increase.
                if (changes->fieldByName(QStringLiteral("loai_bien_dong")).asInteger() == 3) {
                    QCOMPARE(box<QGroupBox>(v, "gbNguyen_Gia")->title(), QStringLiteral("Giá trị giảm"));
                    QVERIFY(box<QWidget>(v, "RgLY_DO_GIAM")->isVisible());
                    QVERIFY(!box<QWidget>(v, "RgLY_DO_TANG")->isVisible());
                }
                // The voucher works on the grid's own dataset. A pending edit is dropped here, so
                // that it is not still open when the loop moves to the next row.
                if (changes->isEditing())
                    changes->cancel();
            });
            r->openVoucher();
            QCOMPARE(voucher.seen(), 1);
        }
        QCOMPARE(seen, captions);
        QCOMPARE(s->shown(), QStringList());
    });
}

void TestSearchResults::houseDisposalAndAnEmptyChangeGrid()
{
    TTim_NhaForm dialog;
    withResults<TKqTimNhaForm>(dialog, [&](TKqTimNhaForm* r) {
        moveTo(r, QStringLiteral("NHA1"));
        QCOMPARE(rowText(r->grBD(), "ten_loai_bd"), QStringLiteral("Giảm tài sản"));
        // A house disposal opens its own form type, not the TVoucherForm that the changes of other
        // assets use.
        WhenModal<TTL_NHAForm> disposal([&](TTL_NHAForm* v) {
            QCOMPARE(v->windowTitle(), QStringLiteral("Sửa thanh lý, ngượng bán, thu hồi...tài sản"));
        });
        r->openVoucher();
        QCOMPARE(disposal.seen(), 1);

        moveTo(r, QStringLiteral("NHA2"));
        QVERIFY(r->grBD()->dataset()->isEmpty());
        WhenModal<TVoucherForm> nothing([](TVoucherForm*) {});
        r->openVoucher();
        // Gives a form that opens late time to reach the driver; without the wait a count of 0
        // would prove little.
        QTest::qWait(50);
        QCOMPARE(nothing.seen(), 0);
        QCOMPARE(s->shown(), QStringList());
    });
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSearchResults)
#include "tst_search_results.moc"
