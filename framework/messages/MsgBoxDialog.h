#pragma once

#include "framework/messages/DialogPresenter.h"

#include <QDialog>
#include <QList>

class QPushButton;

namespace Ui { class MsgBoxDialog; }

/// The window of `MsgBox`: a coloured caption band, the text as plain text, and the requested
/// buttons in the box's fixed order. `exec()` returns the clicked button's result; Esc or the
/// close box gives Cancel's result when Cancel is offered, else 0.
class MsgBoxDialog : public QDialog {
    Q_OBJECT
public:
    explicit MsgBoxDialog(const MessageRequest& request, QWidget* parent = nullptr);
    ~MsgBoxDialog() override;

    /// The placed buttons, left to right.
    const QList<QPushButton*>& buttons() const { return m_buttons; }
    /// The shown text (short texts padded to 40 characters).
    QString shownText() const;

    /// A text shorter than 40 characters is padded on the right with spaces to 40.
    static QString paddedText(const QString& text);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Gives the text the width of 40 characters of its font, or of its widest line up to
    /// the wrap length.
    void fitTextWidth();

    Ui::MsgBoxDialog* ui;
    MessageRequest m_request;
    QList<QPushButton*> m_buttons;
    QPushButton* m_default = nullptr;
};
