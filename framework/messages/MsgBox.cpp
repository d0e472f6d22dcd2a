/*
 * Turns message box calls into a MessageRequest for the presenter in use and holds the table of
 * buttons. Attention goes through MsgBox and MsgBox through MessageDialog, so the request is
 * filled in one place; the result is whatever the presenter returns.
 */
#include "framework/messages/MsgBox.h"

#include "framework/messages/DialogPresenter.h"

namespace {

// Row order is placement order: with Yes, No and Cancel requested, Cancel stands first. Moving a
// row can also change the default button when the requested one is absent.
const MsgBoxButtonSpec kOrder[] = {
    {MsgDlgBtn::OK, "&Quay ra", mrOk},
    {MsgDlgBtn::Cancel, "&Hủy bỏ", mrCancel},
    {MsgDlgBtn::Yes, "Có", mrYes},
    {MsgDlgBtn::No, "&Không", mrNo},
    {MsgDlgBtn::Abort, "Hủy bỏ", mrAbort},
    {MsgDlgBtn::Retry, "Thử lại", mrRetry},
    {MsgDlgBtn::Ignore, "Bỏ qua", mrIgnore},
    {MsgDlgBtn::All, "Tất cả", mrAll},
    {MsgDlgBtn::NoToAll, "Bỏ qua tất cả", mrNoToAll},
    {MsgDlgBtn::YesToAll, "Đồng ý tất cả", mrYesToAll},
    // The box gives Help no result of its own; a new button of a dialog returns 1.
    {MsgDlgBtn::Help, "Help", mrOk},
};

}  // namespace

const MsgBoxButtonSpec* msgBoxButtonOrder(int* count)
{
    // A null count is allowed; the table is static, so callers must not free it.
    if (count)
        *count = int(std::size(kOrder));
    return kOrder;
}

int MessageDialog(const QString& Caption, const QString& Text, MsgDlgType DlgType,
                  MsgDlgButtons Buttons, int HelpContext, int DialogLeft, int DialogTop,
                  MsgDlgBtn DefaultButton, DialogPosition Position)
{
    Q_UNUSED(HelpContext);
    MessageRequest request;
    request.style = MessageStyle::MsgBox;
    request.caption = Caption;
    request.text = Text;
    request.type = DlgType;
    request.buttons = Buttons;
    request.defaultButton = DefaultButton;
    request.left = DialogLeft;
    request.top = DialogTop;
    request.position = Position;
    return dialogPresenter().showMessage(request);
}

int MsgBox(MsgDlgBtn DefaultButton, const QString& Text, MsgDlgType DlgType,
           MsgDlgButtons Buttons, const QString& Caption)
{
    // The zeros are help context, left and top; MsgBoxDialog does not read the last two under
    // ScreenCenter.
    return MessageDialog(Caption, Text, DlgType, Buttons, 0, 0, 0, DefaultButton,
                         DialogPosition::ScreenCenter);
}

void Attention(const QString& Text)
{
    MsgBox(MsgDlgBtn::OK, Text, MsgDlgType::Warning, {MsgDlgBtn::OK}, QStringLiteral("Chú ý"));
}
