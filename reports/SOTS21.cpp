/*
 * Builds the plan of the year-end register from the balance functions shared with the balance
 * books, asking for the year's register instead of the balance. The frame's filter values are read
 * once and used for both the call and the description.
 */
#include "reports/SOTS21.h"
#include "ui_SOTS21.h"

#include "core/TSDMD.h"
#include "reports/plans/BalanceBook.h"
#include "reports/fma.h"
#include "reports/run/ReportTexts.h"

TSOTS21FORM::TSOTS21FORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TSOTS21FORM)
{
    hostUi(ui);
    // Two asset-type lists go by separate names: the data module's shared one and the frame's own.
    // Only the frame's is also added as a dataset of this form.
    addCatalog(QStringLiteral("qdDMLTS"), &TSDMDF->qdDMLTS);
    addCatalog(QStringLiteral("fma.qdDMLTS"), &ui->fma->qdDMLTS);
    addDataset(&ui->fma->qdDMLTS);
    FormCreate();
}

TSOTS21FORM::~TSOTS21FORM() { delete ui; }

Tmaf* TSOTS21FORM::fma() const { return ui->fma; }

void TSOTS21FORM::FormCreate()
{
    // The data module's asset-type list keeps the class it last had until the menu sets one.
    openUnitCatalogs({&TSDMDF->qdDMLTS, &TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMCLK, &TSDMDF->qdDMDT1,
                      &TSDMDF->qdDmdt2, &TSDMDF->qdDMLL});
}

ReportPlan TSOTS21FORM::plan()
{
    // The empty levels value travels as NULL and the final false as ptinh_tong 0.
    const FilterValues filters = ui->fma->values();
    ReportPlan p;
    // The year's register, no group rows.
    p.add(QStringLiteral("pdSO_TS"), 1, {}).statement = BalanceBook::call(
        {BalanceBookArgs::Function::YearRegister, session().unit(), session().year(), classParam(), filters, {}, false});
    // Reads back the asset table, so it has to follow the call.
    p.add(QStringLiteral("qTs3"), 0, QStringLiteral("select * from tmp_b1a80"), QStringLiteral("rDS"));
    p.period = ReportTexts::yearLine(session().year());
    QString lines = ReportTexts::classLine(variant().assetClass);
    filters.appendTo(lines);
    p.description = lines;
    return p;
}
