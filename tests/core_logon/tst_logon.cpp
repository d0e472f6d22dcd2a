/*
 * Drives the real logon dialog, the data module and the embedded server against a temporary
 * database. One data module, one application folder and one scripted presenter are shared by the
 * whole run, and logOn() is the way most slots reach them. Qt Test runs the slots in the order
 * they are declared, and that order matters: later slots rely on the session, the recent-entry
 * files and the rows that earlier ones leave behind. The presenter collects message boxes for
 * comparison instead of a user reading them, while a message handler gathers the log that the last
 * slot searches for passwords.
 */
#include "core/LOGON.h"
#include "core/RecentEntryEdit.h"
#include "core/TSDMD.h"
#include "core/server/SvMain.h"

#include "framework/messages/ScriptedDialogPresenter.h"
#include "tests/support/Screens.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A file that cannot be opened reads as an empty string, just like an empty file, so a comparison
// with expected lines reports the mismatch itself.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

// Records the text first and then hands the message on, so the usual test output still shows it.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_log << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Listening on port 0 makes the system choose an unused port. The probe closes when it goes out of
// scope on return, which leaves the port free for a server to bind later.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Has to match the clear password seeded for QUANTRI in initTestCase().
const char* const AdminPassword = "quantri2026";

}  // namespace

// The slots form one sequence: moving, renaming or running one alone can change what the next
// finds. The members are destroyed in reverse order, so the data module goes before the folder and
// the database it was given.
class TstLogon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each test function and each data row, so a count of messages
    // covers one row and not the rows before it.
    void init() { m_presenter.clear(); }

    void checksInOrder_data();
    void checksInOrder();
    void remoteModeLogsOnToAnotherServer();
    void localLogonFillsTheDataModule();
    void recentEntriesMostRecentFirstUnique();
    void secondLocalLogonInTheSameRun();
    void developerMarkerFocusesTheUnitBox();
    void identifierServices();
    void systemVariables();
    void sharedCatalogsFollowTheUnit();
    void noSecretReachesFilesLogsOrMemory();

private:
    /// Fills the dialog as a user would and presses "Chấp nhận"; returns the dialog's result.
    int logOn(const QString& server, const QString& unit, const QString& user, const QString& password,
              const char* screen = nullptr);

    std::unique_ptr<testsupport::TestDatabase> m_db;
    QTemporaryDir m_dir;
    // Ends with a slash, so file names are appended to it directly.
    QString m_app;
    QString m_settings;
    std::unique_ptr<TTSDMDF> m_dm;
    ScriptedDialogPresenter m_presenter;
    // Holds a pointer to m_presenter without owning it, hence its place after it: it is destroyed
    // first.
    std::unique_ptr<ScopedDialogPresenter> m_scoped;
};

void TstLogon::initTestCase()
{
    // Installed before anything else is created, so messages from setting up the database and the
    // data module are recorded as well.
    g_previousHandler = qInstallMessageHandler(recordMessage);
    m_db = std::make_unique<testsupport::TestDatabase>(QStringLiteral("core_logon"));
    // The two users have opposite flags: QUANTRI is an administrator and no developer, KETOAN the
    // reverse. A mix-up of the two flags therefore shows. DV02 has no users, which the "user of
    // another unit" row needs. The passwords start in clear text so that a logon can be seen
    // replacing one with its hash.
    m_db->exec(QStringLiteral(
        "INSERT INTO dmdv (ma_dv2, ten2, ten1, ten_dv2) VALUES "
        " ('DV01', 'Sở Tài chính tỉnh Bình Sơn', 'Ủy ban nhân dân tỉnh Bình Sơn', 'Sở Tài chính'),"
        " ('DV02', 'Trường tiểu học Đông Hà', 'Sở Giáo dục', 'Trường tiểu học');"
        "INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin, dev) VALUES "
        " (101, 'DV01', 'QUANTRI', 'Nguyễn Văn Quản', 'quantri2026', 1, 0),"
        " (102, 'DV01', 'KETOAN', 'Trần Thị Lan', 'ketoan2026', 0, 1);"));
    m_app = m_dir.path() + QLatin1Char('/');
    m_settings = m_db->writeSettingsFile(m_app + "orvakez.conf");
    // A fixed port: the remote test's server and the local mode's embedded server use it.
    QString text = readText(m_settings);
    // Matches the exact line, so port=0 becomes, say, port=40123; if the settings file held
    // another value, the text would stay as it is.
    text.replace(QStringLiteral("port=0\n"), QStringLiteral("port=%1\n").arg(freePort()));
    QFile f(m_settings);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    // Closing writes the buffered text out before the data module is given the path below.
    f.close();

    // Installed ahead of the data module, so the presenter is already there when the module is
    // built.
    m_scoped = std::make_unique<ScopedDialogPresenter>(&m_presenter);
    m_dm = std::make_unique<TTSDMDF>(m_app, m_settings);
    // Building the module also sets the global pointer; cleanupTestCase() checks that destroying
    // it clears the pointer again.
    QCOMPARE(TSDMDF, m_dm.get());
    QCOMPARE(m_dm->M_Nam, qint16(QDate::currentDate().year()));
    QVERIFY(m_dm->localhost);
    QCOMPARE(m_dm->serverip, QStringLiteral("localhost"));
}

void TstLogon::cleanupTestCase()
{
    // The module is destroyed while the presenter is still installed, the reverse of the order in
    // initTestCase().
    m_dm.reset();
    QVERIFY(!TSDMDF);
    m_scoped.reset();
    qInstallMessageHandler(g_previousHandler);
}

// Each call builds a new dialog, so no typed text carries over from one attempt to the next. An
// empty server means local mode. Since QDialog::Rejected is 0 and Accepted is 1, the -1 for a
// dialog that stayed open cannot be confused with either.
int TstLogon::logOn(const QString& server, const QString& unit, const QString& user, const QString& password,
                    const char* screen)
{
    TLogonForm form;
    form.show();
    // Running the posted step now keeps it from moving the focus after the line below has set it.
    QTest::qWait(1);  // the posted focus step
    form.txtSvrAdress()->setText(server);
    form.txtMA_DV2()->setFocus();
    // Keys go to the inner line edit, so the box handles them as real typing, including its change
    // to upper case.
    QTest::keyClicks(form.txtMA_DV2()->lineEdit(), unit);
    QTest::keyClicks(form.txtTen()->lineEdit(), user);
    QTest::keyClicks(form.txtMatKhau(), password);
    if (screen)
        testsupport::saveScreen(&form, QString::fromLatin1(screen));
    form.btChapNhan()->click();
    // Both values are read before reject(), which hides the dialog and sets its result to
    // Rejected.
    const bool stillOpen = form.isVisible();
    const int result = form.result();
    if (stillOpen) {
        form.reject();
        return -1;
    }
    return result;
}

void TstLogon::checksInOrder_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("messages");  // in the order shown
    // A server refusal shows its own message and then this one. The checks made before the server
    // is asked show a single message, and a server that cannot be reached gives this one alone.
    const QString failed = QStringLiteral("Lỗi kết nối máy chủ");

    QTest::newRow("no unit") << "" << "QUANTRI" << "x" << QStringList{"Chưa nhập mã đơn vị sử dụng ngân sách"};
    QTest::newRow("no user") << "DV01" << "" << "x" << QStringList{"Chưa chọn tên người sử dụng"};
    QTest::newRow("no password") << "DV01" << "QUANTRI" << "" << QStringList{"Chưa nhập mật khẩu"};
    // Three blanks count as no password, whereas three blanks as the unit pass the same stage, as
    // a row below shows.
    QTest::newRow("blank password") << "DV01" << "QUANTRI" << "   " << QStringList{"Chưa nhập mật khẩu"};
    QTest::newRow("unknown unit") << "XX99" << "QUANTRI" << "x" << QStringList{"Đơn vị XX99 không có", failed};
    // The unit is trimmed after the box check, so the name inserted into the message is empty and
    // the two blanks around it remain.
    QTest::newRow("blank unit passes the box check") << "   " << "QUANTRI" << "x"
                                                     << QStringList{"Đơn vị  không có", failed};
    QTest::newRow("unknown user") << "DV01" << "NOBODY" << "x"
                                  << QStringList{"Người sử  dụng NOBODY không có", failed};
    // The name and password are right for DV01, so the refusal shows that a user is looked up
    // within the unit entered.
    QTest::newRow("user of another unit") << "DV02" << "QUANTRI" << "quantri2026"
                                          << QStringList{"Người sử  dụng QUANTRI không có", failed};
    QTest::newRow("wrong password") << "DV01" << "QUANTRI" << "wrong" << QStringList{"Mật khẩu không đúng", failed};
    // Unit, user and password are all valid here, which leaves the address as the sole cause of
    // the failure.
    QTest::newRow("unreachable server") << "DV01" << "QUANTRI" << "quantri2026" << QStringList{failed};
}

void TstLogon::checksInOrder()
{
    QFETCH(QString, unit);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, messages);
    // An address where nothing listens for the unreachable case; local mode otherwise.
    const QString server = QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("unreachable server")
                               ? QStringLiteral("127.0.0.2") : QString();
    QCOMPARE(logOn(server, unit, user, password), -1);  // the dialog stays open
    // Texts are compared as one list, so a missing, extra or reordered box fails the row.
    QStringList shown;
    for (const MessageRequest& m : std::as_const(m_presenter.messages))
        shown << m.text;
    QCOMPARE(shown, messages);
    for (const MessageRequest& m : std::as_const(m_presenter.messages)) {
        // The checks' own messages in the program's box, the final error in a plain one.
        const bool final = m.text == QStringLiteral("Lỗi kết nối máy chủ");
        QCOMPARE(m.style, final ? MessageStyle::PlainBox : MessageStyle::MsgBox);
        if (!final)
            QCOMPARE(m.caption, QStringLiteral("Chú ý"));
    }
    // Holds because no logon has succeeded yet in this run; a slot with a good logon placed before
    // this one would break it.
    QVERIFY(m_dm->M_MA_DV2.isEmpty());
    QVERIFY(!QFile::exists(m_app + "User.ini"));  // written only after a successful logon
}

void TstLogon::remoteModeLogsOnToAnotherServer()
{
    // Another machine's embedded server on the configured port; this module's own server
    // (started by the local attempts above) makes way and stays stopped.
    m_dm->fSvr->Stop();
    // Built from the same settings file and so on the same port, which is why the module's own
    // server had to stop first.
    TMainForm2 other(m_settings);
    other.Start();
    // Kept for comparison: a remote logon must leave this flag as it found it.
    const bool wasLocal = m_dm->SERVLOCAL;
    QCOMPARE(logOn(QStringLiteral("127.0.0.1"), "DV01", "KETOAN", "ketoan2026"), int(QDialog::Accepted));
    QCOMPARE(m_presenter.messages.size(), 0);
    QCOMPARE(m_dm->SERVLOCAL, wasLocal);
    QVERIFY(!m_dm->fSvr->isActive());
    QCOMPARE(m_dm->M_UserName, QStringLiteral("KETOAN"));
    QCOMPARE(m_dm->M_UserID, qint64(102));
    QVERIFY(!m_dm->M_UserAdmin);
    QVERIFY(m_dm->M_UserDev);
    // The session serves client queries.
    QCOMPARE(m_dm->GetSysvar(QStringLiteral("NONE")), QString());
    // An open qdSysvar is read again without asking the server, so it is closed here to keep this
    // session's rows from later slots.
    m_dm->qdSysvar.close();
    // Gives up the configured port before the next slot starts the module's own server.
    other.Stop();
}

void TstLogon::localLogonFillsTheDataModule()
{
    // The blanks around the password are typed on purpose: the logon must trim them, as
    // "quantri2026" is what the database holds.
    QCOMPARE(logOn(QString(), "DV01", "QUANTRI", QStringLiteral("  %1 ").arg(AdminPassword), "logon_dialog"),
             int(QDialog::Accepted));
    QCOMPARE(m_presenter.messages.size(), 0);
    QVERIFY(m_dm->SERVLOCAL);
    QVERIFY(m_dm->fSvr->isActive());
    // The module reaches its own server in memory: no socket is open on it.
    QCOMPARE(m_dm->kbmMWClientConnectionPool1().options().localServer, &m_dm->fSvr->server());
    QCOMPARE(m_dm->fSvr->server().connectionCount(), 0);
    QCOMPARE(m_dm->M_MA_DV2, QStringLiteral("DV01"));
    QCOMPARE(m_dm->M_UserName, QStringLiteral("QUANTRI"));
    QCOMPARE(m_dm->M_UserID, qint64(101));
    QCOMPARE(m_dm->M_HO_TEN, QStringLiteral("Nguyễn Văn Quản"));
    QVERIFY(m_dm->M_UserAdmin);
    QVERIFY(!m_dm->M_UserDev);
    QCOMPARE(m_dm->M_TEN2, QStringLiteral("Sở Tài chính tỉnh Bình Sơn"));
    QCOMPARE(m_dm->M_TEN1, m_dm->qDonviInfo.fieldByName("TEN1").asString());
    QVERIFY(!m_dm->M_TEN1.isEmpty());
    QVERIFY(m_dm->qDonviInfo.isActive());
    QCOMPARE(m_dm->qDonviInfo.fieldByName("TEN2").asString(), QStringLiteral("Sở Tài chính tỉnh Bình Sơn"));
    QCOMPARE(m_dm->qUserInfo.fieldByName("USERNAME").asString(), QStringLiteral("QUANTRI"));
    // The old clear password was replaced by its hash at this logon.
    QVERIFY(m_db->scalar("SELECT userpass FROM users WHERE userid = 101").toString().startsWith("$argon2id$"));
}

// Starts from the files of the two slots before it. Failed attempts in earlier dialogs, such as
// XX99 or NOBODY, are absent because a dialog writes its entries after a successful logon and
// those dialogs were dropped.
void TstLogon::recentEntriesMostRecentFirstUnique()
{
    // After the remote and the local logon: the last successful entry first, each once.
    QCOMPARE(readText(m_app + "Donvi.ini"), QStringLiteral("DV01\n"));
    // KETOAN logged on remotely first and QUANTRI locally after, so QUANTRI leads. The local logon
    // had an empty address and adds no line to Server.ini.
    QCOMPARE(readText(m_app + "User.ini"), QStringLiteral("QUANTRI\nKETOAN\n"));
    QCOMPARE(readText(m_app + "Server.ini"), QStringLiteral("127.0.0.1\n"));

    // One dialog: a failed attempt, then a good one; the failed texts are kept too.
    TLogonForm form;
    form.show();
    // A widget can report focus only in an active window, and the checks below depend on focus.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.txtSvrAdress()->entries(), QStringList{"127.0.0.1"});  // the file replaced the presets
    form.txtMA_DV2()->setFocus();
    QTest::keyClicks(form.txtMA_DV2()->lineEdit(), "xx99");
    QCOMPARE(form.txtMA_DV2()->text(), QStringLiteral("XX99"));  // typed in upper case
    QTest::keyClick(form.txtMA_DV2()->lineEdit(), Qt::Key_Return);  // Enter moves on
    QTRY_VERIFY(form.txtTen()->hasFocus());
    // Leaving the box with Enter already puts the text at the head of its list, before any logon.
    QCOMPARE(form.txtMA_DV2()->entries().first(), QStringLiteral("XX99"));
    QTest::keyClicks(form.txtTen()->lineEdit(), "ketoan");
    QTest::keyClicks(form.txtMatKhau(), "ketoan2026");
    form.btChapNhan()->click();
    QVERIFY(form.isVisible());
    // One box for the unknown unit and one for the final error.
    QCOMPARE(m_presenter.messages.size(), 2);
    // Just the unit is corrected; user and password are still in their boxes from the failed
    // attempt.
    form.txtMA_DV2()->setText("DV01");
    form.btChapNhan()->click();
    QVERIFY(!form.isVisible());
    // DV01 moves to the head as the last successful entry, and the failed XX99 follows. For the
    // users, KETOAN moves from second place to first without appearing twice.
    QCOMPARE(readText(m_app + "Donvi.ini"), QStringLiteral("DV01\nXX99\n"));
    QCOMPARE(readText(m_app + "User.ini"), QStringLiteral("KETOAN\nQUANTRI\n"));
}

// Changes user back and forth within one run, so both the name and the administrator flag must be
// replaced each time and not carried over.
void TstLogon::secondLocalLogonInTheSameRun()
{
    QCOMPARE(logOn(QString(), "DV01", "KETOAN", "ketoan2026"), int(QDialog::Accepted));
    QCOMPARE(m_dm->M_UserName, QStringLiteral("KETOAN"));
    QVERIFY(!m_dm->M_UserAdmin);
    // Checked against the stored hash, since the first local logon replaced this user's clear
    // password.
    QCOMPARE(logOn(QString(), "DV01", "QUANTRI", AdminPassword), int(QDialog::Accepted));
    QCOMPARE(m_dm->M_UserID, qint64(101));
    QVERIFY(m_dm->M_UserAdmin);
    QVERIFY(m_dm->fSvr->reged);

    // A refused attempt leaves the session of the last logon whole.
    m_presenter.clear();
    QCOMPARE(logOn(QString(), "DV01", "KETOAN", "wrong"), -1);
    // The user fields of the module change on a successful logon and keep their values on a
    // refusal.
    QCOMPARE(m_dm->M_UserName, QStringLiteral("QUANTRI"));
    QCOMPARE(m_dm->M_UserID, qint64(101));
    QCOMPARE(m_dm->M_TEN2, QStringLiteral("Sở Tài chính tỉnh Bình Sơn"));
    // The refused attempt ended the old session on the wire; the tests below need one.
    QCOMPARE(logOn(QString(), "DV01", "QUANTRI", AdminPassword), int(QDialog::Accepted));
}

void TstLogon::developerMarkerFocusesTheUnitBox()
{
    {
        // The inner blocks destroy each dialog before the next one is built. Without the marker
        // file the focus goes to the server box.
        TLogonForm form;
        form.show();
        QTRY_VERIFY(form.txtSvrAdress()->hasFocus());
        form.reject();
    }
    // The file stays empty; its presence in the application folder is what moves the focus.
    QFile marker(m_app + "ORVAKEZ.DEV");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    {
        TLogonForm form;
        form.show();
        QTRY_VERIFY(form.txtMA_DV2()->hasFocus());
        form.reject();
    }
    // Removed again so that dialogs opened by later slots do not start in the unit box.
    QFile::remove(m_app + "ORVAKEZ.DEV");
}

void TstLogon::identifierServices()
{
    // Both sequences begin at 0 to tell the services apart: on a new sequence GetAutoInc() returns
    // 0 as drawn, while GetID() returns 1. The unquoted names are stored as z1 and z2, so the
    // calls in upper case also show that case does not matter. The grant lets the application's
    // database role draw from them.
    m_db->exec("CREATE SEQUENCE z1 MINVALUE 0 START 0; CREATE SEQUENCE z2 MINVALUE 0 START 0;"
               "GRANT USAGE, SELECT ON SEQUENCE z1, z2 TO " + m_db->settings().app + ";");
    QCOMPARE(m_dm->GetAutoInc("Z1"), qint64(0));
    QCOMPARE(m_dm->GetID("Z2"), qint64(1));
    // Both services draw from the same sequence, so two calls in a row give neighbouring numbers.
    const qint64 a = m_dm->GetID("G_ID");
    const qint64 b = m_dm->GetAutoInc("G_ID");
    QCOMPARE(b, a + 1);
    // A name is a value, never SQL text.
    QVERIFY_THROWS_EXCEPTION(std::exception, m_dm->GetID("g_id'); drop table users; --"));
    // Both seeded users are still there, so the text after the quote was not run as a statement.
    QVERIFY(m_db->scalar("SELECT count(*) FROM users").toInt() == 2);
    QVERIFY(m_dm->GetID("G_ID") > b);  // the scratch query recovers after a failure

    // With no rows to look at, the highest number is 0 and not an error.
    QCOMPARE(m_dm->GetMAXTS(4), qint64(0));
    m_db->exec("INSERT INTO ts_khac (ma_dv2, phan_loai, ma_loai_tai_san, ma_tai_san, ma_ts0) VALUES "
               " ('DV01', 1, 'L1', 'A', 41), ('DV01', 2, 'L1', 'B', NULL), ('DV02', 1, 'L1', 'C', 99);"
               "INSERT INTO ts_dat (ma_dv2, phan_loai, ma_loai_tai_san, ma_tai_san, ma_ts0) VALUES "
               " ('DV01', 1, 'L1', 'D', 7);");
    // Of 41, an empty number and 99, the answer is 41: the empty one is ignored and 99 belongs to
    // DV02. Arguments 0 and 9 give the same result as 4, argument 1 reads the 7 from ts_dat, and 2
    // finds no rows and gives 0.
    QCOMPARE(m_dm->GetMAXTS(4), qint64(41));
    QCOMPARE(m_dm->GetMAXTS(0), qint64(41));
    QCOMPARE(m_dm->GetMAXTS(9), qint64(41));
    QCOMPARE(m_dm->GetMAXTS(1), qint64(7));
    QCOMPARE(m_dm->GetMAXTS(2), qint64(0));
    // The query shared by these services must be left closed after each call.
    QVERIFY(!m_dm->qClientQuery.isActive());
}

void TstLogon::systemVariables()
{
    // Two names that differ in case and one name held by two units: the lookup has to match the
    // exact case and stay within the logged-on unit.
    m_db->exec("INSERT INTO sysvar (ma_dv2, varname, varvalue) VALUES ('DV01', 'TEN_KT', 'Lê Văn Kế'),"
               " ('DV01', 'ten_kt', 'lower'), ('DV02', 'TEN_KT', 'Other unit');");
    // Forces a new read; a dataset still open from before would lack the rows just inserted.
    m_dm->qdSysvar.close();
    QCOMPARE(m_dm->GetSysvar("TEN_KT"), QStringLiteral("Lê Văn Kế"));
    QCOMPARE(m_dm->GetSysvar("ten_kt"), QStringLiteral("lower"));
    // The beginning of a name is not a match, and an unknown name gives an empty string.
    QCOMPARE(m_dm->GetSysvar("TEN"), QString());
    QCOMPARE(m_dm->GetSysvar("MISSING"), QString());
    // Open stays open: another unit's value only after a close, and never one of a unit that
    // is not below the logged-on one, whatever the client asks for.
    const QString unit = m_dm->M_MA_DV2;
    m_dm->M_MA_DV2 = "DV02";
    QCOMPARE(m_dm->GetSysvar("TEN_KT"), QStringLiteral("Lê Văn Kế"));
    m_dm->qdSysvar.close();
    const QString otherUnits = m_dm->GetSysvar("TEN_KT");
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // DV02 set for the slots that follow.
    m_dm->M_MA_DV2 = unit;
    m_dm->qdSysvar.close();
    QCOMPARE(otherUnits, QString());
}

void TstLogon::sharedCatalogsFollowTheUnit()
{
    m_db->exec("INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'P1', 'Phòng Kế toán'),"
               " ('DV02', 'P9', 'Other');");
    m_dm->qdDmpb.params().param("PMA_DV2").setAsString("DV02");  // overridden on open
    m_dm->qdDmpb.open();
    // One row, and it is P1: the DV02 set above was replaced by the logged-on unit when the
    // dataset opened.
    QCOMPARE(m_dm->qdDmpb.recordCount(), 1);
    QCOMPARE(m_dm->qdDmpb.fieldByName("MA_HIEU").asString(), QStringLiteral("P1"));
    QCOMPARE(m_dm->qdDmpb.fieldByName("TEN_HIEU").displayLabel(), QStringLiteral("Tên phòng ban"));
    m_dm->qdDmpb.close();

    m_dm->qdDMDVCD.params().param("pma_dv2").setAsString("DV01");
    m_dm->qdDMDVCD.open();
    QCOMPARE(m_dm->qdDMDVCD.fieldByName("MA_HIEU").asString(), QStringLiteral("DV01"));
    m_dm->qdDMDVCD.close();

    // A cycle in the parent codes lists each unit once and ends.
    m_db->exec("INSERT INTO dmdv (ma_dv2, ma_me, ten_dv2) VALUES ('C1', 'C3', 'Một'), ('C2', 'C1', 'Hai'),"
               " ('C3', 'C2', 'Ba'), ('C4', 'C2', 'Bốn');");
    // From C1 at level 0 the walk finds C2 at level 1, then C3 and C4 at level 2. C3 leads back to
    // C1, which is already listed, so the walk stops there.
    m_dm->qdDMDVCD.params().param("pma_dv2").setAsString("C1");
    m_dm->qdDMDVCD.open();
    QStringList listed;
    for (m_dm->qdDMDVCD.first(); !m_dm->qdDMDVCD.eof(); m_dm->qdDMDVCD.next())
        listed << m_dm->qdDMDVCD.fieldByName("MA_HIEU").asString() + ":" + m_dm->qdDMDVCD.fieldByName("LV").asString();
    m_dm->qdDMDVCD.close();
    // Deleted before the comparison, so a failure there does not leave the extra units in the
    // database.
    m_db->exec("DELETE FROM dmdv WHERE ma_dv2 IN ('C1', 'C2', 'C3', 'C4')");
    QCOMPARE(listed, QStringList({"C1:0", "C2:1", "C3:2", "C4:2"}));
    m_dm->qdDMLTS.params().param("pphan_loai").setAsInteger(1);
    m_dm->qdDMLTS.open();  // the statement runs as written
    m_dm->qdDMLTS.close();
    m_dm->qdUSERS.params().param("PMA_DV2").setAsString("DV01");
    m_dm->qdUSERS.open();
    QCOMPARE(m_dm->qdUSERS.recordCount(), 2);
    m_dm->qdUSERS.close();
}

// Placed last so that the files and the log hold the traces of every logon above. It looks for
// both clear passwords and for the start of a stored hash.
void TstLogon::noSecretReachesFilesLogsOrMemory()
{
    for (const char* file : {"Server.ini", "Donvi.ini", "User.ini"}) {
        const QString text = readText(m_app + file);
        QVERIFY(!text.contains(AdminPassword));
        QVERIFY(!text.contains("ketoan2026"));
        QVERIFY(!text.contains("$argon2"));
    }
    // findField() returns null for a missing column, so the password column must be absent
    // altogether and not merely empty.
    QVERIFY(!m_dm->qUserInfo.findField("USERPASS"));
    m_dm->qdUSERS.params().param("PMA_DV2").setAsString("DV01");
    m_dm->qdUSERS.open();
    QVERIFY(!m_dm->qdUSERS.findField("USERPASS"));
    m_dm->qdUSERS.close();
    for (const QString& line : std::as_const(g_log)) {
        QVERIFY2(!line.contains(AdminPassword) && !line.contains("ketoan2026") && !line.contains("$argon2"),
                 qPrintable(line));
        // The failure text is fixed and does not print the line, unlike the check above, as that
        // line would contain the password.
        QVERIFY2(!line.contains(m_db->settings().appPassword), "a database password was logged");
    }
}

// Creates a QApplication, which the dialogs need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstLogon)
#include "tst_logon.moc"
