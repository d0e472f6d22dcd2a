/*
 * Builds the car sheet as three steps of one plan: a procedure call, the group rows and the car
 * rows. The call is added first because the two reads depend on what it prepares. The cars are
 * then tied to their group by a detail link.
 */
#include "reports/DKTS02.h"
#include "ui_DKTS02.h"

#include "reports/plans/RegistrationSheetQueries.h"

TDKTS02FORM::TDKTS02FORM(QWidget* owner) : RegistrationSheetForm(owner), ui(new Ui::TDKTS02FORM)
{
    hostUi(ui);
    FormCreate();
}

TDKTS02FORM::~TDKTS02FORM() { delete ui; }

ReportPlan TDKTS02FORM::plan()
{
    const MoneyUnit money = this->money();
    ReportPlan p = sheetPlan();
    p.add(QStringLiteral("pdB1A"), 1, {}).statement =
        RegistrationSheetQueries::vehicleCall(session().unit(), QDate(session().year(), 12, 31), variant().assetClass);
    p.add(QStringLiteral("qtmp_ts"), 0, {}, QStringLiteral("rDS")).statement = RegistrationSheetQueries::vehicleGroups(money);
    ReportTable& cars = p.add(QStringLiteral("qtmp_bd"), 0, {}, QStringLiteral("rBD"));
    cars.statement = RegistrationSheetQueries::vehicleRows(money);
    // Both fields must match: under a group with phan_loai 2 and ma_lts "X", only cars carrying 2
    // and "X" are printed.
    cars.detail = ReportTable::DetailLink{QStringLiteral("rDS"), QStringLiteral("phan_loai;ma_lts"),
                                          QStringLiteral("phan_loai;ma_lts")};
    return p;
}
