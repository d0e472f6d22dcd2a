#include "summary/M5.h"
#include "ui_M5.h"

#include "core/TSDMD.h"
#include "reports/fma.h"
#include "reports/run/ReportTexts.h"

#include <QComboBox>

TM5FORM::TM5FORM(QWidget* owner) : SummaryForm(owner), ui(new Ui::TM5FORM)
{
    hostUi(ui);
    ui->opDVT->hide();
    qdDMLTS.setSql(groupsOfOneType());
    qdDMLTS.keyFields = QStringLiteral("PHAN_LOAI;MA_HIEU");
    TSDMDF->Attach(qdDMLTS);
    addCatalog(QStringLiteral("qdDMLTS"), &qdDMLTS);
    addDataset(&qdDMLTS);
    useFrame(ui->fma);
    watchComparison(ui->cboLocTien, ui->txtTien1, ui->txtTien2, ui->fma->txtMa_LTS());
    FormCreate();
}

TM5FORM::~TM5FORM() { delete ui; }

QLineEdit* TM5FORM::txtNgay2() const { return ui->txtNgay2; }
QComboBox* TM5FORM::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TM5FORM::txtTien1() const { return ui->txtTien1; }
QLineEdit* TM5FORM::txtTien2() const { return ui->txtTien2; }
Tmaf* TM5FORM::fma() const { return ui->fma; }

void TM5FORM::FormCreate() { openFrameForm(ui->txtNgay2); }

VehicleSummaryFilter TM5FORM::filter() const
{
    VehicleSummaryFilter f;
    f.unit = TSDMDF->M_MA_DV2;
    f.asOf = asOf(ui->txtNgay2);
    f.oTo = variant().oTo;
    f.assetClass = variant().assetClass;
    f.codes = ui->fma->values();
    f.comparison = comparisonIndex(ui->cboLocTien);
    f.amount1 = wholeAmount(ui->txtTien1);
    f.amount2 = wholeAmount(ui->txtTien2);
    return f;
}

ReportPlan TM5FORM::plan()
{
    const VehicleSummaryFilter f = filter();
    ReportPlan p;
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.add(QStringLiteral("qdTS_Oto"), 0, {}, QStringLiteral("rDS")).statement = VehicleSummary::build(f);
    p.period = ReportTexts::asOfLine(f.asOf);
    p.description = VehicleSummary::description(f);
    p.moneyInThousands = ui->opDVT->currentIndex() == 0;
    p.legalForm = VehicleSummary::legalForm(f);
    p.assetClass = VehicleSummary::legalFormClass(f);
    return p;
}
