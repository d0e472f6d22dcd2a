/*
 * Builds the plan of the yearly increase and decrease report: one procedure call, then a master
 * read (rDS) and a detail read (rBD) linked to it. The variant's loaiBc selects the texts of both
 * reads, while the year comes from the session and the filters from the embedded fma frame.
 */
#include "reports/BCTG.h"
#include "ui_BCTG.h"

#include "core/TSDMD.h"
#include "reports/plans/IncreaseDecrease.h"
#include "reports/run/ReportTexts.h"

#include <QSpinBox>

namespace {

/// What each variant reads under its master rows (rBD), linked on class and code. Any other
/// variant reads as variant 0.
struct VariantReads {
    qint16 loaiBc;
    const char* details;
};
const VariantReads Reads[] = {
    {0, "select * from tmp_bctg8"},
    {2, "select *, ma_lts as ma_tai_san, ten_lts as ten_tai_san from tmp_bctg82 where chitiet = 1"},
};

const VariantReads& readsOf(qint16 loaiBc)
{
    for (const VariantReads& r : Reads)
        if (r.loaiBc == loaiBc)
            return r;
    // Variant 1, for example, matches no entry and gets the details of variant 0, so the first
    // entry of Reads has to stay the default.
    return Reads[0];
}

}  // namespace

TBCTGFORM::TBCTGFORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TBCTGFORM)
{
    hostUi(ui);
    addCatalog(QStringLiteral("qdDMLTS"), &TSDMDF->qdDMLTS);
    addCatalog(QStringLiteral("fma.qdDMLTS"), &ui->fma->qdDMLTS);
    addDataset(&ui->fma->qdDMLTS);
    FormCreate();
}

TBCTGFORM::~TBCTGFORM() { delete ui; }

Tmaf* TBCTGFORM::fma() const { return ui->fma; }
QSpinBox* TBCTGFORM::spnBac() const { return ui->spnBac; }

void TBCTGFORM::FormCreate()
{
    // The asset-type list keeps the class it last had until the menu sets one.
    openUnitCatalogs({&TSDMDF->qdDMLTS, &TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMCLK, &TSDMDF->qdDMDT1,
                 &TSDMDF->qdDmdt2, &TSDMDF->qdDMLL});
}

ReportPlan TBCTGFORM::plan()
{
    const int year = session().year();
    const FilterValues filters = ui->fma->values();
    const VariantReads& reads = readsOf(variant().loaiBc);
    ReportPlan p;
    // Unit, dates, class, filters and group depth go into this call alone; the two reads below
    // take no parameters, so it has to stay ahead of them.
    p.add(QStringLiteral("PdBCTG_TS"), 1, {}).statement = IncreaseDecrease::call(
        {session().unit(), QDate(year, 1, 1), QDate(year, 12, 31), classParam(), filters, ui->spnBac->value(), true});
    p.add(QStringLiteral("qtmp_ts"), 0, IncreaseDecrease::rowsRead(variant().loaiBc), QStringLiteral("rDS"));
    // A detail row belongs to a master row when both phan_loai and ma_lts agree; the same code in
    // another class is not mixed in.
    p.add(QStringLiteral("qtmp_bd"), 0, QString::fromLatin1(reads.details), QStringLiteral("rBD")).detail =
        ReportTable::DetailLink{QStringLiteral("rDS"), QStringLiteral("phan_loai;ma_lts"), QStringLiteral("phan_loai;ma_lts")};
    p.period = ReportTexts::yearLine(year);
    QString lines = ReportTexts::classLine(variant().assetClass);
    filters.appendTo(lines);
    p.description = lines;
    return p;
}
