/*
 * Builds the plan of the balance books, where the variant number decides what is read back and
 * how. The balance call goes in first, BalanceBookReads then adds the statements over its tables,
 * and the period, description and legal form complete the plan. The constructor prepares the
 * form's own asset-type list before FormCreate reopens the shared catalogs.
 */
#include "reports/SOTS3.h"

#include "reports/EveryGroupList.h"
#include "ui_SOTS3.h"

#include "core/TSDMD.h"
#include "reports/plans/BalanceBook.h"
#include "reports/plans/BalanceBookReads.h"
#include "reports/fma.h"
#include "reports/run/ReportTexts.h"

#include <QDate>
#include <QSpinBox>


TSOTS3FORM::TSOTS3FORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TSOTS3FORM)
{
    hostUi(ui);
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE phan_loai=:pphan_loai order by MA_HIEU"));
    // A row is identified by class and code together, not by code alone.
    qdDMLTS.keyFields = QStringLiteral("PHAN_LOAI;MA_HIEU");
    captionGroupList(qdDMLTS);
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
    // Each list is closed before its unit is set, so that opening it queries again for the current
    // unit.
    for (ClientQuery* q : {&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMCLK, &TSDMDF->qdDMDT1, &TSDMDF->qdDmdt2}) {
        q->close();
        q->params().param(QStringLiteral("PMA_DV2")).setValue(TSDMDF->M_MA_DV2);
        q->open();
    }
    // This list takes no unit parameter here.
    TSDMDF->qdDMLL.close();
    TSDMDF->qdDMLL.open();
}

ReportPlan TSOTS3FORM::plan()
{
    // Variant 8 sums the asset table by wear account and never reads the group table, so it passes
    // false and ptinh_tong becomes 0; variant 0 or 15 gives 1.
    const int loaiBc = variant().loaiBc;
    const FilterValues filters = ui->fma->values();
    ReportPlan p;
    p.add(QStringLiteral("pdB1A"), 1, {}).statement =
        BalanceBook::call({BalanceBookArgs::Function::Balance, session().unit(), session().year(), classParam(), filters,
                           ui->spnBac->value(), loaiBc != 8});

    // Must stay after the call, whose tables these statements read.
    BalanceBookReads::add(p, loaiBc);

    p.period = ReportTexts::yearEndLine(session().year());
    QString lines = ReportTexts::classLine(variant().assetClass);
    filters.appendTo(lines);
    p.description = lines;
    p.legalForm = 2;
    p.assetClass = variant().assetClass;
    return p;
}
