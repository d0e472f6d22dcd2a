/*
 * Lays out a small frameless wait window and refits it to each new text, repainting the label at
 * once instead of waiting for the event loop.
 */
#include "framework/messages/ZkWait3.h"

#include "ui_ZkWait3.h"

TFrmZkWait3::TFrmZkWait3(QWidget* parent) : QDialog(parent), ui(new Ui::TFrmZkWait3)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QLabel#lblContent { font-family: 'Segoe UI', 'DejaVu Sans';"
                                 " font-size: 19px; color: red; }"));
    setFixedSize(266, 35);
}

TFrmZkWait3::~TFrmZkWait3()
{
    delete ui;
}

void TFrmZkWait3::setContent(const QString& text)
{
    ui->lblContent->setText(text);
    // The style sheet's font must be in force before the width is measured.
    ui->lblContent->ensurePolished();
    // A 210 px text gives 340, which is not above the limit, so the window stays 266 wide; 211 px
    // gives 341.
    const int w = ui->lblContent->fontMetrics().horizontalAdvance(text);
    ui->lblContent->resize(w + 10, ui->lblContent->height());
    // Widened by the same rule as the style-1 window.
    setFixedSize(w + 130 > 340 ? w + 130 : 266, 35);
    ui->lblContent->repaint();
}

QLabel* TFrmZkWait3::content() const
{
    return ui->lblContent;
}
