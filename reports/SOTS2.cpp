#include "reports/SOTS2.h"
#include "ui_SOTS2.h"

#include "core/TSDMD.h"
#include "framework/messages/DialogPresenter.h"
#include "platform/data/Dataset.h"
#include "reports/run/ReportTexts.h"

#include <QElapsedTimer>

TSOTS2FORM::TSOTS2FORM(QWidget* owner) : TBASERPForm(owner), ui(new Ui::TSOTS2FORM)
{
    hostUi(ui);
    addGroupCatalog(qdDMLTS);
    // The description's order: group, managing unit, using unit; no class line.
    m_filters = {
        filterRow(this, FilterDimensions::Group.describedAs("Loại tài sản: "), ui->txtMa_LTS, ui->txtTen_Lts, &qdDMLTS),
        filterRow(this, FilterDimensions::ManagingUnit, ui->txtMa_Pb, ui->txtTen_Pb),
        filterRow(this, FilterDimensions::UsingUnit, ui->txtMA_DVSD, ui->txtTEN_DVSD),
    };
    clock = [] {
        static QElapsedTimer started = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return started.elapsed();
    };
    FormCreate();
}

TSOTS2FORM::~TSOTS2FORM() { delete ui; }

void TSOTS2FORM::FormCreate()
{
    // The data module's asset-type list keeps the class it last had until the menu sets one.
    openUnitCatalogs({&TSDMDF->qdDMLTS, &TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMCLK});
}

QString TSOTS2FORM::elapsedText(qint64 ms)
{
    return QStringLiteral("%1 hours, %2 minutes, %3 seconds, %4 miliseconds")
        .arg(ms / 3600000)
        .arg(ms / 60000 % 60)
        .arg(ms / 1000 % 60)
        .arg(ms % 1000);
}

ReportPlan TSOTS2FORM::plan()
{
    const FilterValues filters = valuesOf(m_filters);
    ReportPlan p;
    SqlStatement& call = p.add(QStringLiteral("pdSO_TS2"), 0, QStringLiteral(
        "SELECT * FROM pso_ts2(:pnam, :pma_lts, :pma_pb, :pma_dv2, :pma_dvsd, :pphan_loai)")).statement;
    call.set(QStringLiteral("pnam"), session().year());
    call.set(QStringLiteral("pma_dv2"), session().unit());
    call.set(QStringLiteral("pphan_loai"), classParam());
    filters.bind(call);
    p.add(QStringLiteral("qtmp_ts"), 0, QStringLiteral("SELECT * FROM tmp_sots3tong"), QStringLiteral("rDS"));
    p.add(QStringLiteral("qtmp_bd"), 0, QStringLiteral("SELECT * FROM tmp_sots3bd"), QStringLiteral("rBD")).detail =
        ReportTable::DetailLink{QStringLiteral("rDS"), QStringLiteral("id_ts"), QStringLiteral("id_ts")};
    // Timed from the parameters to the answer; a failed request shows no time.
    const qint64 started = clock();
    p.afterFetch = [this, started] { ShowPlainMessage(elapsedText(clock() - started)); };
    p.period = ReportTexts::yearLine(session().year());
    QString lines;
    filters.appendTo(lines);
    p.description = lines;
    return p;
}

void TSOTS2FORM::deliver(const ReportResult& result)
{
    TBASERPForm::deliver(result);
    // The tables go with the preview: pages it did not make are not made over them.
    stopPages();
    for (const auto& [name, table] : result.tables)
        if (table)
            table->close();
}
