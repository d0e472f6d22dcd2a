#pragma once

#include "summary/SummaryForm.h"

class QComboBox;
class Tmathf;
namespace Ui { class TM7_THFORM; }

/// The other-asset summary form (7A, 7B, 7C) over the working unit and the units below it, or
/// the one of them chosen in the frame, from pv_du_ts_khac2; of a cost from 100 million đồng
/// up unless the user says otherwise, filtered by group and force.
class TM7_THFORM : public SummaryForm {
    Q_OBJECT
public:
    explicit TM7_THFORM(QWidget* owner = nullptr);
    ~TM7_THFORM() override;

    QLineEdit* txtNgay2() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;
    Tmathf* fma() const;

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TM7_THFORM* ui;
    AsOfBox* m_asOf;
    AmountBoxes* m_comparison;
};
