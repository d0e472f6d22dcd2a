/*
 * Lets whatever lies behind the caption show through by painting no background.
 */
#include "framework/forms/cxZkLabel.h"

TcxZkLabel::TcxZkLabel(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background: transparent;"));
}
