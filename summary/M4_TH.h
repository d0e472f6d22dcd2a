#pragma once

#include "summary/SummaryForm.h"

class QComboBox;
class Tmathf;
namespace Ui { class TM4_THFORM; }

/// The house summary form (4A, 4B, 4C) over the working unit and the units below it, or the
/// one of them chosen in the frame, from pv_du_ts_nha_th; filtered by group, force and cost.
class TM4_THFORM : public SummaryForm {
    Q_OBJECT
public:
    explicit TM4_THFORM(QWidget* owner = nullptr);
    ~TM4_THFORM() override;

    QLineEdit* txtNgay2() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;
    Tmathf* fma() const;

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TM4_THFORM* ui;
    AsOfBox* m_asOf;
    AmountBoxes* m_comparison;
};
