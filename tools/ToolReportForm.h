#pragma once

#include "framework/lookup/CodeRow.h"
#include "reports/AmountBoxes.h"
#include "reports/BaseRP.h"
#include "reports/FilterFrame.h"
#include "reports/PeriodBoxes.h"
#include "tools/ToolReports.h"

class QCheckBox;
class QComboBox;
namespace Ui { class ToolReportForm; }

/// The inputs the tool report forms share: title, period, tool group, tool, managing unit
/// and using unit with their lookups, the amount filter and "In theo đơn vị quản lý". On
/// creation it reopens the system variables and the tool catalogs of the unit and sets the
/// period to the working year; leaving a date box or the amount mode checks it.
class ToolReportForm : public TBASERPForm {
    Q_OBJECT
public:
    explicit ToolReportForm(QWidget* owner = nullptr);
    ~ToolReportForm() override;

    QLineEdit* txtNgay1() const;
    QLineEdit* txtNgay2() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;
    QCheckBox* chkInPB() const;
    CodeRow* groupRow() const { return m_filters[0].row; }
    CodeRow* toolRow() const { return m_filters[1].row; }
    CodeRow* departmentRow() const { return m_filters[2].row; }
    CodeRow* usingUnitRow() const { return m_filters[3].row; }

    /// The filters as the boxes hold them now.
    ToolReportFilter filter() const;

protected:
    void FormCreate() override;

    Ui::ToolReportForm* ui;

private:
    PeriodBoxes* m_period;
    AmountBoxes* m_amounts;
    QVector<FilterRow> m_filters;
};
