/*
 * Turns the dates, codes and checkbox of one form into a single client query and the texts printed
 * with it. The constructor hosts the boxes first, since everything after it points into them, and
 * ends with the catalogs and the default year. At run time plan() reads the boxes once through
 * filter() and takes the statement, period line, description and page from that one copy, so the
 * heading and the rows follow the same inputs.
 */
#include "reports/BKGIAM.h"
#include "ui_BKGIAM.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"
#include "reports/run/ReportTexts.h"

#include <QCheckBox>

TBKGIAMFORM::TBKGIAMFORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TBKGIAMFORM)
{
    hostUi(ui);
    m_period = new PeriodBoxes(ui->txtNgay1, ui->txtNgay2, this);
    addGroupCatalog(qdDMLTS);

    // The description's order: group, managing unit.
    m_filters = {
        filterRow(this, FilterDimensions::Group, ui->txtMa_LTS, ui->txtTen_Lts, &qdDMLTS),
        filterRow(this, FilterDimensions::ManagingUnit, ui->txtMa_Pb, ui->txtTen_Pb),
    };
    // Called from the constructor, so this class's own version runs; it needs m_period, which must
    // be made before it.
    FormCreate();
}

TBKGIAMFORM::~TBKGIAMFORM() { delete ui; }

QLineEdit* TBKGIAMFORM::txtNgay1() const { return ui->txtNgay1; }
QLineEdit* TBKGIAMFORM::txtNgay2() const { return ui->txtNgay2; }
QCheckBox* TBKGIAMFORM::chkInPB() const { return ui->chkInPB; }

void TBKGIAMFORM::FormCreate()
{
    openUnitCatalogs({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS});
    m_period->setYear(session().year());
}

DecreaseListFilter TBKGIAMFORM::filter() const
{
    DecreaseListFilter f;
    f.unit = session().unit();
    f.from = m_period->from();
    f.to = m_period->to();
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
