#include "tools/BKTANGCC.h"

#include "core/TSDMD.h"
#include "platform/report/DatasetDataSource.h"
#include "reports/ReportTexts.h"

#include <QCheckBox>

TBKTANGCCForm::TBKTANGCCForm(ToolListTables tables, QWidget* owner) : ToolReportForm(owner), m_tables(tables)
{
    TSDMDF->Attach(qdTS);
    defineHeaderRow(dbf2);
    addDataset(&qdTS);
    addDataset(&dbf2);
    rp.bindDataset(QStringLiteral("rDS"), std::make_shared<orv::report::DatasetDataSource>(qdTS));
    rp.bindDataset(QStringLiteral("rDBF2"), std::make_shared<orv::report::DatasetDataSource>(dbf2));
}

TBKTANGCCForm::~TBKTANGCCForm() = default;

void TBKTANGCCForm::cmdChap_NhanClick()
{
    TBASERPForm::cmdChap_NhanClick();
    const ToolReportFilter f = filter();
    const ToolReports::Statement statement = ToolReports::listStatement(m_tables, f);
    qdTS.close();
    qdTS.setSql(statement.sql);
    for (const auto& [name, value] : statement.params)
        qdTS.params().param(name).setValue(value);
    openWaiting(qdTS);
    lDoiTuong = ToolReports::description(f, true);
    writeTitle();
    writePeriod(ReportTexts::periodLine(f.from, f.to));
    writeDescription(lDoiTuong);
    writeHeaderRow(dbf2);
    if (f.byDepartment)
        showPage(QStringLiteral("Page2"), QStringLiteral("Page1"));
    else
        showPage(QStringLiteral("Page1"), QStringLiteral("Page2"));
    preview();
}
