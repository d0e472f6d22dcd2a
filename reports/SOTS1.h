#pragma once

#include "reports/BaseRP.h"

class Tmaf;
namespace Ui { class TSOTS1FORM; }

/// The fixed-asset book of the working year: every asset of the unit that passes the frame's
/// filters with its opening, increases, decreases, wear of the year and closing, from
/// pv_tang_giam without group rows. The menu's rows 10050 .. 70050 want the managing unit.
class TSOTS1FORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TSOTS1FORM(QWidget* owner = nullptr);
    ~TSOTS1FORM() override;

    Tmaf* fma() const;

protected:
    void checks() override;
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TSOTS1FORM* ui;
};
