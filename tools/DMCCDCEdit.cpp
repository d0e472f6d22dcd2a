/*
 * Adds or changes a single tool in a small dialog on the shared tool query, so the caller's lookup
 * sees the same row. editToolFromLookup connects the query, starts the insert or edit and runs the
 * dialog; saveRow then checks the required fields and sends the row.
 */
#include "tools/DMCCDCEdit.h"

#include "tools/ToolFieldsPanel.h"

#include "core/TSDMD.h"
#include "framework/messages/FormSteps.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "framework/client/ClientQuery.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_DMCCDCEdit.h"

#include <QVBoxLayout>

#include <memory>

TDMCCDCEditForm::TDMCCDCEditForm(QWidget* owner) : CatalogRowDialog(owner), ui(new Ui::TDMCCDCEditForm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TDMCCDCEditForm"));
    auto* layout = new QVBoxLayout(ui->fields);
    layout->setContentsMargins(0, 0, 0, 0);
    m_fields = new ToolFieldsPanel(Ds(), ui->fields);
    layout->addWidget(m_fields);
    setFixedSize(600, 200);
    setUpDialog(ui->cxButton1, ui->btHuy_Bo, m_fields->txtMa_nhom(), m_fields->txtMA_HIEU());
}

TDMCCDCEditForm::~TDMCCDCEditForm()
{
    delete ui;
}

void TDMCCDCEditForm::saveRow()
{
    // The box with the cursor may hold text not yet written to the row, and the checks below read
    // the row.
    orv::data::postFocusedEditValue();
    orv::data::Dataset* ds = dataset();
    const QList<QPair<const char*, QPair<QString, QWidget*>>> checks{
        {"MA_NHOM", {QStringLiteral("Chưa vào mã nhóm CCDC"), m_fields->txtMa_nhom()}},
        {"MA_HIEU", {QStringLiteral("Chưa vào mã CCDC"), m_fields->txtMA_HIEU()}},
        {"TEN_HIEU", {QStringLiteral("Chưa vào tên CCDC"), m_fields->txtTEN_HIEU()}},
        {"DVT", {QStringLiteral("Chưa vào đơn vị tính"), m_fields->txtDvt()}}};
    // Spaces alone count as empty. There is no return after refuse, so keeping an incomplete row
    // from postAndSend depends on refuse not coming back.
    for (const auto& [field, check] : checks)
        if (ds->fieldByName(QString::fromLatin1(field)).asString().trimmed().isEmpty())
            FormSteps::refuse(check.first, check.second);
    postAndSend();
}

void editToolFromLookup(short editMode, QWidget* owner)
{
    ClientQuery& tools = TSDMDF->qdDmCCDC;
    keepJoinedFieldsLocal(tools, {QStringLiteral("ten_nhom")});
    auto dialog = std::make_unique<TDMCCDCEditForm>(owner);
    dialog->Ds()->setDataset(&tools);
    if (editMode == 1) {
        dialog->setWindowTitle(QStringLiteral("Thêm CCDC mới"));
        tools.append();
        // The unit has no box in the dialog, so a new tool gets it here.
        tools.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    } else {
        dialog->setWindowTitle(QStringLiteral("Sửa CCDC "));
        tools.edit();
    }
    dialog->exec();
}
