#pragma once

#include "framework/client/ClientQuery.h"
#include "platform/data/MemTable.h"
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

    ClientQuery qdTS{QStringLiteral("qdTS")};
    orv::data::MemTable dbf2{QStringLiteral("dbf2")};
    /// The filter description of the last run.
    QString lDoiTuong;

    ToolListTables tables() const { return m_tables; }

    void cmdChap_NhanClick() override;

private:
    ToolListTables m_tables;
};
