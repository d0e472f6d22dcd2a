/*
 * Reloads the shared catalogs when a registration sheet form is created and supplies the plan its
 * runs start from.
 */
#include "reports/RegistrationSheetForm.h"

#include "core/TSDMD.h"
#include "reports/run/ReportTexts.h"

#include <QRadioButton>

MoneyUnit RegistrationSheetForm::money() const
{
    const auto* dong = findChild<QRadioButton*>(QStringLiteral("opDVT_1"));
    // A missing button counts as unchecked.
    return MoneyUnit(!(dong && dong->isChecked()));
}

void RegistrationSheetForm::FormCreate()
{
    TSDMDF->qdSysvar.close();
    TSDMDF->OpenSYSVAR();
    TSDMDF->qdDMLTS.close();
    TSDMDF->qdDMLTS.open();
    TSDMDF->qdDmpb.close();
    // The unit is set between close and open, so the reopened list is read for it.
    TSDMDF->qdDmpb.params().param(QStringLiteral("PMA_DV2")).setValue(TSDMDF->M_MA_DV2);
    TSDMDF->qdDmpb.open();
}

ReportPlan RegistrationSheetForm::sheetPlan() const
{
    ReportPlan p;
    p.period = ReportTexts::yearLine(session().year());
    p.moneyInThousands = money().thousands();
    p.headerRow = true;
    return p;
}
