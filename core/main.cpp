#include "core/main.h"

#include "core/KeyboardStatePanel.h"

#include "ui_main.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusTipEvent>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMainForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);

    QFont windowFont = font();
    windowFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    windowFont.setPixelSize(12);
    setFont(windowFont);

    registerCommands();
    buildActions();
    buildMenu();
    buildToolBar();
    buildNavigationBar();
    buildStatusBar();
}

TMainForm::~TMainForm() = default;

QAction* TMainForm::menuItem(int key) const
{
    return m_items.value(key);
}

QAction* TMainForm::mainAction(const QString& name) const
{
    return m_actions.value(name);
}

QMenu* TMainForm::subMenu(int key) const
{
    return m_subMenus.value(key);
}

void TMainForm::DisableMenus()
{
    applyMenuStates(MenuRights::disableMenus(MenuTree::mainMenu()), false);
}

void TMainForm::ApplyMenuRights(const QList<UMenuRow>& rows, qint64 userId, bool isAdministrator)
{
    applyMenuStates(MenuRights::rightsWalk(MenuTree::mainMenu(), rows, userId, isAdministrator), true);
}

void TMainForm::applyMenuStates(const MenuStates& states, bool loggedOn)
{
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (QAction* item = m_items.value(it.key()))
            item->setEnabled(it.value());
    // "Các báo cáo kê khai" stands for no menu entry: open to every user who is logged on,
    // to nobody while no one is.
    if (QAction* declarations = m_actions.value(QStringLiteral("actSoTongHop")))
        declarations->setEnabled(loggedOn);
}

bool TMainForm::event(QEvent* event)
{
    // The hints of the entries under the mouse go to the hint panel, which stays in place
    // (a temporary status-bar message would hide it).
    if (event->type() == QEvent::StatusTip) {
        m_hint->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}
