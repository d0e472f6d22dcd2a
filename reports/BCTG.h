#pragma once

#include "reports/BaseRP.h"

class QSpinBox;
class Tmaf;
namespace Ui { class TBCTGFORM; }

/// The increase and decrease report of the working year by asset group (variant 0: the group
/// rows down to "In đến bậc" with the assets under them) or by account (variant 2: the account
/// rows with the leaf accounts under them), from pv_tang_giam with group rows.
class TBCTGFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TBCTGFORM(QWidget* owner = nullptr);
    ~TBCTGFORM() override;

    Tmaf* fma() const;
    QSpinBox* spnBac() const;

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TBCTGFORM* ui;
};
