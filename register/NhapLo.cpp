/*
 * Builds a small dialog that asks for a quantity and closes as accepted once the number is at
 * least 1. The box limits what can be typed, typedQuantity turns its text into a number, and the
 * OK handler checks that number and stores it before closing, so quantity() stays 0 until an OK
 * has succeeded.
 */
#include "register/NhapLo.h"

#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TNhapLoForm::TNhapLoForm(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("TNhapLoForm"));
    setWindowTitle(QStringLiteral("Nhập tài sản theo lô"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto* row = new QHBoxLayout(clientArea());
    Label1 = new QLabel(QStringLiteral("Số lượng tài sản (gồm ts đã nhập)"), clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    txtSL = new QLineEdit(clientArea());
    txtSL->setObjectName(QStringLiteral("txtSL"));
    txtSL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Lets through an optional minus and up to 13 digits or dots, so an empty box, a lone "-" or
    // "-5" can still reach OK, which refuses them.
    txtSL->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]{0,13}")), txtSL));
    row->addWidget(Label1);
    row->addWidget(txtSL);
    btHuyBo()->setText(QStringLiteral("&Hủy bỏ"));
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { runGuarded([this] { btChapNhanClick(); }); });
    setTabOrder(txtSL, btChapNhan());
    txtSL->setFocus();
    resize(360, 110);
}

std::optional<qint64> TNhapLoForm::typedQuantity() const
{
    QString text = txtSL->text().trimmed();
    text.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void TNhapLoForm::btChapNhanClick()
{
    const std::optional<qint64> n = typedQuantity();
    // The code below relies on refuse not returning: n is empty when the box holds no number.
    if (!n || *n < 1)
        FormSteps::refuse(QStringLiteral("Chưa nhập số lượng tài sản"), txtSL);
    m_quantity = *n;
    done(QDialog::Accepted);
}
