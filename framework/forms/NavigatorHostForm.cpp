/*
 * Connects a navigator bar and its form in both directions: Close on the bar reaches the
 * descendant's virtual handler, and keys become clicks on the bar. hostNavigator has to run first,
 * since m_bar is null until then and the key methods dereference it.
 */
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

TNavigatorHostForm::BarKey TNavigatorHostForm::navigatorKey(QKeyEvent* key)
{
    // Ignored differs from Other so that a caller can stop handling a bar key whose button is
    // unavailable.
    const auto acted = [](bool clicked) { return clicked ? BarKey::Acted : BarKey::Ignored; };
    switch (key->key()) {
    case Qt::Key_Escape: m_bar->BtnClick(nbClose); return BarKey::Acted;
    case Qt::Key_PageUp: return acted(clickIfAvailable(nbPrior));
    case Qt::Key_PageDown: return acted(clickIfAvailable(nbNext));
    case Qt::Key_F4: return acted(clickIfAvailable(nbInsert));
    default: return BarKey::Other;
    }
}
