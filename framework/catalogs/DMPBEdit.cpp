#include "framework/catalogs/DMPBEdit.h"

#include "framework/client/ClientQuery.h"
#include "framework/client/RemoteMemTable.h"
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
    ui->txtMa_Hieu->setDataSource(Ds());
    ui->txtMa_Hieu->setFieldName(QStringLiteral("MA_HIEU"));
    ui->txtTen_Hieu->setDataSource(Ds());
    ui->txtTen_Hieu->setFieldName(QStringLiteral("TEN_HIEU"));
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

void TDMPBEditForm::saveRow()
{
    orv::data::Dataset* ds = dataset();
    if (!ds) return;
    orv::data::postFocusedEditValue();
    if (auto* remote = dynamic_cast<RemoteMemTable*>(ds)) {
        remote->Postx();  // shows its own errors
        return;
    }
    auto* query = dynamic_cast<ClientQuery*>(ds);
    if (!query) {
        if (ds->isEditing()) ds->post();
        return;
    }
    if (ds->isEditing()) ds->post();
    const orv::data::Bookmark row = ds->bookmark();
    try {
        query->resolve();
        m_unsent = 0;
    } catch (...) {
        // Back into edit, so the user can correct the row and save again.
        m_unsent = row;
        if (ds->gotoBookmark(row)) ds->edit();
        throw;
    }
}

void TDMPBEditForm::cancelRow()
{
    CatalogRowDialog::cancelRow();
    orv::data::Dataset* ds = dataset();
    if (ds && m_unsent) ds->revertRow(m_unsent);
    m_unsent = 0;
}
