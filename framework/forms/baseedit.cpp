#include "framework/forms/baseedit.h"

#include "framework/navigator/DBZKNavigator.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/SilentAbort.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "ui_baseedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

TbaseEditForm::TbaseEditForm(QWidget* owner) : TModalForm(owner), ui(new Ui::TbaseEditForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    ui->DBZKNavigator1->setVisibleButtons(TDBZKNavigator::defaultVisibleButtons());
    ui->DBZKNavigator1->OnBtnClose = [this](TDBZKNavigator*) { DBZKNavigator1BtnClose(); };
    resize(578, 356);
}

TbaseEditForm::~TbaseEditForm()
{
    delete ui;
}

TDBZKNavigator* TbaseEditForm::DBZKNavigator1() const { return ui->DBZKNavigator1; }
QWidget* TbaseEditForm::clientArea() const { return ui->pnlClient; }

void TbaseEditForm::DBZKNavigator1BtnClose()
{
    TDBZKNavigator* bar = ui->DBZKNavigator1;
    if (bar->DataSource() && bar->DataSource()->isEditing()) {
        const int answer = MsgBox(MsgDlgBtn::Yes, QStringLiteral("Có ghi lại không?"), MsgDlgType::Confirmation,
                                  {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel}, QStringLiteral("Chú ý"));
        if (answer == mrYes) {
            clickIfAvailable(nbPost);  // a refused save throws and the form stays open
            // A save that refused without raising leaves the row as typed: stay open.
            if (bar->dataset()->isEditing())
                throw SilentAbort();
        } else if (answer == mrNo) {
            bar->dataset()->cancel();
        } else {
            throw SilentAbort();
        }
    }
    done(QDialog::Rejected);
}

bool TbaseEditForm::clickIfAvailable(int button)
{
    return ui->DBZKNavigator1->ClickIfAvailable(TZKNavigateBtn(button));
}

bool TbaseEditForm::FormKeyDown(QKeyEvent* key)
{
    TDBZKNavigator* bar = ui->DBZKNavigator1;
    switch (key->key()) {
    case Qt::Key_Escape:
        bar->BtnClick(nbClose);
        return false;
    case Qt::Key_PageUp: clickIfAvailable(nbPrior); return false;
    case Qt::Key_PageDown: clickIfAvailable(nbNext); return false;
    case Qt::Key_F2:
        if (bar->VisibleButtons().contains(nbPost) && bar->GetButtons(nbPost)->isEnabled()) {
            // A value typed without leaving the field is saved too.
            orv::data::postFocusedEditValue();
            bar->BtnClick(nbPost);
        }
        return false;
    case Qt::Key_F3: clickIfAvailable(nbEdit); return false;
    case Qt::Key_F4: clickIfAvailable(nbInsert); return false;
    case Qt::Key_F6: clickIfAvailable(nbDelete); return false;
    case Qt::Key_F7: clickIfAvailable(nbNewItem); return false;
    default: break;
    }
    if (gridContextOf(QApplication::focusWidget()) != 0)
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Down || (enter && mods != Qt::ControlModifier)) {
        selectNextControl(true);
        return true;
    }
    if (key->key() == Qt::Key_Up) {
        selectNextControl(false);
        return true;
    }
    return false;
}
