// Builds the main window's menu bar, toolbar, navigation bar and status bar from the menu
// tables, and connects every entry to what its row opens.

#include "core/KeyboardStatePanel.h"
#include "core/NavigationBar.h"
#include "core/main.h"

#include "ui_main.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Works on a copy of the base font, keeping its weight and style. The second family serves where
// the first is not installed, and the pixel size replaces any point size, so the bars do not
// follow the system's font size.
QFont barFont(const QFont& base)
{
    QFont f = base;
    f.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(13);
    return f;
}

// Ties an entry to its table row: the name, rights key and tag are stored on the action itself.
// The two flags only hide or disable; an entry without them keeps Qt's default of visible and
// enabled.
void markItem(QAction* action, const MenuItemDef& item)
{
    action->setObjectName(item.name);
    action->setProperty("rightsKey", item.key);
    action->setProperty("tag", item.tag());
    action->setStatusTip(item.caption.trimmed());
    if (item.has(MenuItemDef::NeverShown))
        action->setVisible(false);
    if (item.has(MenuItemDef::DisabledAtStart))
        action->setEnabled(false);
}

// SP_CustomBase stands for "no glyph": buildActions() tests for it and leaves the icon unset.
// Action11, for example, gets SP_FileIcon.
QStyle::StandardPixmap glyphOf(const QString& action)
{
    static const QHash<QString, QStyle::StandardPixmap> glyphs = {
        {QStringLiteral("actKetThucLamViec"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("actChonNam"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("actCacThamSo"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("actSaoLuDuLieu"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("actSaoCD"), QStyle::SP_DriveCDIcon},
        {QStringLiteral("actSoChiTiet"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("actSoTongHop"), QStyle::SP_FileDialogListView},
        {QStringLiteral("Action11"), QStyle::SP_FileIcon},
        {QStringLiteral("Action12"), QStyle::SP_BrowserReload},
    };
    return glyphs.value(action, QStyle::SP_CustomBase);
}

}  // namespace

// Has to run before the menu, toolbar and navigation bar are built, since all three look their
// actions up in m_actions.
void TMainForm::buildActions()
{
    // The lambda below keeps a reference to def, so the table must live as long as the window's
    // actions.
    for (const ActionDef& def : MenuTree::mainActions()) {
        auto* action = new QAction(def.caption, this);
        action->setObjectName(def.name);
        action->setStatusTip(def.caption);
        const QStyle::StandardPixmap glyph = glyphOf(def.name);
        if (glyph != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(glyph));
        if (!def.opener.isEmpty())
            connect(action, &QAction::triggered, this,
                    [this, &def] { runOpener(def.opener, def.openerCaption, def.args); });
        m_actions.insert(def.name, action);
    }
}

void TMainForm::buildMenu()
{
    QMenuBar* bar = ui->Bar2;
    bar->setFont(barFont(bar->font()));
    const QFont menuFont = barFont(font());

    for (const MenuItemDef& item : MenuTree::mainMenu().items()) {
        // A parent row has to come before its children: a parentKey not yet in m_subMenus gives
        // null, and the entry lands on the bar itself.
        QMenu* parentMenu = m_subMenus.value(item.parentKey);
        if (parentMenu && item.has(MenuItemDef::Line))
            parentMenu->addSeparator();

        QAction* entry = nullptr;
        if (item.isSubMenu()) {
            auto* menu = new QMenu(item.caption, parentMenu ? static_cast<QWidget*>(parentMenu) : bar);
            menu->setObjectName(item.name);
            menu->setFont(menuFont);
            menu->setProperty("rightsKey", item.key);
            m_subMenus.insert(item.key, menu);
            // A submenu is represented by its menuAction(), so m_items can treat submenus and
            // plain entries alike.
            entry = menu->menuAction();
            if (parentMenu)
                parentMenu->addMenu(menu);
            else
                bar->addMenu(menu);
        } else {
            entry = new QAction(item.caption, this);
            if (parentMenu)
                parentMenu->addAction(entry);
            else
                bar->addAction(entry);
        }
        markItem(entry, item);
        m_items.insert(item.key, entry);

        // As with the actions, item is captured by reference and its table must outlive the
        // window.
        if (!item.opener.isEmpty())
            connect(entry, &QAction::triggered, this,
                    [this, &item] { runOpener(item.opener, item.openerCaption(), item.args); });
        // Choosing the entry triggers the shared action, which runs its own opener. A row with
        // both an opener and a bound action would therefore run both.
        if (QAction* bound = m_actions.value(item.action))
            connect(entry, &QAction::triggered, bound, &QAction::trigger);
    }

    // Each action takes the enabled state of the entry it follows, now and on every change.
    for (const ActionDef& def : MenuTree::mainActions()) {
        // Done after the loop above, when every entry is in m_items, wherever it stands in the
        // table.
        QAction* action = m_actions.value(def.name);
        QAction* item = m_items.value(def.followsKey);
        if (!action || !item)
            continue;
        // enabledChanged reports only later changes, so an entry disabled at the start has to be
        // copied over once here.
        action->setEnabled(item->isEnabled());
        connect(item, &QAction::enabledChanged, action, &QAction::setEnabled);
    }
}

void TMainForm::buildToolBar()
{
    QToolBar* bar = ui->dxBarManager1Bar2;
    bar->setFont(barFont(bar->font()));
    bar->setIconSize(QSize(24, 24));
    struct Button {
        const char* action;
        Qt::ToolButtonStyle style;
    };
    static const Button buttons[] = {
        {"actSaoLuDuLieu", Qt::ToolButtonTextBesideIcon},
        {"actKetThucLamViec", Qt::ToolButtonTextBesideIcon},
        {"Action11", Qt::ToolButtonIconOnly},
        {"Action12", Qt::ToolButtonIconOnly},
    };
    for (const Button& b : buttons) {
        QAction* action = m_actions.value(QString::fromLatin1(b.action));
        bar->addAction(action);
        // The bar creates the tool button in addAction(), so it can be fetched only afterwards.
        // Its name is built from the action's, such as "tb_Action11".
        if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            tool->setObjectName(QStringLiteral("tb_") + action->objectName());
            tool->setToolButtonStyle(b.style);
        }
    }
}

void TMainForm::buildNavigationBar()
{
    NavigationBar* nav = ui->AdvNavBar1;
    struct Panel {
        const char* name;
        const char* caption;
        std::initializer_list<const char*> actions;
    };
    const Panel panels[] = {
        {"navPHeThong", "Hệ thống",
         {"actKetThucLamViec", "actChonNam", "actCacThamSo", "actSaoLuDuLieu", "actSaoCD"}},
        {"navpSoLieu", "Số liệu", {"Action11", "Action12"}},
        {"navpBaoBieu", "Báo biểu", {"actSoChiTiet", "actSoTongHop"}},
    };
    for (const Panel& p : panels) {
        // Captions hold Vietnamese letters in UTF-8, which fromLatin1() would garble; the names
        // are plain ASCII. The returned index is what addButton() needs to find the panel.
        const int index = nav->addPanel(QString::fromLatin1(p.name), QString::fromUtf8(p.caption));
        for (const char* name : p.actions)
            nav->addButton(index, m_actions.value(QString::fromLatin1(name)));
    }
    nav->setActivePanel(0);
}

void TMainForm::buildStatusBar()
{
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("hintPanel"));
    m_hint->setFixedWidth(450);
    m_hint->setFrameShape(QFrame::StyledPanel);
    m_hint->setFrameShadow(QFrame::Sunken);
    // addWidget() places the hint on the left, where temporary status messages can cover it; the
    // keyboard panel is added as permanent and stays visible on the right.
    ui->dxStatusBar1->addWidget(m_hint);
    // Its constructor installs the application-wide key filter, so lock keys are counted from this
    // point on.
    m_keyboardState = new KeyboardStatePanel(this);
    m_keyboardState->setObjectName(QStringLiteral("keyboardState"));
    ui->dxStatusBar1->addPermanentWidget(m_keyboardState);
}
