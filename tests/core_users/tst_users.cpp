/*
 * Drives user administration from the forms down to the database: the editor's checks, the
 * manager, rights and password forms, and the rules the server applies to changes of USERS and
 * UMENU. One session, logged on as the administrator QUANTRI, serves the whole run, and the forms
 * work on the datasets of s->dm. The tests use s->db to prepare rows and to read what was really
 * stored, while s->presenter records messages and gives prepared answers. Rows changed by one test
 * stay changed for the next, so the order of the slots matters.
 */
#include "core/DOIMK.h"
#include "core/EDITUSER.h"
#include "core/MenuTree.h"
#include "core/QUYEN.h"
#include "core/USERMNGR.h"
#include "core/UserAdminRequests.h"
#include "core/UserEditorChecks.h"
#include "core/server/LogonCheck.h"
#include "core/server/SvMain.h"

#include "framework/navigator/DBZKNavigator.h"
#include "framework/lists/GridView.h"
#include "framework/client/MiddlewareLogon.h"

#include "platform/data/widgets/DatasetTableModel.h"
#include "platform/data/widgets/DatasetTreeModel.h"
#include "platform/data/widgets/DbCheckBox.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/middleware/MwError.h"

#include "tests/support/CoreSession.h"
#include "tests/support/Screens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using testsupport::onDialog;

namespace {

// Each row has a part to play: 101 is the administrator, 102 the ordinary user, 103 is protected
// by DEV = 1, 104 is the one to delete and 201 belongs to another unit. Rights row 9999 of user
// 102 stands for an item the menu no longer has. The ids stay below 1000, which lets a test tell a
// generated id from a seeded one.
const char* const Seed =
    "INSERT INTO dmdv (ma_dv2, ten1, ten2, ma_me) VALUES ('DV01', 'Ủy ban', 'Sở Tài chính', NULL), ('DV02', 'Sở', 'Trường', 'DV01');"
    "INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin, dev) VALUES "
    " (101, 'DV01', 'QUANTRI', 'Nguyễn Văn Quản', 'quantri2026', 1, 0),"
    " (102, 'DV01', 'KETOAN', 'Trần Thị Lan', 'ketoan2026', 0, 0),"
    " (103, 'DV01', 'LAPTRINH', 'Tài khoản bảo vệ', 'dev2026', 1, 1),"
    " (104, 'DV01', 'THUQUY', 'Lê Văn Quỹ', 'thuquy2026', 0, 0),"
    " (201, 'DV02', 'KHAC', 'Đơn vị khác', 'khac2026', 0, 0);"
    "INSERT INTO umenu (userid, id, pid, caption, enabled) VALUES "
    " (102, 44, 17, 'Tính hao mòn', 1), (104, 44, 17, 'Tính hao mòn', 1), (102, 9999, NULL, 'Đã bỏ', 1),"
    " (201, 44, 17, 'Tính hao mòn', 1);";

// Fills a data-bound box by key events instead of setText, so the edit goes the way a user's
// typing would. The plain password boxes are filled with setText.
void putText(orv::data::DbEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();  // the first key replaces what the field shows
    for (QChar c : text) {  // one key a character, Vietnamese letters included
        // The letter travels in the text argument, so the key code can stay unknown; this is what
        // lets letters without a key of their own be typed.
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The tests press the buttons with click(), which does not move the focus, so the last box
    // filled is posted here and not left to a focus change.
    edit->postEditValue();
}

}  // namespace

// QtTest runs the private slots in the order they are declared, and later ones meet what earlier
// ones left: the user NHANVIEN stays, THUQUY is deleted, and KETOAN gets new names and passwords.
// Check those effects before moving or adding a slot.
class TstUsers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { s.reset(); }
    // Runs before each test and each data row, so s->shown() holds only the messages of the
    // current one.
    void init() { s->presenter.clear(); }

    void editorChecks_data();
    void editorChecks();
    void managerRefusals_data();
    void managerRefusals();
    void nonAdministratorSeesNoRightsOrInsertOrDelete();
    void newUserGetsHashRowAndRights();
    void mismatchKeepsEditorOpenAndSavesNothing();
    void editWithEmptyBoxesKeepsTheHash();
    void refusedDeleteIsShownAndRowStays();
    void savingOneUsersRightsLeavesAnothersRow();
    void passwordList();
    void passwordRequestRefusesAStoredPasswordColumn();
    void serverRules_data();
    void serverRules();
    void clientSqlCannotWriteTheUserTables();

private:
    // Reads one column of a user straight from the table, past the datasets. The column name
    // becomes part of the statement text, so pass only names written in the code. A NULL comes
    // back as an empty string, which differs from a stored "0".
    QString stored(qint64 userId, const char* column = "userpass") const
    {
        return s->db->scalar(QStringLiteral("SELECT %1 FROM users WHERE userid = %2").arg(column).arg(userId)).toString();
    }
    // Moves the cursor of the shared dataset that the manager's buttons act on, so it chooses the
    // user for the next edit, delete or rights call. The tests prepare a form first. The result is
    // false when the list holds no such name.
    bool locateUser(const QString& name)
    {
        return s->dm->qdUSERS.locate(QStringLiteral("USERNAME"), name);
    }
    // Made in initTestCase and not in the constructor, and shared by the tests, so a flag or row
    // changed through it is seen by those that follow.
    std::unique_ptr<testsupport::CoreSession> s;
};

void TstUsers::initTestCase()
{
    s = std::make_unique<testsupport::CoreSession>(QStringLiteral("core_users"), QString::fromUtf8(Seed));
    s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
    // The administrator forms depend on this flag of the logon; passwordList switches it off for a
    // moment and on again.
    QVERIFY(s->dm->M_UserAdmin);
}

// `editing` is true for an existing user, `focus` is the box to return to, and `keep` means the
// stored password stays. An empty message means the input is accepted.
void TstUsers::editorChecks_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("pass2");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("keep");
    using Box = UserEditorChecks::Box;
    // Two blanks count as no name, so the check looks at the trimmed text.
    QTest::newRow("no user name") << "  " << "A" << "x" << "x" << false << "Chưa vào tên đăng nhập" << int(Box::UserName) << false;
    QTest::newRow("no full name") << "U" << " " << "x" << "x" << false << "Chưa nhập họ và tên" << int(Box::FullName) << false;
    QTest::newRow("new user, no password") << "U" << "A" << "" << "" << false << "Chưa nhập mật khẩu" << int(Box::Password) << false;
    // Blanks are not the same as empty boxes: three blanks in both, even while editing, are
    // refused as a missing password, whereas two empty boxes keep the old one.
    QTest::newRow("blank password") << "U" << "A" << "   " << "   " << true << "Chưa nhập mật khẩu" << int(Box::Password) << false;
    QTest::newRow("passwords differ") << "U" << "A" << "abc" << "abd" << false << "Mặt khẩu không giống nhau" << int(Box::Password) << false;
    // One filled box is enough to ask for a new password, so an empty repeat is a mismatch even
    // while editing.
    QTest::newRow("repeat left empty") << "U" << "A" << "abc" << "" << true << "Mặt khẩu không giống nhau" << int(Box::Password) << false;
    QTest::newRow("edit, both empty keeps") << "U" << "A" << "" << "" << true << "" << int(Box::None) << true;
    // Both boxes are trimmed before they are compared: " abc " and "abc" agree, and the password
    // handed on is "abc".
    QTest::newRow("trimmed equal") << "U" << "A" << " abc " << "abc" << false << "" << int(Box::None) << false;
}

void TstUsers::editorChecks()
{
    QFETCH(QString, user);
    QFETCH(QString, name);
    QFETCH(QString, pass);
    QFETCH(QString, pass2);
    QFETCH(bool, editing);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QFETCH(bool, keep);
    const auto v = UserEditorChecks::check({user, name, pass, pass2, editing});
    QCOMPARE(v.message, message);
    QCOMPARE(int(v.focus), focus);
    QCOMPARE(v.keepPassword, keep);
    // The password is compared only when a new one was accepted; after a refusal or a kept
    // password there is none to expect.
    if (v.accepted() && !keep)
        QCOMPARE(v.password, pass.trimmed());
}

// The first two rows aim at the protected account as administrator. The third aims at KETOAN
// without the administrator flag; the session is logged on as QUANTRI, so KETOAN is somebody else.
void TstUsers::managerRefusals_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QString>("message");
    QTest::newRow("edit protected") << "LAPTRINH" << true << false << "Không sửa được người sử dụng này";
    QTest::newRow("delete protected") << "LAPTRINH" << true << true << "Không xóa được người sử dụng này";
    QTest::newRow("edit another, not administrator") << "KETOAN" << false << false << "Không sửa được người sử dụng này";
}

void TstUsers::managerRefusals()
{
    QFETCH(QString, row);
    QFETCH(bool, admin);
    QFETCH(bool, deleting);
    QFETCH(QString, message);
    TUSERMNGRFORM form;
    // The administrator flag is passed to prepare, so the third row needs no second logon.
    form.prepare(MenuTree::mainMenu(), admin);
    QVERIFY(locateUser(row));
    // ORDER BY makes the joined text comparable between the two reads. A NULL in one of the three
    // columns would drop that user from the text, but the seed fills them for each user.
    const QString before = s->db->scalar("SELECT string_agg(username || ho_ten || useradmin, ',' ORDER BY userid) FROM users").toString();
    if (deleting)
        form.DBZKNavigator1BtnDelete();
    else
        form.DBZKNavigator1BtnEdit();
    // Exactly one message is expected, so a refused delete must not ask for confirmation first.
    QCOMPARE(s->shown(), QStringList{message});
    QCOMPARE(s->presenter.last().caption, QStringLiteral("Chú ý"));
    // The refusal has to come without leaving the shared dataset in edit state, since the
    // following tests use the same one.
    QCOMPARE(s->dm->qdUSERS.state(), orv::data::DatasetState::Browse);
    QCOMPARE(s->db->scalar("SELECT string_agg(username || ho_ten || useradmin, ',' ORDER BY userid) FROM users").toString(), before);
}

void TstUsers::nonAdministratorSeesNoRightsOrInsertOrDelete()
{
    TUSERMNGRFORM form;
    form.prepare(MenuTree::mainMenu(), false);
    form.show();
    // isHidden() tells that the button itself was hidden, whatever its parents' state, so this
    // does not pass merely because a window is not on screen.
    QVERIFY(form.bPhanQuyen()->isHidden());
    const TButtonSet buttons = form.DBZKNavigator1()->VisibleButtons();
    QVERIFY(!buttons.contains(nbInsert));
    QVERIFY(!buttons.contains(nbDelete));
    // Edit stays for a user who is not an administrator, because changing one's own data is
    // allowed; the first row of serverRules_data shows the server accepting it.
    QVERIFY(buttons.contains(nbEdit));
    testsupport::saveScreen(&form, QStringLiteral("usermngr_not_admin"));

    // An administrator's manager: the list carries no password and shows the flag as a box.
    TUSERMNGRFORM admin;
    admin.prepare(MenuTree::mainMenu(), true);
    // The field is missing from the dataset itself, not just from the grid, so no stored hash
    // reaches the list.
    QVERIFY(!s->dm->qdUSERS.findField(QStringLiteral("USERPASS")));
    QCOMPARE(admin.gridModel()->columnCount(), 3);
    QCOMPARE(admin.gridModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Quản trị hệ thống"));
    // The rights template has one row per item that can be granted, so it grows and shrinks with
    // the menu.
    QCOMPARE(admin.mUMenu.recordCount(), int(MenuTree::mainMenu().rightsItems().size()));
    admin.show();
    testsupport::saveScreen(&admin, QStringLiteral("usermngr_admin"));
}

// Follows a new user the whole way: the editor is filled and accepted, the rows are read back from
// the tables, and the user then logs on.
void TstUsers::newUserGetsHashRowAndRights()
{
    TUSERMNGRFORM form;
    form.prepare(MenuTree::mainMenu(), true);
    // The handler is set before DBZKNavigator1BtnInsert, because that call opens the editor and
    // comes back only when it is closed. A failed check inside returns from the lambda alone,
    // before btChapNhan is clicked.
    onDialog<TEditUserForm>([](TEditUserForm* ed) {
        QCOMPARE(ed->windowTitle(), QStringLiteral("Thêm người sử dụng"));
        QVERIFY(ed->chkUSERADMIN()->isEnabled());
        // Typed in small letters but looked up below as NHANVIEN: the name has to be stored in
        // capitals.
        putText(ed->txtUSERNAME(), QStringLiteral("nhanvien"));
        putText(ed->txtHo_Ten(), QStringLiteral("Phạm Thị Nhân"));
        ed->txtUserPass()->setText(QStringLiteral("mật khẩu 1"));
        ed->txtUserPass2()->setText(QStringLiteral("mật khẩu 1"));
        testsupport::saveScreen(ed, QStringLiteral("edituser_new"));
        ed->btChapNhan()->click();
    });
    form.DBZKNavigator1BtnInsert();
    QCOMPARE(s->shown(), QStringList{});
    // A null result converts to 0, which the next check turns into a failure.
    const qint64 id = s->db->scalar("SELECT userid FROM users WHERE username = 'NHANVIEN'").toLongLong();
    QVERIFY(id > 1000);  // from G_ID
    // The unit is not typed in the editor; the new user has to get that of the administrator who
    // is logged on.
    QCOMPARE(stored(id, "ma_dv2"), QStringLiteral("DV01"));
    // The box was left unticked, and this must be stored as 0: a NULL would read as an empty
    // string here.
    QCOMPARE(stored(id, "useradmin"), QStringLiteral("0"));
    const QString hash = stored(id);
    QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
    // Argon2 hashes carry a random salt, so the same password gives a different text each time.
    // The password is therefore checked with matches() and never by comparing hashes.
    QVERIFY(orv::server::LogonCheck::matches(QStringLiteral("mật khẩu 1"), hash));
    // One row per menu item of levels 1 to 3; entries of the bar enabled, the others not.
    const auto items = MenuTree::mainMenu().rightsItems();
    QCOMPARE(s->db->scalar(QStringLiteral("SELECT count(*) FROM umenu WHERE userid = %1").arg(id)).toInt(), int(items.size()));
    // Items directly under the top level are the entries of the menu bar. They are expected as
    // rows with a NULL pid, the only ones enabled for a new user.
    const auto onBar = std::count_if(items.begin(), items.end(),
                                     [](const MenuItemDef* i) { return i->parentKey == MenuTree::kTopLevel; });
    QCOMPARE(s->db->scalar(QStringLiteral("SELECT count(*) FROM umenu WHERE userid = %1 AND pid IS NULL AND enabled = 1").arg(id)).toInt(),
             int(onBar));
    // Together with the total above, this shows that lower items exist but are off. A NULL in
    // enabled would not be counted by `<> 0`.
    QCOMPARE(s->db->scalar(QStringLiteral("SELECT count(*) FROM umenu WHERE userid = %1 AND pid IS NOT NULL AND enabled <> 0").arg(id)).toInt(), 0);
    // The new user logs on with the typed password.
    orv::mw::SimpleClient client;
    orv::mw::ClientOptions o = orv::mw::ClientOptions::fromSettings(s->dm->middlewareSettings());
    // The port is taken from the running server, so the settings alone would not be enough to
    // reach it.
    o.port = s->dm->fSvr->port();
    orv::mw::ClientConnectionPool pool(o);
    client.setPool(&pool);
    // A separate client carries this logon, so the session's own client stays logged on as QUANTRI
    // for the tests that follow.
    QueryConnection c;
    c.client = &client;
    MiddlewareLogon::logon(c, "DV01", "NHANVIEN", QStringLiteral("mật khẩu 1"));
}

void TstUsers::mismatchKeepsEditorOpenAndSavesNothing()
{
    TUSERMNGRFORM form;
    form.prepare(MenuTree::mainMenu(), true);
    // The count is taken before the editor opens; comparing it later shows that nothing was
    // inserted under any name.
    const int users = s->db->scalar("SELECT count(*) FROM users").toInt();
    bool stayedOpen = false;
    onDialog<TEditUserForm>([&](TEditUserForm* ed) {
        putText(ed->txtUSERNAME(), QStringLiteral("MOI"));
        putText(ed->txtHo_Ten(), QStringLiteral("Người mới"));
        ed->txtUserPass()->setText(QStringLiteral("abc"));
        ed->txtUserPass2()->setText(QStringLiteral("abx"));
        ed->btChapNhan()->click();
        // click() runs the button's handler before it returns, so an editor that had accepted the
        // input would already be hidden. The result is kept in a variable and checked after the
        // dialog has closed.
        stayedOpen = ed->isVisible();
        // Cancelling is what ends the editor and lets DBZKNavigator1BtnInsert return.
        ed->btHuyBo()->click();
    });
    form.DBZKNavigator1BtnInsert();
    QVERIFY(stayedOpen);
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Mặt khẩu không giống nhau")});
    QCOMPARE(s->db->scalar("SELECT count(*) FROM users").toInt(), users);
    // The cancelled insert must also be gone from the change log, or a later save on the shared
    // dataset would send it.
    QVERIFY(!s->dm->qdUSERS.hasChanges());
    QVERIFY(!locateUser(QStringLiteral("MOI")));
}

void TstUsers::editWithEmptyBoxesKeepsTheHash()
{
    TUSERMNGRFORM form;
    form.prepare(MenuTree::mainMenu(), true);
    QVERIFY(locateUser(QStringLiteral("KETOAN")));
    // The seed holds a clear value; give it the hash a logon would have made.
    s->db->exec(QStringLiteral("UPDATE users SET userpass = '%1' WHERE userid = 102")
                    .arg(orv::server::LogonCheck::hashPassword(QStringLiteral("ketoan2026"))));
    // Read after the UPDATE above, and as hex of the UTF-8 bytes, so that the comparison below is
    // exact to the byte.
    const QByteArray before = s->db->scalar("SELECT encode(convert_to(userpass, 'UTF8'), 'hex') FROM users WHERE userid = 102").toByteArray();
    onDialog<TEditUserForm>([](TEditUserForm* ed) {
        QCOMPARE(ed->windowTitle(), QStringLiteral("Sửa thông tin người sử dụng"));
        // The editor shows an empty password box for an existing user, which is why empty must
        // mean "unchanged" when editing.
        QVERIFY(ed->txtUserPass()->text().isEmpty());
        putText(ed->txtHo_Ten(), QStringLiteral("Trần Thị Lan Anh"));
        ed->btChapNhan()->click();
    });
    form.DBZKNavigator1BtnEdit();
    QCOMPARE(s->shown(), QStringList{});
    QCOMPARE(stored(102, "ho_ten"), QStringLiteral("Trần Thị Lan Anh"));
    // Only the full name was typed, so both password boxes were empty and the very same hash has
    // to remain. A new hash of the same password would fail here because of its salt.
    QCOMPARE(s->db->scalar("SELECT encode(convert_to(userpass, 'UTF8'), 'hex') FROM users WHERE userid = 102").toByteArray(), before);

    // A new password typed twice replaces the hash.
    onDialog<TEditUserForm>([](TEditUserForm* ed) {
        // The blanks are on purpose: the boxes differ as typed but agree once trimmed, and the
        // hash must match the trimmed text.
        ed->txtUserPass()->setText(QStringLiteral("  moi2026 "));
        ed->txtUserPass2()->setText(QStringLiteral("moi2026"));
        ed->btChapNhan()->click();
    });
    // There is no second locate: after the first save the cursor has to be still on KETOAN.
    form.DBZKNavigator1BtnEdit();
    const QString hash = stored(102);
    QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(orv::server::LogonCheck::matches(QStringLiteral("moi2026"), hash));
}

void TstUsers::refusedDeleteIsShownAndRowStays()
{
    TUSERMNGRFORM form;
    form.prepare(MenuTree::mainMenu(), true);
    // The list is loaded before the row is moved, so it still offers THUQUY for deletion while the
    // table already says DV02.
    QVERIFY(locateUser(QStringLiteral("THUQUY")));
    // Another workstation moved the user away meanwhile: the server refuses the delete.
    s->db->exec("UPDATE users SET ma_dv2 = 'DV02' WHERE userid = 104");
    // Answers are queued before the call that asks, since the question is answered while
    // DBZKNavigator1BtnDelete is running.
    s->presenter.answer({mrYes});
    form.DBZKNavigator1BtnDelete();
    // First the question, then the server's refusal: the manager could not know of the move
    // beforehand.
    QCOMPARE(s->presenter.messages.size(), 2);
    QCOMPARE(s->presenter.messages[0].text, QStringLiteral("Có chắc chắn xóa không?"));
    QCOMPARE(s->presenter.messages[0].defaultButton, MsgDlgBtn::Yes);
    QCOMPARE(s->presenter.messages[1].text, QStringLiteral("Không xóa được người sử dụng này"));
    // After a refusal the row has to be back in the list and the change log empty. A delete left
    // pending would be sent again with the next save.
    QVERIFY(locateUser(QStringLiteral("THUQUY")));
    QVERIFY(!s->dm->qdUSERS.hasChanges());
    // Moves the user back to the administrator's unit; otherwise the delete further down would be
    // refused as well.
    s->db->exec("UPDATE users SET ma_dv2 = 'DV01' WHERE userid = 104");

    // No keeps the row; Yes deletes it and leaves its rights rows.
    s->presenter.clear();
    TUSERMNGRFORM fresh;
    fresh.prepare(MenuTree::mainMenu(), true);
    QVERIFY(locateUser(QStringLiteral("THUQUY")));
    s->presenter.answer({mrNo});
    // With No the row stays current, so the second delete below needs no new locate.
    fresh.DBZKNavigator1BtnDelete();
    QCOMPARE(s->db->scalar("SELECT count(*) FROM users WHERE userid = 104").toInt(), 1);
    s->presenter.answer({mrYes});
    fresh.DBZKNavigator1BtnDelete();
    // Two questions and no refusal: the messages of the first half were cleared above.
    QCOMPARE(s->shown().size(), 2);
    QCOMPARE(s->db->scalar("SELECT count(*) FROM users WHERE userid = 104").toInt(), 0);
    QCOMPARE(s->db->scalar("SELECT count(*) FROM umenu WHERE userid = 104").toInt(), 1);
}

void TstUsers::savingOneUsersRightsLeavesAnothersRow()
{
    // BAOVE gets a right on the same menu item 44 as KETOAN. With only one such user the test
    // could not show whose row a save touches.
    s->db->exec("INSERT INTO users (userid, ma_dv2, username, ho_ten, useradmin) VALUES (105, 'DV01', 'BAOVE', 'Bảo vệ', 0);"
                "INSERT INTO umenu (userid, id, pid, caption, enabled) VALUES (105, 44, 17, 'Tính hao mòn', 1)");
    TUSERMNGRFORM form;
    form.prepare(MenuTree::mainMenu(), true);
    QVERIFY(locateUser(QStringLiteral("KETOAN")));
    // The steps below need item 44 to be in the real menu; without this check its removal would
    // surface as a failed locate inside the dialog.
    QVERIFY(MenuTree::mainMenu().find(44));
    onDialog<TQuyenForm>([this](TQuyenForm* q) {
        QCOMPARE(q->windowTitle(), QStringLiteral("Phân quyền sử dụng cho người sử dụngKETOAN"));
        ClientQuery& rights = s->dm->qdUMenu;
        QVERIFY(rights.locate(QStringLiteral("ID"), 44));
        // The model index is derived from the dataset's current row, so the locate has to come
        // first.
        const QModelIndex item = q->treeModel()->indexOfRow(rights.currentRow(), 1);
        QVERIFY(item.isValid());
        // A valid parent shows that the item hangs under another one in the tree, as its pid says.
        QCOMPARE(item.parent().isValid(), true);
        q->toggle(item);
        // The toggle turns 1 into 0 in the dataset at once, but the table keeps the old value
        // until btChapNhan saves.
        QCOMPARE(rights.fieldByName(QStringLiteral("ENABLED")).asInteger(), 0);
        q->resize(600, 700);
        testsupport::saveScreen(q, QStringLiteral("quyen"));
        q->btChapNhan()->click();
    });
    form.bPhanQuyenClick();
    QCOMPARE(s->shown(), QStringList{});
    QCOMPARE(s->db->scalar("SELECT enabled FROM umenu WHERE userid = 102 AND id = 44").toInt(), 0);
    // Both rows have ID 44, so an update that found its row by ID alone would have set this one to
    // 0 too.
    QCOMPARE(s->db->scalar("SELECT enabled FROM umenu WHERE userid = 105 AND id = 44").toInt(), 1);
    QCOMPARE(s->db->scalar("SELECT count(*) FROM umenu WHERE userid = 105").toInt(), 1);
    // The rights were brought in step with the menu: a row per item, the stale one gone.
    QCOMPARE(s->db->scalar("SELECT count(*) FROM umenu WHERE userid = 102").toInt(),
             int(MenuTree::mainMenu().rightsItems().size()));
    // The seed gave KETOAN the rows 44 and 9999. Opening and saving the rights adds those missing
    // from the menu's items and drops 9999, which no item has.
    QCOMPARE(s->db->scalar("SELECT count(*) FROM umenu WHERE userid = 102 AND id = 9999").toInt(), 0);
}

void TstUsers::passwordList()
{
    // Not an administrator: the key opens nothing.
    s->dm->M_UserAdmin = false;
    bool opened = false;
    // Should the dialog open after all, the handler notes it and closes it, so the test fails
    // instead of waiting in the dialog's loop.
    onDialog<TDOIMKForm>([&](TDOIMKForm* f) { opened = true; f->reject(); });
    TDOIMKForm::ShowPasswordList(nullptr);
    // Restored before the check, because a failing QVERIFY leaves the function at once and the
    // later tests need the flag.
    s->dm->M_UserAdmin = true;
    QVERIFY(!opened);

    TDOIMKForm form;
    form.openUsers(QStringLiteral("DV01"));
    ClientQuery& list = form.qdDOIMK;
    QVERIFY(list.locate(QStringLiteral("USERNAME"), QStringLiteral("KETOAN")));
    QVERIFY(list.fieldByName(QStringLiteral("USERPASS")).isNull());  // never the stored value
    const int column = form.gridModel()->columnOf(QStringLiteral("USERPASS"));
    QCOMPARE(form.gridModel()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("Mật khẩu"));
    // edit and post only put the new password in the list's change log; the stored value read
    // below is still the old one until DBZKNavigator1BtnPost sends it.
    list.edit();
    list.fieldByName(QStringLiteral("USERPASS")).setAsString(QStringLiteral("doimk2026"));
    list.post();
    form.show();
    testsupport::saveScreen(&form, QStringLiteral("doimk"));
    const QString before = stored(102);
    form.DBZKNavigator1BtnPost();
    QCOMPARE(s->shown(), QStringList{QStringLiteral("Đã thực hiện xong!")});
    QCOMPARE(s->presenter.last().style, MessageStyle::PlainBox);
    const QString after = stored(102);
    QVERIFY(after != before);
    QVERIFY(orv::server::LogonCheck::matches(QStringLiteral("doimk2026"), after));
    // After saving, the typed password has to be gone from the list, and with no change pending a
    // second save would not send it again.
    QVERIFY(list.fieldByName(QStringLiteral("USERPASS")).isNull());
    QVERIFY(!list.hasChanges());
}

void TstUsers::passwordRequestRefusesAStoredPasswordColumn()
{
    // The request writes under the owner role: a change log must not reach USERPASS through it.
    const QString before = stored(104);
    ClientQuery q;
    q.connection = s->dm->Connection();
    // Naming a NULL as userpass gives the query a USERPASS field, so a change log can carry a
    // password without the stored one ever being read.
    q.setSql(QStringLiteral("SELECT userid, CAST(NULL AS varchar(100)) AS userpass FROM users WHERE userid = 104"));
    q.keyFields = QStringLiteral("USERID");
    q.updateTableName = QStringLiteral("USERS");
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("USERPASS")).setAsString(QStringLiteral("clear"));
    q.post();
    // Stays empty if nothing is thrown, so an accepted save fails at the comparison with the
    // expected text.
    QString refused;
    try {
        UserAdminRequests::SaveUser(q, QString());
    } catch (const orv::mw::MwError& e) {
        refused = e.message();
    }
    QCOMPARE(refused, QStringLiteral("Passwords are set only through the password request"));
    QCOMPARE(stored(104), before);
    QVERIFY(q.hasChanges());  // the refused log stays as it was
}

// Each row describes one change sent straight to the server, past the forms and their checks, so a
// refusal here can come only from the rules behind them.
void TstUsers::serverRules_data()
{
    QTest::addColumn<bool>("asAdmin");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keys");
    // Also the user whose rows serverRules compares before and after.
    QTest::addColumn<qint64>("row");     // USERID the statement reads
    QTest::addColumn<QString>("field");  // empty: delete the row
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("refusal");  // empty: accepted
    const QString users = QStringLiteral("SELECT userid, ma_dv2, username, ho_ten, useradmin, usergroup, dev FROM users WHERE userid = :id");
    const QString rights = QStringLiteral("SELECT * FROM umenu WHERE userid = :id AND id = 44");
    const QString noEdit = QStringLiteral("Không sửa được người sử dụng này");
    QTest::newRow("clerk edits own name") << false << users << "USERS" << "USERID" << qint64(102) << "HO_TEN" << QVariant("Lan") << "";
    QTest::newRow("clerk makes himself administrator") << false << users << "USERS" << "USERID" << qint64(102) << "USERADMIN"
                                                       << QVariant(1) << "Only an administrator changes the administrator flag";
    QTest::newRow("clerk edits another user") << false << users << "USERS" << "USERID" << qint64(101) << "HO_TEN" << QVariant("X") << noEdit;
    // User 105 is not in the seed; serverRules adds it when it is missing.
    QTest::newRow("clerk deletes a user") << false << users << "USERS" << "USERID" << qint64(105) << "" << QVariant()
                                          << "Không xóa được người sử dụng này";
    QTest::newRow("clerk changes rights") << false << rights << "UMENU" << "USERID;ID" << qint64(102) << "ENABLED" << QVariant(1)
                                          << "Only an administrator changes menu rights";
    QTest::newRow("administrator edits a protected account") << true << users << "USERS" << "USERID" << qint64(103) << "HO_TEN"
                                                             << QVariant("X") << noEdit;
    QTest::newRow("administrator unprotects an account") << true << users << "USERS" << "USERID" << qint64(103) << "DEV"
                                                         << QVariant(0) << noEdit;
    QTest::newRow("administrator deletes a protected account") << true << users << "USERS" << "USERID" << qint64(103) << ""
                                                               << QVariant() << "Không xóa được người sử dụng này";
    QTest::newRow("administrator edits another unit's user") << true << users << "USERS" << "USERID" << qint64(201) << "HO_TEN"
                                                             << QVariant("X") << noEdit;
    // The change itself would be allowed, as the row "administrator edits a user" shows; only the
    // key field differs, and that alone has to refuse it.
    QTest::newRow("rows found by name") << true << users << "USERS" << "USERNAME" << qint64(102) << "HO_TEN" << QVariant("X")
                                        << "Changes of the user table must find their rows by USERID";
    QTest::newRow("a password in a change log") << true
        << "SELECT userid, CAST(NULL AS varchar(100)) AS userpass FROM users WHERE userid = :id" << "USERS" << "USERID"
        << qint64(102) << "USERPASS" << QVariant("clear") << "Passwords are set only through the password request";
    QTest::newRow("another unit's rights") << true << rights << "UMENU" << "USERID;ID" << qint64(201) << "ENABLED" << QVariant(0)
                                           << "Menu rights may be changed only for users of the administrator's unit";
    // A field is the column its name maps to, however the name is spelt: quoted, in other
    // case, with blanks around it; two fields naming one column refuse the whole log.
    // `column` read under the name `alias` (beside its own name when `repeated`).
    const auto aliased = [](const QString& column, const QString& alias, bool repeated = false) {
        // `column` must be one of these seven, written as here, because its place is looked up in
        // the list. For useradmin with the alias "useradmin", quotes included, the result is
        // useradmin AS """useradmin""": each inner quote is doubled, so the quotes become part of
        // the field's name. When repeated, the plain column stands before it.
        QStringList columns{"userid", "ma_dv2", "username", "ho_ten", "useradmin", "usergroup", "dev"};
        const QString spelt = QStringLiteral("%1 AS \"%2\"").arg(column, QString(alias).replace("\"", "\"\""));
        columns.replace(columns.indexOf(column), repeated ? column + ", " + spelt : spelt);
        return QStringLiteral("SELECT %1 FROM users WHERE userid = :id").arg(columns.join(", "));
    };
    const QString notAdmin = QStringLiteral("Only an administrator changes the administrator flag");
    for (const QString& spelling : {QStringLiteral("\"useradmin\""), QStringLiteral("UserAdmin"), QStringLiteral(" useradmin ")})
        QTest::newRow(qPrintable("clerk sets " + spelling)) << false << aliased("useradmin", spelling) << "USERS" << "USERID"
                                                           << qint64(102) << spelling << QVariant(1) << notAdmin;
    QTest::newRow("clerk sets a repeated useradmin") << false << aliased("useradmin", "\"useradmin\"", true) << "USERS" << "USERID"
        << qint64(102) << "\"useradmin\"" << QVariant(1) << "Fields useradmin and \"useradmin\" both name column useradmin of table users";
    QTest::newRow("clerk sets a quoted dev") << false << aliased("dev", "\"DEV\"") << "USERS" << "USERID" << qint64(102)
                                             << "\"DEV\"" << QVariant(1) << noEdit;
    // User 102 is unprotected and in the administrator's own unit, so the refusal can come only
    // from setting DEV, here spelt with blanks.
    QTest::newRow("administrator protects with a padded dev") << true << aliased("dev", " Dev ") << "USERS" << "USERID"
                                                              << qint64(102) << " Dev " << QVariant(1) << noEdit;
    QTest::newRow("a quoted password in a change log") << true
        << "SELECT userid, CAST(NULL AS varchar(100)) AS \"\"\"UserPass\"\"\" FROM users WHERE userid = :id" << "USERS" << "USERID"
        << qint64(102) << "\"UserPass\"" << QVariant("clear") << "Passwords are set only through the password request";
    QTest::newRow("a padded password in a change log") << true
        << "SELECT userid, CAST(NULL AS varchar(100)) AS \" userpass\" FROM users WHERE userid = :id" << "USERS" << "USERID"
        << qint64(102) << " userpass" << QVariant("clear") << "Passwords are set only through the password request";
    // The key field has to carry the same odd name, since the query has no field called plainly
    // userid.
    QTest::newRow("clerk changes a quoted userid") << false << aliased("userid", "\"userid\"") << "USERS" << "\"userid\""
                                                   << qint64(102) << "\"userid\"" << QVariant(qint64(999))
                                                   << "The USERID of a user cannot be changed";
    // The changed field is HO_TEN, yet the log is refused: two fields for the key column leave it
    // open which one finds the row.
    QTest::newRow("rows found by a repeated userid") << true << "SELECT userid, userid AS \"\"\"userid\"\"\", ho_ten FROM users WHERE userid = :id"
        << "USERS" << "USERID" << qint64(102) << "HO_TEN" << QVariant("X") << "Fields userid and \"userid\" both name column userid of table users";
    QTest::newRow("clerk moves himself with a mixed-case unit") << false << aliased("ma_dv2", "Ma_Dv2") << "USERS" << "USERID"
        << qint64(102) << "Ma_Dv2" << QVariant("DV02") << "A user cannot be moved to another unit";
    QTest::newRow("administrator moves a user with a padded unit") << true << aliased("ma_dv2", "ma_dv2 ") << "USERS" << "USERID"
        << qint64(102) << "ma_dv2 " << QVariant("DV02") << "A user cannot be moved to another unit";
    QTest::newRow("administrator edits a user") << true << users << "USERS" << "USERID" << qint64(102) << "HO_TEN" << QVariant("Lan Anh") << "";
    QTest::newRow("administrator changes rights") << true << rights << "UMENU" << "USERID;ID" << qint64(102) << "ENABLED" << QVariant(1) << "";
}

void TstUsers::serverRules()
{
    QFETCH(bool, asAdmin);
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QFETCH(QString, keys);
    QFETCH(qint64, row);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, refusal);

    // The clerk talks through a client of his own.
    orv::mw::ClientOptions o = orv::mw::ClientOptions::fromSettings(s->dm->middlewareSettings());
    o.port = s->dm->fSvr->port();
    orv::mw::ClientConnectionPool pool(o);
    orv::mw::SimpleClient clerk;
    clerk.setPool(&pool);
    QueryConnection connection = s->dm->Connection();
    if (!asAdmin) {
        connection.client = &clerk;
        // Earlier tests gave KETOAN other passwords, so a known one is set before each logon as
        // the clerk.
        s->db->exec("UPDATE users SET userpass = 'ketoan2026' WHERE userid = 102");
        MiddlewareLogon::logon(connection, "DV01", "KETOAN", "ketoan2026");
    }
    // Adds the target of the delete row, and does nothing when an earlier test or data row has
    // already made it.
    s->db->exec("INSERT INTO users (userid, ma_dv2, username, useradmin) VALUES (105, 'DV01', 'BAOVE', 0) ON CONFLICT DO NOTHING");
    // Taken after the logon, which may replace the clear password with its hash; read earlier, the
    // row would seem to have been altered by a refused change. The rights row is joined on, so one
    // text covers both tables.
    const QString before = s->db->scalar(QStringLiteral("SELECT row_to_json(u)::text FROM users u WHERE userid = %1").arg(row)).toString()
                           + s->db->scalar(QStringLiteral("SELECT row_to_json(m)::text FROM umenu m WHERE userid = %1 AND id = 44").arg(row)).toString();

    ClientQuery q;
    q.connection = connection;
    q.setSql(sql);
    q.updateTableName = table;
    q.keyFields = keys;
    q.params().param(QStringLiteral("id")).setAsLargeInt(row);
    q.open();
    // With exactly one row, the edit or delete below acts on the intended user without any locate.
    QCOMPARE(q.recordCount(), 1);
    if (field.isEmpty()) {
        q.deleteRecord();
    } else {
        q.edit();
        q.fieldByName(field).setValue(value);
        q.post();
    }
    QString refused;
    try {
        // Up to here the change exists only in the client's log; the server judges it in this
        // call.
        q.applyUpdates();
    } catch (const orv::mw::MwError& e) {
        refused = e.message();
    }
    QCOMPARE(refused, refusal);
    const QString after = s->db->scalar(QStringLiteral("SELECT row_to_json(u)::text FROM users u WHERE userid = %1").arg(row)).toString()
                          + s->db->scalar(QStringLiteral("SELECT row_to_json(m)::text FROM umenu m WHERE userid = %1 AND id = 44").arg(row)).toString();
    if (!refusal.isEmpty())
        QCOMPARE(after, before);
    else
        QVERIFY(after != before || field == "ENABLED");
}

void TstUsers::clientSqlCannotWriteTheUserTables()
{
    // Statements of a client's own go around the administrator rules of the change logs, so
    // the database refuses them any write to the user and rights tables.
    const QString before = s->db->scalar("SELECT md5(string_agg(row_to_json(u)::text, '|' ORDER BY userid)) FROM users u").toString()
                           + s->db->scalar("SELECT md5(string_agg(row_to_json(m)::text, '|' ORDER BY userid, id)) FROM umenu m").toString();
    // They are sent over the administrator's own connection, so being an administrator does not
    // open this way either.
    for (const char* sql : {"UPDATE users SET useradmin = 1 WHERE userid = 102",
                            "INSERT INTO users (userid, ma_dv2, username, useradmin) VALUES (999, 'DV01', 'X', 1)",
                            "DELETE FROM umenu WHERE userid = 102",
                            "UPDATE umenu SET enabled = 1"}) {
        ClientQuery q;
        q.connection = s->dm->Connection();
        q.setSql(QString::fromLatin1(sql));
        QString refused;
        try {
            q.execSQL();
        } catch (const orv::mw::MwError& e) {
            refused = e.message();
        }
        // "permission denied" is PostgreSQL's own wording, so a refusal for some other reason,
        // such as a syntax error, does not pass. The statement is printed on failure to tell which
        // of the four it was.
        QVERIFY2(refused.contains("permission denied"), sql);
    }
    const QString after = s->db->scalar("SELECT md5(string_agg(row_to_json(u)::text, '|' ORDER BY userid)) FROM users u").toString()
                          + s->db->scalar("SELECT md5(string_agg(row_to_json(m)::text, '|' ORDER BY userid, id)) FROM umenu m").toString();
    // The sums cover whole rows of both tables in a fixed order, so a change to a user not named
    // in the statements would show as well.
    QCOMPARE(after, before);
}

// Makes the application object the forms need before any slot runs. The moc file is included after
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstUsers)
#include "tst_users.moc"
