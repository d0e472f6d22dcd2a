#include "framework/catalogs/DmCtEditOne.h"

#include "platform/data/widgets/DbEdit.h"

#include "ui_DmCtEditOne.h"

TDmCtEditOneForm::TDmCtEditOneForm(QWidget* owner) : CatalogRowDialog(owner), ui(new Ui::TDmCtEditOneForm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TDmCtEditOneForm"));
    bindEditorsByName();
    ui->txtMA_CT->setUpperCase(true);
    // Typed names are kept in lower case; the editor writes its text when it is left.
    connect(ui->txtTEN_CT, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString lower = text.toLower();
        if (lower == text) return;
        const int caret = ui->txtTEN_CT->cursorPosition();
        ui->txtTEN_CT->setText(lower);
        ui->txtTEN_CT->setCursorPosition(caret);
    });
    setUpDialog(ui->cxButton1, ui->btHuy_Bo, ui->txtMA_CT, ui->txtMA_CT);
}

TDmCtEditOneForm::~TDmCtEditOneForm() { delete ui; }
