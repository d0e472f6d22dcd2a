#pragma once

#include "framework/messages/DialogPresenter.h"

#include <QDialog>

class QPushButton;

namespace Ui { class TShowMsgForm; }

/// The navigator bar's own question dialog (save prompt, delete confirmation): an icon for
/// the message kind, the text in bold, and the buttons Ignore, Abort, Yes, No, OK, Cancel in
/// that order, each shown only when asked for.
class TShowMsgForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowMsgForm(const MessageRequest& request, QWidget* parent = nullptr);
    ~TShowMsgForm() override;

    /// Asks through the dialog presenter and returns the pressed button's result.
    static int Execute(MsgDlgBtn DefaultButton, const QString& Text, MsgDlgType DlgType,
                       MsgDlgButtons Buttons, const QString& Caption);

    /// The button of one kind (nullptr for kinds the dialog does not have).
    QPushButton* button(MsgDlgBtn kind) const;
    /// The visible buttons, left to right.
    QList<QPushButton*> visibleButtons() const;
    QString text() const;
    /// Whether the message kind's icon is shown.
    bool hasIcon() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::TShowMsgForm* ui;
    MessageRequest m_request;
    QPushButton* m_default = nullptr;
};
