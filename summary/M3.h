#pragma once

#include "summary/SummaryForm.h"

namespace Ui { class TM3FORM; }

/// The summary form of the unit's land (forms 3A, 3B, 3C by class): every plot held on the
/// as-of date with its area, its use and its book value, from pv_du_ts_dat.
class TM3FORM : public SummaryForm {
    Q_OBJECT
public:
    explicit TM3FORM(QWidget* owner = nullptr);
    ~TM3FORM() override;

    QLineEdit* txtNgay2() const;

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TM3FORM* ui;
    AsOfBox* m_asOf;
};
