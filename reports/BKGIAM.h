#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/lookup/CodeRow.h"
#include "reports/BaseRP.h"
#include "reports/PeriodBoxes.h"
#include "reports/plans/DecreaseList.h"
#include "reports/FilterFrame.h"

class QCheckBox;
namespace Ui { class TBKGIAMFORM; }

/// The list of decreases: the disposals recorded in a period of the working year, each with
/// its asset's cost and residual value at the disposal, filtered by class, asset group and
/// managing unit (after transfers), printed as one list (Page1) or by managing unit (Page2).
class TBKGIAMFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TBKGIAMFORM(QWidget* owner = nullptr);
    ~TBKGIAMFORM() override;

    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};

    QLineEdit* txtNgay1() const;
    QLineEdit* txtNgay2() const;
    QCheckBox* chkInPB() const;
    CodeRow* groupRow() const { return m_filters[0].row; }
    CodeRow* departmentRow() const { return m_filters[1].row; }

    /// The filters as the boxes hold them now.
    DecreaseListFilter filter() const;

protected:
    /// The list of the period as one client query behind the wait window.
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TBKGIAMFORM* ui;
    PeriodBoxes* m_period;
    QVector<FilterRow> m_filters;
};
