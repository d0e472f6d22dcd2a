/*
 * Builds the tool catalog window and loads its rows for the current unit. The constructor creates
 * the field panel, then runs FormCreate, which rereads groups and tools and hands the boxes and
 * the four required fields to the base catalog.
 */
#include "tools/DMCCDC2.h"

#include "tools/ToolFieldsPanel.h"
#include "tools/ToolFormParts.h"

#include "core/TSDMD.h"
#include "platform/data/widgets/DbEdit.h"

#include <QVBoxLayout>

TDMCCDC2FORM::TDMCCDC2FORM(QWidget* owner) : TCatalogForm(toolCatalogSettings(TSDMDF->qdDmCCDC), owner)
{
    setObjectName(QStringLiteral("TDMCCDC2FORM"));
    setWindowTitle(QStringLiteral("Danh mục công cụ, dụng cụ"));
    auto* layout = new QVBoxLayout(clientArea());
    m_fields = new ToolFieldsPanel(DataSource1(), clientArea());
    layout->addWidget(m_fields);
    layout->addStretch();
    setFixedSize(760, 240);
    // Has to come after m_fields is created, because the required-field list points at the panel's
    // boxes.
    FormCreate();
}

void TDMCCDC2FORM::FormCreate()
{
    // Closed and opened again so that groups changed since the last opening are read.
    TSDMDF->qdDmNccdc.close();
    TSDMDF->qdDmNccdc.open();
    ClientQuery& tools = TSDMDF->qdDmCCDC;
    tools.close();
    // Set between close and open, so the open reads this unit's tools.
    tools.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    tools.open();
    keepJoinedFieldsLocal(tools, {QStringLiteral("ten_nhom")});
    ToolFieldsPanel* f = m_fields;
    setUpCatalog(f->edits(), {{QStringLiteral("MA_NHOM"), QStringLiteral("Chưa vào mã nhóm CCDC"), f->txtMa_nhom()},
                              {QStringLiteral("MA_HIEU"), QStringLiteral("Chưa vào mã CCDC"), f->txtMA_HIEU()},
                              {QStringLiteral("TEN_HIEU"), QStringLiteral("Chưa vào tên CCDC"), f->txtTEN_HIEU()},
                              {QStringLiteral("DVT"), QStringLiteral("Chưa vào đơn vị tính"), f->txtDvt()}});
}
