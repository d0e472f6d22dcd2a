#pragma once

#include "reports/RegistrationSheetForm.h"

class QLineEdit;
namespace Ui { class TDKTS03FORM; }

/// The registration sheet of the unit's other assets whose cost reaches a threshold
/// (`txtNguyen_Gia`; 0 takes every cost) at the end of the working year, one row each (rBD),
/// from pv_du_ts_khac in one request behind the wait window.
class TDKTS03FORM : public RegistrationSheetForm {
    Q_OBJECT
public:
    explicit TDKTS03FORM(QWidget* owner = nullptr);
    ~TDKTS03FORM() override;

    QLineEdit* txtNguyen_Gia() const;

protected:
    ReportPlan plan() override;

private:
    Ui::TDKTS03FORM* ui;
};
