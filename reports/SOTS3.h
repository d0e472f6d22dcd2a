#pragma once

#include "framework/client/ClientQuery.h"
#include "reports/BaseRP.h"

class QSpinBox;
class Tmaf;
namespace Ui { class TSOTS3FORM; }

/// The balance books of the unit on 31 December of the working year: pv_du_ts_all2 fills the
/// group and asset tables, which the variant (lLoai_Bc) reads back as groups with their
/// assets, groups with one total row, wear accounts, an asset list or a dimension's rows.
class TSOTS3FORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TSOTS3FORM(QWidget* owner = nullptr);
    ~TSOTS3FORM() override;

    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};

    Tmaf* fma() const;
    /// "In đến bậc": the depth of the group tree printed, 1 to 12.
    QSpinBox* spnBac() const;

    /// The statements and texts of a run of the variant, from the boxes as they are.
    ReportPlan plan() override;

protected:
    void FormCreate() override;

private:
    Ui::TSOTS3FORM* ui;
};
