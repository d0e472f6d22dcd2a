#pragma once

#include "summary/SummaryForm.h"
#include "summary/plans/VehicleSummary.h"

class QComboBox;
class Tmathf;
namespace Ui { class TM5_THFORM; }

/// The vehicle summary form, cars (5A, 5B, 5C) or motorbikes (6B, 6C), over the working unit
/// and the units below it, or the one of them chosen in the frame: each vehicle with its own
/// unit's changes, the card's department, using unit and tracked objects; filtered by group,
/// force and cost.
class TM5_THFORM : public SummaryForm {
    Q_OBJECT
public:
    explicit TM5_THFORM(QWidget* owner = nullptr);
    ~TM5_THFORM() override;

    QLineEdit* txtNgay2() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;
    Tmathf* fma() const;

    /// The filters as the boxes hold them now.
    VehicleSummaryFilter filter() const;

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TM5_THFORM* ui;
    AsOfBox* m_asOf;
    AmountBoxes* m_comparison;
};
