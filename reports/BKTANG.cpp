/*
 * Builds the increase list from two period boxes, an amount condition, three code rows and a
 * checkbox. The constructor wires these groups to the hosted boxes, then opens the unit catalogs
 * and sets the period to the working year. Each run goes from plan() to filter(), which copies the
 * inputs into one IncreaseListFilter; the SQL and the printed texts are both derived from that
 * copy.
 */
#include "reports/BKTANG.h"
#include "ui_BKTANG.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"
#include "reports/run/ReportTexts.h"

#include <QCheckBox>
#include <QComboBox>

TBKTANGFORM::TBKTANGFORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TBKTANGFORM)
{
    hostUi(ui);
    m_period = new PeriodBoxes(ui->txtNgay1, ui->txtNgay2, this);
    m_amounts = new AmountBoxes(ui->cboLocTien, ui->txtTien1, ui->txtTien2, ui->txtMa_LTS, this);
    addGroupCatalog(qdDMLTS);

    // The description's order: group, managing unit, using unit.
    m_filters = {
        filterRow(this, FilterDimensions::Group, ui->txtMa_LTS, ui->txtTen_Lts, &qdDMLTS),
        filterRow(this, FilterDimensions::ManagingUnit, ui->txtMa_Pb, ui->txtTen_Pb),
        filterRow(this, FilterDimensions::UsingUnit, ui->txtMA_DVSD, ui->txtTEN_DVSD),
    };
    // Comes last because FormCreate() uses m_period and the session, and a virtual call made here
    // does not reach an override in a further derived class.
    FormCreate();
}

TBKTANGFORM::~TBKTANGFORM() { delete ui; }

QLineEdit* TBKTANGFORM::txtNgay1() const { return ui->txtNgay1; }
QLineEdit* TBKTANGFORM::txtNgay2() const { return ui->txtNgay2; }
QComboBox* TBKTANGFORM::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TBKTANGFORM::txtTien1() const { return ui->txtTien1; }
QLineEdit* TBKTANGFORM::txtTien2() const { return ui->txtTien2; }
QCheckBox* TBKTANGFORM::chkInPB() const { return ui->chkInPB; }

void TBKTANGFORM::FormCreate()
{
    openUnitCatalogs({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS});
    m_period->setYear(session().year());
}

IncreaseListFilter TBKTANGFORM::filter() const
{
    IncreaseListFilter f;
    f.unit = session().unit();
    f.from = m_period->from();
    f.to = m_period->to();
    f.assetClass = variant().assetClass;
    f.codes = valuesOf(m_filters);
    f.cost = m_amounts->condition();
    f.byDepartment = ui->chkInPB->isChecked();
    return f;
}

ReportPlan TBKTANGFORM::plan()
{
    const IncreaseListFilter f = filter();
    ReportPlan p;
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.add(QStringLiteral("qdTS"), 0, {}, QStringLiteral("rDS")).statement = IncreaseList::build(f);
    p.period = ReportTexts::periodLine(f.from, f.to);
    p.description = IncreaseList::description(f);
    p.headerRow = true;
    // The checkbox value goes both into the statement and into the page choice, so the two must
    // come from the same filter.
    p.choosePage(f.byDepartment);
    return p;
}
