#include "reports/SOTS3.h"
#include "ui_SOTS3.h"

#include "core/TSDMD.h"
#include "reports/BalanceBookReads.h"
#include "reports/fma.h"
#include "reports/run/ReportTexts.h"

#include <QDate>
#include <QSpinBox>


TSOTS3FORM::TSOTS3FORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TSOTS3FORM)
{
    hostUi(ui);
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE phan_loai=:pphan_loai order by MA_HIEU"));
    qdDMLTS.keyFields = QStringLiteral("PHAN_LOAI;MA_HIEU");
    TSDMDF->Attach(qdDMLTS);
    addCatalog(QStringLiteral("qdDMLTS"), &qdDMLTS);
    addCatalog(QStringLiteral("fma.qdDMLTS"), &ui->fma->qdDMLTS);
    addDataset(&qdDMLTS);
    addDataset(&ui->fma->qdDMLTS);
    FormCreate();
}

TSOTS3FORM::~TSOTS3FORM() { delete ui; }

Tmaf* TSOTS3FORM::fma() const { return ui->fma; }
QSpinBox* TSOTS3FORM::spnBac() const { return ui->spnBac; }

void TSOTS3FORM::FormCreate()
{
    TSDMDF->qdSysvar.close();
    TSDMDF->OpenSYSVAR();
    TSDMDF->qdDMLTS.close();
    TSDMDF->qdDMLTS.open();
    for (ClientQuery* q : {&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMCLK, &TSDMDF->qdDMDT1, &TSDMDF->qdDmdt2}) {
        q->close();
        q->params().param(QStringLiteral("PMA_DV2")).setValue(TSDMDF->M_MA_DV2);
        q->open();
    }
    TSDMDF->qdDMLL.close();
    TSDMDF->qdDMLL.open();
}

ReportPlan TSOTS3FORM::plan()
{
    const int loaiBc = variant().loaiBc;
    const FilterValues filters = ui->fma->values();
    ReportPlan p;
    SqlStatement& call = p.add(QStringLiteral("pdB1A"), 1, QStringLiteral(
        "SELECT * FROM public.pv_du_ts_all2(:pma_dv2, :pngay2, :pphan_loai, :ploai_ts, :pma_pb, :pma_dvsd, :pma_ll,"
        " :pma_dt1, :pma_dt2, :pma_lts, :pma_ts, :pten_ts, :pso_seri, :pso_khung, :pso_may, :pbien_kiem_soat,"
        " :pthong_so_kt, :pbac, :ploc_tien, :ptien1, :ptien2, :ptinh_tong)")).statement;
    call.set(QStringLiteral("pma_dv2"), TSDMDF->M_MA_DV2);
    call.set(QStringLiteral("pngay2"), QDate(TSDMDF->M_Nam, 12, 31));
    call.set(QStringLiteral("pphan_loai"), classParam());
    for (const char* unset : {"ploai_ts", "pma_ts", "pten_ts", "pso_seri", "pso_khung", "pso_may", "pbien_kiem_soat",
                              "pthong_so_kt", "ploc_tien", "ptien1", "ptien2"})
        call.set(QString::fromLatin1(unset), QVariant());
    filters.bind(call);
    call.set(QStringLiteral("pbac"), ui->spnBac->value());
    call.set(QStringLiteral("ptinh_tong"), loaiBc == 8 ? 0 : 1);

    BalanceBookReads::add(p, loaiBc);

    p.period = ReportTexts::yearEndLine(TSDMDF->M_Nam);
    QString lines = ReportTexts::classLine(variant().assetClass);
    filters.appendTo(lines);
    p.description = lines;
    p.legalForm = 2;
    p.assetClass = variant().assetClass;
    return p;
}
