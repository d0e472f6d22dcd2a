#pragma once

#include "reports/RegistrationSheetForm.h"

namespace Ui { class TDKTS02FORM; }

/// The registration sheet of the unit's cars at the end of the working year: the groups of
/// the cars with their counts (rDS), each with its cars (rBD), from pv_du_ts_oto in one
/// request behind the wait window.
class TDKTS02FORM : public RegistrationSheetForm {
    Q_OBJECT
public:
    explicit TDKTS02FORM(QWidget* owner = nullptr);
    ~TDKTS02FORM() override;

protected:
    ReportPlan plan() override;

private:
    Ui::TDKTS02FORM* ui;
};
