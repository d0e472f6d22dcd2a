#pragma once

#include "summary/SummaryForm.h"

class QComboBox;
class Tmaf;
namespace Ui { class TM7FORM; }

/// The summary form of the unit's other assets (forms 7A, 7B, 7C by class): every asset but
/// land, houses, cars and motorbikes held on the as-of date, of a cost from 100 million đồng
/// up unless the user says otherwise, from pv_du_ts_khac.
class TM7FORM : public SummaryForm {
    Q_OBJECT
public:
    explicit TM7FORM(QWidget* owner = nullptr);
    ~TM7FORM() override;

    QLineEdit* txtNgay2() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;
    Tmaf* fma() const;

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TM7FORM* ui;
    AsOfBox* m_asOf;
    AmountBoxes* m_comparison;
};
