/*
 * Builds the common dialog frame: a client area above an accept and a cancel button. The header's
 * hostUi adds a panel here, lets a Designer form fill it and then adopts its title and size;
 * hostListUi also turns the dialog into a maximised list.
 */
#include "framework/forms/Base.h"

#include "framework/forms/ClientPanel.h"
#include "ui_Base.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>

TBaseForm::TBaseForm(QWidget* owner) : TModalForm(owner), ui(new Ui::TBaseForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The style rule below selects by this name, so a descendant that renames the form loses the
    // background.
    setObjectName(QStringLiteral("TBaseForm"));
    setStyleSheet(QStringLiteral("QDialog#TBaseForm { background: rgb(227, 239, 255); }"));
    // The lambda makes a virtual call, so a descendant's override of btHuyBoClick runs for the
    // button and for Esc alike.
    connect(ui->btHuyBo, &QPushButton::clicked, this, [this] { btHuyBoClick(); });
    resize(454, 158);
}

TBaseForm::~TBaseForm()
{
    // Frees only the struct of pointers; the widgets are children of the form and go with it.
    delete ui;
}

QWidget* TBaseForm::clientArea() const { return ui->pnlClient; }
QPushButton* TBaseForm::btChapNhan() const { return ui->btChapNhan; }
QPushButton* TBaseForm::btHuyBo() const { return ui->btHuyBo; }

QWidget* TBaseForm::addClientPanel()
{
    return addPanelTo(ui->pnlClient);
}

void TBaseForm::adoptPanel(QWidget* panel)
{
    setWindowTitle(panel->windowTitle());
    resize(panel->size());
}

void TBaseForm::showAsList()
{
    ui->btChapNhan->hide();
    setWindowState(Qt::WindowMaximized);
}

void TBaseForm::btHuyBoClick()
{
    done(QDialog::Rejected);
}

bool TBaseForm::FormKeyDown(QKeyEvent* key)
{
    const int k = key->key();
    // Esc closes the form yet is reported as not consumed, because moveFocusByKey returns false
    // for it.
    if (k == Qt::Key_Escape)
        btHuyBoClick();
    return moveFocusByKey(key);
}

void TBaseForm::showEvent(QShowEvent* event)
{
    // Centred on the main window (the screen when there is none).
    QRect anchor;
    // There is no early exit, so with several visible main windows the last one in the list is the
    // anchor.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            anchor = w->frameGeometry();
    if (anchor.isNull() && QGuiApplication::primaryScreen())
        anchor = QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(anchor.center());
    move(frame.topLeft());
    // The base then runs FormShow and, unless the show is spontaneous, positions a form that is
    // not maximised again by its owner.
    TModalForm::showEvent(event);
}
