#pragma once

#include "core/MenuRights.h"
#include "core/MenuTree.h"
#include "core/OpenerRegistry.h"
#include "core/ProgramFonts.h"

#include <QHash>
#include <QMainWindow>

#include <exception>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class KeyboardStatePanel;

namespace Ui {
class TMainForm;
}

/// The main window, the only window that stays open for the whole run: the menu bar `Bar2`
/// with the whole menu tree, the toolbar, the navigation bar, the banner and the status bar.
/// Every menu entry, toolbar button and navigation button runs what its table row names:
/// one of the window's own commands, or an opener of the program's OpenerRegistry with the
/// row's arguments and caption. A row whose opener is not registered does nothing.
///
/// Each menu entry is a QAction whose object name is the entry's name and which carries its
/// rights key (property "rightsKey") and tag (property "tag"); a sub-menu's entry is its
/// QMenu's menuAction(). Which entries the user can choose is set by `DisableMenus` and
/// `ApplyMenuRights`; an action bound to an entry, and the toolbar and navigation buttons
/// of that action, follow the entry's enabled state.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    /// The menu entry with this rights key, or null.
    QAction* menuItem(int key) const;
    /// The action of the action list with this name, or null.
    QAction* mainAction(const QString& name) const;
    /// The sub-menu opened by the entry with this rights key, or null.
    QMenu* subMenu(int key) const;

    /// Before a logon and after a logout: only the entries tagged 999 stay enabled.
    void DisableMenus();
    /// After a logon: enables exactly the entries `userId` may use by `rows` (the user's UMENU
    /// rows; rows of other users are ignored).
    void ApplyMenuRights(const QList<UMenuRow>& rows, qint64 userId, bool isAdministrator);

    // Start-up, logon and the error handler (MainStartup.cpp).
    /// Shows the logon dialog; on OK applies the user's rights and returns true. Cancelled:
    /// ends the program when `TerminateOnCancel`, else disables the menu.
    bool DoLogon(bool TerminateOnCancel);
    /// The application's handler of uncaught errors.
    void AppException(QObject* Sender, std::exception_ptr E);
    /// The window title after a logon, from the unit's second name line and the year.
    static QString LogonTitle(const QString& TEN2, int year);
    bool FFontsAdded = false;
    QString FProgramVersion;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Menu, toolbar and navigation bar, built from the menu tables (MainMenu.cpp).
    void buildActions();
    void buildMenu();
    void buildToolBar();
    void buildNavigationBar();
    void buildStatusBar();
    void applyMenuStates(const MenuStates& states, bool loggedOn);

    // The window's own commands and the dispatch of every entry (MainCommands.cpp).
    void registerCommands();
    /// Runs the command or registered opener `key` with these arguments; an exception goes
    /// to the application's handler. An empty key does nothing.
    void runOpener(const QString& key, const QString& caption, const OpenerArgs& args);
    void chooseYear();
    void showUserGuide();

    std::unique_ptr<Ui::TMainForm> ui;
    QHash<int, QAction*> m_items;     // rights key -> menu entry
    QHash<int, QMenu*> m_subMenus;    // rights key -> sub-menu
    QHash<QString, QAction*> m_actions;
    OpenerRegistry m_commands;  // the window's own commands, by MainCommand key
    QLabel* m_hint = nullptr;
    KeyboardStatePanel* m_keyboardState = nullptr;

    void FormCreate();
    void FormShow();
    void WMStartLogon();
    void applyLogonTitle();
    bool m_created = false;
    ProgramFonts m_fonts;
};
