/*
 * Collects the inventory filters, has one query run for them and writes the result into a workbook
 * made from a template. plan reads the boxes through filter at the moment of the run and describes
 * the query and header row; deliver then receives the fetched result, writes the file and opens
 * it.
 */
#include "reports/BBKK.h"
#include "ui_BBKK.h"

#include "core/TSDMD.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "framework/lookup/zkLookup.h"
#include "framework/utility/Zkutility.h"
#include "reports/NewWorkbook.h"

#include <QRandomGenerator>

TBBKKFORM::TBBKKFORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TBBKKFORM)
{
    hostUi(ui);
    addGroupCatalog(qdDMLTS);

    // The order is fixed: groupRow, departmentRow and usingUnitRow pick these entries by index 0,
    // 1 and 2, and plan takes the department for the header from entry 1.
    m_filters = {
        filterRow(this, FilterDimensions::Group, ui->txtMa_LTS, ui->txtTen_Lts, &qdDMLTS),
        filterRow(this, FilterDimensions::ManagingUnit, ui->txtMa_Pb, ui->txtTen_Pb),
        filterRow(this, FilterDimensions::UsingUnit, ui->txtMA_DVSD, ui->txtTEN_DVSD),
    };
    nameDraw = [](int n) { return int(QRandomGenerator::system()->bounded(n)); };
    FormCreate();
}

TBBKKFORM::~TBBKKFORM() { delete ui; }

void TBBKKFORM::FormCreate()
{
    openUnitCatalogs({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMCLK});
    // With the class it last had: the form's own catalog is the one the menu opens.
    TSDMDF->qdDMLTS.close();
    TSDMDF->qdDMLTS.open();
}

InventoryRecordFilter TBBKKFORM::filter() const
{
    InventoryRecordFilter f;
    f.unit = session().unit();
    f.year = session().year();
    f.assetClass = variant().assetClass;
    f.codes = valuesOf(m_filters);
    return f;
}

ReportPlan TBBKKFORM::plan()
{
    ReportPlan p;
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.waitText = QStringLiteral("Đang thực hiện lấy dữ liệu .....");
    // The table is added with an empty text because InventoryRecord::build supplies the whole
    // statement.
    p.add(QStringLiteral("qBD"), 0, {}).statement = InventoryRecord::build(filter());
    p.headerRow = true;
    p.headerFields = inventoryHeaderFields(session(), txtTitle()->text(), *departmentRow());
    p.preparePages = false;
    return p;
}

void TBBKKFORM::deliver(const ReportResult& result)
{
    const QString path = writeNewWorkbook(TSDMDF->appPath + QStringLiteral("XLS/BBKK.XLS"), result,
                                          {QStringLiteral("qBD"), QStringLiteral("dbf2")},
                                          [this] { return InventoryRecord::fileName(nameDraw); },
                                          QStringLiteral("Đang thực hiện kết xuất ra Excel....."));
    // With no path there is nothing to open, and m_lastWorkbook keeps the file of the previous
    // run.
    if (path.isEmpty())
        return;
    m_lastWorkbook = path;
    OpenExportedFile(path);
}
