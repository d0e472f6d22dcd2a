#pragma once

#include "framework/messages/MsgBox.h"

#include <QString>

/// Which window shows a message.
enum class MessageStyle : std::uint8_t {
    MsgBox,           ///< the program's message box
    NavigatorDialog,  ///< the navigator bar's own dialog (save prompt, delete confirmation)
    PlainBox          ///< the platform's plain message box (error display of the runner and such)
};

/// Everything a message window is asked to show.
struct MessageRequest {
    MessageStyle style = MessageStyle::MsgBox;
    QString caption;
    QString text;
    MsgDlgType type = MsgDlgType::Warning;
    MsgDlgButtons buttons{MsgDlgBtn::OK};
    MsgDlgBtn defaultButton = MsgDlgBtn::OK;
    DialogPosition position = DialogPosition::ScreenCenter;
    int left = 0;
    int top = 0;
};

/// A file or folder the program asks the user to choose.
struct FileRequest {
    enum class Kind : std::uint8_t { OpenFile, SaveFile, Folder };
    Kind kind = Kind::OpenFile;
    QString caption;
    QString directory;  ///< start folder, or a suggested file path
    QString filter;     ///< name filter such as "Excel (*.xlsx)"; unused for folders
};

/// The one place through which the framework shows message boxes, notices and file or
/// folder choosers. The program uses the widget presenter; tests install a scripted one
/// (ScriptedDialogPresenter) to give the user's answers and read what was shown.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    /// Shows the message modally and returns the result of the button the user pressed.
    virtual int showMessage(const MessageRequest& request) = 0;
    /// Asks for a file or folder; an empty result means the user cancelled.
    virtual QString chooseFile(const FileRequest& request) = 0;
    /// Told whenever a busy or done notice appears (the notice window itself is shown by
    /// ShowBusy); the widget presenter ignores it.
    virtual void noticeShown(const QString& text) { Q_UNUSED(text); }
};

/// Shows real dialogs: the message box, the navigator's dialog, QMessageBox, QFileDialog.
class WidgetDialogPresenter : public DialogPresenter {
public:
    int showMessage(const MessageRequest& request) override;
    QString chooseFile(const FileRequest& request) override;
};

/// The presenter in use (the widget presenter unless one was installed).
DialogPresenter& dialogPresenter();
/// Installs `presenter` (nullptr: back to the widget presenter); returns the previous one.
/// The caller keeps ownership.
DialogPresenter* setDialogPresenter(DialogPresenter* presenter);

/// Installs a presenter for the lifetime of the object, then puts the previous one back.
class ScopedDialogPresenter {
public:
    explicit ScopedDialogPresenter(DialogPresenter* presenter) : m_previous(setDialogPresenter(presenter)) {}
    ~ScopedDialogPresenter() { setDialogPresenter(m_previous); }
    ScopedDialogPresenter(const ScopedDialogPresenter&) = delete;
    ScopedDialogPresenter& operator=(const ScopedDialogPresenter&) = delete;

private:
    DialogPresenter* m_previous;
};

/// Shows a plain message box (platform look) through the presenter.
int ShowPlainMessage(const QString& text, const QString& caption = {},
                     MsgDlgType type = MsgDlgType::Information, MsgDlgButtons buttons = {MsgDlgBtn::OK});

/// File and folder choosers through the presenter; empty when cancelled.
QString ChooseOpenFile(const QString& caption, const QString& directory, const QString& filter);
QString ChooseSaveFile(const QString& caption, const QString& suggestedPath, const QString& filter);
QString ChooseFolder(const QString& caption, const QString& directory);
