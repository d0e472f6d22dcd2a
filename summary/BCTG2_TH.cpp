/*
 * Builds a report from one database call whose rows are then split by virtual queries. PdBCTG_TS
 * holds the fetched rows; qCT takes the asset rows from it, qfTS the account rows, and qfBD picks
 * the assets of the current account out of qCT. The tables are added in that order because the
 * later ones run in qCT's database.
 */
#include "summary/BCTG2_TH.h"
#include "ui_BCTG2_TH.h"

#include "core/TSDMD.h"
#include "reports/BCTG2.h"
#include "reports/run/ReportTexts.h"

namespace {

// Both statements take the same seven parameters, so plan() binds either one with the same code.
const char* const Call = "select * from PBCTG2_TH(:PNAM, :PMA_LTS, :PMA_PB, :PMA_DV2, :PMA_DVSD, :PMA_CLK, :PMA_DVCD)";
// Every row that moved, the asset rows as well as the account rows.
const char* const MovedRows =
    "select *, NGUYEN_GIA_TANG - GIA_TRI_CON_LAI_TANG as HM_TANG, NGUYEN_GIA_GIAM - GIA_TRI_CON_LAI_GIAM as HM_GIAM"
    " from PBCTG2_TH(:PNAM, :PMA_LTS, :PMA_PB, :PMA_DV2, :PMA_DVSD, :PMA_CLK, :PMA_DVCD)"
    " where abs(NGUYEN_GIA_TANG) + abs(NGUYEN_GIA_GIAM) + abs(HAO_MON_PS) > 0";

}  // namespace

TBCTG2_THFORM::TBCTG2_THFORM(QWidget* owner) : ConsolidatedYearBookForm(owner), ui(new Ui::TBCTG2_THFORM)
{
    hostUi(ui);
    // The false stops F5 from opening the group list on a blank box.
    hostBoxes(ui->txtMa_LTS, ui->txtTen_Lts, ui->txtMA_DVSD, ui->txtTEN_DVSD, false);
    // Comes after hostBoxes(), which registers the group list that openBookForm() opens.
    FormCreate();
}

TBCTG2_THFORM::~TBCTG2_THFORM() { delete ui; }

QLineEdit* TBCTG2_THFORM::txtMa_LTS() const { return ui->txtMa_LTS; }
QLineEdit* TBCTG2_THFORM::txtMA_DVSD() const { return ui->txtMA_DVSD; }

void TBCTG2_THFORM::FormCreate()
{
    openBookForm({&TSDMDF->qdDmpb, &TSDMDF->qdDMCLK});
}

ReportPlan TBCTG2_THFORM::plan()
{
    ReportPlan p;
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.waitWindow = false;
    SqlStatement& call =
        p.add(QStringLiteral("PdBCTG_TS"), 0, QString::fromLatin1(variant().loaiBc == 2 ? MovedRows : Call)).statement;
    call.set(QStringLiteral("PNAM"), session().year());
    call.set(QStringLiteral("PMA_DV2"), session().unit());
    // These three have no box on the form and go as NULL; the filters below supply the remaining
    // two, PMA_LTS and PMA_DVCD.
    for (const char* unset : {"PMA_PB", "PMA_DVSD", "PMA_CLK"})
        call.set(QString::fromLatin1(unset), QVariant());
    filters().bind(call);
    p.virtualTables.append({QStringLiteral("qCT"), TBCTG2FORM::assetRows(QStringLiteral("PdBCTG_TS"),
                                                                         QStringLiteral("LOAI_SL = 2")),
                            {QStringLiteral("PdBCTG_TS")}, {}, {}, {}, {}, {}});
    // The account rows and each account's assets in qCT's database: over the lines it copied
    // already, and over its own rows, which it writes there as it reads them.
    p.virtualTables.append({QStringLiteral("qfTS"), QStringLiteral("select * from PdBCTG_TS where LOAI_SL = 1 order by ma_lts"),
                            {}, {}, QStringLiteral("rDS"), {}, {}, QStringLiteral("qCT")});
    // The detail of qfTS: its MA_LTS is matched with TK_KT, so an account row with MA_LTS 211
    // prints the qCT rows whose TK_KT is 211.
    p.virtualTables.append({QStringLiteral("qfBD"), QStringLiteral("select * from qCT where TK_KT = :MA_LTS"),
                            {QStringLiteral("qCT")}, QStringLiteral("TK_KT"), QStringLiteral("rBD"),
                            QStringLiteral("qfTS"), QStringLiteral("MA_LTS"), QStringLiteral("qCT")});
    p.period = ReportTexts::yearLine(session().year());
    p.description = description();
    return p;
}
