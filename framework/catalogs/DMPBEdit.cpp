/*
 * Binds two boxes to the code and name of a row and leaves saving, cancelling and keys to the base
 * dialog.
 */
#include "framework/catalogs/DMPBEdit.h"

#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_DMPBEdit.h"

TDMPBEditForm::TDMPBEditForm(QWidget* owner) : CatalogRowDialog(owner), ui(new Ui::TDMPBEditForm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TDMPBEditForm"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(615, 128);
    ui->txtMa_Hieu->setUpperCase(true);
    // Bound by hand, because bindEditorsByName would take the field name `Ma_Hieu` from the box
    // instead of `MA_HIEU`.
    ui->txtMa_Hieu->setDataSource(Ds());
    ui->txtMa_Hieu->setFieldName(QStringLiteral("MA_HIEU"));
    ui->txtTen_Hieu->setDataSource(Ds());
    ui->txtTen_Hieu->setFieldName(QStringLiteral("TEN_HIEU"));
    // The code box is passed twice: it gets the focus on show and again after a refused save.
    setUpDialog(ui->cxButton1, ui->btHuy_Bo, ui->txtMa_Hieu, ui->txtMa_Hieu);
}

TDMPBEditForm::~TDMPBEditForm()
{
    delete ui;
}

QLabel* TDMPBEditForm::lbMa_Hieu() const { return ui->lbMa_Hieu; }
QLabel* TDMPBEditForm::lbTen_Hieu() const { return ui->lbTen_Hieu; }
orv::data::DbEdit* TDMPBEditForm::txtMa_Hieu() const { return ui->txtMa_Hieu; }
orv::data::DbEdit* TDMPBEditForm::txtTen_Hieu() const { return ui->txtTen_Hieu; }
