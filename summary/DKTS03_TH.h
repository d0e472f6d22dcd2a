#pragma once

#include "reports/RegistrationSheetForm.h"

class CodeRow;
class QCheckBox;
class QLineEdit;
namespace Ui { class TDKTS03_THFORM; }

/// The other-asset registration sheet over the units of the logged-on unit: its whole subtree,
/// or the one unit of the unit box (`txtMA_DVSD`, NULL when blank), valued at the end of the
/// working year, from PDKTS03_TH on the main thread, its one dataset printed as rDS and rBD.
/// `cxCheckBox1` (ticked when the form opens) keeps the assets of a cost from 500 million đồng
/// up; a click on it sets the title that says which.
class TDKTS03_THFORM : public RegistrationSheetForm {
    Q_OBJECT
public:
    explicit TDKTS03_THFORM(QWidget* owner = nullptr);
    ~TDKTS03_THFORM() override;

    QLineEdit* txtMA_DVSD() const;
    QLineEdit* txtTEN_DVSD() const;
    QCheckBox* cxCheckBox1() const;
    CodeRow* unitRow() const { return m_unit; }

protected:
    void FormCreate() override;
    ReportPlan plan() override;

private:
    Ui::TDKTS03_THFORM* ui;
    CodeRow* m_unit = nullptr;
};
