#include "reports/BBKK.h"
#include "ui_BBKK.h"

#include "core/TSDMD.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "framework/lookup/zkLookup.h"
#include "framework/messages/Wait.h"
#include "framework/utility/Zkutility.h"
#include "platform/sheet/TemplateFiller.h"

#include <QFileInfo>
#include <QRandomGenerator>

TBBKKFORM::TBBKKFORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TBBKKFORM)
{
    hostUi(ui);
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE phan_loai=:pphan_loai order by MA_HIEU"));
    qdDMLTS.keyFields = QStringLiteral("PHAN_LOAI;MA_HIEU");
    TSDMDF->Attach(qdDMLTS);
    addCatalog(QStringLiteral("qdDMLTS"), &qdDMLTS);
    addDataset(&qdDMLTS);

    const auto row = [this](QLineEdit* code, QLineEdit* name, const char* lookup, orv::data::Dataset* catalog,
                            const char* caption, const char* param, const char* prefix) {
        auto* r = new CodeRow(code, name, CodeRow::catalogLookup(this, QString::fromLatin1(lookup), catalog),
                              QString::fromUtf8(caption), this);
        m_filters.append({r, QString::fromLatin1(param), QString::fromUtf8(prefix)});
    };
    row(ui->txtMa_LTS, ui->txtTen_Lts, "LuLTS", &qdDMLTS, "Chọn nhóm tài sản", "pma_lts", "Nhóm tài sản: ");
    row(ui->txtMa_Pb, ui->txtTen_Pb, "LuPB", &TSDMDF->qdDmpb, "Chọn đơn vị quản lý", "pma_pb", "Đơn vị quản lý: ");
    row(ui->txtMA_DVSD, ui->txtTEN_DVSD, "luDVTS", &TSDMDF->qdDMDVTS, "Chọn đối tượng sử dụng", "pma_dvsd",
        "Đối tượng sử dụng: ");
    nameDraw = [](int n) { return int(QRandomGenerator::system()->bounded(n)); };
    FormCreate();
}

TBBKKFORM::~TBBKKFORM() { delete ui; }

void TBBKKFORM::FormCreate()
{
    TSDMDF->qdSysvar.close();
    TSDMDF->OpenSYSVAR();
    TSDMDF->qdDMLTS.close();
    TSDMDF->qdDMLTS.open();
    for (ClientQuery* q : {&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMCLK}) {
        q->close();
        q->params().param(QStringLiteral("PMA_DV2")).setValue(TSDMDF->M_MA_DV2);
        q->open();
    }
}

InventoryRecordFilter TBBKKFORM::filter() const
{
    InventoryRecordFilter f;
    f.unit = TSDMDF->M_MA_DV2;
    f.year = TSDMDF->M_Nam;
    f.assetClass = variant().assetClass;
    f.codes = valuesOf(m_filters);
    return f;
}

ReportPlan TBBKKFORM::plan()
{
    ReportPlan p;
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.waitText = QStringLiteral("Đang thực hiện lấy dữ liệu .....");
    p.add(QStringLiteral("qBD"), 0, {}).statement = InventoryRecord::build(filter());
    p.headerRow = true;
    for (const char* name : {"NLB", "TEN_NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"})
        p.headerFields.append({QString::fromLatin1(name), TSDMDF->GetSysvar(QString::fromLatin1(name))});
    p.headerFields.append({QStringLiteral("TIEU_DE"), WideUpper(txtTitle()->text())});
    const CodeRow* department = departmentRow();
    p.headerFields.append({QStringLiteral("TEN_PB"), department->code().isEmpty()
                                                         ? QString()
                                                         : QStringLiteral("Đơn vị quản lý: ") + department->code()
                                                               + QStringLiteral(" - ") + department->name()});
    p.preparePages = false;
    return p;
}

void TBBKKFORM::deliver(const ReportResult& result)
{
    orv::sheet::TemplateFiller filler;
    for (const char* name : {"qBD", "dbf2"})
        filler.setDataset(QString::fromLatin1(name), std::make_shared<orv::sheet::RowSetSheetSource>(
                                                         result.table(QString::fromLatin1(name))->toRowSet()));
    // A new file every run: a name already taken is drawn again, never overwritten.
    QString path;
    for (int attempt = 0; attempt < 100 && (path.isEmpty() || QFileInfo::exists(path)); ++attempt)
        path = TempDir() + InventoryRecord::fileName(nameDraw);
    const QString templatePath = TSDMDF->appPath + QStringLiteral("XLS/BBKK.XLS");
    // The filler refuses an existing file itself, should every name drawn be taken.
    TWait(QStringLiteral("Đang thực hiện kết xuất ra Excel....."), 1).Start1([&] { filler.fill(templatePath, path); });
    if (!QFileInfo::exists(path))
        return;
    m_lastWorkbook = path;
    OpenExportedFile(path);
}
