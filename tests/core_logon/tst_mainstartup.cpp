/*
 * Takes the main window through a session: first show, logon over the window, the administrator's
 * key, a change of user from the menu, and logons that are cancelled. The window and the data
 * module are shared, so each slot starts with the user and the menu state the one before it left.
 * The logon dialog is modal and blocks its caller, so a polling timer is started beforehand and
 * works the dialog from inside the dialog's own event loop. Cancelling the startup logon marks the
 * application as terminated and therefore comes last.
 */
#include "core/DOIMK.h"
#include "core/LOGON.h"
#include "core/OrvakezApplication.h"
#include "core/RecentEntryEdit.h"
#include "core/TSDMD.h"
#include "core/main.h"

#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "tests/support/Screens.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

/// Acts on the logon dialog once it is shown modally.
void whenLogonShows(std::function<void(TLogonForm&)> act)
{
    // On the heap because it must outlive this function: the dialog opens after the return. It
    // keeps polling every 20 ms until the dialog is found and then schedules its own deletion.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // Captures act by copy, as the parameter is gone by the time the timer fires.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* form = qobject_cast<TLogonForm*>(QApplication::activeModalWidget())) {
            // Stopped before act() runs, so that an event loop entered by the click cannot fire it
            // a second time. deleteLater() is used because the timer's own signal is still being
            // delivered.
            timer->stop();
            timer->deleteLater();
            act(*form);
        }
    });
    timer->start();
}

// Sets the texts directly instead of typing them; the click returns after the logon attempt has
// been dealt with.
void fillAndAccept(TLogonForm& form, const QString& unit, const QString& user, const QString& password)
{
    form.txtMA_DV2()->setText(unit);
    form.txtTen()->setText(user);
    form.txtMatKhau()->setText(password);
    form.btChapNhan()->click();
}

}  // namespace

// The slots depend on their order. The window is declared last and so destroyed first, ahead of
// the data module.
class TstMainStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void title_data();
    void title();
    void startupLogonTitlesTheWindow();
    void ctrlF12OpensThePasswordListForAnAdministrator();
    void logonFromTheMenuReplacesTheUser();
    void cancelledMenuLogonDisablesTheMenu();
    void cancelledStartupLogonEndsTheProgram();

private:
    std::unique_ptr<testsupport::TestDatabase> m_db;
    QTemporaryDir m_dir;
    QString m_app;
    std::unique_ptr<TTSDMDF> m_dm;
    ScriptedDialogPresenter m_presenter;
    std::unique_ptr<ScopedDialogPresenter> m_scoped;
    std::unique_ptr<TMainForm> m_window;
};

void TstMainStartup::initTestCase()
{
    m_db = std::make_unique<testsupport::TestDatabase>(QStringLiteral("core_main"));
    // One administrator and one ordinary user without rights rows, the two cases the menu checks
    // compare.
    m_db->exec(QStringLiteral(
        "INSERT INTO dmdv (ma_dv2, ten2, ten1) VALUES ('DV01', 'Sở Tài chính tỉnh Bình Sơn', 'UBND tỉnh');"
        "INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES "
        " (101, 'DV01', 'QUANTRI', 'Nguyễn Văn Quản', 'quantri2026', 1),"
        " (102, 'DV01', 'KETOAN', 'Trần Thị Lan', 'ketoan2026', 0);"));
    m_app = m_dir.path() + QLatin1Char('/');
    const QString settings = m_db->writeSettingsFile(m_app + "orvakez.conf");
    m_scoped = std::make_unique<ScopedDialogPresenter>(&m_presenter);
    m_dm = std::make_unique<TTSDMDF>(m_app, settings);
}

void TstMainStartup::cleanupTestCase()
{
    // The window goes first, while the data module still exists.
    m_window.reset();
    setExceptionHandler(&ShowApplicationError);
    m_dm.reset();
    m_scoped.reset();
}

void TstMainStartup::title_data()
{
    QTest::addColumn<QString>("ten2");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("title");
    // The upper-casing must cover letters with Vietnamese marks, for example "ỉ" to "Ỉ", not just
    // plain ones.
    QTest::newRow("vietnamese letters") << "Sở Tài chính tỉnh Bình Sơn" << 2026
                                        << "QUẢN LÝ TÀI SẢN CÔNG TRONG LUNT. SỞ TÀI CHÍNH TỈNH BÌNH SƠN. NĂM 2026";
    QTest::newRow("đ and ư") << "Trường tiểu học Đông Hà" << 2025
                             << "QUẢN LÝ TÀI SẢN CÔNG TRONG LUNT. TRƯỜNG TIỂU HỌC ĐÔNG HÀ. NĂM 2025";
    // An empty unit name leaves its separators in place, hence the two full stops with a blank
    // between them.
    QTest::newRow("empty name") << "" << 2026 << "QUẢN LÝ TÀI SẢN CÔNG TRONG LUNT. . NĂM 2026";
}

void TstMainStartup::title()
{
    QFETCH(QString, ten2);
    QFETCH(int, year);
    QFETCH(QString, title);
    QCOMPARE(TMainForm::LogonTitle(ten2, year), title);
}

void TstMainStartup::startupLogonTitlesTheWindow()
{
    m_window = std::make_unique<TMainForm>();
    // This starting title has no "NĂM", so the wait below can take that word as the sign that the
    // logon is done.
    m_window->setWindowTitle(QStringLiteral("QUẢN LÝ TÀI SẢN CÔNG"));
    bool sawDialog = false;
    // Receives whether the main window was visible while the dialog was open.
    bool menuDisabledDuringLogon = false;
    // Set up before show(), as the dialog opens from the event queue and nothing after that point
    // could reach it in time. The captured locals are still alive then, because the wait below
    // runs in this same function.
    whenLogonShows([&](TLogonForm& form) {
        sawDialog = true;
        // The window is on screen under the dialog; nothing but "Hệ thống" can be chosen.
        menuDisabledDuringLogon = m_window->isVisible();
        testsupport::saveScreen(&form, QStringLiteral("logon_over_main"));
        fillAndAccept(form, "DV01", "QUANTRI", "quantri2026");
    });
    m_window->show();
    // The files are written on show, before the logon runs from the queue.
    QVERIFY(QFile::exists(m_app + "REPORTS/B1A.FR3"));
    QVERIFY(QFile::exists(m_app + "UPORVAKEZ.EXE"));
    QVERIFY(QFile::exists(m_app + "FONTS/ZOBFONT.ttf"));
    QVERIFY(!sawDialog);
    // The wait processes events, and this is where the queued logon runs, the dialog opens and the
    // timer fills it in.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->windowTitle().contains("NĂM"), 15000);
    QVERIFY(sawDialog);
    QVERIFY(menuDisabledDuringLogon);
    QCOMPARE(m_window->windowTitle(),
             TMainForm::LogonTitle(QStringLiteral("Sở Tài chính tỉnh Bình Sơn"), QDate::currentDate().year()));
    QCOMPARE(m_dm->M_TEN2, QStringLiteral("Sở Tài chính tỉnh Bình Sơn"));
    QCOMPARE(m_dm->M_TEN1, QStringLiteral("UBND tỉnh"));
    QCOMPARE(m_dm->M_UserName, QStringLiteral("QUANTRI"));
    // An administrator may choose every entry shown.
    const QList<QAction*> actions = m_window->findChildren<QAction*>();
    // Counts entries that take part in the rights system and are visible but cannot be chosen;
    // hidden ones are left out.
    int disabled = 0;
    for (QAction* a : actions)
        if (a->property("rightsKey").isValid() && a->isVisible() && !a->isEnabled())
            ++disabled;
    QCOMPARE(disabled, 0);
    QCOMPARE(m_presenter.messages.size(), 0);
    m_window->resize(1100, 700);
    testsupport::saveScreen(m_window.get(), QStringLiteral("main_window_after_logon"));
}

void TstMainStartup::ctrlF12OpensThePasswordListForAnAdministrator()
{
    // Relies on the administrator logged on by the slot before.
    QVERIFY(m_dm->M_UserAdmin);
    // The key is sent to the window once it is active, so the shortcut does not depend on which
    // window had the focus.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    int opened = 0;
    // Like whenLogonShows(), but it counts the password list and closes it. The timer is returned
    // so that the caller can end it when no form appears.
    auto closeWhenShown = [&] {
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, &opened] {
            if (auto* form = qobject_cast<TDOIMKForm*>(QApplication::activeModalWidget())) {
                ++opened;
                timer->stop();
                timer->deleteLater();
                form->close();
            }
        });
        timer->start();
        return timer;
    };
    // Once the form has been seen, this timer deletes itself, so the pointer is not used again
    // before it is replaced below.
    QTimer* watcher = closeWhenShown();
    QTest::keyClick(m_window.get(), Qt::Key_F12, Qt::ControlModifier);
    QTRY_COMPARE(opened, 1);
    // Ctrl+Shift+F12 is not the key.
    watcher = closeWhenShown();
    QTest::keyClick(m_window.get(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    // Ten polling intervals of 20 ms, time enough for a form to be noticed if the key had opened
    // one.
    QTest::qWait(200);
    QCOMPARE(opened, 1);
    // This timer saw no form and did not delete itself; left running, it would refer to the local
    // counter after the function ends.
    watcher->stop();
    watcher->deleteLater();
}

void TstMainStartup::logonFromTheMenuReplacesTheUser()
{
    // The timer comes first because trigger() does not return until the dialog has closed. That is
    // also why the checks below need no waiting.
    whenLogonShows([](TLogonForm& form) { fillAndAccept(form, "DV01", "KETOAN", "ketoan2026"); });
    m_window->menuItem(29)->trigger();  // "Vào chương trình"
    QCOMPARE(m_dm->M_UserName, QStringLiteral("KETOAN"));
    QVERIFY(!m_dm->M_UserAdmin);
    QVERIFY(m_window->windowTitle().startsWith("QUẢN LÝ TÀI SẢN CÔNG TRONG LUNT. SỞ TÀI CHÍNH"));
    // An ordinary user without rights rows keeps only the entries tagged 999.
    int enabled = 0;
    // Checks both directions: whatever is enabled carries tag 999, and the count makes sure those
    // entries were not disabled as well.
    for (QAction* a : m_window->findChildren<QAction*>())
        if (a->property("rightsKey").isValid() && a->isEnabled()) {
            ++enabled;
            QCOMPARE(a->property("tag").toInt(), 999);
        }
    QCOMPARE(enabled, 4);
}

void TstMainStartup::cancelledMenuLogonDisablesTheMenu()
{
    whenLogonShows([](TLogonForm& form) { form.btHuyBo()->click(); });
    // With false, a cancelled dialog makes DoLogon() fail but the program goes on, its menu
    // reduced to the entries tagged 999.
    QVERIFY(!m_window->DoLogon(false));
    QVERIFY(!OrvakezApplication::instance()->Terminated());
    for (QAction* a : m_window->findChildren<QAction*>())
        if (a->property("rightsKey").isValid())
            QCOMPARE(a->isEnabled(), a->property("tag").toInt() == 999);
}

// With true, cancelling also ends the program. The flag belongs to the one application object and
// nothing here resets it, so this slot has to stay last.
void TstMainStartup::cancelledStartupLogonEndsTheProgram()
{
    whenLogonShows([](TLogonForm& form) { form.btHuyBo()->click(); });
    QVERIFY(!m_window->DoLogon(true));
    QVERIFY(OrvakezApplication::instance()->Terminated());
}

// Written out because QTEST_MAIN would create a plain QApplication, while these tests need
// OrvakezApplication and its instance(). The test object is declared after the application and so
// is destroyed before it.
int main(int argc, char** argv)
{
    OrvakezApplication app(argc, argv);
    TstMainStartup t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_mainstartup.moc"
