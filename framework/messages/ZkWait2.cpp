/*
 * Shows a text in a frameless window and, on each setContent(), takes the position and the
 * measuring font from the main window. A later move of the main window is followed only at the
 * next setContent().
 */
#include "framework/messages/ZkWait2.h"

#include "ui_ZkWait2.h"

#include <QApplication>
#include <QMainWindow>

TFrmZkWait2::TFrmZkWait2(QWidget* parent) : QDialog(parent), ui(new Ui::TFrmZkWait2)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QLabel#AMessage { font-family: 'Segoe UI', 'DejaVu Sans'; font-size: 16px;"
                                 " font-weight: bold; color: red; }"));
}

TFrmZkWait2::~TFrmZkWait2()
{
    delete ui;
}

void TFrmZkWait2::setContent(const QString& text)
{
    ui->AMessage->setText(text);
    QWidget* main = nullptr;
    // There is no break, so the last main window in the list wins. With none, the application font
    // and position 0, 0 are used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            main = w;
    const QFont font = main ? main->font() : QApplication::font();
    setGeometry(main ? main->x() : 0, main ? main->y() : 0,
                QFontMetrics(font).horizontalAdvance(text) + 120, 30);
}

QString TFrmZkWait2::content() const
{
    return ui->AMessage->text();
}
