/*
 * Turns the form's filter into a report plan with one statement over the chosen tables, taking the
 * period line, the description and the page from that same filter so that they agree.
 */
#include "tools/BKTANGCC.h"

#include "reports/run/ReportTexts.h"

TBKTANGCCForm::TBKTANGCCForm(ToolListTables tables, QWidget* owner) : ToolReportForm(owner), m_tables(tables) {}

TBKTANGCCForm::~TBKTANGCCForm() = default;

ReportPlan TBKTANGCCForm::plan()
{
    const ToolReportFilter f = filter();
    ReportPlan p;
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.add(QStringLiteral("qdTS"), 0, {}, QStringLiteral("rDS")).statement = ToolReports::listStatement(m_tables, f);
    p.period = ReportTexts::periodLine(f.from, f.to);
    p.description = ToolReports::description(f, true);
    p.headerRow = true;
    p.choosePage(f.byDepartment);
    return p;
}
