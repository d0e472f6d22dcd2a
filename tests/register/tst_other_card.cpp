// The other-asset card as a user drives it from its opener, against PostgreSQL through the
// query service: it opens empty, writes its kind, keeps the transport boxes of other assets
// disabled, numbers over both kinds, and enters batches of copies.
#include "register/NhapLo.h"
#include "register/RegisterOpeners.h"
#include "register/TS_KHAC.h"

#include "core/MenuTree.h"
#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "framework/lookup/ZkLookupForm.h"
#include "framework/navigator/DBZKNavigator.h"

#include "tests/register/OtherCardSession.h"
#include "tests/support/BoxDriver.h"
#include "tests/support/Screens.h"

#include <QPushButton>
#include <QTest>

using namespace testsupport;

// The tests share one logged-on session and one database. init() empties ts_khac before each test,
// so the exact numbers expected below hold in whatever order the tests run. It removes rows only:
// a trigger, function or sequence that a test creates must be dropped by that test, or later
// inserts would still meet it.
class TestOtherCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("register_other"), QString::fromUtf8(RegisterSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        s->dm->M_Nam = 2026;
    }
    void cleanupTestCase() { s.reset(); }
    void init()
    {
        // The presenter collects messages across calls and the tests compare the whole list, so a
        // message left by the previous test would make the next one fail.
        s->presenter.clear();
        // With no rows left, numbering starts again at 1. Both data rows of
        // opensEmptyAndInsertsItsKind rely on this, as each expects the code 2400000001.
        s->db->exec("DELETE FROM ts_khac");
    }

    void opensEmptyAndInsertsItsKind_data();
    void opensEmptyAndInsertsItsKind();
    void numbersOverBothKinds();
    void f6DeletesOneAsset_data();
    void f6DeletesOneAsset();
    void toolbarEntryOpensAdministrationOtherAssets();
    void quantityDialog_data();
    void quantityDialog();
    void batchOfFiveNumbersTheCopiesInTurn();
    void batchAfterAFailingSavePromptRunsNone();
    void failureStopsTheBatchAtThatCopy();
    void numberTakenByAnotherWorkstationIsRenumbered();

private:
    /// An asset of another kind and class holding the unit's highest number `n`.
    void storeHighestNumber(int n)
    {
        // Class 1 and kind 2 differ from the cards opened by the callers, which use class 2 or 3
        // and kind 1. The row therefore pushes the numbering up (29 stored, 30 next) without being
        // listed on the card, and the closing queries leave it out with loai_ts = 1.
        s->db->exec(QStringLiteral("INSERT INTO ts_khac (ma_dv2, phan_loai, loai_sl, loai_ts, ma_loai_tai_san, "
                                           "ma_tai_san, ma_ts0) VALUES ('DV01', 1, 2, 2, '60101', 'X', %1)")
                                .arg(n));
    }
    /// Saves a new asset on the card, then runs a batch of `quantity` through the dialog.
    void saveThenBatch(TTS_KHACForm* card, const QString& quantity)
    {
        press(Qt::Key_F4);
        fillOtherAsset(card);
        press(Qt::Key_F2);
        // A failed check returns from this helper only, so the caller carries on with its own
        // checks.
        QCOMPARE(s->shown(), QStringList());
        // Clears what the save left behind, so the caller sees only the messages of the batch.
        s->presenter.clear();
        // The watcher must exist before the click, because the dialog is modal and has to be
        // answered while the click is still being handled.
        WhenModal<TNhapLoForm> dialog([&](TNhapLoForm* d) {
            typeInto(d->txtSL, quantity);
            d->btChapNhan()->click();
        });
        click(card->DBZKNavigator1(), nbBatch);
        QCOMPARE(dialog.seen(), 1);
    }
    QString scalar(const QString& sql) const { return s->db->scalar(sql).toString(); }
    // Notices are kept apart from the messages of s->shown(): after a successful batch shown() is
    // empty while the "done" text is found here. Trimming makes the comparison independent of
    // surrounding blanks.
    QStringList notices() const
    {
        QStringList shown;
        for (const QString& n : s->presenter.notices)
            shown << n.trimmed();
        return shown;
    }
    /// The first column of every row of `sql`, in its order.
    QStringList column(const QString& sql) const
    {
        // The cast to text lets numeric columns through as well. string_agg skips nulls, so the
        // list can be shorter than the row count, and over no rows it gives null, which ends as an
        // empty list. A value containing '|' would be split in two.
        const QString all = scalar(QStringLiteral("SELECT string_agg(v::text, '|') FROM (") + sql + QStringLiteral(") q(v)"));
        return all.isEmpty() ? QStringList() : all.split(QLatin1Char('|'));
    }
    std::unique_ptr<CoreSession> s;
};

void TestOtherCard::f6DeletesOneAsset_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::newRow("Enter") << false;
    QTest::newRow("a click on Có") << true;
}

void TestOtherCard::f6DeletesOneAsset()
{
    // The real box, answered as a user does; the F6 key is lifted while it is up.
    QFETCH(bool, mouse);
    // The arguments are, in order, the entry mode (loai_sl), the class (phan_loai) and the kind
    // (loai_ts), as the stored columns checked in the batch tests show.
    withOtherCard(2, 1, 1, [&](TTS_KHACForm* card) {
        // Two assets are needed to show that F6 removes the current one and leaves the other.
        for (int i = 0; i < 2; ++i) {
            press(Qt::Key_F4);
            fillOtherAsset(card);
            press(Qt::Key_F2);
        }
        QCOMPARE(s->shown(), QStringList());
        // The codes have equal length, so text order is number order and the last code belongs to
        // the asset saved last, which is where the card stands.
        const QStringList codes = column("SELECT ma_tai_san FROM ts_khac ORDER BY ma_tai_san");
        QCOMPARE(codes.size(), 2);
        QCOMPARE(rowText(card, "MA_TAI_SAN"), codes.last());
        BoxDriver driver(mouse ? BoxDriver::Close::Mouse : BoxDriver::Close::Enter);
        driver.clickCaption = QStringLiteral("Có");
        // For the rest of this scope the real box replaces the session's recording presenter, so
        // the messages are counted on the driver and not through s->shown().
        ScopedDialogPresenter real(&driver);
        pressHeld(driver, Qt::Key_F6);
        QCOMPARE(driver.count(QStringLiteral("Có chắc chắn xóa không")), 1);
        // Exactly one box in total: neither the held F6 nor the answering key may raise a second
        // one.
        QCOMPARE(driver.messages.size(), 1);
        QCOMPARE(column("SELECT ma_tai_san FROM ts_khac"), QStringList{codes.first()});
    });
}

void TestOtherCard::opensEmptyAndInsertsItsKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("type");   // of the group the kind offers
    QTest::newRow("other assets") << 1 << "50101";
    QTest::newRow("other transport vehicles") << 2 << "60101";
}

void TestOtherCard::opensEmptyAndInsertsItsKind()
{
    QFETCH(int, kind);
    QFETCH(QString, type);
    withOtherCard(1, 2, kind, [&](TTS_KHACForm* card) {
        TDBZKNavigator* bar = card->DBZKNavigator1();
        // Empty, yet with the whole structure of the table and its joined names.
        QVERIFY(card->qdTS_KHAC.isActive());
        QCOMPARE(card->qdTS_KHAC.recordCount(), 0);
        QVERIFY(card->qdTS_KHAC.findField("so_seri") && card->qdTS_KHAC.findField("ten_dt2"));
        // Inserting and searching need no current row. Edit, delete, batch and list do, so they
        // stay off while the card is empty.
        for (TZKNavigateBtn b : {nbInsert, nbSearch})
            QVERIFY(bar->GetButtons(b)->isEnabled());
        for (TZKNavigateBtn b : {nbEdit, nbDelete, nbBatch, nbList})
            QVERIFY(!bar->GetButtons(b)->isEnabled());
        // Only the asset types of the kind's group.
        for (card->qdDMLTS.first(); !card->qdDMLTS.eof(); card->qdDMLTS.next())
            QCOMPARE(card->qdDMLTS.fieldByName("LOAI_TS").asInteger(), kind == 1 ? 5 : 6);

        press(Qt::Key_F4);
        // The four fields give one digit each, then the reason follows. For kind 1 the text is
        // "1101 011": kind 1, condition 1, depreciation 0, method 1, reason 011. The reason
        // depends on the entry mode; cards opened with mode 2 start with 001.
        QCOMPARE(rowText(card, "LOAI_TS") + rowText(card, "HIEN_TRANG_SU_DUNG") + rowText(card, "TINH_KHAU_HAO") +
                     rowText(card, "PHUONG_PHAP_KHAU_HAO") + " " + rowText(card, "MA_LY_DO"),
                 QString::number(kind) + "101 011");
        for (QWidget* box : card->transportBoxes())
            QCOMPARE(box->isEnabled(), kind == 2);
        fillOtherAsset(card, type);
        // The department is asked in this card's own words.
        typeInto(edit(card, "txtMa_Pb"), QString());
        // Only the department is missing from an otherwise filled card, so the single message and
        // the cursor position can be traced to that one check.
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào đơn vị sử dụng")});
        QCOMPARE(QApplication::focusWidget(), edit(card, "txtMa_Pb"));
        s->presenter.clear();
        enter(card, "txtMa_Pb", QStringLiteral("PB01"));
        // A blank country clears the country and its name and opens nothing.
        enter(card, "txtNuoc_Sx", QStringLiteral("jp"));
        // Confirms that the code brought a name, otherwise the null checks below would prove
        // nothing about clearing it.
        QCOMPARE(rowText(card, "TEN_NUOC").isEmpty(), false);
        {
            // An empty handler only counts lookups. The inner block ends the watch before the
            // later steps.
            WhenModal<TZkDbLookupForm> none([](TZkDbLookupForm*) {});
            enter(card, "txtNuoc_Sx", QString());
            typeInto(edit(card, "txtNuoc_Sx"), QString());
            press(Qt::Key_F5);
            // Gives a lookup opened with a delay the time to appear, so that a count of zero means
            // something.
            QTest::qWait(30);
            QCOMPARE(none.seen(), 0);
        }
        QVERIFY(card->qdTS_KHAC.fieldByName("NUOC_SX").isNull());
        QVERIFY(card->qdTS_KHAC.fieldByName("TEN_NUOC").isNull());
        // The plate box is disabled for kind 1, whose stored plate is therefore expected to be
        // null.
        if (kind == 2)
            typeInto(edit(card, "txtBIEN_KIEM_SOAT"), QStringLiteral("29A-12345"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        // Edit keeps the other assets' transport boxes disabled.
        press(Qt::Key_F3);
        for (QWidget* box : card->transportBoxes())
            QCOMPARE(box->isEnabled(), kind == 2);
        if (kind == 2)
            saveScreen(card, QStringLiteral("register_other_card_transport"));
        else
            saveScreen(card, QStringLiteral("register_other_card"));
    });
    // coalesce is needed because one null would turn the whole concatenation into null. The asset
    // code is the class, a 4, then the number padded to eight digits: class 2 and number 1 give
    // 2400000001. For kind 2 the full text is "2 2400000001 null 29A-12345 011".
    QCOMPARE(scalar("SELECT loai_ts || ' ' || ma_tai_san || ' ' || coalesce(nuoc_sx, 'null') || ' ' || "
                    "coalesce(bien_kiem_soat, 'null') || ' ' || ma_ly_do FROM ts_khac"),
             QStringLiteral("%1 2400000001 null %2 011").arg(kind).arg(kind == 2 ? "29A-12345" : "null"));
}

void TestOtherCard::numbersOverBothKinds()
{
    storeHighestNumber(120);
    withOtherCard(2, 3, 1, [&](TTS_KHACForm* card) {
        press(Qt::Key_F4);
        QCOMPARE(rowText(card, "MA_LY_DO"), QStringLiteral("001"));
        fillOtherAsset(card);
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
    });
    // The stored 120 belongs to kind 2 and class 1, yet the new asset of kind 1 and class 3 gets
    // 121: the numbers form one series over kinds and classes.
    QCOMPARE(scalar("SELECT ma_ts0 || ' ' || ma_tai_san FROM ts_khac WHERE loai_ts = 1"),
             QStringLiteral("121 3400000121"));
}

void TestOtherCard::toolbarEntryOpensAdministrationOtherAssets()
{
    const ActionDef* action = nullptr;
    for (const ActionDef& a : MenuTree::mainActions())
        if (a.name == QLatin1String("Action11"))
            action = &a;
    QVERIFY(action);
    OpenerRegistry registry;
    registerRegisterOpeners(registry);
    QString caption;
    WhenModal<TTS_KHACForm> driver([&](TTS_KHACForm* card) {
        caption = card->windowTitle();
        press(Qt::Key_F4);
        fillOtherAsset(card);
        press(Qt::Key_F2);
        // The opener runs the card modally, so registry.open() below returns only once the card is
        // closed here.
        card->done(0);
    });
    QVERIFY(registry.open(action->opener, action->openerCaption, action->args));
    QCOMPARE(driver.seen(), 1);
    QCOMPARE(caption, QStringLiteral("Nhập tăng mới tài sản khác"));
    // Class 3, kind 1 and mode 1 come from the action's own arguments; the test passes none of
    // them itself.
    QCOMPARE(scalar("SELECT phan_loai || ' ' || loai_ts || ' ' || loai_sl || ' ' || ma_tai_san FROM ts_khac"),
             QStringLiteral("3 1 1 3400000001"));
}

void TestOtherCard::quantityDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("accepted");   // 0: refused
    QTest::addColumn<QString>("message");
    QTest::newRow("one") << "1" << qint64(1) << "";
    // The dot groups thousands, so this is 1001 and not a fraction.
    QTest::newRow("with a group mark") << "1.001" << qint64(1001) << "";
    // No upper limit: the widest number the box takes is not cut to 32 bits.
    QTest::newRow("thirteen digits") << "9999999999999" << qint64(9999999999999) << "";
    QTest::newRow("zero") << "0" << qint64(0) << "Chưa nhập số lượng tài sản";
    QTest::newRow("negative") << "-3" << qint64(0) << "Chưa nhập số lượng tài sản";
    QTest::newRow("empty") << "" << qint64(0) << "Chưa nhập số lượng tài sản";
}

void TestOtherCard::quantityDialog()
{
    QFETCH(QString, typed);
    QFETCH(qint64, accepted);
    QFETCH(QString, message);
    TNhapLoForm dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Nhập tài sản theo lô"));
    int result = -1;
    WhenModal<TNhapLoForm> driver([&](TNhapLoForm* d) {
        typeInto(d->txtSL, typed);
        d->btChapNhan()->click();
        QCoreApplication::processEvents();
        // A refused quantity leaves the dialog open with the cursor back in the box. The Rejected
        // expected after exec() thus comes from closing the dialog later, not from the accept
        // button.
        if (!accepted) {
            QVERIFY(d->isVisible());
            QTRY_COMPARE(QApplication::focusWidget(), d->txtSL);
            if (typed == "0")
                saveScreen(d, QStringLiteral("register_batch_quantity"));
        }
    });
    result = dialog.exec();
    QCOMPARE(result, accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(s->shown(), message.isEmpty() ? QStringList() : QStringList{message});
    if (accepted)
        QCOMPARE(dialog.quantity(), accepted);
}

void TestOtherCard::batchOfFiveNumbersTheCopiesInTurn()
{
    // With 29 taken, the source gets 30 and the four copies get 31 to 34.
    storeHighestNumber(29);
    withOtherCard(1, 2, 1, [&](TTS_KHACForm* card) {
        // Blank-only and padded texts of the source: null and trimmed in the copies.
        press(Qt::Key_F4);
        fillOtherAsset(card);
        enter(card, "txtNguyen_Gia", QStringLiteral("12.000.000"));
        // Set on the dataset instead of typed, so the blanks reach the field unchanged. The last
        // check of this test reads them back from the source row.
        card->qdTS_KHAC.fieldByName("SO_SERI").setAsString(QStringLiteral("   "));
        card->qdTS_KHAC.fieldByName("DIEN_GIAI").setAsString(QStringLiteral("  Mua lô  "));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        QCOMPARE(rowText(card, "MA_TAI_SAN"), QStringLiteral("2400000030"));
        // A batch of one makes no copy and says it is done.
        s->presenter.clear();
        // The quantity includes the source itself: 1 leaves nothing to copy, and 5 makes four
        // copies.
        WhenModal<TNhapLoForm> one([](TNhapLoForm* d) {
            typeInto(d->txtSL, QStringLiteral("1"));
            d->btChapNhan()->click();
        });
        click(card->DBZKNavigator1(), nbBatch);
        QCOMPARE(one.seen(), 1);
        QCOMPARE(notices(), QStringList{QStringLiteral("Đã thực hiện xong")});
        QCOMPARE(card->qdTS_KHAC.recordCount(), 1);

        s->presenter.clear();
        WhenModal<TNhapLoForm> five([](TNhapLoForm* d) {
            typeInto(d->txtSL, QStringLiteral("5"));
            d->btChapNhan()->click();
        });
        click(card->DBZKNavigator1(), nbBatch);
        QCOMPARE(five.seen(), 1);
        QCOMPARE(s->shown(), QStringList());
        QCOMPARE(notices(), QStringList{QStringLiteral("Đã thực hiện xong")});
        QCOMPARE(card->qdTS_KHAC.recordCount(), 5);
        QCOMPARE(rowText(card, "MA_TAI_SAN"), QStringLiteral("2400000034"));   // the last copy
        QCOMPARE(edit(card, "txtMa_Ts")->text(), QStringLiteral("2400000034"));
        // The copies are already stored, so the card must not ask to save anything when it moves
        // or closes.
        QVERIFY(!card->qdTS_KHAC.hasChanges());
    });
    QCOMPARE(column("SELECT ma_tai_san FROM ts_khac WHERE loai_ts = 1 ORDER BY ma_ts0"),
             (QStringList{"2400000030", "2400000031", "2400000032", "2400000033", "2400000034"}));
    QCOMPARE(scalar("SELECT count(DISTINCT id) FROM ts_khac WHERE loai_ts = 1"), QStringLiteral("5"));
    // Every copy carries the source's columns; its texts trimmed, blank ones null.
    QCOMPARE(scalar("SELECT count(*) FROM ts_khac c JOIN ts_khac src ON src.ma_ts0 = 30 WHERE c.ma_ts0 > 30 "
                    "AND c.so_seri IS NULL AND c.dien_giai = 'Mua lô' AND c.ten_tai_san = src.ten_tai_san "
                    "AND c.nguyen_gia = src.nguyen_gia AND c.gia_tri_con_lai_ns = src.gia_tri_con_lai_ns "
                    "AND c.ma_pb = src.ma_pb AND c.id_pb = src.id_pb AND c.ma_ll = src.ma_ll "
                    "AND c.ngay_ct = src.ngay_ct AND c.so_ct = src.so_ct AND c.ma_ly_do = src.ma_ly_do "
                    "AND c.phan_loai = 2 AND c.loai_sl = 1 AND c.loai_ts = 1"),
             QStringLiteral("4"));
    QCOMPARE(scalar("SELECT so_seri || '|' || dien_giai FROM ts_khac WHERE ma_ts0 = 30"),
             QStringLiteral("   |  Mua lô  "));
}

void TestOtherCard::batchAfterAFailingSavePromptRunsNone()
{
    withOtherCard(1, 2, 1, [&](TTS_KHACForm* card) {
        press(Qt::Key_F4);
        fillOtherAsset(card);
        press(Qt::Key_F2);
        s->presenter.clear();
        press(Qt::Key_F3);
        // Emptying the name makes the pending edit one that cannot be saved, so answering Yes
        // leads to a refusal and the batch must stop before asking for a quantity.
        typeInto(edit(card, "txtTen_Ts"), QString());
        s->presenter.answer({6});   // "Có ghi lại không?" Yes
        WhenModal<TNhapLoForm> dialog([](TNhapLoForm*) {});
        click(card->DBZKNavigator1(), nbBatch);
        QTest::qWait(30);
        QCOMPARE(dialog.seen(), 0);
        QCOMPARE(s->shown(), (QStringList{"Có ghi lại không?", "Chưa vào tên tài sản"}));
        QCOMPARE(card->qdTS_KHAC.recordCount(), 1);
    });
    QCOMPARE(scalar("SELECT count(*) FROM ts_khac"), QStringLiteral("1"));
}

void TestOtherCard::failureStopsTheBatchAtThatCopy()
{
    // The source becomes 30, so a quantity of 5 asks for copies 31 to 34, and the trigger lets 31
    // and 32 through. The copies before the failure stay stored, which gives "2 of 4" and three
    // rows on the card.
    storeHighestNumber(29);
    // The third copy (number 33) is refused by the database.
    s->db->exec("CREATE FUNCTION refuse_33() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                        "IF NEW.ma_ts0 = 33 THEN RAISE EXCEPTION 'ổ đĩa đầy'; END IF; RETURN NEW; END $$;"
                        "CREATE TRIGGER refuse_33 BEFORE INSERT ON ts_khac FOR EACH ROW EXECUTE FUNCTION refuse_33()");
    withOtherCard(2, 2, 1, [&](TTS_KHACForm* card) {
        saveThenBatch(card, QStringLiteral("5"));
        const QStringList shown = s->shown();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.first().contains(QStringLiteral("ổ đĩa đầy")), qPrintable(shown.first()));
        QCOMPARE(shown.last(), QStringLiteral("Đã ghi được 2 trong số 4 tài sản sao chép."));
        QVERIFY(s->presenter.notices.isEmpty());
        // The copy that failed is not on the card; the card is usable on the last saved copy.
        QCOMPARE(card->qdTS_KHAC.recordCount(), 3);
        QVERIFY(!card->qdTS_KHAC.hasChanges());
        QCOMPARE(rowText(card, "MA_TAI_SAN"), QStringLiteral("2400000032"));
        QVERIFY(card->DBZKNavigator1()->GetButtons(nbInsert)->isEnabled());
    });
    // Placed after the card has closed: a failed check inside the callback leaves only the
    // callback, so this line is still reached.
    s->db->exec("DROP TRIGGER refuse_33 ON ts_khac; DROP FUNCTION refuse_33()");
    // Opening-balance copies keep their entry mode and reason.
    QCOMPARE(column("SELECT ma_ts0 || ' ' || loai_sl || ' ' || ma_ly_do FROM ts_khac WHERE loai_ts = 1 "
                           "ORDER BY ma_ts0"),
             (QStringList{"30 2 001", "31 2 001", "32 2 001"}));
}

void TestOtherCard::numberTakenByAnotherWorkstationIsRenumbered()
{
    // The database refuses number 32 once, as it does when another workstation stored it
    // between the copy's numbering and its sending.
    s->db->exec("CREATE SEQUENCE rival_seq; GRANT USAGE ON SEQUENCE rival_seq TO PUBLIC;"
                        "CREATE FUNCTION rival_32() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                        "IF NEW.ma_ts0 = 32 AND nextval('rival_seq') = 1 THEN "
                        "RAISE EXCEPTION 'duplicate key value violates unique constraint \"ts_khac_ma_ts0\"' "
                        "USING ERRCODE = 'unique_violation', CONSTRAINT = 'ts_khac_ma_ts0'; END IF; RETURN NEW; END $$;"
                        "CREATE TRIGGER rival_32 BEFORE INSERT ON ts_khac FOR EACH ROW EXECUTE FUNCTION rival_32()");
    storeHighestNumber(29);
    withOtherCard(1, 2, 1, [&](TTS_KHACForm* card) {
        saveThenBatch(card, QStringLiteral("4"));
        QCOMPARE(s->shown().join("\n"), QString());
        QCOMPARE(card->qdTS_KHAC.recordCount(), 4);
    });
    // The value 2 shows that number 32 was sent twice. No row really held it, so renumbering
    // arrives at 32 again and the codes below have no gap.
    QCOMPARE(scalar("SELECT last_value FROM rival_seq"), QStringLiteral("2"));   // numbered and sent again
    s->db->exec("DROP TRIGGER rival_32 ON ts_khac; DROP FUNCTION rival_32(); DROP SEQUENCE rival_seq");
    QCOMPARE(column("SELECT ma_tai_san FROM ts_khac WHERE loai_ts = 1 ORDER BY ma_ts0"),
             (QStringList{"2400000030", "2400000031", "2400000032", "2400000033"}));
}

QTEST_MAIN(TestOtherCard)
#include "tst_other_card.moc"
