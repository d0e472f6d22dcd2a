#pragma once

#include "summary/ConsolidatedBookForm.h"

/// The increase and decrease report of the working year over the working unit and the units
/// below it, or the one of them chosen in the frame, by asset group (variant 0) or by account
/// (variant 2): the group or account rows of pv_tang_giam_th, with no asset rows under them.
class TBCTG_THFORM : public ConsolidatedBookForm {
    Q_OBJECT
public:
    using ConsolidatedBookForm::ConsolidatedBookForm;

    /// The statements and texts of a run of the variant, from the boxes as they are.
    ReportPlan plan() override;
};
