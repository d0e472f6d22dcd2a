#include "framework/forms/NavigatorHostForm.h"

#include "framework/navigator/DBZKNavigator.h"

#include <QKeyEvent>

TNavigatorHostForm::TNavigatorHostForm(QWidget* owner) : TModalForm(owner) {}

void TNavigatorHostForm::hostNavigator(TDBZKNavigator* bar, QWidget* clientArea)
{
    m_bar = bar;
    m_client = clientArea;
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    bar->setVisibleButtons(TDBZKNavigator::defaultVisibleButtons());
    bar->OnBtnClose = [this](TDBZKNavigator*) { DBZKNavigator1BtnClose(); };
}

bool TNavigatorHostForm::clickIfAvailable(int button)
{
    return m_bar->ClickIfAvailable(TZKNavigateBtn(button));
}

bool TNavigatorHostForm::navigatorKey(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Escape: m_bar->BtnClick(nbClose); return true;
    case Qt::Key_PageUp: clickIfAvailable(nbPrior); return true;
    case Qt::Key_PageDown: clickIfAvailable(nbNext); return true;
    case Qt::Key_F4: clickIfAvailable(nbInsert); return true;
    default: return false;
    }
}
