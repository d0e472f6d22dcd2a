#pragma once

#include "framework/client/SqlStatement.h"
#include "reports/run/ReportPlan.h"
#include "reports/run/FilterValues.h"

#include <QDate>
#include <QString>

/// The filters of the vehicle summary form, as the form read them from its boxes.
struct VehicleSummaryFilter {
    QString unit;
    /// The units below `unit` too (the consolidated form), or the one of them the frame's
    /// PMA_DVCD names; their departments, using units and tracked objects are the cards'.
    bool consolidated = false;
    QDate asOf;
    int oTo = 1;           ///< 1 cars, 0 motorbikes; another value keeps both
    int assetClass = 0;    ///< 0 all classes
    /// The frame's rows: PMA_LTS, PMA_PB, PMA_LL, PMA_DVSD, PMA_DT1, PMA_DT2; of the
    /// consolidated frame PMA_LTS, PMA_DVCD, PMA_LL.
    FilterValues codes;
    int comparison = 4;    ///< the comparison box's index (-1 a typed text)
    qint64 amount1 = 0, amount2 = 0;
};

/// The vehicle summary: every vehicle card of the one unit (or of the consolidated units) held on the as-of date with its
/// state then (changes on or before the date, the wear of the date's year in full, the
/// depreciation of the months before the date's month), the card columns the state lacks
/// and the brand's name, one row per vehicle ordered by its identifier.
namespace VehicleSummary {

SqlStatement build(const VehicleSummaryFilter& filter);

/// The form's run: the statement as a client query of its own ("qdTS_Oto"), the as-of line,
/// the description and the legal form.
ReportPlan plan(const VehicleSummaryFilter& filter, bool moneyInThousands);

/// "Loại tài sản: Ô tô" or "Loại tài sản: Mô tô, xe máy", then a line per frame code given.
QString description(const VehicleSummaryFilter& filter);

/// The legal form's number and the class its letter comes from: cars 5 (A, B, C by class),
/// motorbikes 6 (B for class 2, C for every other).
int legalForm(const VehicleSummaryFilter& filter);
int legalFormClass(const VehicleSummaryFilter& filter);

}  // namespace VehicleSummary
