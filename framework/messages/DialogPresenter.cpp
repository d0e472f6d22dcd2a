/*
 * Routes message boxes and file choosers through one replaceable presenter. The free functions
 * pack their arguments into a request and pass it to dialogPresenter(), which picks the installed
 * object or the built-in widget one at the time of the call. The widget presenter turns the
 * request into a modal window and hands back a result number or a path. g_installed is shared
 * state held without ownership, so an installed presenter must stay alive until it is replaced.
 */
#include "framework/messages/DialogPresenter.h"

#include "framework/messages/MsgBoxDialog.h"
#include "framework/navigator/ShowMsg.h"
#include "platform/data/widgets/DataAwareEditor.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

DialogPresenter* g_installed = nullptr;

// The data-aware editors' refusals are plain boxes of the program too: through the presenter.
const bool g_editorErrors = [] {
    // Registered during static initialisation; the presenter is looked up when a refusal happens,
    // so one installed later still receives it.
    orv::data::setEditorErrorHandler([](QWidget*, const QString& message) {
        ShowPlainMessage(message, QStringLiteral("Chú ý"), MsgDlgType::Warning);
    });
    return true;
}();

QWidget* activeParent()
{
    // An open modal window comes first, so a message raised from a dialog belongs to that dialog
    // and not to the window behind it; with no active window the box has no parent.
    QWidget* w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

int plainBox(const MessageRequest& request)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.type) {
    case MsgDlgType::Warning: icon = QMessageBox::Warning; break;
    case MsgDlgType::Error: icon = QMessageBox::Critical; break;
    case MsgDlgType::Information: icon = QMessageBox::Information; break;
    case MsgDlgType::Confirmation: icon = QMessageBox::Question; break;
    case MsgDlgType::Custom: break;
    }
    QMessageBox box(icon, request.caption, request.text, QMessageBox::NoButton, activeParent());
    // Stops Qt from reading a message that contains angle brackets as rich text.
    box.setTextFormat(Qt::PlainText);
    struct Pair { MsgDlgBtn kind; QMessageBox::StandardButton button; int result; };
    const Pair pairs[] = {
        {MsgDlgBtn::OK, QMessageBox::Ok, mrOk},         {MsgDlgBtn::Cancel, QMessageBox::Cancel, mrCancel},
        {MsgDlgBtn::Yes, QMessageBox::Yes, mrYes},      {MsgDlgBtn::No, QMessageBox::No, mrNo},
        {MsgDlgBtn::Abort, QMessageBox::Abort, mrAbort}, {MsgDlgBtn::Retry, QMessageBox::Retry, mrRetry},
        {MsgDlgBtn::Ignore, QMessageBox::Ignore, mrIgnore},
    };
    QMessageBox::StandardButtons buttons;
    for (const Pair& p : pairs)
        if (request.buttons.contains(p.kind)) {
            buttons |= p.button;
            if (p.kind == request.defaultButton)
                box.setDefaultButton(p.button);
        }
    // All, NoToAll, YesToAll and Help have no row in pairs and drop out; a request left with
    // nothing gets OK.
    box.setStandardButtons(buttons ? buttons : QMessageBox::Ok);
    const int clicked = box.exec();
    // Searches the whole table, not just the requested kinds, so the fallback OK still comes back
    // as mrOk.
    for (const Pair& p : pairs)
        if (clicked == p.button)
            return p.result;
    return mrNone;
}

}  // namespace

int WidgetDialogPresenter::showMessage(const MessageRequest& request)
{
    switch (request.style) {
    case MessageStyle::MsgBox: {
        MsgBoxDialog dialog(request, activeParent());
        return dialog.exec();
    }
    case MessageStyle::NavigatorDialog: {
        TShowMsgForm dialog(request, activeParent());
        return dialog.exec();
    }
    case MessageStyle::PlainBox:
        return plainBox(request);
    }
    return mrNone;
}

QString WidgetDialogPresenter::chooseFile(const FileRequest& request)
{
    switch (request.kind) {
    case FileRequest::Kind::OpenFile:
        return QFileDialog::getOpenFileName(activeParent(), request.caption, request.directory, request.filter);
    case FileRequest::Kind::SaveFile:
        return QFileDialog::getSaveFileName(activeParent(), request.caption, request.directory, request.filter);
    case FileRequest::Kind::Folder:
        return QFileDialog::getExistingDirectory(activeParent(), request.caption, request.directory);
    }
    return {};
}

DialogPresenter& dialogPresenter()
{
    static WidgetDialogPresenter widgets;
    return g_installed ? *g_installed : widgets;
}

DialogPresenter* setDialogPresenter(DialogPresenter* presenter)
{
    // Handing back the old pointer lets nested ScopedDialogPresenter objects unwind in reverse
    // order.
    DialogPresenter* previous = g_installed;
    g_installed = presenter;
    return previous;
}

int ShowPlainMessage(const QString& text, const QString& caption, MsgDlgType type, MsgDlgButtons buttons)
{
    MessageRequest request;
    request.style = MessageStyle::PlainBox;
    request.caption = caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
    request.text = text;
    request.type = type;
    request.buttons = buttons;
    request.defaultButton = buttons.contains(MsgDlgBtn::OK) ? MsgDlgBtn::OK : MsgDlgBtn::Yes;
    return dialogPresenter().showMessage(request);
}

QString ChooseOpenFile(const QString& caption, const QString& directory, const QString& filter)
{
    return dialogPresenter().chooseFile({FileRequest::Kind::OpenFile, caption, directory, filter});
}

QString ChooseSaveFile(const QString& caption, const QString& suggestedPath, const QString& filter)
{
    // The suggested path travels in the directory member; getSaveFileName accepts a file name
    // there and preselects it.
    return dialogPresenter().chooseFile({FileRequest::Kind::SaveFile, caption, suggestedPath, filter});
}

QString ChooseFolder(const QString& caption, const QString& directory)
{
    return dialogPresenter().chooseFile({FileRequest::Kind::Folder, caption, directory, {}});
}
