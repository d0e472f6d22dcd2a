/*
 * Turns one MessageRequest into a question dialog whose result code names the chosen button.
 * Execute does not build the dialog itself: it packs its arguments into a request for the dialog
 * presenter, while the constructor lays out icon, text and buttons from such a request. The
 * kButtons table drives both the wiring in the constructor and the order in visibleButtons, with
 * button() mapping each kind to its widget. A click, or Esc by way of reject, ends the dialog
 * through done.
 */
#include "framework/navigator/ShowMsg.h"

#include "framework/forms/FrameworkResources.h"
#include "ui_ShowMsg.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

// Pairs a button kind with the code the dialog closes with. An entry added to kButtons also needs
// a case in button(), because the constructor dereferences what that returns.
struct KindButton {
    MsgDlgBtn kind;
    int result;
};

// Left to right as the dialog places them.
const KindButton kButtons[] = {
    {MsgDlgBtn::Ignore, mrIgnore}, {MsgDlgBtn::Abort, mrAbort}, {MsgDlgBtn::Yes, mrYes},
    {MsgDlgBtn::No, mrNo},         {MsgDlgBtn::OK, mrOk},       {MsgDlgBtn::Cancel, mrCancel},
};

QString iconResource(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning: return QStringLiteral("WARNING");
    case MsgDlgType::Error: return QStringLiteral("ERROR");
    case MsgDlgType::Information: return QStringLiteral("INFORMATION");
    case MsgDlgType::Confirmation: return QStringLiteral("CONFIRMATION");
    // Custom has no picture: the empty name makes the constructor leave the image label without a
    // pixmap.
    case MsgDlgType::Custom: break;
    }
    return {};
}

}  // namespace

TShowMsgForm::TShowMsgForm(const MessageRequest& request, QWidget* parent)
    : QDialog(parent), ui(new Ui::TShowMsgForm), m_request(request)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(request.caption);
    setStyleSheet(QStringLiteral(
        "QWidget#upperArea { background: #FAFAFA; }"
        "QLabel#msg { font-family: 'Tahoma', 'DejaVu Sans'; font-size: 13px; font-weight: bold; }"));
    ui->msg->setText(request.text);

    const QString icon = iconResource(request.type);
    if (!icon.isEmpty())
        ui->image->setPixmap(frameworkPixmap(QStringLiteral("dialogs/") + icon));

    for (const KindButton& b : kButtons) {
        QPushButton* button = this->button(b.kind);
        const bool shown = request.buttons.contains(b.kind);
        button->setVisible(shown);
        const int result = b.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        // A default button that is not among the requested ones leaves m_default null, and no
        // button is then preselected.
        if (shown && b.kind == request.defaultButton)
            m_default = button;
    }
    if (m_default) {
        m_default->setDefault(true);
        m_default->setFocus(Qt::OtherFocusReason);
    }
    resize(457, 137);
}

TShowMsgForm::~TShowMsgForm()
{
    // The generated ui object is not a QObject child, so Qt's parent ownership does not free it.
    delete ui;
}

int TShowMsgForm::Execute(MsgDlgBtn DefaultButton, const QString& Text, MsgDlgType DlgType,
                          MsgDlgButtons Buttons, const QString& Caption)
{
    MessageRequest request;
    request.style = MessageStyle::NavigatorDialog;
    request.caption = Caption;
    request.text = Text;
    request.type = DlgType;
    request.buttons = Buttons;
    request.defaultButton = DefaultButton;
    return dialogPresenter().showMessage(request);
}

QPushButton* TShowMsgForm::button(MsgDlgBtn kind) const
{
    switch (kind) {
    case MsgDlgBtn::Ignore: return ui->Ignore;
    case MsgDlgBtn::Abort: return ui->Abort;
    case MsgDlgBtn::Yes: return ui->Yes;
    case MsgDlgBtn::No: return ui->No;
    case MsgDlgBtn::OK: return ui->Ok;
    case MsgDlgBtn::Cancel: return ui->Cancel;
    default: return nullptr;
    }
}

QList<QPushButton*> TShowMsgForm::visibleButtons() const
{
    QList<QPushButton*> list;
    // Reads the request, not the widgets' visibility, so the answer is right even before the
    // dialog is shown.
    for (const KindButton& b : kButtons)
        if (m_request.buttons.contains(b.kind))
            list.append(button(b.kind));
    return list;
}

QString TShowMsgForm::text() const
{
    return ui->msg->text();
}

bool TShowMsgForm::hasIcon() const
{
    return !ui->image->pixmap().isNull();
}

// With neither Cancel nor No offered, Esc does nothing and the user has to press a button.
void TShowMsgForm::reject()
{
    // Without a close box only Esc gets here: it answers Cancel when Cancel is offered.
    if (m_request.buttons.contains(MsgDlgBtn::Cancel))
        done(mrCancel);
    else if (m_request.buttons.contains(MsgDlgBtn::No))
        done(mrNo);
}

void TShowMsgForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QWidget* anchor = QApplication::activeWindow();
    // Centres over the active window; when there is none, or it is this dialog itself, the primary
    // screen's free area serves instead.
    if (anchor && anchor != this) {
        QRect frame = frameGeometry();
        frame.moveCenter(anchor->frameGeometry().center());
        move(frame.topLeft());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    if (m_default)
        m_default->setFocus(Qt::OtherFocusReason);
}
