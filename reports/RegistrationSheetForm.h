#pragma once

#include "reports/BaseRP.h"
#include "reports/run/MoneyUnit.h"

/// What the registration sheets share: their creation (the signature variables, the asset
/// groups and the departments reopened), the money unit box `opDVT` ("Nghìn đồng" first and
/// chosen, "Đồng"), and the texts of every sheet's run: the title, "Năm " + the working year,
/// the money unit `VDVT` and the header row `rDBF2`.
class RegistrationSheetForm : public TBASERPForm {
    Q_OBJECT
public:
    explicit RegistrationSheetForm(QWidget* owner = nullptr) : TBASERPForm(owner) {}

    /// The money unit the box `opDVT` chooses (its "Đồng" button `opDVT_1`).
    MoneyUnit money() const;

protected:
    void FormCreate() override;
    /// A plan with the texts every sheet writes.
    ReportPlan sheetPlan() const;
};
