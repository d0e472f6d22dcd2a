/*
 * Builds the plan of the asset book: one call computes the year's movements and a second statement
 * reads the result table back as the report's rows. The filter frame supplies both the call's
 * parameters and the description lines, so the printed text matches what was queried.
 */
#include "reports/SOTS1.h"
#include "ui_SOTS1.h"

#include "core/TSDMD.h"
#include "reports/plans/IncreaseDecrease.h"
#include "reports/run/ReportTexts.h"

TSOTS1FORM::TSOTS1FORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TSOTS1FORM)
{
    hostUi(ui);
    addCatalog(QStringLiteral("fma.qdDMLTS"), &ui->fma->qdDMLTS);
    addDataset(&ui->fma->qdDMLTS);
    // Inside a constructor the virtual call runs this class's FormCreate, even for an object of a
    // derived class.
    FormCreate();
}

TSOTS1FORM::~TSOTS1FORM() { delete ui; }

Tmaf* TSOTS1FORM::fma() const { return ui->fma; }

void TSOTS1FORM::FormCreate()
{
    openUnitCatalogs({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMDT1, &TSDMDF->qdDmdt2, &TSDMDF->qdDMLL});
}

void TSOTS1FORM::checks()
{
    // Blanks alone count as no managing unit.
    if (variant().checkPb && ui->fma->txtMa_Pb()->text().trimmed().isEmpty())
        refuse(QStringLiteral("Chưa vào đơn vị quản lý"), ui->fma->txtMa_Pb());
}

ReportPlan TSOTS1FORM::plan()
{
    const int year = session().year();
    const FilterValues filters = ui->fma->values();
    // The call comes first because tmp_bctg8 is read back after it; for 2024 it covers 1 January
    // to 31 December 2024.
    ReportPlan p;
    p.add(QStringLiteral("qdBCTG_TS"), 1, {}).statement = IncreaseDecrease::call(
        {session().unit(), QDate(year, 1, 1), QDate(year, 12, 31), classParam(), filters, 4, false});
    p.add(QStringLiteral("qtmp_ts"), 0, QStringLiteral("select * from tmp_bctg8"), QStringLiteral("rDS"));
    p.period = ReportTexts::yearLine(year);
    QString lines = ReportTexts::classLine(variant().assetClass);
    filters.appendTo(lines);
    p.description = lines;
    return p;
}
