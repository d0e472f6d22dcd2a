/*
 * Ties the boxes of a tool to the current row behind a DataSource, so typed values reach the
 * dataset through the bound editors. The group code has an extra check: its callbacks put the row
 * into edit and store the chosen code and name in it.
 */
#include "tools/ToolFieldsPanel.h"

#include "tools/ToolCodeField.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"

#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_ToolFields.h"

ToolFieldsPanel::ToolFieldsPanel(orv::data::DataSource* row, QWidget* parent)
    : QWidget(parent), ui(new Ui::TToolFields)
{
    ui->setupUi(this);
    const QList<QPair<orv::data::DbEdit*, const char*>> bound{
        {ui->txtMa_nhom, "ma_nhom"}, {ui->txtTen_Nhom, "ten_nhom"}, {ui->txtMA_HIEU, "MA_HIEU"},
        {ui->txtTEN_HIEU, "TEN_HIEU"}, {ui->txtDvt, "dvt"}};
    for (const auto& [box, field] : bound) {
        box->setDataSource(row);
        box->setFieldName(QString::fromLatin1(field));
    }
    ui->txtMa_nhom->setUpperCase(true);
    ui->txtMA_HIEU->setUpperCase(true);
    // The group name comes only from the chosen group, so it can't be typed over.
    ui->txtTen_Nhom->setEditorReadOnly(true);
    auto* luNCCDC = new TZkLookup(this);
    luNCCDC->setObjectName(QStringLiteral("luNCCDC"));
    luNCCDC->setLookupDataSet(&TSDMDF->qdDmNccdc);
    luNCCDC->KeyField = QStringLiteral("MA_HIEU");
    luNCCDC->SearchField = QStringLiteral("MA_HIEU");
    luNCCDC->DataReadOnly = true;
    ToolCodeField::Spec spec;
    spec.caption = QStringLiteral("Chọn CCDC");
    spec.required = true;
    spec.prepare = [row] {
        orv::data::Dataset* ds = row->dataset();
        // Without a row there is nothing to check, and false ends the check. A dataset that counts
        // as empty but is in edit has its first row under way, so it passes.
        if (!ds || !ds->isActive() || (ds->isEmpty() && !ds->isEditing()))
            return false;
        // The row must be in edit before `accepted` writes to its fields.
        if (!ds->isEditing())
            ds->edit();
        return true;
    };
    spec.accepted = [row](const QString& code, const QString& name) {
        // Code and name are stored together so that the row never pairs a new code with the old
        // group's name.
        row->dataset()->fieldByName(QStringLiteral("MA_NHOM")).setAsString(code);
        row->dataset()->fieldByName(QStringLiteral("TEN_NHOM")).setAsString(name);
    };
    m_group = new ToolCodeField(ui->txtMa_nhom, luNCCDC, spec, this);
}

ToolFieldsPanel::~ToolFieldsPanel()
{
    delete ui;
}

orv::data::DbEdit* ToolFieldsPanel::txtMa_nhom() const { return ui->txtMa_nhom; }
orv::data::DbEdit* ToolFieldsPanel::txtTen_Nhom() const { return ui->txtTen_Nhom; }
orv::data::DbEdit* ToolFieldsPanel::txtMA_HIEU() const { return ui->txtMA_HIEU; }
orv::data::DbEdit* ToolFieldsPanel::txtTEN_HIEU() const { return ui->txtTEN_HIEU; }
orv::data::DbEdit* ToolFieldsPanel::txtDvt() const { return ui->txtDvt; }

QList<QWidget*> ToolFieldsPanel::edits() const
{
    // txtTen_Nhom is left out because it is read-only.
    return {ui->txtMa_nhom, ui->txtMA_HIEU, ui->txtTEN_HIEU, ui->txtDvt};
}

void keepJoinedFieldsLocal(orv::data::Dataset& ds, const QStringList& names)
{
    // A name the dataset lacks is skipped, so one list can serve queries with different joins.
    for (const QString& n : names)
        if (orv::data::Field* f = ds.findField(n))
            f->inUpdate = false;
}
