#pragma once

#include "reports/BaseRP.h"

class Tmaf;
namespace Ui { class TSOTS21FORM; }

/// The year-end register of the unit: pv_du_ts_all's year's register on 31 December of the
/// working year, one line per asset with its voucher, cost, wear and, for an asset written
/// off in the year, its write-off, printed on the asset book's layout.
class TSOTS21FORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TSOTS21FORM(QWidget* owner = nullptr);
    ~TSOTS21FORM() override;

    Tmaf* fma() const;

    ReportPlan plan() override;

protected:
    void FormCreate() override;

private:
    Ui::TSOTS21FORM* ui;
};
