#pragma once

#include "reports/run/FilterValues.h"
#include "reports/run/ReportPlan.h"

#include <QDate>
#include <QVariant>

#include <initializer_list>

/// What a house or other-asset summary run reads from its form's boxes.
struct SummaryInputs {
    QString unit;            ///< the working unit, PMA_DV2
    QDate asOf;
    QVariant assetClass;     ///< PPHAN_LOAI: NULL for all classes
    int legalFormClass = 0;  ///< the class the legal form's letter comes from
    FilterValues codes;      ///< the filter rows, each binding its parameter
    int comparison = 4;      ///< the comparison box's index (-1 a typed text)
    qint64 amount1 = 0, amount2 = 0;
    bool moneyInThousands = false;
};

/// The plans of the house and other-asset summaries, one for the single-unit form and its
/// consolidated twin: only the function called differs, so one unit's figures read the same.
namespace SummaryPlans {

/// The house summary over `call` (the function's SELECT with its named parameters): the day
/// after the as-of date as the exclusive end, the house cost comparison, tmp_nha read back.
ReportPlan houses(const QString& call, const SummaryInputs& in);

/// The other-asset summary over `call`: the as-of date itself, level 4 without totals, the
/// other-asset cost comparison, tmp_b1a80 read back. The type, the asset's own texts and
/// PO_TO travel as NULL, and so do the parameters `alsoUnset` names, which no box of the form
/// sets.
ReportPlan otherAssets(const QString& call, const SummaryInputs& in,
                       std::initializer_list<const char*> alsoUnset = {});

}  // namespace SummaryPlans
