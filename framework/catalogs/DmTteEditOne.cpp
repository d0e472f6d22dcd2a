/*
 * Prepares the currency editor's fields, then hands its buttons and code field to setUpDialog().
 */
#include "framework/catalogs/DmTteEditOne.h"

#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "ui_DmTteEditOne.h"

TDmTteEditOneForm::TDmTteEditOneForm(QWidget* owner) : CatalogRowDialog(owner), ui(new Ui::TDmTteEditOneForm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TDmTteEditOneForm"));
    bindEditorsByName();
    ui->txtMA_HIEU->setUpperCase(true);
    ui->txtMA_HIEU->setMaxTextLength(3);
    // Finds the rate boxes by type, so a DbNumberEdit added to the form gets two decimals as well.
    for (auto* rate : findChildren<orv::data::DbNumberEdit*>()) rate->setDisplayFormat(QStringLiteral(",0.00"));
    setUpDialog(ui->cxButton1, ui->btHuy_Bo, ui->txtMA_HIEU, ui->txtMA_HIEU);
}

TDmTteEditOneForm::~TDmTteEditOneForm() { delete ui; }
