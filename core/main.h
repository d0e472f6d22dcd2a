#pragma once

#include "core/MenuRights.h"
#include "core/MenuTree.h"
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
/// Every menu entry, toolbar button and navigation button runs one slot named after the
/// entry and its event (or after the handler of the action it is bound to).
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

public slots:
    // Actions of the action list.
    void KetThuc();
    void actChonNamExecute();
    void htThamSoHtClick();
    void actSaoLuDuLieuExecute();
    void actSaoCDExecute();
    void actSoTongHopExecute();
    void Action11Execute();
    void Action12Execute();
    void Action22Execute();
    void Action23Execute();

    // "Hệ thống"
    void htLogonClick();
    void htLogoutClick();
    void mnhtUSERMANClick();
    void HtPhucHoiDuLieuClick();
    void HtKiemtraCauTrucClick();

    // "Số liệu": the three asset sub-menus (classes 1, 2 and 3).
    void dxBarButton35Click(); void dxBarButton36Click(); void dxBarButton37Click();
    void dxBarButton38Click(); void dxBarButton39Click(); void dxBarButton40Click();
    void dxBarButton41Click(); void dxBarButton42Click(); void dxBarButton43Click();
    void dxBarButton44Click(); void dxBarButton45Click(); void dxBarButton46Click();
    void dxBarButton62Click(); void dxBarButton63Click(); void dxBarButton64Click();
    void dxBarButton65Click(); void dxBarButton109Click(); void dxBarButton66Click();
    void dxBarButton67Click(); void dxBarButton68Click(); void dxBarButton69Click();
    void dxBarButton70Click(); void dxBarButton110Click(); void dxBarButton71Click();
    void dxBarButton72Click(); void dxBarButton73Click(); void dxBarButton74Click();
    void dxBarButton75Click(); void dxBarButton111Click(); void dxBarButton76Click();
    void dxBarButton47Click(); void dxBarButton48Click(); void dxBarButton49Click();
    void dxBarButton50Click(); void dxBarButton112Click(); void dxBarButton51Click();
    void dxBarButton52Click(); void dxBarButton53Click(); void dxBarButton54Click();
    void dxBarButton55Click(); void dxBarButton113Click(); void dxBarButton56Click();
    void dxBarButton57Click(); void dxBarButton58Click(); void dxBarButton59Click();
    void dxBarButton60Click(); void dxBarButton114Click(); void dxBarButton61Click();
    // "Số liệu": tools and instruments, batch vouchers, searches.
    void dxBarButton77Click(); void dxBarButton78Click(); void dxBarButton79Click();
    void dxBarButton81Click();
    void dxBarButton91Click(); void dxBarButton92Click(); void dxBarButton90Click();
    void dxBarButton93Click(); void dxBarButton94Click(); void dxBarButton95Click();
    void dxBarButton86Click(); void dxBarButton87Click(); void dxBarButton89Click();
    void dxBarButton88Click();

    // "Mã hiệu"
    void mhDmClick(); void dxBarButton30Click(); void dxBarButton34Click();
    void dxBarButton96Click(); void dxBarButton97Click(); void dxBarButton98Click();
    void dxBarButton99Click(); void dxBarButton100Click(); void dxBarButton115Click();
    void dxBarButton116Click();

    // "Báo biểu" (mnBBSOTHEClick also runs the navigation entry "Sổ, thẻ kế toán ...").
    void dxBarButton83Click(); void dxBarButton84Click(); void dxBarButton85Click();
    void mnBBSOTHEClick(); void dxBarButton105Click(); void dxBarButton33Click();
    void dxBarButton106Click(); void dxBarButton107Click(); void dxBarButton108Click();

    // "Trợ giúp"
    void dxBarButton29Click();
    void dxBarButton28Click();

public:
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

    /// The chosen menu entry's caption when the sender is a menu entry; empty otherwise
    /// (the opened form then keeps its own caption).
    QString itemCaption() const;
    /// The entry's caption followed by the suffix of asset class `PHAN_LOAI`.
    QString assetCaption(int PHAN_LOAI) const;

    // Openers of the asset cards and change browsers (MainOpeners.cpp).
    void OpenDatCard(const QString& caption, int LOAI_SL, int PHAN_LOAI);
    void OpenNhaCard(const QString& caption, int LOAI_SL, int PHAN_LOAI);
    void OpenOtoCard(const QString& caption, int LOAI_SL, int PHAN_LOAI, int o_to);
    void OpenKhacCard(const QString& caption, int LOAI_SL, int PHAN_LOAI, int loai_ts);
    void OpenBdDat(const QString& caption, int PHAN_LOAI);
    void OpenBdNha(const QString& caption, int PHAN_LOAI);
    void OpenBdOto(const QString& caption, int PHAN_LOAI, int o_to);
    void OpenBdKhac(const QString& caption, int PHAN_LOAI, int loai_ts);
    /// Opens the report menu on report group `PPID` with this title.
    void OpenReportMenu(const QString& title, int PPID);

    std::unique_ptr<Ui::TMainForm> ui;
    QHash<int, QAction*> m_items;     // rights key -> menu entry
    QHash<int, QMenu*> m_subMenus;    // rights key -> sub-menu
    QHash<QString, QAction*> m_actions;
    QLabel* m_hint = nullptr;
    KeyboardStatePanel* m_keyboardState = nullptr;

    void FormCreate();
    void FormShow();
    void WMStartLogon();
    void applyLogonTitle();
    bool m_created = false;
    ProgramFonts m_fonts;
};
