#pragma once

#include "reports/BaseRP.h"

class CodeRow;
namespace Ui { class TTHHMTK_THForm; }

/// The cost and wear of the year by wear account over the working unit and the units below
/// it, or the one of them chosen in the unit box: the level-1 group rows of pb1a_th summed by
/// account, "2141" the tangible assets' wear, any other the intangible ones'.
class TTHHMTK_THForm : public TBASERPForm {
    Q_OBJECT
public:
    explicit TTHHMTK_THForm(QWidget* owner = nullptr);
    ~TTHHMTK_THForm() override;

    QLineEdit* txtMA_DVSD() const;
    CodeRow* unitRow() const { return m_unit; }

    ReportPlan plan() override;

protected:
    void FormCreate() override;

private:
    Ui::TTHHMTK_THForm* ui;
    CodeRow* m_unit = nullptr;
};
