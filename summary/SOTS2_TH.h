#pragma once

#include "summary/ConsolidatedYearBook.h"

namespace Ui { class TSOTS2_THFORM; }

/// The consolidated asset book of the working year: the assets of the working unit and the
/// units below it, or of the one of them chosen, each with its cost, residual value, wear,
/// write-off and wear rate and its change rows under it, from pso_ts2_th and tmp_sots3 in one
/// request on the main thread and SQL over those rows; every dataset closed after the preview.
class TSOTS2_THFORM : public ConsolidatedYearBookForm {
    Q_OBJECT
public:
    explicit TSOTS2_THFORM(QWidget* owner = nullptr);
    ~TSOTS2_THFORM() override;

    QLineEdit* txtMa_LTS() const;
    QLineEdit* txtMA_DVSD() const;

protected:
    ReportPlan plan() override;
    void FormCreate() override;
    void deliver(const ReportResult& result) override;

private:
    Ui::TSOTS2_THFORM* ui;
};
