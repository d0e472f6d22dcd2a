/*
 * Binds its boxes by name, stores the check box as 1 or 0, and leaves saving to the base dialog.
 */
#include "framework/catalogs/DmDtttEditOne.h"

#include "platform/data/widgets/DbCheckBox.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_DmDtttEditOne.h"

TDmDtttEditOneForm::TDmDtttEditOneForm(QWidget* owner) : CatalogRowDialog(owner), ui(new Ui::TDmDtttEditOneForm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TDmDtttEditOneForm"));
    bindEditorsByName();
    ui->txtMA_HIEU->setUpperCase(true);
    ui->chkKB_NH->setValueChecked(1);
    ui->chkKB_NH->setValueUnchecked(0);
    // The name gets the focus on show, but a refused save goes to the code box.
    setUpDialog(ui->cxButton1, ui->btHuy_Bo, ui->txtTEN_HIEU, ui->txtMA_HIEU);
}

TDmDtttEditOneForm::~TDmDtttEditOneForm() { delete ui; }
