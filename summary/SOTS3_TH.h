#pragma once

#include "summary/ConsolidatedBookForm.h"

/// The balance books on 31 December of the working year over the working unit and the units
/// below it, or the one of them chosen in the frame: pv_du_ts_all2_th fills the group and
/// asset tables, which the variant reads back as the single-unit books do (groups with their
/// assets, with one total row, wear accounts, forces, groups only).
class TSOTS3_THFORM : public ConsolidatedBookForm {
    Q_OBJECT
public:
    using ConsolidatedBookForm::ConsolidatedBookForm;

    /// The statements and texts of a run of the variant, from the boxes as they are.
    ReportPlan plan() override;
};
