#pragma once

#include "tools/ToolReportForm.h"

/// The list of tool voucher lines of a period, line by line: the receipt lines
/// (TBKTANGCCForm) or, over the write-off tables, the write-off lines (the menu's
/// TBKGIAMCCForm), filtered by group, tool, managing unit, using unit and line amount, and
/// printed as one list (Page1) or grouped by managing unit (Page2).
class TBKTANGCCForm : public ToolReportForm {
    Q_OBJECT
public:
    explicit TBKTANGCCForm(ToolListTables tables = ToolListTables::Receipts, QWidget* owner = nullptr);
    ~TBKTANGCCForm() override;

    ToolListTables tables() const { return m_tables; }

protected:
    /// The lines of the period as one client query.
    ReportPlan plan() override;

private:
    ToolListTables m_tables;
};
