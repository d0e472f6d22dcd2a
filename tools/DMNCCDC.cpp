/*
 * Maintains the groups that tools are filed under. The constructor binds three boxes to the
 * catalog's data source, then FormCreate sets the unit, opens the query if needed and registers
 * the required fields. The query belongs to the data module, so its rows outlive this window.
 */
#include "tools/DMNCCDC.h"

#include "tools/ToolFormParts.h"

#include "core/TSDMD.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_DMNCCDC.h"

#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TDMNCCDCFORM::TDMNCCDCFORM(QWidget* owner) : TCatalogForm(toolCatalogSettings(TSDMDF->qdDmNccdcE), owner), ui(new Ui::TDMNCCDCPanel)
{
    setObjectName(QStringLiteral("TDMNCCDCFORM"));
    setWindowTitle(QStringLiteral("Danh mục nhóm công cụ, dụng cụ"));
    auto* layout = new QVBoxLayout(clientArea());
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    layout->addStretch();
    // Pairs each box with its field; a box added here must also be given to setUpCatalog to take
    // part in the catalog's handling.
    const QList<QPair<orv::data::DbEdit*, const char*>> bound{
        {ui->txtMA_HIEU, "MA_HIEU"}, {ui->txtTEN_HIEU, "TEN_HIEU"}, {ui->txtChiTiet, "Chitiet"}};
    for (const auto& [box, field] : bound) {
        box->setDataSource(DataSource1());
        box->setFieldName(QString::fromLatin1(field));
    }
    ui->txtMA_HIEU->setUpperCase(true);
    ui->txtChiTiet->setUpperCase(true);
    // Only "C" or "K" can be typed (either case; the box shows it upper-cased).
    ui->txtChiTiet->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[CcKk]?")), ui->txtChiTiet));
    setFixedSize(760, 210);
    FormCreate();
}

TDMNCCDCFORM::~TDMNCCDCFORM()
{
    delete ui;
}

orv::data::DbEdit* TDMNCCDCFORM::txtMA_HIEU() const { return ui->txtMA_HIEU; }
orv::data::DbEdit* TDMNCCDCFORM::txtTEN_HIEU() const { return ui->txtTEN_HIEU; }
orv::data::DbEdit* TDMNCCDCFORM::txtChiTiet() const { return ui->txtChiTiet; }

void TDMNCCDCFORM::FormCreate()
{
    // An open catalog keeps its rows: a second opening shows it as it was left.
    ClientQuery& groups = TSDMDF->qdDmNccdcE;
    // The parameter counts at the next opening: if the query is already active, the rows stay
    // those read before.
    groups.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    if (!groups.isActive())
        groups.open();
    // The type box's pattern also accepts an empty text, so a missing "C" or "K" is caught by the
    // required check here, not by the validator.
    setUpCatalog({ui->txtMA_HIEU, ui->txtTEN_HIEU, ui->txtChiTiet},
                 {{QStringLiteral("MA_HIEU"), QStringLiteral("Chưa vào mã nhóm CCDC"), ui->txtMA_HIEU},
                  {QStringLiteral("TEN_HIEU"), QStringLiteral("Chưa vào tên nhóm CCDC"), ui->txtTEN_HIEU},
                  {QStringLiteral("chitiet"), QStringLiteral("Chưa vào chi tiết"), ui->txtChiTiet}});
}
