#include "reports/BKTANG.h"
#include "ui_BKTANG.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/widgets/DateBoxTyping.h"
#include "platform/report/DatasetDataSource.h"
#include "reports/ReportTexts.h"

#include <QCheckBox>
#include <QComboBox>

TBKTANGFORM::TBKTANGFORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TBKTANGFORM)
{
    hostUi(ui);
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE phan_loai=:pphan_loai order by MA_HIEU"));
    qdDMLTS.keyFields = QStringLiteral("PHAN_LOAI;MA_HIEU");
    TSDMDF->Attach(qdDMLTS);
    TSDMDF->Attach(qdTS);
    defineHeaderRow(dbf2);
    addCatalog(QStringLiteral("qdDMLTS"), &qdDMLTS);
    addDataset(&qdTS);
    addDataset(&qdDMLTS);
    addDataset(&dbf2);

    m_group = new CodeRow(ui->txtMa_LTS, ui->txtTen_Lts,
                          CodeRow::catalogLookup(this, QStringLiteral("LuLTS"), &qdDMLTS),
                          QStringLiteral("Chọn nhóm tài sản"), this);
    m_department = new CodeRow(ui->txtMa_Pb, ui->txtTen_Pb,
                               CodeRow::catalogLookup(this, QStringLiteral("LuPB"), &TSDMDF->qdDmpb),
                               QStringLiteral("Chọn đơn vị quản lý"), this);
    m_usingUnit = new CodeRow(ui->txtMA_DVSD, ui->txtTEN_DVSD,
                              CodeRow::catalogLookup(this, QStringLiteral("luDVTS"), &TSDMDF->qdDMDVTS),
                              QStringLiteral("Chọn đối tượng sử dụng"), this);
    // The base form already watches every event of the application (its key preview).

    rp.bindDataset(QStringLiteral("rDS"), std::make_shared<orv::report::DatasetDataSource>(qdTS));
    rp.bindDataset(QStringLiteral("rDBF2"), std::make_shared<orv::report::DatasetDataSource>(dbf2));
    FormCreate();
}

TBKTANGFORM::~TBKTANGFORM() { delete ui; }

QLineEdit* TBKTANGFORM::txtNgay1() const { return ui->txtNgay1; }
QLineEdit* TBKTANGFORM::txtNgay2() const { return ui->txtNgay2; }
QComboBox* TBKTANGFORM::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TBKTANGFORM::txtTien1() const { return ui->txtTien1; }
QLineEdit* TBKTANGFORM::txtTien2() const { return ui->txtTien2; }
QCheckBox* TBKTANGFORM::chkInPB() const { return ui->chkInPB; }

void TBKTANGFORM::FormCreate()
{
    openPeriodForm({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS}, ui->txtNgay1, ui->txtNgay2);
}

bool TBKTANGFORM::eventFilter(QObject* watched, QEvent* event)
{
    periodAndAmountExits(watched, event, ui->txtNgay1, ui->txtNgay2, ui->cboLocTien, IncreaseList::comparisonOf, ui->txtTien1,
                         ui->txtTien2, ui->txtMa_LTS);
    return TBASERPForm::eventFilter(watched, event);
}

IncreaseListFilter TBKTANGFORM::filter() const
{
    IncreaseListFilter f;
    f.unit = TSDMDF->M_MA_DV2;
    f.from = orv::data::typedDateIn(ui->txtNgay1);
    f.to = orv::data::typedDateIn(ui->txtNgay2);
    f.assetClass = lPhan_Loai;
    f.groupCode = m_group->code();
    f.groupName = m_group->name();
    f.departmentCode = m_department->code();
    f.departmentName = m_department->name();
    f.usingUnitCode = m_usingUnit->code();
    f.usingUnitName = m_usingUnit->name();
    f.comparison = IncreaseList::comparisonOf(ui->cboLocTien->currentText());
    f.amount1 = wholeAmount(ui->txtTien1);
    f.amount2 = wholeAmount(ui->txtTien2);
    f.byDepartment = ui->chkInPB->isChecked();
    return f;
}

void TBKTANGFORM::cmdChap_NhanClick()
{
    TBASERPForm::cmdChap_NhanClick();
    const IncreaseListFilter f = filter();
    const IncreaseList::Statement statement = IncreaseList::build(f);
    qdTS.close();
    qdTS.setSql(statement.sql);
    for (const auto& [name, value] : statement.params)
        qdTS.params().param(name).setValue(value);
    openWaiting(qdTS);
    writeTitle();
    writePeriod(ReportTexts::periodLine(f.from, f.to));
    writeDescription(IncreaseList::description(f));
    writeHeaderRow(dbf2);
    if (f.byDepartment)
        showPage(QStringLiteral("Page2"), QStringLiteral("Page1"));
    else
        showPage(QStringLiteral("Page1"), QStringLiteral("Page2"));
    preview();
}
