/*
 * Gives the summary forms their create steps and turns their boxes into run inputs. The create
 * helpers go through openAsOfForm, which reopens the catalogs for the unit and blanks the as-of
 * box. When a run is planned, the two input builders resolve a box still blank to the end of the
 * session's year.
 */
#include "summary/SummaryForm.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "reports/FilterFrame.h"

#include <QComboBox>

void SummaryForm::openAsOfForm(std::initializer_list<ClientQuery*> catalogs, AsOfBox& asOf)
{
    openUnitCatalogs(catalogs);
    asOf.clear();
}

QString SummaryForm::groupsOfOneType()
{
    return QStringLiteral("select * from DMLTS WHERE phan_loai=:pphan_loai and loai_ts=:ploai_ts order by MA_HIEU");
}

void SummaryForm::useOneTypeFrame(FilterFrame* frame)
{
    // The narrower SQL is in place before the catalog is registered under its menu name.
    frame->qdDMLTS.setSql(groupsOfOneType());
    useFrame(frame);
}

void SummaryForm::useFrame(FilterFrame* frame)
{
    addCatalog(QStringLiteral("fma.qdDMLTS"), &frame->qdDMLTS);
    addDataset(&frame->qdDMLTS);
}

void SummaryForm::openFrameForm(AsOfBox& asOf)
{
    openAsOfForm({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMDT1, &TSDMDF->qdDmdt2}, asOf);
    reopenForces();
}

void SummaryForm::openConsolidatedForm(AsOfBox& asOf)
{
    openAsOfForm({&TSDMDF->qdDMDVCD}, asOf);
    reopenForces();
}

void SummaryForm::reopenForces()
{
    // The close makes open() fetch again, so rows left by an earlier user of this shared dataset
    // are not kept.
    TSDMDF->qdDMLL.close();
    TSDMDF->qdDMLL.open();
}

SummaryInputs SummaryForm::inputs(const AsOfBox& asOf, const AmountBoxes& comparison, const QComboBox* moneyUnit,
                                  FilterValues codes) const
{
    SummaryInputs in;
    in.unit = session().unit();
    in.asOf = asOf.date(session().year());
    in.assetClass = classParam();
    // The plain class number picks the legal form's letter, while classParam() above is the value
    // bound to the query.
    in.legalFormClass = variant().assetClass;
    in.codes = std::move(codes);
    in.comparison = comparison.index();
    in.amount1 = comparison.amount1();
    in.amount2 = comparison.amount2();
    // Index 0 is the thousands unit; any other index, -1 included, leaves the flag false.
    in.moneyInThousands = moneyUnit->currentIndex() == 0;
    return in;
}

VehicleSummaryFilter SummaryForm::vehicleFilter(const AsOfBox& asOf, const AmountBoxes& comparison, FilterValues codes,
                                                bool consolidated) const
{
    VehicleSummaryFilter f;
    f.unit = session().unit();
    f.consolidated = consolidated;
    f.asOf = asOf.date(session().year());
    f.oTo = variant().oTo;
    f.assetClass = variant().assetClass;
    f.codes = std::move(codes);
    f.comparison = comparison.index();
    f.amount1 = comparison.amount1();
    f.amount2 = comparison.amount2();
    return f;
}
