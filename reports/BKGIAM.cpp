#include "reports/BKGIAM.h"
#include "ui_BKGIAM.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/widgets/DateBoxTyping.h"
#include "reports/run/ReportTexts.h"

#include <QCheckBox>

TBKGIAMFORM::TBKGIAMFORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TBKGIAMFORM)
{
    hostUi(ui);
    addGroupCatalog(qdDMLTS);

    // The description's order: group, managing unit.
    m_filters = {
        filterRow(this, FilterDimensions::Group, ui->txtMa_LTS, ui->txtTen_Lts, &qdDMLTS),
        filterRow(this, FilterDimensions::ManagingUnit, ui->txtMa_Pb, ui->txtTen_Pb),
    };
    FormCreate();
}

TBKGIAMFORM::~TBKGIAMFORM() { delete ui; }

QLineEdit* TBKGIAMFORM::txtNgay1() const { return ui->txtNgay1; }
QLineEdit* TBKGIAMFORM::txtNgay2() const { return ui->txtNgay2; }
QCheckBox* TBKGIAMFORM::chkInPB() const { return ui->chkInPB; }

void TBKGIAMFORM::FormCreate()
{
    openPeriodForm({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS}, ui->txtNgay1, ui->txtNgay2);
}

bool TBKGIAMFORM::eventFilter(QObject* watched, QEvent* event)
{
    // No amount box: only the date exits apply.
    periodAndAmountExits(watched, event, ui->txtNgay1, ui->txtNgay2, nullptr, nullptr, nullptr, nullptr);
    return TBASERPForm::eventFilter(watched, event);
}

DecreaseListFilter TBKGIAMFORM::filter() const
{
    DecreaseListFilter f;
    f.unit = TSDMDF->M_MA_DV2;
    f.from = orv::data::typedDateIn(ui->txtNgay1);
    f.to = orv::data::typedDateIn(ui->txtNgay2);
    f.assetClass = variant().assetClass;
    f.codes = valuesOf(m_filters);
    f.byDepartment = ui->chkInPB->isChecked();
    return f;
}

ReportPlan TBKGIAMFORM::plan()
{
    const DecreaseListFilter f = filter();
    ReportPlan p;
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.add(QStringLiteral("qdTS"), 0, {}, QStringLiteral("rDS")).statement = DecreaseList::build(f);
    p.period = ReportTexts::periodLine(f.from, f.to);
    p.description = DecreaseList::description(f);
    p.headerRow = true;
    p.choosePage(f.byDepartment);
    return p;
}
