/*
 * Hosts the shared panel and turns its boxes into the parameters of a report function. A derived
 * form's plan() calls addCall(), which binds the session, frame, level and cost values as they
 * stand at that moment, and then adds its own dates and texts.
 */
#include "summary/ConsolidatedBookForm.h"
#include "ui_ConsolidatedBook.h"

#include "core/TSDMD.h"
#include "reports/fmath.h"
#include "reports/run/ReportTexts.h"

#include <QComboBox>
#include <QSpinBox>

ConsolidatedBookForm::ConsolidatedBookForm(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TConsolidatedBookForm)
{
    hostUi(ui);
    // The frame's groups, which the menu reopens with the class, close with the form.
    addCatalog(QStringLiteral("fma.qdDMLTS"), &ui->fma->qdDMLTS);
    addDataset(&ui->fma->qdDMLTS);
    m_cost = new AmountBoxes(ui->cboLocTien, ui->txtTien1, ui->txtTien2, nullptr, this);
    // Called from a constructor, so this class's FormCreate() runs even if a derived form
    // overrides it.
    FormCreate();
}

ConsolidatedBookForm::~ConsolidatedBookForm() { delete ui; }

Tmathf* ConsolidatedBookForm::fma() const { return ui->fma; }
QSpinBox* ConsolidatedBookForm::spnBac() const { return ui->spnBac; }
QComboBox* ConsolidatedBookForm::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* ConsolidatedBookForm::txtTien1() const { return ui->txtTien1; }
QLineEdit* ConsolidatedBookForm::txtTien2() const { return ui->txtTien2; }

void ConsolidatedBookForm::FormCreate()
{
    openUnitCatalogs({&TSDMDF->qdDMLTS, &TSDMDF->qdDMDVCD, &TSDMDF->qdDMLL});
}

// The returned reference points at the statement inside `p`, so the caller can go on setting
// parameters on it but must not keep it longer than the plan.
SqlStatement& ConsolidatedBookForm::addCall(ReportPlan& p, const QString& name, const QString& sql) const
{
    SqlStatement& call = p.add(name, 1, sql).statement;
    call.set(QStringLiteral("pma_dv2"), session().unit());
    call.set(QStringLiteral("pphan_loai"), classParam());
    // Sent as NULL explicitly, so the type is left open and only the class above narrows the call.
    call.set(QStringLiteral("ploai_ts"), QVariant());
    ui->fma->values().bind(call);
    call.set(QStringLiteral("pbac"), ui->spnBac->value());
    cost().bind(call);
    call.set(QStringLiteral("ptinh_tong"), 1);
    return call;
}

SummaryRules::CostParams ConsolidatedBookForm::cost() const
{
    // The comparison index decides which of the two amounts count; both are passed whatever it is.
    return SummaryRules::houseCost(m_cost->index(), m_cost->amount1(), m_cost->amount2());
}

QString ConsolidatedBookForm::description() const
{
    QString lines = ReportTexts::classLine(variant().assetClass);
    ui->fma->values().appendTo(lines);
    return lines;
}
