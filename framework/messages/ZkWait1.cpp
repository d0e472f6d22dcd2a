/*
 * Lays out a frameless wait window of fixed size and refits it each time its text is set. The
 * label is repainted directly, so a new text does not wait for the event loop.
 */
#include "framework/messages/ZkWait1.h"

#include "ui_ZkWait1.h"

TFrmZkWait1::TFrmZkWait1(QWidget* parent) : QDialog(parent), ui(new Ui::TFrmZkWait1)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog#TFrmZkWait1 { border: 1px solid #7a7a7a; background: #ffffff; }"
                                 "QLabel#lblContent { font-family: 'Segoe UI', 'DejaVu Sans';"
                                 " font-size: 19px; color: navy; }"));
    setFixedSize(340, 90);
}

TFrmZkWait1::~TFrmZkWait1()
{
    delete ui;
}

void TFrmZkWait1::setContent(const QString& text)
{
    ui->lblContent->setText(text);
    // Polishing applies the style sheet's font; without it the text could be measured in another
    // font.
    ui->lblContent->ensurePolished();
    const int w = ui->lblContent->fontMetrics().horizontalAdvance(text);
    // A text of 250 px gives 380; up to 210 px the window stays at 340.
    const int width = qMax(340, w + 130);
    ui->lblContent->resize(w + 10, ui->lblContent->height());
    setFixedSize(width, 90);
    ui->lblContent->repaint();
}

QLabel* TFrmZkWait1::content() const
{
    return ui->lblContent;
}
