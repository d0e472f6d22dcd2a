#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/lookup/CodeRow.h"
#include "reports/AmountBoxes.h"
#include "reports/BaseRP.h"
#include "reports/FilterFrame.h"
#include "reports/PeriodBoxes.h"
#include "reports/plans/IncreaseList.h"

class QCheckBox;
class QComboBox;
class TZkLookup;
namespace Ui { class TBKTANGFORM; }

/// The list of increases: the cards whose voucher date lies in a period of the working year,
/// filtered by class, asset group, managing unit, using unit and a cost condition, printed as
/// one list (Page1) or grouped by managing unit (Page2).
class TBKTANGFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TBKTANGFORM(QWidget* owner = nullptr);
    ~TBKTANGFORM() override;

    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};

    QLineEdit* txtNgay1() const;
    QLineEdit* txtNgay2() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;
    QCheckBox* chkInPB() const;
    CodeRow* groupRow() const { return m_filters[0].row; }
    CodeRow* departmentRow() const { return m_filters[1].row; }
    CodeRow* usingUnitRow() const { return m_filters[2].row; }

    /// The filters as the boxes hold them now.
    IncreaseListFilter filter() const;

protected:
    /// The list of the period as one client query (ts_all, read as the unit's rules allow).
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TBKTANGFORM* ui;
    PeriodBoxes* m_period;
    AmountBoxes* m_amounts;
    QVector<FilterRow> m_filters;
};
