#pragma once

#include "reports/AmountBoxes.h"
#include "reports/BaseRP.h"
#include "summary/AsOfBox.h"
#include "summary/plans/SummaryPlans.h"
#include "summary/plans/VehicleSummary.h"

#include <QDate>

class FilterFrame;
class QComboBox;

/// What the summary forms share beside the report base: the catalogs reopened for the unit
/// when the form is created, and the run's inputs read from the box groups each form owns
/// (its AsOfBox and its AmountBoxes) and the session.
class SummaryForm : public TBASERPForm {
    Q_OBJECT
public:
    using TBASERPForm::TBASERPForm;

protected:
    /// The system variables, then `catalogs` reopened for the working unit; the as-of box
    /// stays empty.
    void openAsOfForm(std::initializer_list<ClientQuery*> catalogs, AsOfBox& asOf);
    /// The groups of the class and of one asset-type group, `PPHAN_LOAI` and `PLOAI_TS`,
    /// which the menu reopens.
    static QString groupsOfOneType();
    /// Takes a filter frame: its group catalog is named for the menu ("fma.qdDMLTS") and
    /// closes with the form; it lists what the frame lists (every group of the class).
    void useFrame(FilterFrame* frame);
    /// As useFrame, the catalog listing one asset-type group.
    void useOneTypeFrame(FilterFrame* frame);
    /// The create step of a form with the single-unit frame: the frame's catalogs reopened
    /// for the unit, all forces, and the as-of box.
    void openFrameForm(AsOfBox& asOf);
    /// The create step of a consolidated form: the units of the subtree of the working unit,
    /// all forces, and the as-of box.
    void openConsolidatedForm(AsOfBox& asOf);
    /// The run's inputs: the session's unit, the as-of date (31 December of the session's
    /// year when the box holds none), the class, the filter rows' `codes`, the comparison's
    /// index and amounts, and the money unit ("Nghìn đồng" first).
    SummaryInputs inputs(const AsOfBox& asOf, const AmountBoxes& comparison, const QComboBox* moneyUnit,
                         FilterValues codes) const;
    /// The vehicle query's filters from the same boxes, the kind and class of the menu's row.
    VehicleSummaryFilter vehicleFilter(const AsOfBox& asOf, const AmountBoxes& comparison, FilterValues codes,
                                       bool consolidated) const;

private:
    static void reopenForces();
};
