/*
 * Shows unit records one at a time in four boxes that are bound to the form's own query through
 * one data source. The constructor binds the boxes and prepares the query but does not open it, so
 * the boxes have rows to show once the opener has supplied the parameter and opened it. Moving to
 * the list and back ends with the boxes disabled again.
 */
#include "register/DMDV.h"

#include "core/TSDMD.h"
#include "framework/client/FieldLayout.h"
#include "framework/lists/viewTim.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_DMDV.h"

#include <QVBoxLayout>

TDMDVFORM::TDMDVFORM(QWidget* owner)
    : TRegisterEditForm(owner), ui(new Ui::TDMDVPanel), m_source(new orv::data::DataSource(&qdDMDV, this))
{
    setObjectName(QStringLiteral("TDMDVFORM"));
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    m_source->setObjectName(QStringLiteral("DataSource1"));

    TSDMDF->Attach(qdDMDV);
    // EXISTS keeps each unit to one row even if the function returned its code more than once,
    // which a plain join would not.
    qdDMDV.setSql(QStringLiteral("select * from DMDV WHERE EXISTS (SELECT 1 FROM pdmdvfull(:pma_dv2) dvfull "
                                 "WHERE dmdv.ma_dv2 = dvfull.ma_dv2) order by MA_DV2"));
    FieldLayout{{{QStringLiteral("ma_dv2"), QStringLiteral("Mã đơn vị")},
                 {QStringLiteral("ma_me"), QStringLiteral("Mã đơn vị cấp trên")},
                 {QStringLiteral("ten1"), QStringLiteral("Tên đơn vị cấp trên"), 100},
                 {QStringLiteral("ten2"), QStringLiteral("Tên đơn vị"), 100}},
                false, {}, {QStringLiteral("ten_dv2"), QStringLiteral("ten_rg")}}
        .attach(qdDMDV);

    const struct { orv::data::DbEdit* box; const char* field; } boxes[] = {
        {ui->txtMa_Dv2, "MA_DV2"}, {ui->txtTen2, "TEN2"}, {ui->txtMa_Me, "MA_ME"}, {ui->txtTen1, "TEN1"}};
    for (const auto& b : boxes) {
        b.box->setDataSource(m_source);
        b.box->setFieldName(QString::fromLatin1(b.field));
    }
    ui->txtMa_Dv2->setUpperCase(true);
    ui->txtMa_Me->setUpperCase(true);

    browseWithList(m_source, [this] { DBZKNavigator1BtnList(); }, [this](bool on) { SetEditsEnabled(on); });
    resize(600, 230);
    // A virtual call in a constructor reaches this class's FormCreate, not that of a derived
    // class. It comes after setupUi because it touches the boxes made there.
    FormCreate();
}

TDMDVFORM::~TDMDVFORM()
{
    // The Ui object is no QObject and has no parent to free it, unlike the widgets it points to.
    delete ui;
}

void TDMDVFORM::FormCreate()
{
    SetEditsEnabled(false);
}

void TDMDVFORM::SetEditsEnabled(bool Enabled)
{
    for (QWidget* w : {ui->txtMa_Dv2, ui->txtTen2, ui->txtMa_Me, ui->txtTen1})
        w->setEnabled(Enabled);
}

void TDMDVFORM::DBZKNavigator1BtnList()
{
    TViewTimForm::showList(this, &qdDMDV);
    // The boxes are disabled again after the list closes, whatever state it left them in.
    SetEditsEnabled(false);
}
