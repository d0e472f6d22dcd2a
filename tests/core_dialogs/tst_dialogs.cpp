/*
 * Drives the system parameters form, the year chooser and the yearly wear computation against a
 * seeded database, and checks the messages shown, the rows stored and the state of the shared data
 * module. The forms and actions read the working year from M_Nam, so a test sets it before it
 * opens a form or triggers an action that depends on it. Messages are collected by the session's
 * presenter, which is emptied before each test. The database and the data module are shared, so
 * what one test stores is still there for the next.
 */
#include "core/CHONNAM.h"
#include "core/SYSVAR.h"
#include "core/YearlyWear.h"
#include "core/main.h"
#include "core/server/SvMain.h"

#include "framework/messages/ExceptionHandler.h"

#include "tests/support/CoreSession.h"
#include "tests/support/Screens.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using testsupport::onDialog;

namespace {

// TSTN has a single rate, 10, so the wear expected below is a tenth of each cost. Unit DV02 gets a
// parameter and an asset of its own to show that work done for DV01 leaves other units alone.
const char* const Seed =
    "INSERT INTO dmdv (ma_dv2, ten1, ten2) VALUES ('DV01', 'Ủy ban nhân dân', 'Sở Tài chính tỉnh Bình Sơn'),"
    " ('DV02', 'Sở', 'Trường');"
    "INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES "
    " (101, 'DV01', 'QUANTRI', 'Nguyễn Văn Quản', 'quantri2026', 1);"
    "INSERT INTO sysvar (ma_dv2, varname, varvalue) VALUES ('DV02', 'DIA_CHI', 'Đơn vị khác');"
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, chitiet, loai_ts) VALUES (3, 'TSTN', 'Nhà thử', 'C', 2);"
    "INSERT INTO tlhm (nam, phan_loai, ma_hieu, tl_hm) VALUES (2100, 3, 'TSTN', 10);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, ma_loai_tai_san, ma_tai_san, ngay_ct, nguyen_gia, gia_tri_con_lai) VALUES "
    " (9001, 'DV01', 3, 'TSTN', '3200000001', '2020-01-10', 1000000, 1000000),"
    " (9002, 'DV01', 3, 'TSTN', '3200000002', '2021-05-01', 500000, 500000),"
    " (9003, 'DV02', 3, 'TSTN', '3200000003', '2021-05-01', 700000, 700000);";

}  // namespace

// The order of the slots matters. The first parameter test stores the rows that the next two
// compare with, and wearErrors() stops the server without starting it again, so it has to stay
// last.
class TstDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { s.reset(); }
    void init() { s->presenter.clear(); }

    void parametersOfAUnitWithoutRows();
    void parametersUnchangedStayAsTheyWere();
    void refusedParameterSaveIsShownAndDropped();
    void yearChooserChangesTheTitle();
    void wearComputedTwiceThenRemoved();
    void wearErrors();

private:
    // Folds the parameters of DV01 into one string of name=value/unit/year entries, so a single
    // comparison catches a changed, added or lost row. Sorting by name keeps it stable, and
    // coalesce keeps a null value from dropping its entry out of the aggregate.
    QString sysvarRows() const
    {
        return s->db->scalar("SELECT string_agg(varname || '=' || coalesce(varvalue, '') || '/' || ma_dv2 || '/' || nam, ';' "
                             "ORDER BY varname) FROM sysvar WHERE ma_dv2 = 'DV01'").toString();
    }
    std::unique_ptr<testsupport::CoreSession> s;
};

void TstDialogs::initTestCase()
{
    s = std::make_unique<testsupport::CoreSession>(QStringLiteral("core_dialogs"), QString::fromUtf8(Seed));
    s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
}

void TstDialogs::parametersOfAUnitWithoutRows()
{
    s->dm->M_Nam = 2023;
    TSYSVARFORM form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Khai báo tham số hệ thống"));
    const auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(pages->tabText(0), QStringLiteral("Thông tin về đơn vị"));
    const auto keys = form.keyEditors();
    QCOMPARE(keys.size(), 11);
    int n = 0;
    for (const auto& [key, editor] : keys) {
        QVERIFY2(editor->text().isEmpty(), qPrintable(key));
        // Each value carries its position and its key, so a value stored under the wrong key is
        // noticed. The spaces around it are there to be trimmed: the tenth editor, MST, is stored
        // as "Giá trị 10 của MST".
        editor->setText(QStringLiteral("  Giá trị %1 của %2 ").arg(++n).arg(key));
    }
    form.show();
    testsupport::saveScreen(&form, QStringLiteral("sysvar_unit"));
    const_cast<QTabWidget*>(pages)->setCurrentIndex(1);
    testsupport::saveScreen(&form, QStringLiteral("sysvar_reports"));
    form.btChapNhan()->click();
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Đã thực hiện xong")});
    QCOMPARE(s->presenter.last().caption, QStringLiteral("Chú ý"));
    QVERIFY(form.isVisible());  // stays open
    QCOMPARE(s->db->scalar("SELECT count(*) FROM sysvar WHERE ma_dv2 = 'DV01'").toInt(), 11);
    QCOMPARE(s->db->scalar("SELECT count(*) FROM sysvar WHERE ma_dv2 = 'DV01' AND nam = 2023 AND id > 1000").toInt(), 11);
    QCOMPARE(s->db->scalar("SELECT varvalue FROM sysvar WHERE ma_dv2 = 'DV01' AND varname = 'MST'").toString(),
             QStringLiteral("Giá trị 10 của MST"));
    // The data module answers with the new value straight after the save, without a new logon.
    QCOMPARE(s->dm->GetSysvar(QStringLiteral("TEN_KTT")), QStringLiteral("Giá trị 4 của TEN_KTT"));
    QCOMPARE(s->db->scalar("SELECT varvalue FROM sysvar WHERE ma_dv2 = 'DV02'").toString(), QStringLiteral("Đơn vị khác"));
    form.btHuyBo()->click();
    QVERIFY(!form.isVisible());
}

void TstDialogs::parametersUnchangedStayAsTheyWere()
{
    const QString before = sysvarRows();
    TSYSVARFORM form;
    for (const auto& [key, editor] : form.keyEditors())
        QVERIFY2(editor->text().endsWith(QStringLiteral(" của ") + key), qPrintable(key + "=" + editor->text()));  // shown as stored
    form.btChapNhan()->click();
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Đã thực hiện xong")});
    QCOMPARE(sysvarRows(), before);
}

void TstDialogs::refusedParameterSaveIsShownAndDropped()
{
    // The constraint makes the database itself refuse the value, so the save fails on the server
    // after the form has accepted the input. Its name is then looked for in the message shown.
    s->db->exec("ALTER TABLE sysvar ADD CONSTRAINT sysvar_test_refusal CHECK (varvalue <> 'CẤM')");
    const QString before = sysvarRows();
    {
        TSYSVARFORM form;
        form.keyEditors().at(0).second->setText(QStringLiteral("CẤM"));
        form.btChapNhan()->click();
        QCOMPARE(s->presenter.messages.size(), 1);
        QVERIFY2(s->presenter.last().text.contains(QLatin1String("sysvar_test_refusal")), qPrintable(s->presenter.last().text));
        QCOMPARE(form.keyEditors().at(0).second->text(), QStringLiteral("CẤM"));  // the values typed stay
        form.btHuyBo()->click();
    }
    QCOMPARE(sysvarRows(), before);
    // The refused value must not stay pending in the shared dataset, where the next save would
    // send it again; reading the parameter gives the stored value.
    QVERIFY(!s->dm->qdSysvar.hasChanges());
    QCOMPARE(s->dm->GetSysvar(QStringLiteral("NLB")), QStringLiteral("Giá trị 1 của NLB"));
    // The database is shared with the tests that follow, so the constraint is taken off again.
    s->db->exec("ALTER TABLE sysvar DROP CONSTRAINT sysvar_test_refusal");
}

void TstDialogs::yearChooserChangesTheTitle()
{
    TMainForm main;
    s->dm->M_Nam = 2019;
    main.setWindowTitle(TMainForm::LogonTitle(s->dm->M_TEN2, s->dm->M_Nam));
    const QString title = main.windowTitle();

    // The handler is armed before the action is triggered, because the chooser runs modally inside
    // trigger(). Cancelling must leave both the year and the title as they were, although 2022 was
    // already set in the box.
    onDialog<TChonNamForm>([](TChonNamForm* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Chọn năm"));
        QCOMPARE(d->spnNam()->value(), QDate::currentDate().year());  // not the working year
        d->spnNam()->setValue(2022);
        d->btHuyBo()->click();
    });
    main.mainAction(QStringLiteral("actChonNam"))->trigger();
    QCOMPARE(s->dm->M_Nam, qint16(2019));
    QCOMPARE(main.windowTitle(), title);

    onDialog<TChonNamForm>([](TChonNamForm* d) {
        // Selecting the old number first makes the typed digits replace it instead of being added
        // to it.
        d->spnNam()->selectAll();
        QTest::keyClicks(d->spnNam(), QStringLiteral("2022"));
        d->show();
        testsupport::saveScreen(d, QStringLiteral("chonnam"));
        d->btChapNhan()->click();
    });
    main.mainAction(QStringLiteral("actChonNam"))->trigger();
    QCOMPARE(s->dm->M_Nam, qint16(2022));
    QCOMPARE(main.windowTitle(), QStringLiteral("QUẢN LÝ TÀI SẢN CÔNG TRONG LUNT. SỞ TÀI CHÍNH TỈNH BÌNH SƠN. NĂM 2022"));
}

void TstDialogs::wearComputedTwiceThenRemoved()
{
    s->dm->M_Nam = 2022;
    TMainForm main;
    main.mainAction(QStringLiteral("Action22"))->trigger();
    main.mainAction(QStringLiteral("Action22"))->trigger();
    QCOMPARE(s->shown(), (QStringList{QStringLiteral("Đã tính hao mòn xong!"), QStringLiteral("Đã tính hao mòn xong!")}));
    QCOMPARE(s->presenter.last().caption, QStringLiteral("Chú ý"));
    // One row per asset after two runs shows that a repeated computation replaces its rows. The
    // amounts are 10 percent of 1000000 and of 500000; asset 9003 is missing because it belongs to
    // DV02.
    QCOMPARE(s->db->scalar("SELECT string_agg(id_ts || ':' || nam || ':' || so_hm, ',' ORDER BY id_ts) FROM haomon").toString(),
             QStringLiteral("9001:2022:100000,9002:2022:50000"));

    // Another year's rows stay when this year's are removed.
    s->dm->M_Nam = 2021;
    main.mainAction(QStringLiteral("Action22"))->trigger();
    s->dm->M_Nam = 2022;
    s->presenter.clear();
    main.mainAction(QStringLiteral("Action23"))->trigger();
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Đã thực hiện xong!")});
    QCOMPARE(s->db->scalar("SELECT count(*) FROM haomon WHERE nam = 2022").toInt(), 0);
    // Both assets of DV01 are dated 2021 or earlier, so the run for 2021 left two rows, and the
    // removal for 2022 must not touch them.
    QCOMPARE(s->db->scalar("SELECT count(*) FROM haomon WHERE nam = 2021").toInt(), 2);
    // A year without rows: the same message.
    main.mainAction(QStringLiteral("Action23"))->trigger();
    QCOMPARE(s->shown().size(), 2);
    QCOMPARE(s->shown().last(), QStringLiteral("Đã thực hiện xong!"));
}

void TstDialogs::wearErrors()
{
    // The database refuses a computation without a date: the error is shown after "Lỗi:".
    s->dm->M_Nam = 0;
    YearlyWear::Compute(*s->dm);
    QCOMPARE(s->presenter.messages.size(), 1);
    QVERIFY2(s->presenter.last().text.startsWith(QStringLiteral("Lỗi:Thiếu ngày")), qPrintable(s->presenter.last().text));

    // Without a server: the computation shows the error, the removal passes it on.
    s->dm->M_Nam = 2022;
    // Nothing starts the server again, so no test that needs the database can follow this point.
    s->dm->fSvr->Stop();
    s->presenter.clear();
    YearlyWear::Compute(*s->dm);
    QCOMPARE(s->presenter.messages.size(), 1);
    QVERIFY(s->presenter.last().text.startsWith(QStringLiteral("Lỗi:")));
    QVERIFY_THROWS_EXCEPTION(std::exception, YearlyWear::Remove(*s->dm));
    // Still one message: the removal leaves showing the error to its caller.
    QCOMPARE(s->presenter.messages.size(), 1);
}

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
