/*
 * Builds a one-level asset sheet from a procedure call followed by a read of its rows. The cost
 * threshold is applied in the call, so the read needs only the money unit.
 */
#include "reports/DKTS03.h"
#include "ui_DKTS03.h"

#include "reports/AmountBoxes.h"
#include "reports/plans/RegistrationSheetQueries.h"

TDKTS03FORM::TDKTS03FORM(QWidget* owner) : RegistrationSheetForm(owner), ui(new Ui::TDKTS03FORM)
{
    hostUi(ui);
    FormCreate();
}

TDKTS03FORM::~TDKTS03FORM() { delete ui; }

QLineEdit* TDKTS03FORM::txtNguyen_Gia() const { return ui->txtNguyen_Gia; }

ReportPlan TDKTS03FORM::plan()
{
    // A threshold of 0 asks for no cost condition; any other, the assets of at least its
    // whole đồng.
    const qint64 threshold = AmountBoxes::wholeAmountIn(ui->txtNguyen_Gia);
    // An entry of 10000000 gives AtLeast with 10000000; an entry of 0 gives Ignore with 0.
    const AmountCondition cost = AmountCondition::whole(threshold != 0 ? AmountCondition::AtLeast : AmountCondition::Ignore,
                                                        threshold);
    ReportPlan p = sheetPlan();
    // Added before the rows it prepares; a working year of 2023 is read as of 31 December 2023.
    p.add(QStringLiteral("pdB1A"), 1, {}).statement = RegistrationSheetQueries::otherAssetCall(
        session().unit(), QDate(session().year(), 12, 31), variant().assetClass, cost);
    p.add(QStringLiteral("qtmp_bd"), 0, {}, QStringLiteral("rBD")).statement = RegistrationSheetQueries::otherAssetRows(this->money());
    return p;
}
