// The main window: its menu tree as built, the rights applied to its entries, the toolbar
// and navigation buttons that follow them, the entries that open nothing, the user guide.

#include "core/MenuRights.h"
#include "core/NavigationBar.h"
#include "core/main.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/utility/Zkutility.h"
#include "tests/support/Screens.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QToolButton>

Q_DECLARE_METATYPE(QList<UMenuRow>)

namespace {

// The smallest row that grants an item: enabled is 1 and baseRight keeps its default. The right
// belongs to the user named in the row, so a row for another user can go into the same list to
// show that it has no effect.
UMenuRow grant(qint64 user, qint64 id)
{
    UMenuRow r;
    r.userId = user;
    r.id = id;
    r.enabled = 1;
    return r;
}

/// The entries the user can choose. (Qt keeps a never-shown entry disabled whatever the
/// rights walk sets on it.)
QSet<int> enabledEntries(const TMainForm& w)
{
    // Goes by the tree's item list, not by the widgets, so the window must hold an entry for each
    // key in the tree.
    QSet<int> out;
    for (const MenuItemDef& item : MenuTree::mainMenu().items())
        if (w.menuItem(item.key)->isEnabled())
            out.insert(item.key);
    return out;
}

/// The names of a menu's entries in order, "|" for a group line.
QStringList layoutOf(const QMenu* menu)
{
    // Object names are used because captions repeat: the land, house and car entries read the same
    // in each asset class.
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return out;
}

}  // namespace

/// Records the URLs the desktop is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // In the order of the requests; an empty list means the desktop was asked for nothing.
    QList<QUrl> opened;
public slots:
    // Must stay a slot of this name with one QUrl argument: QDesktopServices finds it by the
    // string "open" at run time, so the compiler would not notice a rename.
    void open(const QUrl& url) { opened.append(url); }
};

// Each test gets a fresh window from init(), so rights set by one test do not reach the next. The
// presenter lives as long as the test object and is cleared instead.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fixedRightsKeys_data();
    void fixedRightsKeys();
    void topMenusAndPadding();
    void groupLinesAndOrder();
    void neverShownAndDisabledAtStart();
    void secondUserInTheSameRun();
    void logoutLeavesTheFourItems();
    void actionsFollowTheirItems_data();
    void actionsFollowTheirItems();
    void declarationReportsNeedALogon();
    void noHandlerEntryDoesNothing();
    void ketThucClosesTheWindow();
    void userGuideMissing();
    void userGuidePresent();
    void hintAndKeyboardPanels();
    void renderWithMenuOpen();

private:
    void shootMenus(const QList<int>& keys, const QString& name);
    QToolButton* toolButton(const char* action) const
    {
        // Null for an action that has no button on the toolbar; actionsFollowTheirItems counts on
        // that.
        return w->findChild<QToolButton*>(QStringLiteral("tb_") + QLatin1String(action));
    }
    NavButton* navButton(const char* action) const
    {
        return w->findChild<NavButton*>(QStringLiteral("nav_") + QLatin1String(action));
    }

    std::unique_ptr<TMainForm> w;
    ScriptedDialogPresenter presenter;
    // Holds a pointer to presenter, so it is declared after it and is destroyed before it.
    std::unique_ptr<ScopedDialogPresenter> scope;
};

void TestMainWindow::init()
{
    presenter.clear();
    // In place before the window is built, so that a message raised during construction is
    // recorded too.
    scope = std::make_unique<ScopedDialogPresenter>(&presenter);
    w = std::make_unique<TMainForm>();
}

void TestMainWindow::cleanup()
{
    // The window goes first, while the presenter is still there for anything it reports as it
    // closes down.
    w.reset();
    scope.reset();
}

void TestMainWindow::fixedRightsKeys_data()
{
    // Here name is the entry's object name and key its rightsKey property. The four rows with tag
    // 999 (keys 16, 1, 29 and 30) are the same four entries that logoutLeavesTheFourItems finds
    // enabled without any rights.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tag");

    QTest::newRow("Hệ thống") << "dxBarSubItem4" << 16 << "Hệ thống          " << 999;
    QTest::newRow("Kết thúc") << "HtKeThuc" << 1 << "Kết thúc làm việc" << 999;
    QTest::newRow("Vào") << "htLogon" << 29 << "Vào chương trình" << 999;
    QTest::newRow("Ra") << "htLogout" << 30 << "Ra khỏi chương trình" << 999;
    QTest::newRow("năm") << "htChonNam" << 2 << "Chọn năm làm việc" << 0;
    QTest::newRow("người sử dụng") << "mnhtUSERMAN" << 21 << "Quản lý người sử dụng" << 0;
    QTest::newRow("CD") << "HtChepduLieuCD" << 35 << "Chép dữ liệu chuyển cấp trên ra CD/DVD" << 0;
    QTest::newRow("ORVA90") << "dxBarButton32" << 64 << "Chuyển dữ liệu từ ORVA90 sang" << 0;
    QTest::newRow("class 1 land") << "dxBarButton35" << 68 << "Nhập số dư tài sản là đất" << 0;
    QTest::newRow("class 2 sub-menu") << "dxBarSubItem17" << 96 << "Nhập số liệu tài sản chuyên dùng" << 0;
    QTest::newRow("class 2 transport")
        << "dxBarButton110" << 146 << "Nhập tăng mới tài sản là phương tiện vận tải khác" << 0;
    QTest::newRow("class 3 changes") << "dxBarButton61" << 95 << "Nhập biến động tài sản khác" << 0;
    QTest::newRow("class 3 transport")
        << "dxBarButton114" << 150 << "Nhập biến động tài sản là phương tiện vận tải khác" << 0;
    QTest::newRow("tool decrease") << "dxBarButton81" << 117 << "Nhập chứng ghi giảm công cụ, dụng cụ" << 0;
    QTest::newRow("wear removal") << "dxBarButton18" << 49 << "Xóa tính hao mòn tài sản cố định" << 0;
    QTest::newRow("Mã hiệu") << "dxBarSubItem6" << 260 << "Mã hiệu          " << 0;
    QTest::newRow("departments") << "mhDm" << 236 << "Danh mục đơn vị quản lý" << 0;
    QTest::newRow("tools catalog") << "dxBarButton116" << 152 << "Danh mục công cụ, dụng cụ" << 0;
    QTest::newRow("all assets report") << "mnBBSOTHE" << 265 << "Báo cáo tất cả tài sản của đơn vị" << 0;
    QTest::newRow("consolidated special") << "dxBarButton33" << 65
                                          << "Báo cáo tài sản đặc biệt của đơn vị tổng hợp" << 0;
    QTest::newRow("Trợ giúp") << "dxBarSubItem8" << 18 << "Trợ giúp" << 0;
    QTest::newRow("update") << "dxBarButton28" << 59 << "Cập nhật phiên bản mới" << 0;
}

void TestMainWindow::fixedRightsKeys()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(QString, caption);
    QFETCH(int, tag);

    auto* entry = w->findChild<QAction*>(name);
    QVERIFY(entry);
    QCOMPARE(entry->property("rightsKey").toInt(), key);
    QCOMPARE(entry->property("tag").toInt(), tag);
    QCOMPARE(entry->text(), caption);
    // Lookup by name and lookup by key must end at the same QAction; equal captions would not
    // prove that.
    QCOMPARE(w->menuItem(key), entry);
}

void TestMainWindow::topMenusAndPadding()
{
    // The ten trailing spaces are part of the caption. The last menu, "Trợ giúp", has none.
    const QString pad(10, QLatin1Char(' '));
    QStringList captions;
    for (const QAction* a : w->menuBar()->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{"Hệ thống" + pad, "Số liệu" + pad, "Mã hiệu" + pad,
                                    "Báo biểu" + pad, "Trợ giúp"}));
    QCOMPARE(w->menuBar()->objectName(), QStringLiteral("Bar2"));
}

void TestMainWindow::groupLinesAndOrder()
{
    // Group lines count as places in the list, so a line that moves fails the comparison just as a
    // moved entry does. A nested sub-menu appears under its own name, as dxBarSubItem9 does here.
    QCOMPARE(layoutOf(w->subMenu(16)),
             (QStringList{"HtKeThuc", "htLogon", "htLogout", "|", "htChonNam", "|", "htThamSoHt",
                          "|", "dxBarSubItem9", "|", "htSaoLuuvaPhucHoi", "|", "HtKiemtraCauTruc",
                          "|", "HtChepduLieu", "HtChepduLieuCD", "|", "htchuyendulieuZOB",
                          "dxBarButton32"}));
    QCOMPARE(layoutOf(w->subMenu(13)),
             (QStringList{"htSaoLuu", "htSaoLuuCD", "|", "HtPhucHoiDuLieu"}));
    QCOMPARE(layoutOf(w->subMenu(67)),
             (QStringList{"dxBarButton35", "dxBarButton36", "dxBarButton37", "dxBarButton38", "|",
                          "dxBarButton39", "dxBarButton40", "dxBarButton41", "dxBarButton42", "|",
                          "dxBarButton43", "dxBarButton44", "dxBarButton45", "dxBarButton46"}));
    const QStringList class3 = layoutOf(w->subMenu(80));
    // Three groups of six with two lines between them make 20. The slice from place 4 checks the
    // first joint: two entries at 4 and 5, the line at 6, and the next group starting at 7.
    QCOMPARE(class3.size(), 20);
    QCOMPARE(class3.mid(4, 4), (QStringList{"dxBarButton112", "dxBarButton51", "|", "dxBarButton52"}));
    QCOMPARE(layoutOf(w->subMenu(18)), (QStringList{"dxBarButton29", "|", "dxBarButton28"}));
    QCOMPARE(layoutOf(w->subMenu(271)).count(QStringLiteral("|")), 6);
}

void TestMainWindow::neverShownAndDisabledAtStart()
{
    const QSet<int> hidden{5, 14, 64, 66};
    const QSet<int> disabled{11, 12};
    // This looks at the state the constructor leaves, so the window is not shown and no rights are
    // applied first; either would change what is enabled.
    for (const MenuItemDef& item : MenuTree::mainMenu().items()) {
        QAction* entry = w->menuItem(item.key);
        QCOMPARE(entry->isVisible(), !hidden.contains(item.key));
        if (entry->isVisible())
            QCOMPARE(entry->isEnabled(), !disabled.contains(item.key));
    }
    // Entry 11 starts disabled, and the action it runs and that action's navigation button must
    // show the same. The backup button below is the counter-example that starts enabled.
    QVERIFY(!w->mainAction(QStringLiteral("actSaoCD"))->isEnabled());
    QVERIFY(!navButton("actSaoCD")->isEnabled());
    QVERIFY(navButton("actSaoLuDuLieu")->isEnabled());
}

void TestMainWindow::secondUserInTheSameRun()
{
    // An administrator needs no rows. Every entry except the four hidden ones becomes enabled,
    // including 11 and 12, which start disabled.
    w->ApplyMenuRights({}, 1, true);
    QCOMPARE(enabledEntries(*w).size(), int(MenuTree::mainMenu().items().size()) - 4);

    // The next user has rights on "Số liệu", its class-1 sub-menu and one card only.
    w->ApplyMenuRights({grant(2, 17), grant(2, 67), grant(2, 68), grant(1, 69)}, 2, false);
    // 16, 1, 29 and 30 are enabled without a row; 17, 67 and 68 come from the rows of user 2.
    // Entry 69 stays off because its row names user 1, and nothing of the administrator's rights
    // may be left over.
    QCOMPARE(enabledEntries(*w), (QSet<int>{16, 1, 29, 30, 17, 67, 68}));
    QVERIFY(!w->mainAction(QStringLiteral("actChonNam"))->isEnabled());
    QVERIFY(!navButton("actChonNam")->isEnabled());
    QVERIFY(!toolButton("actSaoLuDuLieu")->isEnabled());
    QVERIFY(toolButton("actKetThucLamViec")->isEnabled());
}

void TestMainWindow::logoutLeavesTheFourItems()
{
    // Everything is enabled first, so that the logout has something to take away.
    w->ApplyMenuRights({}, 1, true);
    w->menuItem(30)->trigger();  // "Ra khỏi chương trình"
    QCOMPARE(enabledEntries(*w), (QSet<int>{16, 1, 29, 30}));

    QStringList enabledActions;
    // Goes through the declared actions rather than a chosen few, so an action added later that
    // stays enabled after logout fails here.
    for (const ActionDef& a : MenuTree::mainActions())
        if (w->mainAction(a.name)->isEnabled())
            enabledActions << a.name;
    QCOMPARE(enabledActions, QStringList{"actKetThucLamViec"});
    // A navigation button is judged by the action it carries, a toolbar button by its own object
    // name.
    for (NavButton* b : w->findChildren<NavButton*>())
        QCOMPARE(b->isEnabled(), b->action()->objectName() == QLatin1String("actKetThucLamViec"));
    // The name pattern is needed because Qt puts tool buttons of its own into bars, such as the
    // one that shows entries that do not fit.
    for (QToolButton* b : w->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^tb_"))))
        QCOMPARE(b->isEnabled(), b->objectName() == QLatin1String("tb_actKetThucLamViec"));
}

void TestMainWindow::actionsFollowTheirItems_data()
{
    // The first three actions are run by their menu entry. The last three belong to entries that
    // have an opener of their own, and the action must follow the entry's right all the same.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("onToolBar");
    QTest::newRow("backup, bound") << "actSaoLuDuLieu" << 10 << true;
    QTest::newRow("disc backup, bound") << "actSaoCD" << 11 << false;
    QTest::newRow("parameters, bound") << "actCacThamSo" << 4 << false;
    QTest::newRow("new other asset") << "Action11" << 90 << true;
    QTest::newRow("other-asset changes") << "Action12" << 95 << true;
    QTest::newRow("all-assets books") << "actSoChiTiet" << 265 << false;
}

void TestMainWindow::actionsFollowTheirItems()
{
    QFETCH(QString, action);
    QFETCH(int, key);
    QFETCH(bool, onToolBar);

    // Keeps the bytes alive for both lookups, which take a plain pointer.
    const QByteArray name = action.toLatin1();
    NavButton* nav = navButton(name.constData());
    QVERIFY(nav);
    QToolButton* tool = toolButton(name.constData());
    // Whether there is a toolbar button is part of the expectation; further down a null one is
    // just passed over.
    QCOMPARE(tool != nullptr, onToolBar);

    // Off after on shows that a right is taken back, and on again that it can return. The row
    // names only the item itself, without the menus above it, and that is enough to enable it.
    for (bool granted : {true, false, true}) {
        QList<UMenuRow> rows;
        if (granted)
            rows << grant(3, key);
        w->ApplyMenuRights(rows, 3, false);
        QCOMPARE(w->menuItem(key)->isEnabled(), granted);
        QCOMPARE(w->mainAction(action)->isEnabled(), granted);
        QCOMPARE(nav->isEnabled(), granted);
        if (tool)
            QCOMPARE(tool->isEnabled(), granted);
    }
}

void TestMainWindow::declarationReportsNeedALogon()
{
    NavButton* nav = navButton("actSoTongHop");
    // No row and no administrator, yet the button is enabled: this action hangs on a user being
    // logged on, not on a menu item's right. DisableMenus() is what turns it off.
    w->ApplyMenuRights({}, 4, false);
    QVERIFY(nav->isEnabled());
    w->DisableMenus();
    QVERIFY(!nav->isEnabled());
}

void TestMainWindow::noHandlerEntryDoesNothing()
{
    // Showing the window disables the menu until a logon; the rights come after it.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Lets the work queued by showing the window finish before the rights are applied, so that it
    // cannot undo them.
    QCoreApplication::processEvents();
    w->ApplyMenuRights({}, 1, true);
    const QSet<int> before = enabledEntries(*w);
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    for (int key : {20, 6, 35, 137, 138, 139}) {
        QAction* entry = w->menuItem(key);
        // Triggering a disabled action does nothing, so without this check the test would pass
        // even if the entry did have a handler.
        QVERIFY(entry->isEnabled());
        entry->trigger();
    }
    // A form opened or closed through the event queue would appear only now, before the windows
    // are counted.
    QCoreApplication::processEvents();
    QCOMPARE(presenter.messages.size(), 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore.size());
    QCOMPARE(enabledEntries(*w), before);
    QVERIFY(w->isVisible());
}

void TestMainWindow::ketThucClosesTheWindow()
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // No rights are applied here: this entry has to work without a logon.
    w->menuItem(1)->trigger();
    QVERIFY(!w->isVisible());
    QCOMPARE(presenter.messages.size(), 0);
}

void TestMainWindow::userGuideMissing()
{
    // A guide left on disk would turn this into the other case, so the test stops here with the
    // true reason.
    QVERIFY(!QFileInfo::exists(AppDir() + QStringLiteral("HDSD/HDSD.PDF")));
    UrlRecorder urls;
    // While this is set, file URLs go to the recorder and no viewer is started.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
    w->menuItem(61)->trigger();
    // Qt keeps a pointer to the recorder, a local object. The handler is removed before the checks
    // because a failing check returns from the function at once.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QCOMPARE(presenter.messages.size(), 1);
    const MessageRequest m = presenter.last();
    QCOMPARE(m.text, QStringLiteral("File: ") + AppDir() + QStringLiteral("HDSD/HDSD.PDF không có!"));
    QCOMPARE(m.caption, QStringLiteral("Chú ý"));
    QCOMPARE(m.buttons, (MsgDlgButtons{MsgDlgBtn::OK}));
    QVERIFY(urls.opened.isEmpty());
}

void TestMainWindow::userGuidePresent()
{
    // AppDir() is joined without a slash, so its result has to end with one.
    const QString folder = AppDir() + QStringLiteral("HDSD");
    QVERIFY(QDir().mkpath(folder));
    QFile guide(folder + QStringLiteral("/HDSD.PDF"));
    QVERIFY(guide.open(QIODevice::WriteOnly));
    guide.write("%PDF-1.4\n");
    guide.close();

    UrlRecorder urls;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
    w->menuItem(61)->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Removed before the checks, as they return on failure and a guide left behind would break
    // userGuideMissing. This deletes the whole HDSD folder beside the program, not just the file
    // written above.
    QDir(folder).removeRecursively();

    QCOMPARE(presenter.messages.size(), 0);
    QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(AppDir() + QStringLiteral("HDSD/HDSD.PDF"))});
}

void TestMainWindow::hintAndKeyboardPanels()
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* hint = w->findChild<QLabel*>(QStringLiteral("hintPanel"));
    QVERIFY(hint);
    QCOMPARE(hint->width(), 450);
    w->menuItem(148)->showStatusText(w->menuBar());  // as a menu opened from the bar does
    // The hint is the caption of entry 148.
    QCOMPARE(hint->text(), QStringLiteral("Nhập số dư tài sản là phương tiện vận tải khác"));
    QVERIFY(hint->isVisible());

    auto* insert = w->findChild<QLabel*>(QStringLiteral("insertState"));
    QCOMPARE(insert->text(), QStringLiteral("INS"));
    // Sent to the native window and not to a label or panel, so the key travels through the
    // application as a typed one does. The second press must bring the first state back.
    QTest::keyClick(w->windowHandle(), Qt::Key_Insert);
    QCOMPARE(insert->text(), QStringLiteral("OVR"));
    QTest::keyClick(w->windowHandle(), Qt::Key_Insert);
    QCOMPARE(insert->text(), QStringLiteral("INS"));
}

void TestMainWindow::renderWithMenuOpen()
{
    w->ApplyMenuRights({grant(5, 17), grant(5, 80), grant(5, 81), grant(5, 122), grant(5, 86), grant(5, 90),
                        grant(5, 95), grant(5, 10)}, 5, false);
    // Clears a maximized state, which would otherwise override the size set next.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1200, 760);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    // Open "Số liệu" and, in it, the class-3 asset sub-menu; then "Hệ thống" and its backup
    // sub-menu.
    shootMenus({17, 80}, QStringLiteral("main_window_menu"));
    shootMenus({16, 13}, QStringLiteral("main_window_system_menu"));
    QVERIFY(!testsupport::saveScreen(w.get(), QStringLiteral("main_window")).isEmpty());
}

void TestMainWindow::shootMenus(const QList<int>& keys, const QString& name)
{
    // The keys are a path: the first names a menu of the menu bar, each later one a sub-menu of
    // the menu before it. The list must not be empty.
    QList<QMenu*> opened;
    QList<QPoint> places;  // where each popup opens (the offscreen screen is smaller than the window)
    QWidget* from = w->menuBar();
    QPoint at = w->menuBar()->mapToGlobal(w->menuBar()->actionGeometry(w->menuItem(keys[0])).bottomLeft());
    for (int key : keys) {
        QMenu* menu = w->subMenu(key);
        if (!opened.isEmpty()) {
            // A sub-menu opens at the right edge of its parent, level with its row. With the
            // parent at (0, 20), 300 wide and the row 40 down, it opens at (300, 60).
            const QRect row = opened.last()->actionGeometry(w->menuItem(key));
            at = places.last() + QPoint(from->width(), row.top());
        }
        menu->popup(at);
        places.append(at);
        // The next round needs this menu's final width and row positions, so it must be on screen
        // first. A failed check leaves only this helper; the calling test runs on and is reported
        // as failed.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        opened.append(menu);
        from = menu;
    }
    QTest::qWait(50);

    // The popups are windows of their own: draw them over the window where they stand.
    QPixmap shot = w->grab();
    {
        // The inner block ends the painter before the pixmap is used again. Places are screen
        // positions, so the window's origin is subtracted: (130, 90) with the window at (100, 50)
        // gives (30, 40). Drawing in opening order puts each sub-menu over its parent.
        QPainter p(&shot);
        for (int i = 0; i < opened.size(); ++i)
            p.drawPixmap(places[i] - w->mapToGlobal(QPoint()), opened[i]->grab());
    }
    // saveScreen() takes a widget, so a label of the picture's size carries it.
    QLabel canvas;
    canvas.setPixmap(shot);
    canvas.resize(shot.size());
    QVERIFY(!testsupport::saveScreen(&canvas, name).isEmpty());
    // Closes from the innermost menu outwards, so no parent goes before its sub-menu.
    for (int i = int(opened.size()) - 1; i >= 0; --i)
        opened[i]->close();
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
