/*
 * Prints one plot picked from a list, together with the houses on it. openLandList() fills the
 * pick box for a date, checks() insists on a choice, and plan() passes the chosen key to two
 * client queries, one for the plot and one for its houses. Both use the same unit, date and
 * subordinate unit, which a derived form can supply by overriding subordinateUnit(). The plot's
 * papers become a caption only after its row has been fetched.
 */
#include "reports/DKTS01.h"
#include "ui_DKTS01.h"

#include "core/TSDMD.h"
#include "reports/plans/RegistrationSheetQueries.h"
#include "reports/run/ReportRun.h"

TDKTS01FORM::TDKTS01FORM(QWidget* owner) : RegistrationSheetForm(owner), ui(new Ui::TDKTS01FORM)
{
    hostUi(ui);
    TSDMDF->Attach(qdLuTS_DAT);
    addDataset(&qdLuTS_DAT);
    ui->cbTS_DAT->setSource(&qdLuTS_DAT,
                            {{QStringLiteral("TEN_TAI_SAN"), QStringLiteral("Tên tài sản")},
                             {QStringLiteral("DIA_CHI"), QStringLiteral("Địa chỉ")},
                             {QStringLiteral("MA_TAI_SAN"), QStringLiteral("Mã tài sản")}},
                            QStringLiteral("ID_TS"));
    FormCreate();
}

TDKTS01FORM::~TDKTS01FORM() { delete ui; }

DatasetPickBox* TDKTS01FORM::cbTS_DAT() const { return ui->cbTS_DAT; }

// For the working year 2023 this is 1 January 2024.
QDate TDKTS01FORM::sheetDate() const { return QDate(session().year() + 1, 1, 1); }

void TDKTS01FORM::openLandList(const QDate& asOf)
{
    const SqlStatement list = RegistrationSheetQueries::landList(session().unit(), asOf, subordinateUnit());
    // The order matters: the query is closed before its text changes, the values are bound once
    // the new text is set, and the box reloads from the opened rows.
    qdLuTS_DAT.close();
    qdLuTS_DAT.setSql(list.sql);
    list.bind(qdLuTS_DAT.params());
    qdLuTS_DAT.open();
    ui->cbTS_DAT->reload();
}

void TDKTS01FORM::checks()
{
    if (ui->cbTS_DAT->currentText().isEmpty())
        refuse(QStringLiteral("Chưa chọn tài sản đất cần in"), ui->cbTS_DAT);
}

ReportPlan TDKTS01FORM::plan()
{
    const MoneyUnit money = this->money();
    const QVariant plot = ui->cbTS_DAT->key();
    const QString unit = session().unit();
    const std::optional<QString> subordinate = subordinateUnit();
    ReportPlan p = sheetPlan();
    p.fetch = ReportPlan::Fetch::ClientQueries;
    // Without the wait window the context runs the queries directly in the calling thread.
    p.waitWindow = false;
    p.add(QStringLiteral("qdTS_DAT"), 0, {}, QStringLiteral("rDS")).statement =
        RegistrationSheetQueries::landRow(money, unit, plot, sheetDate(), subordinate);
    p.add(QStringLiteral("qdTS_NHA"), 0, {}, QStringLiteral("rBD")).statement =
        RegistrationSheetQueries::housesOnLand(money, unit, plot, sheetDate(), subordinate);
    // Runs after the fetch, as the text comes from the fetched row. The table name must match the
    // one added above, because the result of the lookup is dereferenced unchecked.
    p.fetchedCaptions = [](const ReportResult& fetched) -> QVector<std::pair<QString, QString>> {
        return {{QStringLiteral("txtQUYET_DINH"),
                 RegistrationSheetQueries::documentsOf(*fetched.table(QStringLiteral("qdTS_DAT"))).text()}};
    };
    return p;
}
