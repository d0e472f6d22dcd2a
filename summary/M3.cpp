/*
 * Plans the land form as two statements: a function call bound with the unit, date and class, then
 * a read of tmp_dat that gives the report its rows. The as-of box links the steps: the constructor
 * makes it, FormCreate opens the form with it and plan() takes its date.
 */
#include "summary/M3.h"
#include "ui_M3.h"

#include "core/TSDMD.h"
#include "reports/run/ReportTexts.h"

TM3FORM::TM3FORM(QWidget* owner) : SummaryForm(owner), ui(new Ui::TM3FORM)
{
    hostUi(ui);
    m_asOf = new AsOfBox(ui->txtNgay2, this);
    ui->opDVT->hide();
    FormCreate();
}

TM3FORM::~TM3FORM() { delete ui; }

QLineEdit* TM3FORM::txtNgay2() const { return ui->txtNgay2; }

void TM3FORM::FormCreate() { openAsOfForm({&TSDMDF->qdDmpb}, *m_asOf); }

ReportPlan TM3FORM::plan()
{
    const QDate date = m_asOf->date(session().year());
    ReportPlan p;
    ReportTable& call = p.add(QStringLiteral("qdDu"), 1, QStringLiteral(
        "SELECT * FROM public.pv_du_ts_dat(:pma_dv2, :pngay2, :pphan_loai, :pma_pb, :pma_lts, :pbac, :ptinh_tong)"));
    call.statement.set(QStringLiteral("pma_dv2"), session().unit());
    // The function takes an exclusive end: the day after the as-of date.
    call.statement.set(QStringLiteral("pngay2"), date.addDays(1));
    call.statement.set(QStringLiteral("pphan_loai"), classParam());
    // The form has no boxes for these three filters, so each is bound as an empty QVariant, Qt's
    // form of NULL.
    call.statement.set(QStringLiteral("pma_pb"), QVariant());
    call.statement.set(QStringLiteral("pma_lts"), QVariant());
    call.statement.set(QStringLiteral("pbac"), QVariant());
    call.statement.set(QStringLiteral("ptinh_tong"), 0);
    p.add(QStringLiteral("qtmp_ts"), 0, QStringLiteral("SELECT * FROM tmp_dat ORDER BY ma_tai_san"), QStringLiteral("rDS"));
    // The heading takes the as-of date itself, not the shifted one: for 31 December 2023 it is
    // given that day while the function gets 1 January 2024.
    p.period = ReportTexts::asOfLine(date);
    // The hidden unit box still decides: index 0 means thousands.
    p.moneyInThousands = ui->opDVT->currentIndex() == 0;
    p.legalForm = 3;
    p.assetClass = variant().assetClass;
    return p;
}
