/*
 * Settles unsaved edits on closing and turns keys into button clicks or focus moves.
 * DBZKNavigator1BtnClose reaches done() only when nothing is being edited or the answer has
 * settled the edits; otherwise an exception such as SilentAbort leaves it early. FormKeyDown tries
 * the shared bar keys first, then its own function keys, then the focus moves, and returns whether
 * the key was handled.
 */
#include "framework/forms/baseedit.h"

#include "framework/navigator/DBZKNavigator.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/SilentAbort.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "ui_baseedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

TbaseEditForm::TbaseEditForm(QWidget* owner) : TNavigatorHostForm(owner), ui(new Ui::TbaseEditForm)
{
    ui->setupUi(this);
    hostNavigator(ui->DBZKNavigator1, ui->pnlClient);
    resize(578, 356);
}

TbaseEditForm::~TbaseEditForm()
{
    delete ui;
}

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

void TbaseEditForm::editsFollowDelete(std::function<void(bool)> setEdits)
{
    ui->DBZKNavigator1->AfterAction = [setEdits = std::move(setEdits)](TDBZKNavigator* bar, TZKNavigateBtn button) {
        if (button == nbInsert || button == nbEdit)
            return;
        setEdits(bar->deleteAvailable());
    };
}

void TbaseEditForm::browseWithList(orv::data::DataSource* source, std::function<void()> list,
                                   std::function<void(bool)> setEdits)
{
    TDBZKNavigator* bar = ui->DBZKNavigator1;
    // Delete is not among these buttons, so deleteAvailable() reports false and setEdits is given
    // false after each action it is called for.
    bar->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbList, nbClose});
    bar->setDataSource(source);
    bar->OnBtnList = [list = std::move(list)](TDBZKNavigator*) { list(); };
    editsFollowDelete(std::move(setEdits));
}

bool TbaseEditForm::FormKeyDown(QKeyEvent* key)
{
    // A key that ran its button is handled: the focused control and its parents never see
    // it, so no grid or editor acts on it a second time.
    TDBZKNavigator* bar = ui->DBZKNavigator1;
    switch (const BarKey barKey = navigatorKey(key)) {
    case BarKey::Other: break;
    // Ignored ends here too: the key is not tried against the cases below.
    default: return barKey == BarKey::Acted;
    }
    switch (key->key()) {
    case Qt::Key_F2:
        // Tested before the typed value is posted, so without an available Post the editor's text
        // stays untouched.
        if (!bar->VisibleButtons().contains(nbPost) || !bar->GetButtons(nbPost)->isEnabled())
            return false;
        // A value typed without leaving the field is saved too.
        orv::data::postFocusedEditValue();
        bar->BtnClick(nbPost);
        return true;
    case Qt::Key_F3: return clickIfAvailable(nbEdit);
    case Qt::Key_F6: return clickIfAvailable(nbDelete);
    case Qt::Key_F7: return clickIfAvailable(nbNewItem);
    default: break;
    }
    // Placed after the function keys, which therefore work inside grids too, while Enter, Up and
    // Down are left to the grid.
    if (gridContextOf(QApplication::focusWidget()) != 0)
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Qt marks numeric keypad keys with KeypadModifier; without masking it, Ctrl+Enter there would
    // not equal ControlModifier and would move the focus.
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
