#pragma once

#include "summary/ConsolidatedYearBook.h"

namespace Ui { class TBCTG2_THFORM; }

/// The consolidated increase and decrease report of the working year by account: the accounts
/// of the working unit and the units below it, or of the one of them chosen, each with the
/// assets booked to it under it, from pbctg2_th read on the main thread and SQL over its rows.
/// Variant 2 keeps only the accounts and assets that moved (increase, decrease or wear).
class TBCTG2_THFORM : public ConsolidatedYearBookForm {
    Q_OBJECT
public:
    explicit TBCTG2_THFORM(QWidget* owner = nullptr);
    ~TBCTG2_THFORM() override;

    QLineEdit* txtMa_LTS() const;
    QLineEdit* txtMA_DVSD() const;

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TBCTG2_THFORM* ui;
};
