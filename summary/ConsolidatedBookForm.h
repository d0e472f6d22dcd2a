#pragma once

#include "reports/AmountBoxes.h"
#include "reports/BaseRP.h"
#include "summary/plans/SummaryRules.h"

class QComboBox;
class QSpinBox;
class Tmathf;
namespace Ui { class TConsolidatedBookForm; }

/// What the consolidated balance books and the consolidated increase and decrease report
/// share: the frame of group, subordinate unit and force, "In đến bậc", the cost comparison
/// with its two amounts and the title; the year-end of the working year. The forms derive
/// from it because they share its .ui; each writes its own plan() with addCall().
class ConsolidatedBookForm : public TBASERPForm {
    Q_OBJECT
public:
    explicit ConsolidatedBookForm(QWidget* owner = nullptr);
    ~ConsolidatedBookForm() override;

    Tmathf* fma() const;
    QSpinBox* spnBac() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;

protected:
    void FormCreate() override;
    /// Adds the call `sql` of the function as `name` with the parameters both functions take:
    /// the working unit, the class, no type group, the frame's codes, the level, the cost
    /// comparison and totals; the form sets the dates.
    SqlStatement& addCall(ReportPlan& p, const QString& name, const QString& sql) const;
    /// The comparison as every run sends it: all three parameters, the bounds it does not use
    /// NULL, so no bound of an earlier run applies.
    SummaryRules::CostParams cost() const;
    /// The class line, then the frame's lines of the boxes filled.
    QString description() const;

private:
    Ui::TConsolidatedBookForm* ui;
    AmountBoxes* m_cost;
};
