#pragma once

#include "summary/ConsolidatedBook.h"

namespace Ui { class TSOTS1_THFORM; }

/// The consolidated fixed-asset book of the working year: the assets of the working unit and
/// the units below it, or of the one of them chosen, each with its opening, increases,
/// decreases, wear of the year and year end, and its change rows under it, from pbctg_ts_th
/// read on the main thread and SQL over its rows.
class TSOTS1_THFORM : public ConsolidatedBookForm {
    Q_OBJECT
public:
    explicit TSOTS1_THFORM(QWidget* owner = nullptr);
    ~TSOTS1_THFORM() override;

    QLineEdit* txtMa_LTS() const;
    QLineEdit* txtMA_DVCD() const;

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TSOTS1_THFORM* ui;
};
