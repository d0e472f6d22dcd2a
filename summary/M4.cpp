/*
 * Gathers the filters of the house form and passes them with the function's SQL to the shared
 * house plan. The group query gets its SQL, key and attachment before the group row takes it as
 * its list. Date box, filter rows and amount boxes must all exist before plan() runs, since it
 * dereferences them without a check.
 */
#include "summary/M4.h"

#include "reports/EveryGroupList.h"
#include "ui_M4.h"

#include "core/TSDMD.h"

#include <QComboBox>

TM4FORM::TM4FORM(QWidget* owner) : SummaryForm(owner), ui(new Ui::TM4FORM)
{
    hostUi(ui);
    m_asOf = new AsOfBox(ui->txtNgay2, this);
    ui->opDVT->hide();
    // The class is a parameter, so a reopen can change it; the asset type is fixed in the text and
    // stays 2.
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE phan_loai=:pphan_loai and loai_ts=2 order by MA_HIEU"));
    qdDMLTS.keyFields = QStringLiteral("PHAN_LOAI;MA_HIEU");
    captionGroupList(qdDMLTS);
    TSDMDF->Attach(qdDMLTS);
    addCatalog(QStringLiteral("qdDMLTS"), &qdDMLTS);
    addDataset(&qdDMLTS);

    // The order matters: groupRow() reads entry 0 and departmentRow() entry 1, so a new row
    // belongs at the end.
    m_filters = {
        filterRow(this, FilterDimensions::Group, ui->txtMa_LTS, ui->txtTen_Lts, &qdDMLTS),
        filterRow(this, FilterDimensions::ManagingUnit, ui->txtMa_Pb, ui->txtTen_Pb),
    };
    m_comparison = new AmountBoxes(ui->cboLocTien, ui->txtTien1, ui->txtTien2, ui->txtMa_LTS, this);
    FormCreate();
}

TM4FORM::~TM4FORM() { delete ui; }

QLineEdit* TM4FORM::txtNgay2() const { return ui->txtNgay2; }
QComboBox* TM4FORM::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TM4FORM::txtTien1() const { return ui->txtTien1; }
QLineEdit* TM4FORM::txtTien2() const { return ui->txtTien2; }

void TM4FORM::FormCreate() { openAsOfForm({&TSDMDF->qdDmpb}, *m_asOf); }

ReportPlan TM4FORM::plan()
{
    return SummaryPlans::houses(QStringLiteral(
        "SELECT * FROM public.pv_du_ts_nha(:pma_dv2, :pngay2, :pphan_loai, :pma_pb, :pma_lts, :pbac, :ptinh_tong,"
        " :ploc_tien, :ptien1, :ptien2)"), inputs(*m_asOf, *m_comparison, ui->opDVT, valuesOf(m_filters)));
}
