/*
 * Runs the wear-by-account summary as a single client query that groups in SQL, with the unit box
 * as its one filter. The constructor hosts the generated ui first, builds the unit row on its two
 * edits and then runs FormCreate, which reopens the catalogs, the unit list among them. The plan
 * reads the box's text at the moment it is built.
 */
#include "summary/THHMTK_TH.h"
#include "ui_THHMTK_TH.h"

#include "core/TSDMD.h"
#include "framework/lookup/CodeRow.h"
#include "reports/run/ReportTexts.h"
#include "summary/SubordinateUnitBox.h"

TTHHMTK_THForm::TTHHMTK_THForm(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TTHHMTK_THForm)
{
    hostUi(ui);
    m_unit = SubordinateUnitBox::reportRow(ui->txtMA_DVSD, ui->txtTEN_DVSD, this);
    // Called from the constructor, so this class's own version runs even if a subclass overrides
    // it.
    FormCreate();
}

TTHHMTK_THForm::~TTHHMTK_THForm() { delete ui; }

QLineEdit* TTHHMTK_THForm::txtMA_DVSD() const { return ui->txtMA_DVSD; }

void TTHHMTK_THForm::FormCreate()
{
    openUnitCatalogs({&TSDMDF->qdDMLTS, &TSDMDF->qdDmpb, &TSDMDF->qdDMDVCD});
}

ReportPlan TTHHMTK_THForm::plan()
{
    ReportPlan p;
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.waitWindow = false;
    // The level-1 group rows of one account hold each of its assets once.
    SqlStatement& q = p.add(QStringLiteral("pdB1A"), 0, QStringLiteral(
        "SELECT x.*, CASE WHEN x.ma_lts = '2141' THEN 'Hao mòn tài sản hữu hình' ELSE 'Hao mòn tài sản vô hình' END"
        " AS ten_lts, 1 AS bac FROM (SELECT tk_hm AS ma_lts, sum(nguyen_gia) AS nguyen_gia,"
        " sum(hao_mon_ps) AS hao_mon_ps, sum(hm_lk) AS hm_lk"
        " FROM public.pb1a_th(:PNAM, :PMA_LTS, :PMA_PB, :PMA_DV2, :PBAC, :PMA_DVSD, :PMA_CLK, :PMA_DVCD)"
        " WHERE bac = 1 AND loai_sl = 1 GROUP BY tk_hm) x"), QStringLiteral("rDS")).statement;
    q.set(QStringLiteral("PNAM"), int(session().year()));
    for (const char* unset : {"PMA_LTS", "PMA_PB", "PMA_DVSD", "PMA_CLK"})
        q.set(QString::fromLatin1(unset), QVariant());
    // PMA_DV2 is the top of the subtree; PMA_DVCD, set last, is the unit chosen within it.
    q.set(QStringLiteral("PMA_DV2"), session().unit());
    q.set(QStringLiteral("PBAC"), 3);
    q.set(QStringLiteral("PMA_DVCD"), codeParam(ui->txtMA_DVSD->text()));

    p.period = ReportTexts::yearLine(session().year());
    p.description = QString();
    p.captions = {{QStringLiteral("txtTKG"), QStringLiteral("Tài khoản")},
                  {QStringLiteral("txtTK_KT"), QStringLiteral("Số hiệu")},
                  {QStringLiteral("txtTEN_TKKT"), QStringLiteral("Tên hiệu")}};
    return p;
}
